// The end of the process, once the composition has stopped and the runtime is finalised.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Work may still run on the dispatch pool (a text layout that an event started before the
// stop): it must not meet what exit destroys (the static destructors of the program and of
// Qt, such as its font caches). Waits up to boundSeconds for the pool to be quiet and returns
// status, for main to return; when the pool is still busy then, logs it and ends the process
// at once with status, without running static destructors. Call it on the main thread, last.
int ZelProcessEnd_finish(int status, double boundSeconds);

#ifdef __cplusplus
}
#endif
