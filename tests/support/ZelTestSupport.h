// Helpers shared by the test files: reading malloc'ed texts, turning the main loop, running a
// command.
// GL helpers (pixels, images) are in ZelGlTestSupport.h.
#pragma once

#include "ZelEventLoop.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

// The text, then frees it; "(null)" for no text. For the malloc'ed texts of <T>_getString,
// <T>_getSummary and the like.
inline std::string ZelTest_take(char *text) {
  std::string out = text ? text : "(null)";
  std::free(text);
  return out;
}

// Turns the main loop, as main does, until the condition holds or the time is up; true when
// the condition held. The bound only keeps a broken test from hanging. A loop at rest sleeps
// until something is queued, and the condition may come true on another thread without
// queueing anything: a no-op block queued a moment ahead ends each turn's wait.
inline bool ZelTest_turnLoopUntil(const std::function<bool()> &condition, double seconds = 10) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (Clock::now() > deadline)
      return false;
    ZelDispatch_afterF(0.005, ZelDispatch_getMainQueue(), nullptr, [](void *) {});
    ZelEventLoop_processEvent(0);
  }
  return true;
}

// Runs a shell command and gives its standard output, or nullopt when it can't be run or ends
// with a status other than 0.
inline std::optional<std::string> ZelTest_runCommand(const std::string &command) {
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe)
    return std::nullopt;
  std::string out;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    out.append(buffer.data(), n);
  if (pclose(pipe) != 0)
    return std::nullopt;
  return out;
}
