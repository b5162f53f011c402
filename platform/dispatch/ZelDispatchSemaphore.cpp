// Counting semaphores with time-outs.
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "ZelDispatch.h"
#include "ZelDispatchLog.h"
#include "ZelDispatchScheduler.h"

// Lets threads wait for a count to be positive and take one from it. The mutex guards the count;
// the references are a separate atomic, so retain and release take no lock.
struct ZelDispatchSemaphore {
  explicit ZelDispatchSemaphore(long count) : count(count) {}

  std::atomic<long> references{1};
  std::mutex mutex;
  std::condition_variable signalled;
  long count;
};

extern "C" ZelDispatchSemaphore *ZelDispatchSemaphore_create(long count) {
  if (count < 0) {
    ZEL_DISPATCH_LOG("negative count %ld", count);
    return nullptr;
  }
  return new ZelDispatchSemaphore(count);
}

extern "C" ZelDispatchSemaphore *ZelDispatchSemaphore_retain(ZelDispatchSemaphore *semaphore) {
  if (semaphore)
    semaphore->references.fetch_add(1, std::memory_order_relaxed);
  return semaphore;
}

extern "C" void ZelDispatchSemaphore_release(ZelDispatchSemaphore *semaphore) {
  // fetch_sub returns the value before the subtraction, so 1 means the last reference has gone.
  if (semaphore && semaphore->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete semaphore;
}

extern "C" bool ZelDispatchSemaphore_wait(ZelDispatchSemaphore *semaphore, double timeoutSeconds) {
  if (!semaphore) {
    ZEL_DISPATCH_LOG("no semaphore");
    return false;
  }
  std::unique_lock lock(semaphore->mutex);
  const auto positive = [semaphore] { return semaphore->count > 0; };
  // Negative waits without limit. Zero only tests: a count of 1 becomes 0 and gives true, a count
  // of 0 gives false at once.
  if (timeoutSeconds < 0)
    semaphore->signalled.wait(lock, positive);
  else if (!semaphore->signalled.wait_for(lock, zel::dispatch::durationFromSeconds(timeoutSeconds), positive))
    return false;
  // Still under the lock that saw a positive count, so two waiters can't take the same one and the
  // count never drops below zero.
  --semaphore->count;
  return true;
}

extern "C" void ZelDispatchSemaphore_signal(ZelDispatchSemaphore *semaphore) {
  if (!semaphore) {
    ZEL_DISPATCH_LOG("no semaphore");
    return;
  }
  std::lock_guard lock(semaphore->mutex);
  ++semaphore->count;
  // Under the lock: a waiter holding the last reference may free the semaphore once it returns.
  semaphore->signalled.notify_one();
}
