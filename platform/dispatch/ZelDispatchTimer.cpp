// Repeating timers: the delay thread decides when a timer fires, and each firing runs the
// handler on the timer's queue.
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "ZelDispatch.h"
#include "ZelDispatchLog.h"
#include "ZelDispatchScheduler.h"

using zel::dispatch::Clock;
using zel::dispatch::durationFromSeconds;

struct ZelDispatchTimer {
  ZelDispatchTimer(ZelDispatchQueue *queue, double intervalSeconds, std::function<void()> handler)
      : queue(ZelDispatchQueue_retain(queue)),
        interval(intervalSeconds > 0 ? durationFromSeconds(intervalSeconds) : Clock::duration::zero()),
        handler(std::move(handler)) {}
  ~ZelDispatchTimer() { ZelDispatchQueue_release(queue); }

  // The caller's references; the last one going cancels the timer.
  std::atomic<long> userReferences{1};
  // One for all the caller's references, plus one for each scheduled firing and queued handler.
  std::atomic<long> references{1};

  ZelDispatchQueue *const queue;
  const Clock::duration interval;
  const std::function<void()> handler;

  std::mutex mutex;
  std::condition_variable handlerReturned;
  std::function<void()> cancelHandler;
  // Bumped by start and cancel, so that firings scheduled before are ignored.
  uint64_t generation = 0;
  Clock::time_point nextFiring;
  bool cancelled = false;
  // From the firing that queues the handler until the handler has returned (or been skipped).
  bool handlerQueued = false;
  bool handlerRunning = false;
  std::thread::id handlerThread;
  bool cancelHandlerDue = false;
};

