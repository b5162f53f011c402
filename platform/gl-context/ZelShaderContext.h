// Which GL program the shader module last made current on each context, and the semaphore
// that guards that knowledge.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include "ZelGlContext.h"

#ifdef __cplusplus
#include <semaphore>
#include <unordered_map>

// Context -> GL program name last made current there by the shader module (0: none known).
// Read and written only while holding ZelShaderContext_semaphore.
extern std::unordered_map<ZelGlContext, unsigned int> ZelShaderContextMap;

// Counting semaphore with an initial count of 1 guarding ZelShaderContextMap; null until
// ZelShaderContext_init has run. Hold it only around lookups and updates of the map.
extern std::binary_semaphore *ZelShaderContext_semaphore;

extern "C" {
#endif

// Makes ZelShaderContext_semaphore. Runs from the ordered start-up table before main; safe
// to call again and from several threads (later calls do nothing).
void ZelShaderContext_init(void);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
