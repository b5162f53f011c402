// The context's one-time work must not deadlock against a thread that holds perform: here
// the first reading of the multisample limit happens on two threads at once, one of them
// inside perform.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ZelGlContext.h"

TEST(GlContextOnce, firstLimitReadingInsideAndOutsidePerformDoesNotDeadlock) {
  std::atomic<int> fromOutside{-1};
  std::thread outside;
  int fromInside = -1;
  ZelGlContext_perform([&](ZelGlContext context) {
    outside = std::thread([&] { fromOutside = ZelGlContext_getMaximumSupportedMultisampling(context); });
    // Give the other thread time to reach the one-time reading while this one holds perform.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    fromInside = ZelGlContext_getMaximumSupportedMultisampling(context);
  });
  outside.join();
  EXPECT_GT(fromInside, 0);
  EXPECT_EQ(fromOutside.load(), fromInside);
}
