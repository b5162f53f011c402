#include "ZelRuntimeMain.h"

#include "ZelEventLoop.h"
#include "ZelRuntime.h"

#include <sched.h>

extern "C" {
pthread_t ZelApp_mainThread;
}

extern "C" void ZelRuntimeMain_init(void) {
  ZelApp_mainThread = pthread_self();
  sched_yield();
}

int main(int argc, char **argv) {
  zelInit(argc, argv);
  while (!zelIsCurrentCompositionStopped())
    ZelEventLoop_processEvent(0);
  // A composition that couldn't be started is a failure, not a normal end.
  const bool started = zelDidCompositionStart();
  zelFini();
  return started ? 0 : 1;
}
