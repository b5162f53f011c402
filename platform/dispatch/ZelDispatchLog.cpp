/*
 * Formats the message into a fixed buffer, cutting it at 1023 characters, then prints it after a
 * local time stamp.
 */
#include "ZelDispatchLog.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

void zelDispatchLog(const char *function, const char *format, ...) {
  char message[1024];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);

  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  char stamp[32];
  strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
  // Nanoseconds become three-digit milliseconds: 45000000 prints as 045.
  fprintf(stderr, "%s.%03ld [ZelDispatch] %s() %s\n", stamp, now.tv_nsec / 1000000, function, message);
}
