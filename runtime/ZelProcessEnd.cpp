/*
 * Returns the exit status once dispatched work goes quiet, or ends the process itself when the
 * wait fails.
 */
#include "ZelProcessEnd.h"

#include "ZelDispatchQuiet.h"
#include "ZelLog.h"

#include <cstdio>
#include <unistd.h>

extern "C" int ZelProcessEnd_finish(int status, double boundSeconds) {
  if (ZelDispatch_waitUntilQuiet(boundSeconds))
    return status;
  ZEL_LOG("Work was still running %g s after the composition stopped; the process ends without it", boundSeconds);
  // _exit doesn't flush stdio buffers, so pending output would be lost without this.
  fflush(nullptr);
  _exit(status);
}
