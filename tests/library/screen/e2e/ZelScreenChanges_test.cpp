/*
 * Checks with a real X server that one monitor change made from outside reaches the screen
 * triggers as one report. The test runs xrandr as a child process, then turns the main loop itself
 * so that the notices are handled, while a trigger records the length of each list it is given. It
 * is skipped without a display or without xrandr.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ZelApp.h"
#include "ZelEventLoop.h"
#include "ZelList_ZelScreen.h"
#include "ZelScreenCommon.h"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs xrandr with the given arguments; its exit status (-1 when it could not run).
int xrandr(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xrandr");
  // The pointers lead into the strings, so they are collected only after the program name has been
  // inserted, which can move them. The array must end with a null.
  std::vector<char *> argv;
  for (auto &a : arguments)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xrandr", nullptr, nullptr, argv.data(), environ) != 0)
    return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid)
    return -1;
  // A child ended by a signal has no exit status and also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Turns the main loop for the given time, or until the condition holds.
template <typename Condition> bool turnLoop(double seconds, Condition condition) {
  // The condition is tested before each turn and once more at the deadline. One that is always
  // false simply keeps the loop running for the whole time.
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < deadline) {
    if (condition())
      return true;
    ZelEventLoop_processEvent(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condition();
}

std::mutex reportsLock;
std::vector<uint64_t> reports;

void record(ZelList_ZelScreen list) {
  std::lock_guard hold(reportsLock);
  reports.push_back(ZelListGetCount_ZelScreen(list));
}

std::size_t reportCount() {
  std::lock_guard hold(reportsLock);
  return reports.size();
}

} // namespace

TEST(ScreenChanges, aMonitorSetWithXrandrGivesOneReport) {
  const char *display = std::getenv("DISPLAY");
  if (!display || !*display)
    GTEST_SKIP() << "needs an X server (DISPLAY is not set)";
  // Must come before ZelApp_init: Qt reads this variable when the application starts, and a value
  // such as offscreen would keep it away from the X server.
  unsetenv("QT_QPA_PLATFORM");
  if (xrandr({"--version"}) != 0)
    GTEST_SKIP() << "xrandr is not installed";
  ZelApp_init(false);

  ZelList_ZelScreen before = ZelScreen_getList();
  ZelList_ZelScreen_retain(before);
  ASSERT_GE(ZelListGetCount_ZelScreen(before), 1u);
  ZelScreen primary = ZelScreen_getPrimary();
  ZelScreen_retain(primary);
  EXPECT_TRUE(primary.isRealized);
  EXPECT_GT(primary.id, 0);
  EXPECT_EQ(primary.topLeft.x, 0);
  EXPECT_GT(primary.width, 0);
  EXPECT_EQ(primary.dpiHorizontal, 72);
  ZelScreen_release(primary);
  ZelList_ZelScreen_release(before);

  ZelScreen_use();
  ZelScreen_addDevicesChangedTriggers(record);
  ASSERT_EQ(reportCount(), 1u) << "the trigger is called once when added";

  // The geometry is width/mm x height/mm + x + y: 640 pixels over 169 mm and 480 over 127 mm, at
  // the origin. "none" ties the monitor to no output.
  ASSERT_EQ(xrandr({"--setmonitor", "ZelLeft", "640/169x480/127+0+0", "none"}), 0);
  EXPECT_TRUE(turnLoop(10, [] { return reportCount() >= 2; })) << "no report after the monitor change";
  // The burst of notices that one change gives is folded into that one report.
  turnLoop(1.0, [] { return false; });
  EXPECT_EQ(reportCount(), 2u);

  // The trigger goes first, so that deleting the monitor, which restores the server's setup, is
  // not recorded as another report.
  ZelScreen_removeDevicesChangedTriggers(record);
  ZelScreen_disuse();
  xrandr({"--delmonitor", "ZelLeft"});
  turnLoop(0.3, [] { return false; });
}
