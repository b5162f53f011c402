// Helpers shared by the test files: reading malloc'ed texts, turning the main loop.
// GL helpers (pixels, images) are in ZelGlTestSupport.h.
#pragma once

#include "ZelEventLoop.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

// The text, then frees it; "(null)" for no text. For the malloc'ed texts of <T>_getString,
// <T>_getSummary and the like.
inline std::string ZelTest_take(char *text) {
  std::string out = text ? text : "(null)";
  std::free(text);
  return out;
}

// Turns the main loop, as main does, until the condition holds or the time is up; true when
// the condition held. The bound only keeps a broken test from hanging.
inline bool ZelTest_turnLoopUntil(const std::function<bool()> &condition, double seconds = 10) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (Clock::now() > deadline)
      return false;
    ZelEventLoop_processEvent(0);
  }
  return true;
}
