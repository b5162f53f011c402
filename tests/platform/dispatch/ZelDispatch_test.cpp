/*
 * Exercises the dispatch layer: serial, concurrent, global and main queues, groups, semaphores and
 * timers. Blocks record what they see in locals captured by reference, so a test waits for its
 * blocks, through a sync, a group, a semaphore or a drain, before it reads the results or returns.
 * Small owners release the handles at the end of a scope. Nothing runs the main queue by itself
 * here: the main-queue tests drain it by hand or through turnMainLoopUntil.
 */
#include "ZelDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous bound for "this must happen": only a broken layer takes this long.
constexpr double patience = 10;

// Owns one semaphore. A wait without an argument gives up after the patience bound and returns
// false, so a lost signal fails the test instead of hanging it.
struct SemaphoreRef {
  explicit SemaphoreRef(long count = 0) : semaphore(ZelDispatchSemaphore_create(count)) {}
  ~SemaphoreRef() { ZelDispatchSemaphore_release(semaphore); }
  void signal() const { ZelDispatchSemaphore_signal(semaphore); }
  bool wait(double seconds = patience) const { return ZelDispatchSemaphore_wait(semaphore, seconds); }
  ZelDispatchSemaphore *semaphore;
};

// Takes over the reference that the create call returned and releases it at the end of the scope.
// Locals declared after it are destroyed before that release, so blocks that use them must have
// finished by then.
struct QueueRef {
  explicit QueueRef(ZelDispatchQueue *queue) : queue(queue) {}
  ~QueueRef() { ZelDispatchQueue_release(queue); }
  ZelDispatchQueue *queue;
};

struct GroupRef {
  GroupRef() : group(ZelDispatchGroup_create()) {}
  ~GroupRef() { ZelDispatchGroup_release(group); }
  ZelDispatchGroup *group;
};

// Runs the main queue until done() holds, as the event loop would.
template <typename Done> bool turnMainLoopUntil(Done done) {
  // A steady clock keeps the limit correct when the system time is changed.
  const auto deadline = Clock::now() + std::chrono::duration<double>(patience);
  while (!done()) {
    if (Clock::now() > deadline)
      return false;
    // Waits at most 50 ms a round, because done() may become true on another thread without any
    // block being queued here to end the wait.
    ZelDispatch_waitForMainQueue(0.05);
    ZelDispatch_drainMainQueue(-1);
  }
  return true;
}

