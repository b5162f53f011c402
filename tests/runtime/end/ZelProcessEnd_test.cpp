#include "ZelApp.h"
#include "ZelDispatch.h"
#include "ZelProcessEnd.h"
#include "ZelTextBackend.h"

#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

std::string selfPath() {
  char path[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// The process under test: floods the global queue with text layouts and ends as the program
// does, while they run. "finite": each block lays one short text out, so the pool goes quiet
// and the process ends normally, static destructors and all. "endless": the blocks lay long
// texts out until the process is gone, so the end has to leave them running.
int runFlood(const char *mode) {
  setenv("FONTCONFIG_FILE", ZEL_TEST_FONTCONFIG_FILE, 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ZelApp_init(true);
  const bool endless = strcmp(mode, "endless") == 0;
  static std::atomic<int> started{0};
  static std::string text;
  for (int i = 0; i < (endless ? 4000 : 800); ++i)
    text += "Wide mixed text 0123456789 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xce\xb1\xce\xb2 ";
  if (!endless)
    text.resize(200);
  const int blocks = 64;
  for (int i = 0; i < blocks; ++i) {
    ZelDispatch_async(ZelDispatch_getGlobalQueue(i % 2), [endless] {
      ++started;
      ZelTextStyle style;
      style.pixelSize = 13;
      do {
        auto layout = ZelTextLayout::make(text.c_str(), style, endless ? 300 : INFINITY);
        (void)layout->lines();
      } while (endless);
    });
  }
  // Work is in flight before the end begins.
  while (started == 0)
    usleep(1000);
  // Finite: the bound is only there so a broken pool can't hang the test.
  return ZelProcessEnd_finish(0, endless ? 0.1 : 30);
}

struct Case {
  const char *mode;
  bool leftRunning; // the end gave up waiting and the process ended without its destructors
};

TEST(ProcessEnd, EndingDuringAFloodOfLayoutsNeverMeetsWhatExitDestroys) {
  for (const Case &c : {Case{"finite", false}, Case{"endless", true}}) {
    for (int run = 0; run < 3; ++run) {
      SCOPED_TRACE(std::string(c.mode) + " run " + std::to_string(run));
      // Exit status 0, or no output at all.
      const std::optional<std::string> output = ZelTest_runCommand("'" + selfPath() + "' --flood " + c.mode + " 2>&1");
      ASSERT_TRUE(output.has_value());
      EXPECT_EQ(output->find("Sanitizer"), std::string::npos) << *output;
      EXPECT_EQ(output->find("ends without it") != std::string::npos, c.leftRunning) << *output;
    }
  }
}

} // namespace

int main(int argc, char **argv) {
  if (argc > 2 && strcmp(argv[1], "--flood") == 0)
    return runFlood(argv[2]);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
