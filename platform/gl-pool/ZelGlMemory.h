// Accounting of graphics memory in use, for diagnostics.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Records bytes of graphics memory taken or given back. Callable from any thread.
void ZelGlPool_logVRAMAllocated(uint64_t bytes);
void ZelGlPool_logVRAMFreed(uint64_t bytes);

// Bytes recorded as allocated and not yet freed (negative if more was freed than taken).
int64_t ZelGlPool_getVRAMInUse(void);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
