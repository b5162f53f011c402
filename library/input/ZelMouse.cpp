#include "ZelMouse.h"

#include "ZelApp.h"
#include "ZelDispatch.h"
#include "ZelGraphicsWindow.h"
#include "ZelGuard.h"
#include "ZelGuiMouse.h"
#include "ZelHeap.h"
#include "ZelLog.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

namespace {

ZelGraphicsWindow *asWindow(ZelWindowReference window) {
  return static_cast<ZelGraphicsWindow *>(window);
}

// What the conversions need of a window, read together on the main thread.
struct WindowGeometry {
  // Qt global points.
  ZelGuiRect content;
  ZelGuiRect screen;
  ZelGuiRect primary;
  // Backing pixels from the content's bottom-left corner.
  ZelGuiRect viewport;
  int scale = 1;
  bool fullScreen = false;
  bool key = false;
  void *topLevel = nullptr;
};

WindowGeometry readGeometry(ZelGraphicsWindow *window) {
  WindowGeometry g;
  ZelApp_executeOnMainThread([&] {
    ZelGuiWindow &gui = window->gui();
    g.content = gui.contentRect();
    g.screen = gui.screenGeometry();
    g.primary = ZelGuiWindow::primaryScreenGeometry();
    g.viewport = gui.viewport();
    g.scale = gui.devicePixelRatio();
    g.fullScreen = window->isFullScreen();
    g.key = gui.isActive();
    g.topLevel = gui.topLevelWidget();
  });
  return g;
}

// Qt global points to screen points (from the primary screen's bottom-left, y up), and a Qt
// rectangle to a screen rectangle.
void globalToScreen(const ZelGuiRect &primary, double gx, double gy, double *x, double *y) {
  *x = gx - primary.x;
  *y = primary.y + primary.height - gy;
}

ZelGuiRect rectToScreen(const ZelGuiRect &primary, const ZelGuiRect &r) {
  return {r.x - primary.x, primary.y + primary.height - (r.y + r.height), r.width, r.height};
}

bool pointInRect(double x, double y, const ZelGuiRect &r) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

ZelPoint2d viewToZel(const WindowGeometry &g, double x, double y) {
  double x0 = g.viewport.x / g.scale;
  double y0 = g.viewport.y / g.scale;
  double w = g.viewport.width / g.scale;
  double h = g.viewport.height / g.scale;
  if (g.fullScreen) {
    // Screen-relative: the full-screen conversion hands over points of the screen.
    ZelGuiRect content = rectToScreen(g.primary, g.content);
    ZelGuiRect screen = rectToScreen(g.primary, g.screen);
    x0 += content.x - screen.x;
    y0 += content.y - screen.y;
  }
  // Too small to divide by: the centre.
  if (!(w > 1) || !(h > 0))
    return {0, 0};
  float px = float(((x - x0) - (w - 1) * 0.5) * 2 / (w - 1));
  float t = float(((y - y0) - (h - 1) * 0.5) * 2 / (w - 1));
  float py = float(t / ((w / (w - 1)) * ((h - 1) / h)));
  return {px, py};
}

ZelPoint2d windowToZel(const WindowGeometry &g, bool *isInside, double x, double y) {
  double vx = double(int32_t(std::lround(x)));
  double vy = double(int32_t(std::lround(y - 1)));
  if (isInside)
    *isInside = pointInRect(vx, vy, {0, 0, g.content.width, g.content.height});
  return viewToZel(g, vx, vy);
}

ZelPoint2d fullScreenToZel(const WindowGeometry &g, bool *isInside, double x, double y) {
  ZelGuiRect s = rectToScreen(g.primary, g.screen);
  double xi = double(int32_t(std::lround(s.width * x / (s.width + 1))));
  double yi = double(int32_t(std::lround(s.height * y / (s.height + 1))));
  if (isInside)
    *isInside = pointInRect(xi, yi, s);
  return viewToZel(g, xi - s.x, yi - s.y);
}

// A global point to window coordinates (content's bottom-left, y up).
void globalToWindow(const WindowGeometry &g, double gx, double gy, double *x, double *y) {
  *x = gx - g.content.x;
  *y = g.content.height - (gy - g.content.y);
}

// The event rule; main thread.
std::optional<ZelPoint2d> eventPosition(const ZelGuiMouseEvent &event, ZelGraphicsWindow *window,
                                        ZelModifierKey modifierKey, bool fireRegardless, double screenX,
                                        double screenY) {
  if (!ZelMouse_doFlagsMatch(event.modifierFlags, modifierKey))
    return std::nullopt;
  bool isInside = false;
  ZelPoint2d position{0, 0};
  if (window) {
    WindowGeometry g = readGeometry(window);
    if (g.fullScreen) {
      position = fullScreenToZel(g, &isInside, screenX, screenY);
    } else if (event.window == g.topLevel || (!event.window && g.key)) {
      double x, y;
      globalToWindow(g, event.globalX, event.globalY, &x, &y);
      position = windowToZel(g, &isInside, x, y);
    } else {
      return std::nullopt;
    }
    if (!fireRegardless)
      isInside = isInside && !ZelMouse_isResizing();
  } else {
    ZelGuiRect primary = ZelGuiWindow::primaryScreenGeometry();
    // A graphics window under the pointer decides whether it is inside.
    if (void *under = ZelGuiMouse_windowAt(event.globalX, event.globalY)) {
      ZelGuiRect content;
      if (ZelGuiWindow::contentRectOfTopLevel(under, &content))
        isInside = pointInRect(event.globalX, event.globalY, content);
    }
    position = {float(event.globalX - primary.x), float(event.globalY - primary.y)};
  }
  if (!isInside && !fireRegardless)
    return std::nullopt;
  return position;
}

// ---- Status ----

struct MouseStatus {
  std::atomic<int32_t> useCount{0};
  // Guarded by lock: written on the main thread, read by pollers anywhere.
  std::mutex lock;
  double x = 0;
  double y = 0;
  bool left = false;
  bool middle = false;
  bool right = false;
  // Main thread only.
  std::unique_ptr<ZelGuiMouseMonitor> monitor;
};

MouseStatus &status() {
  static MouseStatus s;
  return s;
}

void statusSeesEvent(const ZelGuiMouseEvent &event) {
  ZelGuiRect primary = ZelGuiWindow::primaryScreenGeometry();
  MouseStatus &s = status();
  std::lock_guard<std::mutex> hold(s.lock);
  globalToScreen(primary, event.globalX, event.globalY, &s.x, &s.y);
  bool *flag = event.button == 0 ? &s.left : event.button == 1 ? &s.right : &s.middle;
  if (event.type == ZelGuiMouseEvent::Type::Pressed && !ZelMouse_isResizing())
    *flag = true;
  else if (event.type == ZelGuiMouseEvent::Type::Released)
    *flag = false;
}

} // namespace

