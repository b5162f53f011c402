// Diagnostics of the dispatch layer. The runtime core's log sits above this layer, so this
// writes straight to stderr in the same shape.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

// Writes one line: time, function and message. format is always a literal of this layer;
// outside text is passed only as a "%s" argument.
void zelDispatchLog(const char *function, const char *format, ...) __attribute__((format(printf, 2, 3)));

#define ZEL_DISPATCH_LOG(...) zelDispatchLog(__func__, __VA_ARGS__)

#pragma GCC visibility pop
