// Counting what the reference-counting heap holds, for diagnostics and benchmarks.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#endif

// The values registered and not yet deallocated, singletons included.
long ZelHeap_countLive(void);

// Calls report, with context, for each registration site that has live values: its source
// file ("?" when not given), line and live count.
void ZelHeap_forEachLiveSite(void (*report)(const char *file, unsigned int line, long count, void *context),
                             void *context);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
