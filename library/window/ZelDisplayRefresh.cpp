#include "ZelDisplayRefresh.h"

#include "ZelApp.h"
#include "ZelGuiDisplay.h"
#include "ZelHeap.h"
#include "ZelLog.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

struct ZelDisplayRefreshRecord {
  void *context = nullptr;
  std::mutex lock;
  std::condition_variable wake;
  // Guarded by lock.
  void (*requestedFrame)(double) = nullptr;
  void (*requestedFrameWithContext)(void *, double) = nullptr;
  // Each timer runs while the generation is the one it was started with; stopping moves it on.
  uint64_t generation = 0;
  // The timer thread's own: the first refresh's scheduled time, nanoseconds.
  bool first = true;
  int64_t firstVideoTime = 0;
  // Enabled and not disabled since. Without a trigger nothing listens for the refreshes, so no
  // timer ticks: the record sleeps until it is enabled with one.
  bool enabled = false;
  // Owned here; joined by disable.
  std::thread timer;
};

namespace {

std::mutex rateSourceLock;
std::function<double()> &rateSource() {
  static std::function<double()> source;
  return source;
}

double refreshRate() {
  std::function<double()> source;
  {
    std::lock_guard<std::mutex> hold(rateSourceLock);
    source = rateSource();
  }
  double rate = 0;
  if (source) {
    rate = source();
  } else {
    ZelApp_executeOnMainThread([&] { rate = ZelGuiDisplay_primaryRefreshRate(); });
  }
  return std::isfinite(rate) && rate >= 1 && rate <= 1000 ? rate : 60;
}

using Clock = std::chrono::steady_clock;

// The timer's period at a rate, in its clock's ticks.
Clock::duration refreshPeriod(double rate) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / rate));
}

void run(ZelDisplayRefreshRecord *record, double rate, uint64_t generation) {
  const auto period = refreshPeriod(rate);
  Clock::time_point next = Clock::now();
  std::unique_lock<std::mutex> hold(record->lock);
  for (;;) {
    if (record->wake.wait_until(hold, next, [&] { return record->generation != generation; }))
      return;
    const int64_t videoTime = std::chrono::duration_cast<std::chrono::nanoseconds>(next.time_since_epoch()).count();
    if (record->first) {
      record->firstVideoTime = videoTime;
      record->first = false;
    }
    const double seconds = static_cast<double>(videoTime - record->firstVideoTime) / 1e9;
    auto requestedFrame = record->requestedFrame;
    auto requestedFrameWithContext = record->requestedFrameWithContext;
    // The triggers run without the lock, so they may disable the record.
    hold.unlock();
    if (requestedFrame)
      requestedFrame(seconds);
    if (requestedFrameWithContext)
      requestedFrameWithContext(record->context, seconds);
    hold.lock();
    if (record->generation != generation)
      return;
    // Refreshes missed while the triggers ran are skipped, as a display would.
    next += period;
    const Clock::time_point now = Clock::now();
    if (next < now)
      next += period * ((now - next) / period + 1);
  }
}

void stop(ZelDisplayRefreshRecord *record) {
  std::thread timer;
  {
    std::lock_guard<std::mutex> hold(record->lock);
    record->enabled = false;
    if (!record->timer.joinable())
      return;
    ++record->generation;
    timer = std::move(record->timer);
  }
  record->wake.notify_all();
  if (timer.get_id() == std::this_thread::get_id())
    timer.detach(); // a trigger disabling its own record: the loop ends when it returns
  else
    timer.join();
}

void destroy(void *pointer) {
  auto *record = static_cast<ZelDisplayRefreshRecord *>(pointer);
  if (record->timer.joinable()) {
    ZEL_LOG("A display refresh was freed while running; stopping it.");
    stop(record);
  }
  delete record;
}

} // namespace

void ZelDisplayRefresh_setRateSource(std::function<double()> source) {
  std::lock_guard<std::mutex> hold(rateSourceLock);
  rateSource() = std::move(source);
}

extern "C" ZelDisplayRefresh ZelDisplayRefresh_make(void *context) {
  auto *record = new ZelDisplayRefreshRecord;
  record->context = context;
  ZelRegister(record, destroy);
  return record;
}

extern "C" void ZelDisplayRefresh_enableTriggers(ZelDisplayRefresh record, void (*requestedFrame)(double),
                                                 void (*requestedFrameWithContext)(void *, double)) {
  if (!record)
    return;
  stop(record);
  const bool listened = requestedFrame || requestedFrameWithContext;
  const double rate = listened || ZelIsDebugEnabled() ? refreshRate() : 0;
  if (ZelIsDebugEnabled()) {
    // The period in use as a time value over a time scale (the clock's ticks per second); Linux
    // tells no output latency.
    static_assert(Clock::period::num == 1);
    const int scale = int(Clock::period::den);
    const long long value = refreshPeriod(rate).count();
    ZEL_LOG("Refresh: %g Hz (%d/%lld)", double(scale) / double(value), scale, value);
    ZEL_LOG("Latency: unknown");
  }
  std::lock_guard<std::mutex> hold(record->lock);
  record->requestedFrame = requestedFrame;
  record->requestedFrameWithContext = requestedFrameWithContext;
  record->enabled = true;
  if (listened)
    record->timer = std::thread(run, record, rate, record->generation);
}

extern "C" void ZelDisplayRefresh_disableTriggers(ZelDisplayRefresh record) {
  if (record)
    stop(record);
}

extern "C" bool ZelDisplayRefresh_isRunning(ZelDisplayRefresh record) {
  if (!record)
    return false;
  std::lock_guard<std::mutex> hold(record->lock);
  return record->enabled;
}
