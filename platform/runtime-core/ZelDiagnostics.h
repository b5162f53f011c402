// What the process holds, counted while it runs: heap values, GL textures, pooled surfaces and
// resident memory. SIGUSR1 logs it (ZelEventLoop_installSignalHandlers), so a benchmark or a
// person can watch a running program without stopping it.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZelDiagnosticsCounts {
  long heapValues;   // registered and not yet deallocated (ZelHeap_countLive)
  long textures;     // GL textures the texture pool holds, in use or free; -1 without the pool
  long buffers;      // GL buffers the buffer pool holds, in use or free; -1 without the pool
  long surfaces;     // entries of the render-surface pool; -1 without the pool
  long residentKiB;  // the process's resident memory
  long anonymousKiB; // of which anonymous (heap, stacks, driver buffers)
} ZelDiagnosticsCounts;

ZelDiagnosticsCounts ZelDiagnostics_count(void);

// Logs the counts as one line: "Live: <heap> heap values, <textures> textures, <buffers>
// buffers, <surfaces> surfaces, <resident> KiB resident (<anonymous> KiB anonymous)". With debug output on, also
// the registration sites that hold the most values.
void ZelDiagnostics_log(void);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