namespace {

void retainInternally(ZelDispatchTimer *timer) {
  timer->references.fetch_add(1, std::memory_order_relaxed);
}

void releaseInternally(ZelDispatchTimer *timer) {
  if (timer->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete timer;
}

using Block = std::function<void()>;

void runBlockOnce(void *context) {
  std::unique_ptr<Block> block(static_cast<Block *>(context));
  (*block)();
}

void queueCancelHandler(ZelDispatchTimer *timer, std::function<void()> cancelHandler) {
  if (cancelHandler)
    ZelDispatch_asyncF(timer->queue, new Block(std::move(cancelHandler)), runBlockOnce);
}

void runHandler(void *context) {
  auto *timer = static_cast<ZelDispatchTimer *>(context);
  std::unique_lock lock(timer->mutex);
  if (!timer->cancelled) {
    timer->handlerRunning = true;
    timer->handlerThread = std::this_thread::get_id();
    lock.unlock();
    try {
      timer->handler();
    } catch (const std::exception &e) {
      ZEL_DISPATCH_LOG("a timer handler threw: %s", e.what());
    } catch (...) {
      ZEL_DISPATCH_LOG("a timer handler threw");
    }
    lock.lock();
    timer->handlerRunning = false;
    timer->handlerThread = {};
    timer->handlerReturned.notify_all();
  }
  // Only now may the next firing queue the handler again: even on a concurrent queue it
  // never runs beside itself.
  timer->handlerQueued = false;
  // Cancelled from inside the handler: the cancel handler had to wait for it to return.
  std::function<void()> cancelHandler;
  if (timer->cancelHandlerDue) {
    timer->cancelHandlerDue = false;
    cancelHandler = std::move(timer->cancelHandler);
  }
  lock.unlock();
  queueCancelHandler(timer, std::move(cancelHandler));
  releaseInternally(timer);
}

bool isGlobalQueue(ZelDispatchQueue *queue) {
  return queue == ZelDispatch_getGlobalQueue(0) || queue == ZelDispatch_getGlobalQueue(1);
}

void fire(void *context, uint64_t generation) {
  auto *timer = static_cast<ZelDispatchTimer *>(context);
  std::unique_lock lock(timer->mutex);
  if (!timer->cancelled && generation == timer->generation) {
    if (timer->interval > Clock::duration::zero()) {
      // Firings missed while the process was busy are dropped, not made up in a burst.
      const auto now = Clock::now();
      timer->nextFiring += timer->interval;
      if (timer->nextFiring < now)
        timer->nextFiring = now + timer->interval;
      retainInternally(timer);
      zel::dispatch::Scheduler::shared().schedule(timer->nextFiring, fire, timer, generation);
    }
    if (!timer->handlerQueued) {
      timer->handlerQueued = true;
      retainInternally(timer);
      lock.unlock();
      // A handler for a global queue may run on any thread: it runs here, on the delay thread,
      // since handing it to a worker would wake two threads for every firing (a timer firing
      // once a second would alone use up what a process at rest may spend on wake-ups).
      if (isGlobalQueue(timer->queue))
        runHandler(timer);
      else
        ZelDispatch_asyncF(timer->queue, timer, runHandler);
      releaseInternally(timer);
      return;
    }
  }
  lock.unlock();
  releaseInternally(timer);
}

} // namespace

ZelDispatchTimer *ZelDispatchTimer_create(ZelDispatchQueue *queue, double intervalSeconds, double leewaySeconds,
                                          std::function<void()> handler) {
  if (!queue || !handler) {
    ZEL_DISPATCH_LOG("no %s", queue ? "handler" : "queue");
    return nullptr;
  }
  // Firings are never deliberately delayed, so any leeway is met.
  (void)leewaySeconds;
  return new ZelDispatchTimer(queue, intervalSeconds, std::move(handler));
}

extern "C" ZelDispatchTimer *ZelDispatchTimer_createF(ZelDispatchQueue *queue, double intervalSeconds,
                                                      double leewaySeconds, void *context,
                                                      ZelDispatchFunction handler) {
  if (!handler) {
    ZEL_DISPATCH_LOG("no handler");
    return nullptr;
  }
  return ZelDispatchTimer_create(queue, intervalSeconds, leewaySeconds, [handler, context] { handler(context); });
}

extern "C" ZelDispatchTimer *ZelDispatchTimer_retain(ZelDispatchTimer *timer) {
  if (timer)
    timer->userReferences.fetch_add(1, std::memory_order_relaxed);
  return timer;
}

extern "C" void ZelDispatchTimer_release(ZelDispatchTimer *timer) {
  if (!timer || timer->userReferences.fetch_sub(1, std::memory_order_acq_rel) != 1)
    return;
  ZelDispatchTimer_cancel(timer);
  releaseInternally(timer);
}

void ZelDispatchTimer_setCancelHandler(ZelDispatchTimer *timer, std::function<void()> handler) {
  if (!timer) {
    ZEL_DISPATCH_LOG("no timer");
    return;
  }
  std::lock_guard lock(timer->mutex);
  if (timer->cancelled) {
    ZEL_DISPATCH_LOG("the timer is already cancelled");
    return;
  }
  timer->cancelHandler = std::move(handler);
}

extern "C" void ZelDispatchTimer_setCancelHandlerF(ZelDispatchTimer *timer, void *context,
                                                   ZelDispatchFunction function) {
  if (!function) {
    ZelDispatchTimer_setCancelHandler(timer, nullptr);
    return;
  }
  ZelDispatchTimer_setCancelHandler(timer, [function, context] { function(context); });
}

extern "C" void ZelDispatchTimer_start(ZelDispatchTimer *timer, double delaySeconds) {
  if (!timer) {
    ZEL_DISPATCH_LOG("no timer");
    return;
  }
  std::lock_guard lock(timer->mutex);
  if (timer->cancelled)
    return;
  ++timer->generation;
  timer->nextFiring = Clock::now() + durationFromSeconds(delaySeconds);
  retainInternally(timer);
  zel::dispatch::Scheduler::shared().schedule(timer->nextFiring, fire, timer, timer->generation);
}

extern "C" void ZelDispatchTimer_cancel(ZelDispatchTimer *timer) {
  if (!timer) {
    ZEL_DISPATCH_LOG("no timer");
    return;
  }
  std::unique_lock lock(timer->mutex);
  if (timer->cancelled)
    return;
  timer->cancelled = true;
  ++timer->generation;
  if (timer->handlerRunning && timer->handlerThread == std::this_thread::get_id()) {
    timer->cancelHandlerDue = true;
    return;
  }
  timer->handlerReturned.wait(lock, [timer] { return !timer->handlerRunning; });
  std::function<void()> cancelHandler = std::move(timer->cancelHandler);
  lock.unlock();
  queueCancelHandler(timer, std::move(cancelHandler));
}

extern "C" bool ZelDispatchTimer_isCancelled(ZelDispatchTimer *timer) {
  if (!timer)
    return false;
  std::lock_guard lock(timer->mutex);
  return timer->cancelled;
}
