// The program's entry: main, and the static initialiser that records the main thread.
#pragma once

#include <pthread.h>

#ifdef __cplusplus
extern "C" {
#endif

// The main thread, for the outside libraries (the application shell reads it). Set by
// ZelRuntimeMain_init before main runs.
extern pthread_t ZelApp_mainThread;

// Records the calling thread (the main thread, at start-up) in ZelApp_mainThread and yields
// the processor once. Run from the program's ordered start-up (ZelStartup), nowhere else.
void ZelRuntimeMain_init(void) __attribute__((visibility("hidden")));

#ifdef __cplusplus
}
#endif
