// Dispatch queues: serial and concurrent queues that run blocks on a shared pool of worker
// threads, the global concurrent queue, the main queue (drained by the event loop on the main
// thread), delayed blocks, groups, counting semaphores and repeating timers.
//
// Threads are created once and reused. The pool holds as many workers as the machine has
// cores, and adds workers (up to 64) when work is waiting and every worker is busy without
// making progress, since callers block workers in waits (node claims, dialogs). Every worker
// exits after a few idle seconds, so a process at rest keeps none. Nothing here busy-waits.
// ZelDispatchQuiet.h waits for the pool to be quiet at the end of a process.
//
// Time-outs are in seconds; a negative time-out waits forever.
//
// Handles are reference counted by this layer itself (not by the runtime heap):
// *_create returns a new reference the caller releases with *_release. The global queues and
// the main queue are never freed; retaining and releasing them does nothing.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
#include <functional>
#define ZEL_DISPATCH_DEFAULT(value) = value
extern "C" {
#else
#include <stdbool.h>
#define ZEL_DISPATCH_DEFAULT(value)
#endif

typedef struct ZelDispatchQueue ZelDispatchQueue;
typedef struct ZelDispatchGroup ZelDispatchGroup;
typedef struct ZelDispatchSemaphore ZelDispatchSemaphore;
typedef struct ZelDispatchTimer ZelDispatchTimer;

// A block in its plain form: a function called with the context it was submitted with.
typedef void (*ZelDispatchFunction)(void *context);

// A queue's priority hint. Interactive work is taken by pool workers before default work.
typedef enum ZelDispatchQueueAttribute {
  ZelDispatchQueueAttribute_default = 0,
  ZelDispatchQueueAttribute_interactive = 1
} ZelDispatchQueueAttribute;

// Pass as a time-out to wait without limit.
#define ZelDispatchWaitForever (-1.0)

// ---- Queues ----

// A new serial queue: its blocks run one at a time, in the order submitted, on pool threads.
// label is copied (null gives ""). Returns a new reference the caller releases. The queue is
// freed when the last reference is released and the blocks already submitted have run.
ZelDispatchQueue *ZelDispatchQueue_createSerial(const char *label, ZelDispatchQueueAttribute attribute);

// A new private concurrent queue: its blocks may run at the same time, except barrier blocks,
// which run alone after every earlier block and before every later one. Ownership as above.
ZelDispatchQueue *ZelDispatchQueue_createConcurrent(const char *label, ZelDispatchQueueAttribute attribute);

// Adds a reference. Null does nothing. Returns queue.
ZelDispatchQueue *ZelDispatchQueue_retain(ZelDispatchQueue *queue);

// Drops a reference. Null does nothing.
void ZelDispatchQueue_release(ZelDispatchQueue *queue);

// The global concurrent queue (borrowed, never freed). priority > 0 (for example
// ZelDispatchQueueAttribute_interactive) gives the interactive one; anything else the default.
ZelDispatchQueue *ZelDispatch_getGlobalQueue(int priority);

// The main queue (borrowed, never freed): its blocks run one at a time on the main thread
// when the event loop calls ZelDispatch_drainMainQueue.
ZelDispatchQueue *ZelDispatch_getMainQueue(void);

// The queue's label (borrowed, valid while the queue lives). Null asks for the queue whose
// block the calling thread is running; "" when there is none.
const char *ZelDispatch_getQueueLabel(ZelDispatchQueue *queue);

// Whether the calling thread is the process's main thread (the one that loaded this library).
bool ZelDispatch_isMainThread(void);

// ---- Submitting blocks ----

// Submits function(context) to run on queue and returns at once. A null queue or function
// logs and does nothing.
void ZelDispatch_asyncF(ZelDispatchQueue *queue, void *context, ZelDispatchFunction function);

// Runs function(context) and returns when it has returned.
// - Serial and private concurrent queues: the block runs on the calling thread once the
//   queue's earlier blocks have finished (on a concurrent queue: once no barrier is ahead),
//   and later blocks of a serial queue wait for it. Called from inside a block of the same
//   queue (at any nesting depth), the block runs at once instead of deadlocking.
// - Global queues: runs at once on the calling thread.
// - Main queue: the block runs on the main thread, between the main queue's other blocks;
//   called on the main thread it runs at once. The main thread must not be waiting for the
//   caller, or this deadlocks.
void ZelDispatch_syncF(ZelDispatchQueue *queue, void *context, ZelDispatchFunction function);

// Barrier forms for private concurrent queues: the block runs alone, after every earlier
// block of the queue and before every later one. On any other queue they act as async/sync.
void ZelDispatch_barrierAsyncF(ZelDispatchQueue *queue, void *context, ZelDispatchFunction function);
void ZelDispatch_barrierSyncF(ZelDispatchQueue *queue, void *context, ZelDispatchFunction function);

// Submits function(context) to queue once the given number of seconds has passed (at once
// when seconds <= 0). The queue is kept alive until then.
void ZelDispatch_afterF(double seconds, ZelDispatchQueue *queue, void *context, ZelDispatchFunction function);

// ---- The main queue and the event loop ----

// Runs the main-queue blocks that were queued when the call began (blocks they queue wait for
// the next call), stopping early once maxSeconds have passed (negative: no limit). Call only
// on the main thread; it may be called again from inside a block (nested event loops).
// Returns the number of blocks run.
int ZelDispatch_drainMainQueue(double maxSeconds ZEL_DISPATCH_DEFAULT(-1.0));

// Waits until the main queue has work, ZelDispatch_wakeMainQueue is called, or seconds pass.
// Returns whether the main queue has work.
bool ZelDispatch_waitForMainQueue(double seconds);

// Ends the current (or next) ZelDispatch_waitForMainQueue early and calls the wake callback.
// Any thread.
void ZelDispatch_wakeMainQueue(void);

// Sets the function called (on the submitting thread) whenever work is queued on the main
// queue or ZelDispatch_wakeMainQueue is called, so an outside event loop can wake up and
// drain. Null removes it. It must be cheap and must not call back into this layer.
void ZelDispatch_setMainQueueWakeCallback(void (*callback)(void));

// ---- Groups ----

// A new group with no work outstanding. Returns a new reference the caller releases.
ZelDispatchGroup *ZelDispatchGroup_create(void);
ZelDispatchGroup *ZelDispatchGroup_retain(ZelDispatchGroup *group);
void ZelDispatchGroup_release(ZelDispatchGroup *group);

// Marks one unit of work outstanding / finished. A leave without a matching enter logs and
// does nothing.
void ZelDispatchGroup_enter(ZelDispatchGroup *group);
void ZelDispatchGroup_leave(ZelDispatchGroup *group);

// Submits function(context) to queue as one unit of the group's work.
void ZelDispatchGroup_asyncF(ZelDispatchGroup *group, ZelDispatchQueue *queue, void *context,
                             ZelDispatchFunction function);

// Waits until the group has no work outstanding or timeoutSeconds pass (negative: forever).
// Returns true when the group's work completed, false on time-out or a null group.
bool ZelDispatchGroup_wait(ZelDispatchGroup *group, double timeoutSeconds);

// Submits function(context) to queue once the group has no work outstanding (at once if it
// has none now). The group and queue are kept alive until then.
void ZelDispatchGroup_notifyF(ZelDispatchGroup *group, ZelDispatchQueue *queue, void *context,
                              ZelDispatchFunction function);

// ---- Counting semaphores ----

// A new semaphore with the given count; null (logged) when count < 0. Returns a new reference
// the caller releases.
ZelDispatchSemaphore *ZelDispatchSemaphore_create(long count);
ZelDispatchSemaphore *ZelDispatchSemaphore_retain(ZelDispatchSemaphore *semaphore);
void ZelDispatchSemaphore_release(ZelDispatchSemaphore *semaphore);

// Takes one from the count, waiting up to timeoutSeconds (negative: forever) for it to be
// positive. Returns true when taken, false on time-out or a null semaphore.
bool ZelDispatchSemaphore_wait(ZelDispatchSemaphore *semaphore, double timeoutSeconds);

// Adds one to the count, waking one waiter.
void ZelDispatchSemaphore_signal(ZelDispatchSemaphore *semaphore);

// ---- Timers ----

// A new, not yet started timer whose handler(context) runs on queue every intervalSeconds
// (on a global queue: on the thread that keeps time for timers and delayed blocks, so keep
// such handlers short and never wait in them for a delayed block)
// (intervalSeconds <= 0: once per start). leewaySeconds is how late a firing may be. A firing
// that comes while the previous handler has not yet run or returned is merged into it.
// Null (logged) when queue or handler is null. Returns a new reference the caller releases;
// releasing the last reference cancels the timer.
ZelDispatchTimer *ZelDispatchTimer_createF(ZelDispatchQueue *queue, double intervalSeconds, double leewaySeconds,
                                           void *context, ZelDispatchFunction handler);
ZelDispatchTimer *ZelDispatchTimer_retain(ZelDispatchTimer *timer);
void ZelDispatchTimer_release(ZelDispatchTimer *timer);

// Sets function(context) to run on the timer's queue once, after the timer is cancelled and
// its last handler has returned. Set it before cancelling.
void ZelDispatchTimer_setCancelHandlerF(ZelDispatchTimer *timer, void *context, ZelDispatchFunction function);

// Starts (or restarts) the timer: the first firing comes after delaySeconds (0: at once),
// then one every interval. Does nothing on a cancelled timer.
void ZelDispatchTimer_start(ZelDispatchTimer *timer, double delaySeconds);

// Stops the timer for good. Waits until a handler that is running has returned, unless called
// from that handler itself; a handler queued but not started does not run.
void ZelDispatchTimer_cancel(ZelDispatchTimer *timer);

// Whether the timer has been cancelled.
bool ZelDispatchTimer_isCancelled(ZelDispatchTimer *timer);

#ifdef __cplusplus
}

// C++ conveniences: the same operations taking a closure. The closure is moved into the
// layer and destroyed once it has run (or at once when nothing was submitted).
void ZelDispatch_async(ZelDispatchQueue *queue, std::function<void()> block);
void ZelDispatch_sync(ZelDispatchQueue *queue, const std::function<void()> &block);
void ZelDispatch_barrierAsync(ZelDispatchQueue *queue, std::function<void()> block);
void ZelDispatch_barrierSync(ZelDispatchQueue *queue, const std::function<void()> &block);
void ZelDispatch_after(double seconds, ZelDispatchQueue *queue, std::function<void()> block);
void ZelDispatchGroup_async(ZelDispatchGroup *group, ZelDispatchQueue *queue, std::function<void()> block);
void ZelDispatchGroup_notify(ZelDispatchGroup *group, ZelDispatchQueue *queue, std::function<void()> block);
ZelDispatchTimer *ZelDispatchTimer_create(ZelDispatchQueue *queue, double intervalSeconds, double leewaySeconds,
                                          std::function<void()> handler);
void ZelDispatchTimer_setCancelHandler(ZelDispatchTimer *timer, std::function<void()> handler);
#endif

#pragma GCC visibility pop