TEST(DispatchQueue, SerialQueueRunsBlocksOneAtATimeInOrder) {
  QueueRef q(ZelDispatchQueue_createSerial("test.serial", ZelDispatchQueueAttribute_default));
  std::vector<int> order; // touched only by the queue's blocks
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  constexpr int count = 2000;
  for (int i = 0; i < count; ++i)
    ZelDispatch_async(q.queue, [&, i] {
      // fetch_add returns the count before the addition, so anything but 0 means that another
      // block was still between the two counter steps.
      if (inside.fetch_add(1) != 0)
        overlapped = true;
      order.push_back(i);
      inside.fetch_sub(1);
    });
  // On a serial queue an empty sync block runs after the 2000 queued before it. Without it, order
  // would be read while blocks still append to it.
  ZelDispatch_sync(q.queue, [] {});
  EXPECT_FALSE(overlapped);
  ASSERT_EQ(order.size(), static_cast<size_t>(count));
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST(DispatchQueue, GlobalQueueRunsBlocksAtTheSameTime) {
  // More blocks than cores, each held until all have started: the pool must grow past its
  // base size when every worker is blocked in a wait.
  const int count = static_cast<int>(std::thread::hardware_concurrency()) + 4;
  // started counts the blocks that have begun, and release holds each of them until the main
  // thread lets it go.
  SemaphoreRef started, release;
  GroupRef g;
  for (int i = 0; i < count; ++i)
    ZelDispatchGroup_async(g.group, ZelDispatch_getGlobalQueue(0), [&] {
      started.signal();
      release.wait();
    });
  int running = 0;
  // Stops early when a start doesn't come within the patience bound. running then stays below
  // count and the check after the loop fails.
  while (running < count && started.wait())
    ++running;
  EXPECT_EQ(running, count);
  // One signal for each block, since a signal lets a single waiter through.
  for (int i = 0; i < count; ++i)
    release.signal();
  EXPECT_TRUE(ZelDispatchGroup_wait(g.group, patience));
}

TEST(DispatchQueue, SyncRunsOnTheCallingThreadAfterEarlierBlocks) {
  QueueRef q(ZelDispatchQueue_createSerial("test.sync", ZelDispatchQueueAttribute_default));
  SemaphoreRef gate;
  std::atomic<bool> earlierDone{false};
  // Keeps the queue busy so that the sync below meets unfinished work. If this block could end at
  // once, the test would pass without any waiting.
  ZelDispatch_async(q.queue, [&] {
    gate.wait();
    earlierDone = true;
  });
  const auto caller = std::this_thread::get_id();
  std::thread::id ranOn;
  bool sawEarlier = false;
  // The gate needs a thread of its own: the calling thread is blocked in the sync and can't open
  // it. The delay gives the sync time to begin waiting.
  std::thread opener([&] {
    std::this_thread::sleep_for(20ms);
    gate.signal();
  });
  ZelDispatch_sync(q.queue, [&] {
    ranOn = std::this_thread::get_id();
    sawEarlier = earlierDone;
  });
  opener.join();
  EXPECT_EQ(ranOn, caller);
  EXPECT_TRUE(sawEarlier);
}

TEST(DispatchQueue, SyncFromInsideTheSameQueueRunsAtOnce) {
  QueueRef q(ZelDispatchQueue_createSerial("test.reentrant", ZelDispatchQueueAttribute_default));
  std::vector<int> steps;
  ZelDispatch_sync(q.queue, [&] {
    steps.push_back(1);
    // Waiting for the outer block here would deadlock, as that block can't end before this call
    // returns. The inner block runs in place, which gives the order 1, 2, 3.
    ZelDispatch_sync(q.queue, [&] { steps.push_back(2); });
    steps.push_back(3);
  });
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
}

TEST(DispatchQueue, LabelNamesTheQueueOfTheRunningBlock) {
  QueueRef q(ZelDispatchQueue_createSerial("test.label", ZelDispatchQueueAttribute_interactive));
  EXPECT_STREQ(ZelDispatch_getQueueLabel(q.queue), "test.label");
  std::string inside;
  // A null queue asks for the label of the queue whose block is running. Outside any block the
  // answer is the empty string, as it is for a queue made without a label.
  ZelDispatch_sync(q.queue, [&] { inside = ZelDispatch_getQueueLabel(nullptr); });
  EXPECT_EQ(inside, "test.label");
  EXPECT_STREQ(ZelDispatch_getQueueLabel(nullptr), "");
  QueueRef unnamed(ZelDispatchQueue_createSerial(nullptr, ZelDispatchQueueAttribute_default));
  EXPECT_STREQ(ZelDispatch_getQueueLabel(unnamed.queue), "");
}

TEST(DispatchQueue, ReleasedQueueStillRunsItsPendingBlocks) {
  std::atomic<int> ran{0};
  SemaphoreRef gate, done;
  ZelDispatchQueue *q = ZelDispatchQueue_createSerial("test.released", ZelDispatchQueueAttribute_default);
  // Holds the queue so that the 100 blocks behind it are still pending when the only reference of
  // the test is released.
  ZelDispatch_async(q, [&] { gate.wait(); });
  for (int i = 0; i < 100; ++i)
    ZelDispatch_async(q, [&] {
      // The increment is atomic and yields each value once, so exactly one block sees 100 and
      // signals.
      if (++ran == 100)
        done.signal();
    });
  ZelDispatchQueue_release(q);
  gate.signal();
  EXPECT_TRUE(done.wait());
  EXPECT_EQ(ran, 100);
}

TEST(DispatchQueue, BarrierRunsAloneOnAConcurrentQueue) {
  QueueRef q(ZelDispatchQueue_createConcurrent("test.concurrent", ZelDispatchQueueAttribute_default));
  std::atomic<int> inside{0}, before{0};
  std::atomic<bool> barrierAlone{false};
  for (int i = 0; i < 50; ++i)
    ZelDispatch_async(q.queue, [&] {
      ++inside;
      std::this_thread::sleep_for(100us);
      ++before;
      --inside;
    });
  // before == 50 shows that the barrier waited for all the earlier blocks, and inside == 0 that
  // none runs beside it. The short sleep in those blocks makes an overlap likely if the barrier
  // doesn't hold.
  ZelDispatch_barrierSync(q.queue, [&] { barrierAlone = inside == 0 && before == 50; });
  EXPECT_TRUE(barrierAlone);
}

TEST(DispatchQueue, AfterRunsOnceTheDelayHasPassed) {
  SemaphoreRef done;
  const auto start = Clock::now();
  // Needs no lock: it is written before the signal and read after the wait.
  Clock::time_point ranAt;
  QueueRef q(ZelDispatchQueue_createSerial("test.after", ZelDispatchQueueAttribute_default));
  ZelDispatch_after(0.05, q.queue, [&] {
    ranAt = Clock::now();
    done.signal();
  });
  ASSERT_TRUE(done.wait());
  EXPECT_GE(ranAt - start, 50ms);
}

TEST(DispatchQueue, NullArgumentsAreIgnored) {
  int ran = 0;
  // Both calls with a null queue drop the function instead of running it, so ran is still 0 at the
  // end.
  ZelDispatch_asyncF(nullptr, &ran, [](void *r) { ++*static_cast<int *>(r); });
  ZelDispatch_syncF(nullptr, &ran, [](void *r) { ++*static_cast<int *>(r); });
  ZelDispatch_async(ZelDispatch_getGlobalQueue(0), nullptr);
  ZelDispatch_afterF(0, nullptr, nullptr, nullptr);
  ZelDispatchQueue_release(nullptr);
  ZelDispatchGroup_enter(nullptr);
  ZelDispatchGroup_leave(nullptr);
  // A null group reports a failed wait, unlike an empty group, whose wait succeeds at once.
  EXPECT_FALSE(ZelDispatchGroup_wait(nullptr, 0));
  EXPECT_EQ(ZelDispatchSemaphore_create(-1), nullptr);
  EXPECT_FALSE(ZelDispatchSemaphore_wait(nullptr, 0));
  EXPECT_EQ(ZelDispatchTimer_createF(nullptr, 1, 0, nullptr, nullptr), nullptr);
  ZelDispatchTimer_cancel(nullptr);
  EXPECT_EQ(ran, 0);
}

TEST(DispatchGroup, WaitReturnsWhenAllWorkHasFinished) {
  GroupRef g;
  std::atomic<int> ran{0};
  for (int i = 0; i < 64; ++i)
    ZelDispatchGroup_async(g.group, ZelDispatch_getGlobalQueue(0), [&] { ++ran; });
  EXPECT_TRUE(ZelDispatchGroup_wait(g.group, ZelDispatchWaitForever));
  EXPECT_EQ(ran, 64);
}

TEST(DispatchGroup, WaitTimesOutWhileWorkIsOutstanding) {
  GroupRef g;
  // An enter by hand counts as outstanding work until its leave, with no block needed. The two
  // waits cover a timed wait and a mere poll with 0 seconds.
  ZelDispatchGroup_enter(g.group);
  EXPECT_FALSE(ZelDispatchGroup_wait(g.group, 0.02));
  EXPECT_FALSE(ZelDispatchGroup_wait(g.group, 0));
  ZelDispatchGroup_leave(g.group);
  EXPECT_TRUE(ZelDispatchGroup_wait(g.group, 0));
  // A stray leave is refused, so the group stays usable.
  ZelDispatchGroup_leave(g.group);
  // Shows that the stray leave didn't take the count below zero. At -1 this enter would bring it
  // back to 0 and the next wait would succeed; from 0 it becomes 1 and the wait fails.
  ZelDispatchGroup_enter(g.group);
  EXPECT_FALSE(ZelDispatchGroup_wait(g.group, 0));
  ZelDispatchGroup_leave(g.group);
}

TEST(DispatchGroup, NotifyRunsAfterTheLastLeave) {
  GroupRef g;
  SemaphoreRef notified;
  std::atomic<bool> left{false}, leftBeforeNotify{false};
  ZelDispatchGroup_enter(g.group);
  ZelDispatchGroup_notify(g.group, ZelDispatch_getGlobalQueue(0), [&] {
    leftBeforeNotify = left.load();
    notified.signal();
  });
  // The short wait catches a notify block that runs while the enter is still outstanding.
  EXPECT_FALSE(notified.wait(0.02));
  // Set before the leave, so a notify block released by that leave must see true.
  left = true;
  ZelDispatchGroup_leave(g.group);
  EXPECT_TRUE(notified.wait());
  EXPECT_TRUE(leftBeforeNotify);
  // With no work outstanding, notify runs at once.
  ZelDispatchGroup_notify(g.group, ZelDispatch_getGlobalQueue(0), [&] { notified.signal(); });
  EXPECT_TRUE(notified.wait());
}

TEST(DispatchSemaphore, WaitTakesFromTheCountOrTimesOut) {
  // The count goes from 2 to 1 to 0 in the first two waits. The third finds nothing, and a wait of
  // 0 seconds returns false without blocking.
  SemaphoreRef s(2);
  EXPECT_TRUE(s.wait(0));
  EXPECT_TRUE(s.wait(0));
  EXPECT_FALSE(s.wait(0));
  EXPECT_FALSE(s.wait(0.02));
  std::thread signaller([&] {
    std::this_thread::sleep_for(10ms);
    s.signal();
  });
  EXPECT_TRUE(s.wait(ZelDispatchWaitForever));
  signaller.join();
}

TEST(DispatchTimer, RepeatsUntilCancelled) {
  QueueRef q(ZelDispatchQueue_createSerial("test.timer", ZelDispatchQueueAttribute_default));
  std::atomic<int> firings{0};
  SemaphoreRef third, cancelled;
  ZelDispatchTimer *t = ZelDispatchTimer_create(q.queue, 0.005, 0.001, [&] {
    if (++firings == 3)
      third.signal();
  });
  // Set before the start, so that the handler is in place whenever the cancel comes.
  ZelDispatchTimer_setCancelHandler(t, [&] { cancelled.signal(); });
  ZelDispatchTimer_start(t, 0);
  EXPECT_TRUE(third.wait());
  ZelDispatchTimer_cancel(t);
  // Stable once cancel has returned, because a cancel from outside waits for a running handler and
  // no firing follows it.
  const int atCancel = firings;
  EXPECT_TRUE(cancelled.wait());
  EXPECT_TRUE(ZelDispatchTimer_isCancelled(t));
  // 30 ms is six intervals of 5 ms, enough for a timer that is still alive to change the count.
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(firings, atCancel);
  ZelDispatchTimer_release(t);
}

TEST(DispatchTimer, CancelWaitsForTheRunningHandler) {
  SemaphoreRef started, cancelHandlerRan;
  std::atomic<bool> handlerFinished{false};
  std::atomic<int> firings{0};
  ZelDispatchTimer *t = ZelDispatchTimer_create(ZelDispatch_getGlobalQueue(0), 0.001, 0, [&] {
    // Only the first firing signals and sleeps. Later ones return at once, so they can't disturb
    // the flags.
    if (++firings > 1)
      return;
    started.signal();
    std::this_thread::sleep_for(50ms);
    handlerFinished = true;
  });
  ZelDispatchTimer_setCancelHandler(t, [&] { cancelHandlerRan.signal(); });
  ZelDispatchTimer_start(t, 0);
  ASSERT_TRUE(started.wait());
  // Called while the first handler is in its sleep of 50 ms. handlerFinished is true right
  // afterwards only if cancel waited for that handler to end.
  ZelDispatchTimer_cancel(t);
  EXPECT_TRUE(handlerFinished);
  EXPECT_TRUE(cancelHandlerRan.wait());
  ZelDispatchTimer_release(t);
}

TEST(DispatchTimer, CancelFromItsOwnHandlerDoesNotWaitForItself) {
  SemaphoreRef cancelHandlerRan;
  std::atomic<bool> handlerReturned{false}, returnedBeforeCancelHandler{false};
  // Declared before the create call because the handler captures the variable itself. It holds the
  // timer by the time the handler reads it, since firing begins only with the start below.
  ZelDispatchTimer *t = nullptr;
  std::atomic<int> firings{0};
  t = ZelDispatchTimer_create(ZelDispatch_getGlobalQueue(0), 0.001, 0, [&] {
    ++firings;
    ZelDispatchTimer_cancel(t);
    handlerReturned = true;
  });
  // The cancel handler records whether the firing had already returned: it must run after the
  // handler that asked for the cancel, not inside the cancel call.
  ZelDispatchTimer_setCancelHandler(t, [&] {
    returnedBeforeCancelHandler = handlerReturned.load();
    cancelHandlerRan.signal();
  });
  ZelDispatchTimer_start(t, 0);
  EXPECT_TRUE(cancelHandlerRan.wait());
  EXPECT_TRUE(returnedBeforeCancelHandler);
  EXPECT_EQ(firings, 1);
  ZelDispatchTimer_release(t);
}

TEST(DispatchTimer, OneShotTimerFiresOncePerStart) {
  QueueRef q(ZelDispatchQueue_createSerial("test.oneshot", ZelDispatchQueueAttribute_default));
  std::atomic<int> firings{0};
  SemaphoreRef fired;
  // An interval of 0 makes the timer fire once for each start. The sleep of 20 ms after the first
  // firing would reveal a repeat, and the second start arms the same timer again.
  ZelDispatchTimer *t = ZelDispatchTimer_create(q.queue, 0, 0, [&] {
    ++firings;
    fired.signal();
  });
  ZelDispatchTimer_start(t, 0.001);
  EXPECT_TRUE(fired.wait());
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(firings, 1);
  ZelDispatchTimer_start(t, 0);
  EXPECT_TRUE(fired.wait());
  ZelDispatchTimer_release(t);
  // Lets a handler block still on the queue finish before the count is read and the captured
  // locals go away.
  ZelDispatch_sync(q.queue, [] {});
  EXPECT_EQ(firings, 2);
}

TEST(DispatchMainQueue, DrainRunsQueuedBlocksInOrderOnTheMainThread) {
  // The drain has to run on the main thread, which here is the thread that runs the tests.
  ASSERT_TRUE(ZelDispatch_isMainThread());
  std::vector<int> order;
  std::atomic<bool> allOnMain{true};
  std::thread submitter([&] {
    for (int i = 0; i < 10; ++i)
      ZelDispatch_async(ZelDispatch_getMainQueue(), [&, i] {
        order.push_back(i);
        if (!ZelDispatch_isMainThread())
          allOnMain = false;
      });
  });
  submitter.join();
  EXPECT_TRUE(ZelDispatch_waitForMainQueue(patience));
  // The drain returns the number of blocks it ran. The submitter was joined before, so all 10 are
  // queued and one call takes them all.
  EXPECT_EQ(ZelDispatch_drainMainQueue(-1), 10);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(allOnMain);
}

TEST(DispatchMainQueue, BlocksQueuedDuringADrainWaitForTheNext) {
  int ran = 0;
  ZelDispatch_async(ZelDispatch_getMainQueue(), [&] {
    ++ran;
    ZelDispatch_async(ZelDispatch_getMainQueue(), [&] { ++ran; });
  });
  // Returns 1 although the block queued another while it ran. A block that queues itself again
  // therefore can't keep a drain from ending.
  EXPECT_EQ(ZelDispatch_drainMainQueue(-1), 1);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(ZelDispatch_drainMainQueue(-1), 1);
  EXPECT_EQ(ran, 2);
}

TEST(DispatchMainQueue, WakeEndsTheWaitAndCallsTheCallback) {
  // Static, since the callback is a plain function pointer and its lambda can't capture. The reset
  // below keeps the count right when the test is repeated in one process.
  static std::atomic<int> wakes;
  wakes = 0;
  ZelDispatch_setMainQueueWakeCallback([] { ++wakes; });
  std::thread waker([] {
    std::this_thread::sleep_for(10ms);
    ZelDispatch_wakeMainQueue();
  });
  // False although the wake ended the wait: the result tells whether a block is queued, and a bare
  // wake queues none.
  EXPECT_FALSE(ZelDispatch_waitForMainQueue(patience));
  waker.join();
  EXPECT_EQ(wakes, 1);
  ZelDispatch_async(ZelDispatch_getMainQueue(), [] {});
  // Queuing a block on the main queue calls the callback too, which takes the count from 1 to 2.
  EXPECT_EQ(wakes, 2);
  // Cleared so that blocks queued by later tests don't reach this counter.
  ZelDispatch_setMainQueueWakeCallback(nullptr);
  EXPECT_EQ(ZelDispatch_drainMainQueue(-1), 1);
  EXPECT_FALSE(ZelDispatch_waitForMainQueue(0));
}

TEST(DispatchMainQueue, SyncFromAWorkerRunsOnTheMainThread) {
  std::atomic<bool> ranOnMain{false}, returned{false};
  ZelDispatch_async(ZelDispatch_getGlobalQueue(0), [&] {
    ZelDispatch_sync(ZelDispatch_getMainQueue(), [&] { ranOnMain = ZelDispatch_isMainThread(); });
    returned = true;
  });
  // The main thread has to drain while the worker is blocked in its sync; a plain wait here would
  // leave both stuck.
  EXPECT_TRUE(turnMainLoopUntil([&] { return returned.load(); }));
  EXPECT_TRUE(ranOnMain);
  // On the main thread itself it runs at once.
  bool ran = false;
  ZelDispatch_sync(ZelDispatch_getMainQueue(), [&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(DispatchMainQueue, AfterOnTheMainQueueRunsInTheLoop) {
  // A plain bool is enough, as the block runs in a drain on the same thread that tests it.
  bool ran = false;
  ZelDispatch_after(0.01, ZelDispatch_getMainQueue(), [&] { ran = true; });
  EXPECT_TRUE(turnMainLoopUntil([&] { return ran; }));
}

} // namespace
