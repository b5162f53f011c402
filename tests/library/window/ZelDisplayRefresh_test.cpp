/*
 * Checks that a display refresh calls its trigger on a steady grid of periods, stops when disabled
 * and keeps its time base across a pause. The fixture swaps in a fixed rate for each test and
 * clears it afterwards. Triggers arrive while the test thread waits, so they go into a
 * mutex-guarded record that the test polls. Each test retains the refresh it makes, enables it,
 * disables it and only then releases it.
 */
#include "ZelDisplayRefresh.h"

#include "ZelHeap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// At 200 a period is 5 ms, so the 30 ms sleeps below span about six of them.
constexpr double rate = 200; // refreshes per second: fast, so the tests are short

struct Seen {
  std::mutex lock;
  std::vector<double> times;
  // When set, record disables this refresh from within the trigger; null leaves it running.
  ZelDisplayRefresh disableFromInside = nullptr;

  size_t count() {
    std::lock_guard<std::mutex> hold(lock);
    return times.size();
  }
  std::vector<double> copy() {
    std::lock_guard<std::mutex> hold(lock);
    return times;
  }
};

void record(void *context, double seconds) {
  auto *seen = static_cast<Seen *>(context);
  ZelDisplayRefresh self = nullptr;
  {
    // The lock ends with this block, so disabling below happens without it and the test thread can
    // still read the record.
    std::lock_guard<std::mutex> hold(seen->lock);
    seen->times.push_back(seconds);
    self = seen->disableFromInside;
  }
  if (self)
    ZelDisplayRefresh_disableTriggers(self);
}

// Gives up after 2000 sleeps of 1 ms, so a refresh that never fires fails the test instead of
// hanging it.
bool waitForCount(Seen &seen, size_t n) {
  for (int i = 0; i < 2000 && seen.count() < n; ++i)
    std::this_thread::sleep_for(1ms);
  return seen.count() >= n;
}

class DisplayRefresh : public testing::Test {
protected:
  void SetUp() override {
    ZelDisplayRefresh_setRateSource([] { return rate; });
  }
  void TearDown() override { ZelDisplayRefresh_setRateSource(nullptr); }
};

TEST_F(DisplayRefresh, TimesAreWholeRefreshPeriodsFromTheFirst) {
  Seen seen;
  ZelDisplayRefresh refresh = ZelDisplayRefresh_make(&seen);
  ZelRetain(refresh);
  ZelDisplayRefresh_enableTriggers(refresh, nullptr, record);
  ASSERT_TRUE(waitForCount(seen, 5));
  ZelDisplayRefresh_disableTriggers(refresh);
  EXPECT_FALSE(ZelDisplayRefresh_isRunning(refresh));
  std::vector<double> times = seen.copy();
  EXPECT_EQ(times.front(), 0);
  for (size_t i = 1; i < times.size(); ++i) {
    EXPECT_GT(times[i], times[i - 1]);
    // A time of 0.015 s gives 0.015 * 200 = 3 periods. Skipped periods pass, since only whole
    // multiples and growth are asked for.
    const double periods = times[i] * rate;
    EXPECT_NEAR(periods, std::round(periods), 1e-6) << times[i];
  }
  ZelRelease(refresh);
}

TEST_F(DisplayRefresh, TimesGoOnAcrossDisablingAndEnablingAgain) {
  Seen seen;
  ZelDisplayRefresh refresh = ZelDisplayRefresh_make(&seen);
  ZelRetain(refresh);
  ZelDisplayRefresh_enableTriggers(refresh, nullptr, record);
  ASSERT_TRUE(waitForCount(seen, 3));
  ZelDisplayRefresh_disableTriggers(refresh);
  const double last = seen.copy().back();
  std::this_thread::sleep_for(30ms);
  ZelDisplayRefresh_enableTriggers(refresh, nullptr, record);
  // Counted after enabling, so a trigger may already be in. The entry at this index is then a
  // later one, and the check below still holds.
  const size_t before = seen.count();
  ASSERT_TRUE(waitForCount(seen, before + 1));
  ZelDisplayRefresh_disableTriggers(refresh);
  EXPECT_GT(seen.copy()[before], last + 0.02);
  ZelRelease(refresh);
}

TEST_F(DisplayRefresh, EnablingTwiceKeepsOneTimerAndDisablingStopsIt) {
  Seen seen;
  ZelDisplayRefresh refresh = ZelDisplayRefresh_make(&seen);
  ZelRetain(refresh);
  ZelDisplayRefresh_disableTriggers(refresh); // never enabled: returns at once
  ZelDisplayRefresh_enableTriggers(refresh, nullptr, record);
  ZelDisplayRefresh_enableTriggers(refresh, nullptr, record);
  ASSERT_TRUE(waitForCount(seen, 6));
  ZelDisplayRefresh_disableTriggers(refresh);
  EXPECT_FALSE(ZelDisplayRefresh_isRunning(refresh));
  const size_t stopped = seen.count();
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(seen.count(), stopped);
  // One timer: no time is reported twice.
  std::vector<double> times = seen.copy();
  for (size_t i = 1; i < times.size(); ++i)
    EXPECT_NE(times[i], times[i - 1]);
  ZelRelease(refresh);
}

TEST_F(DisplayRefresh, ATriggerCanDisableItsOwnRecord) {
  Seen seen;
  ZelDisplayRefresh refresh = ZelDisplayRefresh_make(&seen);
  ZelRetain(refresh);
  // Set before enabling, so the very first trigger finds it and no other call can follow.
  seen.disableFromInside = refresh;
  ZelDisplayRefresh_enableTriggers(refresh, nullptr, record);
  ASSERT_TRUE(waitForCount(seen, 1));
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(seen.count(), 1u);
  EXPECT_FALSE(ZelDisplayRefresh_isRunning(refresh));
  ZelRelease(refresh);
}

// The threads of this process, from the kernel's list.
size_t threadCount() {
  size_t count = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}

TEST_F(DisplayRefresh, WithoutTriggersItRunsAndCallsNothingWithoutATimerThread) {
  ZelDisplayRefresh refresh = ZelDisplayRefresh_make(nullptr);
  ZelRetain(refresh);
  const size_t before = threadCount();
  ZelDisplayRefresh_enableTriggers(refresh, nullptr, nullptr);
  EXPECT_TRUE(ZelDisplayRefresh_isRunning(refresh));
  EXPECT_EQ(threadCount(), before);
  std::this_thread::sleep_for(20ms);
  ZelDisplayRefresh_disableTriggers(refresh);
  EXPECT_FALSE(ZelDisplayRefresh_isRunning(refresh));
  ZelRelease(refresh);
}

} // namespace
