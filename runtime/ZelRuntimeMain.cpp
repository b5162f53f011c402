#include "ZelRuntimeMain.h"

#include "ZelEventLoop.h"
#include "ZelLog.h"
#include "ZelRuntime.h"
#include "ZelWindowReference.h"

#include <malloc.h>
#include <sched.h>

extern "C" {
pthread_t ZelApp_mainThread;
}

extern "C" void ZelRuntimeMain_init(void) {
  ZelApp_mainThread = pthread_self();
  sched_yield();
}

int main(int argc, char **argv) {
  // Frame-sized buffers (a 1024 x 768 frame is 3 MiB) come and go on many threads. With the
  // allocator's moving threshold, the first one freed raises the threshold above their size,
  // and from then on they are carved out of per-thread arenas that keep the memory: the
  // resident size grew by some 80 MiB over a few dozen typed keys. A fixed threshold keeps
  // every allocation of 1 MiB or more mapped on its own and returned when freed.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  zelInit(argc, argv);
  while (!zelIsCurrentCompositionStopped())
    ZelEventLoop_processEvent(0);
  // The composition's windows close on the main loop (a short fade, then the window is deleted
  // from the main queue): turn it until they have gone, so that no window is still drawing
  // while the process exits. Bounded, in case a window is held beyond the composition.
  const double closingBound = ZelLogGetElapsedTime() + 2;
  while (ZelWindowReference_countLiveWindows() > 0 && ZelLogGetElapsedTime() < closingBound)
    ZelEventLoop_processEvent(0);
  // A composition that couldn't be started is a failure, not a normal end.
  const bool started = zelDidCompositionStart();
  zelFini();
  return started ? 0 : 1;
}