// ---- Conversions ----

extern "C" ZelPoint2d ZelMouse_convertViewToZelCoordinates(ZelWindowReference window, double x, double y) {
  if (!window)
    return {0, 0};
  return viewToZel(readGeometry(asWindow(window)), x, y);
}

extern "C" ZelPoint2d ZelMouse_convertWindowToZelCoordinates(ZelWindowReference window, bool *isInside, double x,
                                                             double y) {
  if (isInside)
    *isInside = false;
  if (!window)
    return {0, 0};
  return windowToZel(readGeometry(asWindow(window)), isInside, x, y);
}

extern "C" ZelPoint2d ZelMouse_convertFullScreenToZelCoordinates(ZelWindowReference window, bool *isInside, double x,
                                                                 double y) {
  if (isInside)
    *isInside = false;
  if (!window)
    return {0, 0};
  // Read on the main thread, as every window read is.
  return fullScreenToZel(readGeometry(asWindow(window)), isInside, x, y);
}

extern "C" ZelPoint2d ZelMouse_convertDeltaToZelCoordinates(ZelWindowReference window, double dx, double dy) {
  if (!window)
    return {0, 0};
  double w = readGeometry(asWindow(window)).content.width;
  if (!(w > 0))
    return {0, 0};
  return {float(dx * 2 / w), float(-dy * 2 / w)};
}

extern "C" bool ZelMouse_isResizing(void) {
  return false;
}

extern "C" void ZelMouse_GetScreenDimensions(int64_t *width, int64_t *height) {
  ZelGuiRect primary;
  ZelApp_executeOnMainThread([&] { primary = ZelGuiWindow::primaryScreenGeometry(); });
  if (width)
    *width = int64_t(primary.width);
  if (height)
    *height = int64_t(primary.height);
}

