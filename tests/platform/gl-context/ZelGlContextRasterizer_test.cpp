// The software rasterizer's thread count: chosen only when the person hasn't set it.
#include "ZelGlContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

TEST(GlContextRasterizerThreads, OnePerProcessorAtMostEightUnlessAlreadySet) {
  struct Case {
    const char *before; // nullptr: unset
    std::string after;
  };
  // hardware_concurrency may return 0 when the number is unknown, which counts as one here. With
  // 12 processors the unset case expects 8, with 4 it expects 4.
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const Case cases[] = {
      {nullptr, std::to_string(std::min(processors, 8u))},
      {"3", "3"},
      {"16", "16"},
  };
  // A value already set is kept even above eight, as 16 shows: the cap applies only to a chosen
  // value.
  for (const Case &c : cases) {
    if (c.before)
      setenv("LP_NUM_THREADS", c.before, 1);
    else
      unsetenv("LP_NUM_THREADS");
    ZelGlContext_chooseRasterizerThreads();
    const char *chosen = getenv("LP_NUM_THREADS");
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen, c.after) << (c.before ? c.before : "unset");
  }
  unsetenv("LP_NUM_THREADS");
}

} // namespace
