// What window references ask of graphics windows; every query runs on the main thread.
#include "ZelGraphicsWindow.h"

#include "ZelScreenCommon.h"

#include <cstring>
#include <mutex>

namespace {

// A window reference is the address of the ZelGraphicsWindow itself, so the cast is all that is
// needed; nothing here checks for null.
ZelGraphicsWindow *asWindow(ZelWindowReference window) {
  return static_cast<ZelGraphicsWindow *>(window);
}

// The result is a strdup copy, which the caller owns and must release with free().
char *copyTitle(ZelWindowReference window) {
  return strdup(asWindow(window)->title().c_str());
}

// Turns the cached size from points into backing pixels, dropping any fraction: 640.5 points at
// scale 2 give 1281. Each out pointer may be null when the caller doesn't need that value.
void getContentSize(ZelWindowReference window, int64_t *width, int64_t *height, float *backingScaleFactor) {
  ZelGraphicsWindow *w = asWindow(window);
  ZelGuiRect content = w->contentRectCached();
  float scale = float(w->gui().devicePixelRatio());
  if (width)
    *width = int64_t(content.width * scale);
  if (height)
    *height = int64_t(content.height * scale);
  if (backingScaleFactor)
    *backingScaleFactor = scale;
}

// Stays in points, unlike the content size, and counts downwards from the primary screen's
// top-left: content at x 2020 with a primary screen at x 1920 gives 100.
ZelPoint2d getContentTopLeft(ZelWindowReference window) {
  ZelGuiRect content = asWindow(window)->gui().contentRect();
  ZelGuiRect primary = ZelGuiWindow::primaryScreenGeometry();
  return {float(content.x - primary.x), float(content.y - primary.y)};
}

bool isFocused(ZelWindowReference window) {
  return asWindow(window)->gui().isActive();
}

bool isFullscreen(ZelWindowReference window) {
  return asWindow(window)->isFullScreen();
}

// On false, *screen has not been written.
bool getScreen(ZelWindowReference window, ZelScreen *screen) {
  void *platform = asWindow(window)->gui().platformScreen();
  if (!platform || !screen)
    return false;
  *screen = ZelScreen_makeFromNSScreen(platform);
  // This reference goes to the caller, who has to release it.
  ZelScreen_retain(*screen);
  return true;
}

void addDragCallbacks(ZelWindowReference window, ZelDragEventTrigger entered, ZelDragEventTrigger movedTo,
                      ZelDragEventTrigger completed, ZelDragEventTrigger exited) {
  asWindow(window)->addDragCallbacks(entered, movedTo, completed, exited);
}

void removeDragCallbacks(ZelWindowReference window, ZelDragEventTrigger entered, ZelDragEventTrigger movedTo,
                         ZelDragEventTrigger completed, ZelDragEventTrigger exited) {
  asWindow(window)->removeDragCallbacks(entered, movedTo, completed, exited);
}

void *getNativeWindow(ZelWindowReference window) {
  return asWindow(window)->gui().topLevelWidget();
}

} // namespace

// May be called repeatedly and from several threads: call_once fills and installs the table a
// single time. Value-initialising it leaves null any entry not assigned here.
void ZelGraphicsWindow_installWindowApi() {
  static std::once_flag once;
  std::call_once(once, [] {
    ZelWindowApi api{};
    api.copyTitle = copyTitle;
    api.getContentSize = getContentSize;
    api.getContentTopLeft = getContentTopLeft;
    api.isFocused = isFocused;
    api.isFullscreen = isFullscreen;
    api.getScreen = getScreen;
    api.addDragCallbacks = addDragCallbacks;
    api.removeDragCallbacks = removeDragCallbacks;
    api.getNativeWindow = getNativeWindow;
    ZelWindowReference_setWindowApi(&api);
  });
}
