// Waiting for the worker pool to have nothing to do, at the end of a process.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

// Waits until no block runs on the pool's workers and none waits for one, or until seconds
// pass (negative: forever). Returns whether the pool is quiet. A process calls it at its end,
// before static destructors run: a block still running then would meet destroyed statics.
// Blocks running on waiting threads (sync) and timers not yet due don't count. Never call it
// from a block, which would wait for itself.
bool ZelDispatch_waitUntilQuiet(double seconds);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
