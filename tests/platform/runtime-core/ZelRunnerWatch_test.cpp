/*
 * Checks when a watch reports its runner gone: once the pipe's other end is closed or the process
 * has ended, but not when the watch itself is ended first. The watch calls back from elsewhere, so
 * the tests wait on a condition variable with a time limit.
 */
#include "ZelRunnerWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Counts how often the watch reported the runner gone.
struct Reports {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
  std::function<void()> callback() {
    return [this] {
      std::lock_guard lock(mutex);
      ++count;
      changed.notify_all();
    };
  }
  // The predicate also catches a report made before the wait began, which a bare wait would miss.
  bool waitForOne(double seconds) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return count > 0; });
  }
};

TEST(RunnerWatch, AClosedPipeMeansTheRunnerIsGone) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  Reports reports;
  {
    ZelRunnerWatch watch(0, ends[0], reports.callback());
    // Bytes on the pipe are no sign of anything.
    ASSERT_EQ(write(ends[1], "x", 1), 1);
    EXPECT_FALSE(reports.waitForOne(0.2));
    close(ends[1]);
    EXPECT_TRUE(reports.waitForOne(10));
  }
  // Read without the mutex, which works because the watch has been destroyed by now.
  EXPECT_EQ(reports.count, 1);
  close(ends[0]);
}

TEST(RunnerWatch, AnEndedProcessMeansTheRunnerIsGone) {
  pid_t runner = fork();
  if (runner == 0) {
    // The delay lets the watch begin while the process is still alive.
    usleep(100 * 1000);
    _exit(0);
  }
  ASSERT_GT(runner, 0);
  Reports reports;
  // Declared after the reports, so it is destroyed before the object its callback uses.
  ZelRunnerWatch watch(runner, -1, reports.callback());
  int status;
  waitpid(runner, &status, 0);
  EXPECT_TRUE(reports.waitForOne(10));
}

TEST(RunnerWatch, EndingTheWatchReportsNothing) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  Reports reports;
  { ZelRunnerWatch watch(getpid(), ends[0], reports.callback()); }
  close(ends[1]);
  close(ends[0]);
  EXPECT_EQ(reports.count, 0);
}

TEST(RunnerWatch, APipeThatIsNotOpenIsLoggedAndIgnored) {
  Reports reports;
  { ZelRunnerWatch watch(0, 987, reports.callback()); }
  EXPECT_EQ(reports.count, 0);
}

} // namespace
