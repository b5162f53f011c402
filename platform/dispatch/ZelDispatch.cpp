// Queues, block submission and the main queue.
#include "ZelDispatch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ZelDispatchLog.h"
#include "ZelDispatchPool.h"
#include "ZelDispatchQuiet.h"
#include "ZelDispatchScheduler.h"

using zel::dispatch::Clock;
using zel::dispatch::durationFromSeconds;
using zel::dispatch::Pool;
using zel::dispatch::Scheduler;
using zel::dispatch::Task;

namespace {

// Wakes a thread waiting in sync: first when its block may start, then (for the main queue)
// when the block has run.
struct SyncWaiter {
  std::mutex mutex;
  std::condition_variable changed;
  // Both flags only go from false to true, and wait tests its flag before sleeping, so a signal
  // that comes before the wait is not lost.
  bool mayStart = false;
  bool finished = false;

  // Notifies under the lock: the waiter may destroy this as soon as it can take the lock.
  void signal(bool SyncWaiter::*flag) {
    std::lock_guard lock(mutex);
    this->*flag = true;
    changed.notify_all();
  }
  void wait(bool SyncWaiter::*flag) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return this->*flag; });
  }
};

struct Item {
  ZelDispatchFunction function;
  // Passed to the function as given and not freed by the queue; a block that owns its context must
  // free it itself, as runBlockOnce does.
  void *context;
  // Matters on concurrent queues only: a serial queue runs each block alone anyway, and the global
  // and main queues don't read it.
  bool barrier;
  // Set for a sync block: it runs on the waiting thread rather than on the pool.
  SyncWaiter *waiter;
};

enum class Kind { serial, concurrent, global, main };

// Set while the library's statics are initialised, so the thread that loads the library counts as
// the main thread.
const std::thread::id mainThread = std::this_thread::get_id();

} // namespace

struct ZelDispatchQueue {
  ZelDispatchQueue(Kind kind, const char *label, bool interactive)
      : kind(kind), label(label ? label : ""), interactive(interactive) {}

  const Kind kind;
  const std::string label;
  const bool interactive;
  // The caller's references plus one for each block submitted and not yet finished.
  std::atomic<long> references{1};

  std::mutex mutex;
  std::deque<Item> items;
  // Blocks started and not yet finished, sync ones included. While exclusiveRunning is true, one
  // block (a barrier, or a serial queue's block) has the queue to itself and running is 1. The
  // mutex guards both.
  int running = 0;
  bool exclusiveRunning = false;

  // Main queue only.
  std::condition_variable workQueued;
  bool wakeRequested = false;

  // Retain and release skip the count of these queues, so no number of releases can delete them.
  bool isImmortal() const { return kind == Kind::global || kind == Kind::main; }
};

namespace {

// Made with new and not deleted, so both queues can still be used while static destructors run at
// exit.
ZelDispatchQueue *globalQueue(bool interactive) {
  static ZelDispatchQueue *normal = new ZelDispatchQueue(Kind::global, "global", false);
  static ZelDispatchQueue *fast = new ZelDispatchQueue(Kind::global, "global.interactive", true);
  return interactive ? fast : normal;
}

ZelDispatchQueue *mainQueue() {
  static ZelDispatchQueue *queue = new ZelDispatchQueue(Kind::main, "main", true);
  return queue;
}

std::atomic<void (*)(void)> mainQueueWakeCallback{nullptr};

// The queues whose blocks this thread is running, innermost first.
struct CurrentQueue {
  // Each entry lives on the stack of the thread running the block and links to the entry around
  // it. When a block of queue A syncs onto queue B, the chain is B, then A; a sync back onto A
  // from there is found by isRunning and runs at once. Entries must end in reverse order, which
  // scoped objects ensure.
  explicit CurrentQueue(ZelDispatchQueue *queue) : queue(queue), outer(innermost) { innermost = this; }
  ~CurrentQueue() { innermost = outer; }
  CurrentQueue(const CurrentQueue &) = delete;
  CurrentQueue &operator=(const CurrentQueue &) = delete;

