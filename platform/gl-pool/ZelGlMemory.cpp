/*
 * Keeps one signed running total of graphics memory in an atomic, so threads can adjust it without
 * a lock.
 */
#include "ZelGlMemory.h"

#include <atomic>

namespace {
std::atomic<int64_t> g_bytesInUse{0};
}

extern "C" void ZelGlPool_logVRAMAllocated(uint64_t bytes) {
  g_bytesInUse.fetch_add((int64_t)bytes);
}

extern "C" void ZelGlPool_logVRAMFreed(uint64_t bytes) {
  g_bytesInUse.fetch_sub((int64_t)bytes);
}

extern "C" int64_t ZelGlPool_getVRAMInUse(void) {
  return g_bytesInUse.load();
}
