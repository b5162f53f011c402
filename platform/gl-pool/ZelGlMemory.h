// Accounting of graphics memory in use, for diagnostics.
#pragma once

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
