/*
 * Builds diagnostic lines in memory and sends them to standard error, next to clock readings, a
 * debug switch and a stack dump. Log lines and the backtrace heading go through one shared writer.
 * Stamps use wall-clock time, while elapsed time uses the monotonic clock, which setting the
 * system time doesn't disturb.
 */
#include "ZelLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <string>
#include <unistd.h>

namespace {

double monotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

const double processStart = monotonicSeconds();

// Writes the whole message with one call, so lines from several threads don't interleave.
void writeLine(const std::string &line) {
  const char *p = line.data();
  size_t left = line.size();
  // A write may take only part: if 60 of 100 bytes go out, the next pass sends the remaining 40.
  while (left > 0) {
    ssize_t n = write(STDERR_FILENO, p, left);
    if (n <= 0)
      return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

} // namespace

extern "C" void ZelLog(const char *file, unsigned int line, const char *function, const char *format, ...) {
  char stamp[64];
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  size_t used = strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  // Overwrites strftime's terminator; 45000000 ns becomes ".045".
  snprintf(stamp + used, sizeof stamp - used, ".%03ld", now.tv_nsec / 1000000);

  const char *base = file ? strrchr(file, '/') : nullptr;
  base = base ? base + 1 : (file ? file : "?");

  std::string message;
  if (format) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up a va_list, so it gets the copy and args stays fresh for the real
    // formatting.
    va_copy(copy, args);
    int size = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size > 0) {
      // One extra byte holds vsnprintf's terminator: "abc" needs 4, then is cut back to 3.
      message.resize(static_cast<size_t>(size) + 1);
      vsnprintf(message.data(), message.size(), format, args);
      message.resize(static_cast<size_t>(size));
    }
    va_end(args);
  }

  std::string out;
  out.reserve(message.size() + 128);
  out += stamp;
  out += " brisquel[";
  out += std::to_string(getpid());
  out += "] ";
  out += base;
  out += ':';
  out += std::to_string(line);
  out += ' ';
  out += function ? function : "?";
  out += "() ";
  out += message;
  out += '\n';
  writeLine(out);
}

extern "C" bool ZelIsDebugEnabled(void) {
  // Evaluated once, on the first call; later environment changes have no effect.
  static const bool enabled = [] {
    const char *v = getenv("BRISQUEL_DEBUG");
    return v && *v && strcmp(v, "0") != 0;
  }();
  return enabled;
}

extern "C" double ZelLogGetTime(void) {
  return monotonicSeconds();
}

extern "C" double ZelLogGetElapsedTime(void) {
  return monotonicSeconds() - processStart;
}

extern "C" void ZelLog_backtrace(void) {
  void *frames[64];
  int count = backtrace(frames, 64);
  writeLine("Backtrace:\n");
  backtrace_symbols_fd(frames, count, STDERR_FILENO);
}
