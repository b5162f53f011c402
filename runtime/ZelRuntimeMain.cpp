#include "ZelRuntimeMain.h"

#include "ZelDispatch.h"
#include "ZelEventLoop.h"
#include "ZelGlContext.h"
#include "ZelLog.h"
#include "ZelProcessEnd.h"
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

namespace {

// A window closes after its fade (ZelApp_windowFadeSeconds, 0.25 s) and is deleted right after.
constexpr double windowClosingSeconds = 0.4;
// How long work left on the pool may go on before the process ends without it.
constexpr double poolQuietSeconds = 0.15;

} // namespace

int main(int argc, char **argv) {
  // Frame-sized buffers (a 1024 x 768 frame is 3 MiB), text bitmaps and the driver's texture
  // and buffer storage come and go on many threads. With the allocator's moving threshold, the
  // first one freed raises the threshold above their size, and from then on they are carved
  // out of per-thread arenas that keep the memory: the resident size grew by some 80 MiB over
  // a few dozen typed keys. A fixed threshold keeps every allocation of 128 KiB or more mapped
  // on its own and returned when freed.
  mallopt(M_MMAP_THRESHOLD, 128 << 10);
  // Before any thread starts: it sets the environment the GL driver reads.
  ZelGlContext_chooseRasterizerThreads();
  zelInit(argc, argv);
  while (!zelIsCurrentCompositionStopped())
    ZelEventLoop_processEvent(0);
  // The composition's windows close on the main loop (a short fade, then the window is deleted
  // from the main queue): turn it until they have gone, so that no window is still drawing
  // while the process exits. Bounded, in case a window is held beyond the composition; a block
  // queued for the bound ends the last wait, since a loop at rest sleeps until something is
  // queued.
  const double closingBound = ZelLogGetElapsedTime() + windowClosingSeconds;
  if (ZelWindowReference_countLiveWindows() > 0)
    ZelDispatch_afterF(windowClosingSeconds, ZelDispatch_getMainQueue(), nullptr, [](void *) {});
  while (ZelWindowReference_countLiveWindows() > 0 && ZelLogGetElapsedTime() < closingBound)
    ZelEventLoop_processEvent(0);
  // A composition that couldn't be started is a failure, not a normal end.
  const bool started = zelDidCompositionStart();
  zelFini();
  return ZelProcessEnd_finish(started ? 0 : 1, poolQuietSeconds);
}
