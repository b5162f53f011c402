// Counting what the reference-counting heap holds, for diagnostics and benchmarks.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// The values registered and not yet deallocated, singletons included.
long ZelHeap_countLive(void);

// Calls report, with context, for each registration site that has live values: its source
// file ("?" when not given), line and live count.
void ZelHeap_forEachLiveSite(void (*report)(const char *file, unsigned int line, long count, void *context),
                             void *context);

// Gives back the memory of the registry's table that covers no registered value any more
// (after a busy spell, values freed by the thousand leave it behind), and returns its size in
// bytes; does nothing unless the table holds at least minimumBytes more than its live values
// could be using. Safe while values are registered, retained and released on other threads.
size_t ZelHeap_trim(size_t minimumBytes);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
