// Logging and clocks of the runtime core.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#endif

// Writes one message to standard error, prefixed with the time, source location and
// function. The format follows printf; text from outside the program must only ever be
// passed as an argument to "%s", never as the format.
void ZelLog(const char *file, unsigned int line, const char *function, const char *format, ...)
    __attribute__((format(printf, 4, 5)));

// Whether debug output is on: the environment variable BRISQUEL_DEBUG is set to
// anything but "" or "0". Read once, at the first call.
bool ZelIsDebugEnabled(void);

// Seconds on a monotonic clock; only differences between readings mean anything.
double ZelLogGetTime(void);

// Seconds since the process first asked for the time, on the same monotonic clock.
double ZelLogGetElapsedTime(void);

// Writes the current call stack to the log.
void ZelLog_backtrace(void);

#ifdef __cplusplus
}
#endif

// Logs with the caller's location.
#define ZEL_LOG(...) ZelLog(__FILE__, __LINE__, __func__, __VA_ARGS__)

#pragma GCC visibility pop