  static bool isRunning(const ZelDispatchQueue *queue) {
    for (const CurrentQueue *c = innermost; c; c = c->outer)
      if (c->queue == queue)
        return true;
    return false;
  }

  ZelDispatchQueue *const queue;
  CurrentQueue *const outer;
  static thread_local CurrentQueue *innermost;
};
thread_local CurrentQueue *CurrentQueue::innermost = nullptr;

void retainQueue(ZelDispatchQueue *queue) {
  if (!queue->isImmortal())
    queue->references.fetch_add(1, std::memory_order_relaxed);
}

// The acquire-release order lets the thread that drops the last reference see what the other
// holders wrote before it deletes the queue.
void releaseQueue(ZelDispatchQueue *queue) {
  if (!queue->isImmortal() && queue->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete queue;
}

// A block that throws is logged and counts as run. If the exception escaped, invokeQueueItem would
// skip finishItem and the queue would stay blocked.
void runGuarded(ZelDispatchFunction function, void *context) {
  try {
    function(context);
  } catch (const std::exception &e) {
    ZEL_DISPATCH_LOG("a block threw: %s", e.what());
  } catch (...) {
    ZEL_DISPATCH_LOG("a block threw");
  }
}

// Takes from the head of a serial or private concurrent queue the blocks that may start now.
std::vector<Item> takeStartableLocked(ZelDispatchQueue *queue) {
  // Say A, B, barrier C and D wait on an idle concurrent queue. A and B are taken and running
  // becomes 2, so C stops the loop. When both have finished, C is taken alone and sets
  // exclusiveRunning, which holds D back until C is done. Looking only at the head keeps D from
  // overtaking C.
  std::vector<Item> startable;
  while (!queue->items.empty() && !queue->exclusiveRunning) {
    const Item &head = queue->items.front();
    if (head.barrier || queue->kind == Kind::serial) {
      if (queue->running > 0)
        break;
      queue->exclusiveRunning = true;
    }
    ++queue->running;
    startable.push_back(head);
    queue->items.pop_front();
  }
  return startable;
}

void startItems(ZelDispatchQueue *queue, const std::vector<Item> &items);

// The item's block has returned: lets the next blocks start and drops the item's reference.
void finishItem(ZelDispatchQueue *queue) {
  std::unique_lock lock(queue->mutex);
  --queue->running;
  queue->exclusiveRunning = false;
  const std::vector<Item> startable = takeStartableLocked(queue);
  // Blocks are started without the lock, as they may use this queue at once from other threads.
  // The release comes last because it may delete the queue, and the mutex with it.
  lock.unlock();
  startItems(queue, startable);
  releaseQueue(queue);
}

void invokeQueueItem(ZelDispatchFunction function, void *context, void *owner) {
  auto *queue = static_cast<ZelDispatchQueue *>(owner);
  {
    // This scope ends before finishItem, so the queue has left the thread's chain by the time it
    // may be deleted.
    CurrentQueue current(queue);
    runGuarded(function, context);
  }
  // Blocks of a global queue go straight to the pool with no reference and no running count, so
  // there is nothing to undo.
  if (queue->kind != Kind::global)
    finishItem(queue);
}

void startItems(ZelDispatchQueue *queue, const std::vector<Item> &items) {
  for (const Item &item : items) {
    // A sync block only gets its turn here; the thread waiting in syncOn runs it and calls
    // finishItem itself.
    if (item.waiter)
      item.waiter->signal(&SyncWaiter::mayStart);
    else
      Pool::shared().submit(Task{invokeQueueItem, item.function, item.context, queue}, queue->interactive);
  }
}

void wakeMainLoop() {
  // Loaded once, so the pointer tested is the one called even if another thread replaces it.
  // Callers hold no queue lock here, so the callback may use the main queue.
  if (auto callback = mainQueueWakeCallback.load())
    callback();
}

void enqueue(ZelDispatchQueue *queue, const Item &item) {
  switch (queue->kind) {
  case Kind::global:
    Pool::shared().submit(Task{invokeQueueItem, item.function, item.context, queue}, queue->interactive);
    return;
  case Kind::main: {
    std::lock_guard lock(queue->mutex);
    queue->items.push_back(item);
  }
    queue->workQueued.notify_all();
    wakeMainLoop();
    return;
  case Kind::serial:
  case Kind::concurrent: {
    // This reference belongs to the item, and finishItem drops it. The caller may therefore
    // release the queue right after submitting.
    retainQueue(queue);
    std::unique_lock lock(queue->mutex);
    queue->items.push_back(item);
    const std::vector<Item> startable = takeStartableLocked(queue);
    lock.unlock();
    // Nothing is startable while the queue is busy; a later finishItem then starts the item.
    startItems(queue, startable);
  }
    return;
  }
}

// Runs a main-queue block submitted by sync from another thread, then lets that thread go on.
struct MainSync {
  ZelDispatchFunction function;
  void *context;
  SyncWaiter waiter;
};

void runMainSync(void *context) {
  auto *sync = static_cast<MainSync *>(context);
  // The MainSync lies on the waiting thread's stack and may be gone once that thread wakes, so the
  // signal has to be the last use of it. An exception from the block is logged on the main thread
  // and doesn't reach the waiting one.
  struct Finish {
    MainSync *sync;
    ~Finish() { sync->waiter.signal(&SyncWaiter::finished); }
  } finish{sync};
  runGuarded(sync->function, sync->context);
}

void syncOn(ZelDispatchQueue *queue, void *context, ZelDispatchFunction function, bool barrier) {
  if (!queue || !function) {
    ZEL_DISPATCH_LOG("no %s", queue ? "function" : "queue");
    return;
  }
  // The barrier flag is dropped, since a drain runs main-queue blocks one after another. The wait
  // ends only after the main thread has drained this item.
  if (queue->kind == Kind::main && !ZelDispatch_isMainThread()) {
    MainSync sync{function, context, {}};
    enqueue(queue, Item{runMainSync, &sync, false, nullptr});
    sync.waiter.wait(&SyncWaiter::finished);
    return;
  }
  // Runs at once: global queues, the main queue on the main thread, and a queue this thread
  // is already running a block of (waiting for itself would never end).
  if (queue->kind == Kind::global || queue->kind == Kind::main || CurrentQueue::isRunning(queue)) {
    CurrentQueue current(queue);
    function(context);
    return;
  }
  // The block takes its place in the queue's order but runs on the calling thread, so an exception
  // from it reaches the caller.
  SyncWaiter waiter;
  enqueue(queue, Item{function, context, barrier, &waiter});
  waiter.wait(&SyncWaiter::mayStart);
  // Declared before current and so destroyed after it: the thread leaves the chain first, then the
  // next blocks may start. It also runs when the block throws, without which the queue would stay
  // blocked.
  struct Finish {
    ZelDispatchQueue *queue;
    ~Finish() { finishItem(queue); }
  } finish{queue};
  CurrentQueue current(queue);
  function(context);
}

void asyncOn(ZelDispatchQueue *queue, void *context, ZelDispatchFunction function, bool barrier) {
  if (!queue || !function) {
    ZEL_DISPATCH_LOG("no %s", queue ? "function" : "queue");
    return;
  }
  enqueue(queue, Item{function, context, barrier, nullptr});
}

// Closures travel as a heap-allocated std::function that the trampoline deletes after running.
using Block = std::function<void()>;

void runBlockOnce(void *context) {
  // Owning the closure here frees it even when it throws.
  std::unique_ptr<Block> block(static_cast<Block *>(context));
  (*block)();
}

void runBlock(void *context) {
  (*static_cast<const Block *>(context))();
}

struct DelayedBlock {
  ZelDispatchQueue *queue;
  ZelDispatchFunction function;
  void *context;
};

void fireDelayedBlock(void *context, uint64_t) {
  std::unique_ptr<DelayedBlock> delayed(static_cast<DelayedBlock *>(context));
  // The enqueue takes its own reference where the queue needs one, so the timer's reference can go
  // right after it.
  enqueue(delayed->queue, Item{delayed->function, delayed->context, false, nullptr});
  releaseQueue(delayed->queue);
}

} // namespace

extern "C" ZelDispatchQueue *ZelDispatchQueue_createSerial(const char *label, ZelDispatchQueueAttribute attribute) {
  return new ZelDispatchQueue(Kind::serial, label, attribute == ZelDispatchQueueAttribute_interactive);
}

extern "C" ZelDispatchQueue *ZelDispatchQueue_createConcurrent(const char *label, ZelDispatchQueueAttribute attribute) {
  return new ZelDispatchQueue(Kind::concurrent, label, attribute == ZelDispatchQueueAttribute_interactive);
}

extern "C" ZelDispatchQueue *ZelDispatchQueue_retain(ZelDispatchQueue *queue) {
  if (queue)
    retainQueue(queue);
  return queue;
}

extern "C" void ZelDispatchQueue_release(ZelDispatchQueue *queue) {
  if (queue)
    releaseQueue(queue);
}

extern "C" ZelDispatchQueue *ZelDispatch_getGlobalQueue(int priority) {
  // Zero and negative priorities share the normal queue.
  return globalQueue(priority > 0);
}

extern "C" ZelDispatchQueue *ZelDispatch_getMainQueue(void) {
  return mainQueue();
}

// Null asks for the queue whose block this thread is running, the innermost one when nested, and
// gives "" outside any block. The text belongs to the queue and is valid only as long as the queue
// is.
extern "C" const char *ZelDispatch_getQueueLabel(ZelDispatchQueue *queue) {
  if (!queue)
    queue = CurrentQueue::innermost ? CurrentQueue::innermost->queue : nullptr;
  return queue ? queue->label.c_str() : "";
}

extern "C" bool ZelDispatch_isMainThread(void) {
  return std::this_thread::get_id() == mainThread;
}

extern "C" void ZelDispatch_asyncF(ZelDispatchQueue *queue, void *context, ZelDispatchFunction function) {
  asyncOn(queue, context, function, false);
}

extern "C" void ZelDispatch_syncF(ZelDispatchQueue *queue, void *context, ZelDispatchFunction function) {
  syncOn(queue, context, function, false);
}

extern "C" void ZelDispatch_barrierAsyncF(ZelDispatchQueue *queue, void *context, ZelDispatchFunction function) {
  asyncOn(queue, context, function, true);
}

extern "C" void ZelDispatch_barrierSyncF(ZelDispatchQueue *queue, void *context, ZelDispatchFunction function) {
  syncOn(queue, context, function, true);
}

extern "C" void ZelDispatch_afterF(double seconds, ZelDispatchQueue *queue, void *context,
                                   ZelDispatchFunction function) {
  if (!queue || !function) {
    ZEL_DISPATCH_LOG("no %s", queue ? "function" : "queue");
    return;
  }
  // Written this way round so that NaN, like zero and negative delays, submits at once.
  if (!(seconds > 0)) {
    enqueue(queue, Item{function, context, false, nullptr});
    return;
  }
  // Keeps the queue alive until the timer fires, even if the caller releases it meanwhile.
  retainQueue(queue);
  Scheduler::shared().schedule(Clock::now() + durationFromSeconds(seconds), fireDelayedBlock,
                               new DelayedBlock{queue, function, context}, 0);
}

extern "C" bool ZelDispatch_waitUntilQuiet(double seconds) {
  // Negative: the longest delay there is, about thirty years.
  return Pool::shared().waitUntilQuiet(Clock::now() + durationFromSeconds(seconds < 0 ? 1e9 : seconds));
}

extern "C" int ZelDispatch_drainMainQueue(double maxSeconds) {
  ZelDispatchQueue *queue = mainQueue();
  const auto start = Clock::now();
  size_t queued;
  {
    std::lock_guard lock(queue->mutex);
    // Only blocks queued by now are counted, so blocks that submit more can't keep the drain
    // going. With three queued and the first adding a fourth, three run and the fourth waits for
    // the next drain.
    queued = queue->items.size();
  }
  int ran = 0;
  for (size_t i = 0; i < queued; ++i) {
    Item item{};
    {
      std::lock_guard lock(queue->mutex);
      // A nested drain (from inside a block) may have run the rest already.
      if (queue->items.empty())
        break;
      item = queue->items.front();
      queue->items.pop_front();
    }
    {
      CurrentQueue current(queue);
      runGuarded(item.function, item.context);
    }
    ++ran;
    // Tested after a block has run, so a limit of 0 still runs one block; a negative limit means
    // none. A long block isn't interrupted.
    if (maxSeconds >= 0 && Clock::now() - start >= durationFromSeconds(maxSeconds))
      break;
  }
  return ran;
}

extern "C" bool ZelDispatch_waitForMainQueue(double seconds) {
  ZelDispatchQueue *queue = mainQueue();
  std::unique_lock lock(queue->mutex);
  const auto ready = [queue] { return !queue->items.empty() || queue->wakeRequested; };
  if (seconds < 0)
    queue->workQueued.wait(lock, ready);
  else
    queue->workQueued.wait_for(lock, durationFromSeconds(seconds), ready);
  // One request ends one wait. The result tells whether there are blocks to drain, so a bare
  // wake-up or a timeout on an empty queue gives false.
  queue->wakeRequested = false;
  return !queue->items.empty();
}

extern "C" void ZelDispatch_wakeMainQueue(void) {
  ZelDispatchQueue *queue = mainQueue();
  {
    std::lock_guard lock(queue->mutex);
    // Set under the lock, so a thread between testing the condition and falling asleep can't miss
    // it.
    queue->wakeRequested = true;
  }
  queue->workQueued.notify_all();
  wakeMainLoop();
}

extern "C" void ZelDispatch_setMainQueueWakeCallback(void (*callback)(void)) {
  // Null turns the callback off. Blocks already queued don't trigger a new callback; the next
  // submission or wake-up does.
  mainQueueWakeCallback = callback;
}

void ZelDispatch_async(ZelDispatchQueue *queue, std::function<void()> block) {
  // Checked before the closure is allocated: asyncOn would drop the call on a null queue, and
  // nothing would then free the closure.
  if (!queue || !block) {
    ZEL_DISPATCH_LOG("no %s", queue ? "block" : "queue");
    return;
  }
  ZelDispatch_asyncF(queue, new Block(std::move(block)), runBlockOnce);
}

void ZelDispatch_sync(ZelDispatchQueue *queue, const std::function<void()> &block) {
  if (!block) {
    ZEL_DISPATCH_LOG("no block");
    return;
  }
  // The closure is used in place rather than copied, since this call returns only after it has
  // run. runBlock reads it as const, so the cast changes nothing.
  ZelDispatch_syncF(queue, const_cast<Block *>(&block), runBlock);
}

void ZelDispatch_barrierAsync(ZelDispatchQueue *queue, std::function<void()> block) {
  if (!queue || !block) {
    ZEL_DISPATCH_LOG("no %s", queue ? "block" : "queue");
    return;
  }
  ZelDispatch_barrierAsyncF(queue, new Block(std::move(block)), runBlockOnce);
}

void ZelDispatch_barrierSync(ZelDispatchQueue *queue, const std::function<void()> &block) {
  if (!block) {
    ZEL_DISPATCH_LOG("no block");
    return;
  }
  ZelDispatch_barrierSyncF(queue, const_cast<Block *>(&block), runBlock);
}

void ZelDispatch_after(double seconds, ZelDispatchQueue *queue, std::function<void()> block) {
  if (!queue || !block) {
    ZEL_DISPATCH_LOG("no %s", queue ? "block" : "queue");
    return;
  }
  ZelDispatch_afterF(seconds, queue, new Block(std::move(block)), runBlockOnce);
}
