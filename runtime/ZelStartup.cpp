#include "ZelStartup.h"

#include "ZelGraphicsLayer.h"
#include "ZelImageTextCache.h"
#include "ZelRuntimeMain.h"
#include "ZelScreenCommon.h"
#include "ZelShaderContext.h"
#include "ZelUiThemeClasses.h"
#include "ZelWindowRecorder.h"

// The order start-up needs, from first to last. Each module joins at its place when it lands
// (and zel_startup in CMakeLists.txt then links its library):
//   1. ZelImageTextCache_preinit: the text-image cache is prepared (no cache, no timer yet)
//   2. the graphics window's full-screen semaphore is made, and the drawing layer and the
//      window recorder register as the makers of every graphics window's layer and recordings
//   3. the Base64 alphabet is built (a constant table: nothing to run)
//   4. the five UI theme classes register their JSON factories (the serializable base's own
//      type name set to "")
//   5. ZelScreenCommon_init: the screen-change trigger set is built
//   6. (libcurl is loaded and initialised by the URL fetcher at its first network fetch)
//   7. ZelRuntimeMain_init: the main thread is recorded
//   8. ZelShaderContext_init: the semaphore guarding the GL context library's shader map
static void (*const staticInitializers[])(void) = {
    ZelImageTextCache_preinit, ZelGraphicsLayer_install, ZelWindowRecorder_install, ZelUiThemeClasses_register,
    ZelScreenCommon_init,      ZelRuntimeMain_init,      ZelShaderContext_init,
};

extern "C" __attribute__((constructor)) void ZelStartup_runStaticInitializers(void) {
  for (auto initialize : staticInitializers)
    initialize();
}