extern "C" bool ZelMouse_doFlagsMatch(uint64_t flags, ZelModifierKey modifierKey) {
  switch (modifierKey) {
  case ZelModifierKey_Any:
    return true;
  case ZelModifierKey_Shift:
    return flags & ZelGuiModifierShift;
  case ZelModifierKey_Control:
    return flags & ZelGuiModifierControl;
  case ZelModifierKey_Option:
    return flags & ZelGuiModifierOption;
  case ZelModifierKey_Command:
    return flags & ZelGuiModifierCommand;
  case ZelModifierKey_None:
    return !(flags & (ZelGuiModifierShift | ZelGuiModifierControl | ZelGuiModifierOption | ZelGuiModifierCommand));
  default:
    return false;
  }
}

extern "C" void ZelMouse_fireMousePositionIfNeeded(const ZelGuiMouseEvent *event, ZelWindowReference window,
                                                   ZelModifierKey modifierKey, bool fireRegardlessOfPosition,
                                                   void (*callback)(void *, ZelPoint2d), void *context, double screenX,
                                                   double screenY) {
  if (!event || !callback)
    return;
  if (auto position = eventPosition(*event, asWindow(window), modifierKey, fireRegardlessOfPosition, screenX, screenY))
    callback(context, *position);
}

// ---- Status ----

extern "C" void ZelMouseStatus_use(void) {
  if (status().useCount.fetch_add(1) != 0)
    return;
  ZelApp_init(true);
  ZelApp_executeOnMainThread([] {
    MouseStatus &s = status();
    double gx, gy;
    ZelGuiMouse_cursorPosition(&gx, &gy);
    ZelGuiRect primary = ZelGuiWindow::primaryScreenGeometry();
    {
      std::lock_guard<std::mutex> hold(s.lock);
      globalToScreen(primary, gx, gy, &s.x, &s.y);
      s.left = s.middle = s.right = false;
    }
    s.monitor = std::make_unique<ZelGuiMouseMonitor>(statusSeesEvent);
  });
}

extern "C" void ZelMouseStatus_disuse(void) {
  if (status().useCount.fetch_sub(1) != 1)
    return;
  ZelApp_executeOnMainThread([] {
    // A use that came in meanwhile keeps the monitor.
    if (status().useCount.load() == 0)
      status().monitor.reset();
  });
}

extern "C" bool ZelMouse_getStatus(ZelPoint2d *position, bool *isPressed, ZelMouseButton button,
                                   ZelWindowReference window, ZelModifierKey modifierKey, bool onlyUpdateWhenActive) {
  if (!position || !isPressed)
    return false;
  bool active = true;
  ZelGuiRect primary;
  uint64_t flags = 0;
  ZelApp_executeOnMainThread([&] {
    active = ZelGuiMouse_isApplicationActive();
    primary = ZelGuiWindow::primaryScreenGeometry();
    flags = ZelGuiMouse_currentModifierFlags();
  });
  if (onlyUpdateWhenActive && !active)
    return false;
  MouseStatus &s = status();
  double x, y;
  bool left, middle, right;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    x = s.x;
    y = s.y;
    left = s.left;
    middle = s.middle;
    right = s.right;
  }
  if (window) {
    WindowGeometry g = readGeometry(asWindow(window));
    bool inside = false;
    if (g.fullScreen) {
      *position = fullScreenToZel(g, &inside, x, y);
    } else {
      // Screen point to Qt global, then to window coordinates.
      double gx = x + g.primary.x;
      double gy = g.primary.y + g.primary.height - y;
      double wx, wy;
      globalToWindow(g, gx, gy, &wx, &wy);
      *position = windowToZel(g, &inside, wx, wy);
      inside = inside && g.key;
    }
    if (!inside && !*isPressed)
      return true;
  } else {
    // Points throughout: from the primary screen's top-left, y down.
    *position = {float(x), float(primary.height - y)};
  }
  *isPressed = false;
  bool down = false;
  switch (button) {
  case ZelMouseButton_Left:
    down = left;
    break;
  case ZelMouseButton_Middle:
    down = middle;
    break;
  case ZelMouseButton_Right:
    down = right;
    if (left && ZelMouse_doFlagsMatch(flags, ZelModifierKey_Control)) {
      *isPressed = true;
      return true;
    }
    break;
  case ZelMouseButton_Any:
    down = left || middle || right;
    break;
  default:
    break;
  }
  if (down)
    *isPressed = ZelMouse_doFlagsMatch(flags, modifierKey);
  return true;
}

extern "C" double ZelMouse_pressureForStage(double pressure, int stage) {
  return double(float(pressure + std::max(stage - 1, 0)));
}
