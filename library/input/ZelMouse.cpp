/*
 * Turns pointer events and polled pointer state into positions, either in a window's composition
 * coordinates or in points on the primary screen. Events handed in by a caller pass through one
 * rule that checks modifiers, window and position before the callback runs. Separately, a counted
 * monitor writes one shared status on the main thread, and pollers copy it under a lock and
 * convert the copy. Polling relies on an earlier ZelMouseStatus_use, since only that installs the
 * monitor that keeps the status current.
 */
#include "ZelMouse.h"

#include "ZelApp.h"
#include "ZelDispatch.h"
#include "ZelGraphicsWindow.h"
#include "ZelGuard.h"
#include "ZelGuiCursorWatch.h"
#include "ZelGuiMouse.h"
#include "ZelHeap.h"
#include "ZelLog.h"
#include "ZelWindowCoordinates.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// The cast is unchecked: the reference must point to a ZelGraphicsWindow. Null stays null, so
// callers can test either side of it.
ZelGraphicsWindow *asWindow(ZelWindowReference window) {
  return static_cast<ZelGraphicsWindow *>(window);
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
    ZelWindowGeometry g = ZelWindowCoordinates_readGeometry(window);
    if (g.fullScreen) {
      // Full screen uses the caller's screen position and does not look at which window the event
      // names.
      position = ZelWindowCoordinates_fullScreenToZel(g, &isInside, screenX, screenY);
    } else if (event.window == g.topLevel || (!event.window && g.key)) {
      // An event that names no window is credited to the key window.
      double x, y;
      ZelWindowCoordinates_globalToWindow(g, event.globalX, event.globalY, &x, &y);
      position = ZelWindowCoordinates_windowToZel(g, &isInside, x, y);
    } else {
      // An event of another top-level window is dropped even when fireRegardless is set.
      return std::nullopt;
    }
    if (!fireRegardless)
      isInside = isInside && !ZelMouse_isResizing();
  } else {
    ZelGuiRect primary = ZelGuiWindow::primaryScreenGeometry();
    // A graphics window under the pointer decides whether it is inside.
    if (void *under = ZelGuiMouse_windowAt(event.globalX, event.globalY)) {
      // Without a window, the pointer counts as inside only over the content of a graphics window;
      // over anything else the event needs fireRegardless to get through.
      ZelGuiRect content;
      if (ZelGuiWindow::contentRectOfTopLevel(under, &content))
        isInside = ZelWindowCoordinates_isPointInRect(event.globalX, event.globalY, content);
    }
    position = {float(event.globalX - primary.x), float(event.globalY - primary.y)};
  }
  if (!isInside && !fireRegardless)
    return std::nullopt;
  return position;
}

// ---- Status ----

struct MouseStatus {
  // Only the steps from 0 to 1 and from 1 to 0 install or remove the monitor.
  std::atomic<int32_t> useCount{0};
  // Guarded by lock: written on the main thread, read by pollers anywhere.
  std::mutex lock;
  // Screen points with y upwards from the bottom of the primary screen; ZelMouse_getStatus flips y
  // again where it needs it downwards.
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
  // The status follows the pointer and its buttons; a pen's pressure steps come with mouse
  // events of their own.
  if (event.type == ZelGuiMouseEvent::Type::Pressure)
    return;
  ZelGuiRect primary = ZelGuiWindow::primaryScreenGeometry();
  MouseStatus &s = status();
  std::lock_guard<std::mutex> hold(s.lock);
  ZelWindowCoordinates_globalToScreen(primary, event.globalX, event.globalY, &s.x, &s.y);
  // Button 0 is left, 1 is right and any other number is middle. A move also selects a flag here,
  // but only presses and releases change it.
  bool *flag = event.button == 0 ? &s.left : event.button == 1 ? &s.right : &s.middle;
  // A press made while resizing a window is ignored, but a release is taken regardless, so a flag
  // can't stay set because a resize began in between.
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
  return ZelWindowCoordinates_viewToZel(ZelWindowCoordinates_readGeometry(asWindow(window)), x, y);
}

extern "C" ZelPoint2d ZelMouse_convertWindowToZelCoordinates(ZelWindowReference window, bool *isInside, double x,
                                                             double y) {
  // Cleared first so that a null window still leaves the caller a definite answer.
  if (isInside)
    *isInside = false;
  if (!window)
    return {0, 0};
  return ZelWindowCoordinates_windowToZel(ZelWindowCoordinates_readGeometry(asWindow(window)), isInside, x, y);
}

extern "C" ZelPoint2d ZelMouse_convertFullScreenToZelCoordinates(ZelWindowReference window, bool *isInside, double x,
                                                                 double y) {
  if (isInside)
    *isInside = false;
  if (!window)
    return {0, 0};
  // Read on the main thread, as every window read is.
  return ZelWindowCoordinates_fullScreenToZel(ZelWindowCoordinates_readGeometry(asWindow(window)), isInside, x, y);
}

extern "C" ZelPoint2d ZelMouse_convertDeltaToZelCoordinates(ZelWindowReference window, double dx, double dy) {
  if (!window)
    return {0, 0};
  double w = ZelWindowCoordinates_readGeometry(asWindow(window)).content.width;
  // Written as a negated test so that a NaN width is turned away along with zero and negative
  // ones.
  if (!(w > 0))
    return {0, 0};
  // Both axes are divided by the width, because a composition unit is half the width in either
  // direction: at 800 points wide, a move of (400, 200) gives (1, -0.5).
  return {float(dx * 2 / w), float(-dy * 2 / w)};
}

extern "C" bool ZelMouse_isResizing(void) {
  return ZelGuiCursorWatch_isShowingForeignCursor();
}

extern "C" void ZelMouse_GetScreenDimensions(int64_t *width, int64_t *height) {
  ZelGuiRect primary;
  ZelApp_executeOnMainThread([&] { primary = ZelGuiWindow::primaryScreenGeometry(); });
  if (width)
    *width = int64_t(primary.width);
  if (height)
    *height = int64_t(primary.height);
}

// A named modifier needs only its own flag, so Shift also matches Shift with Option held. None
// requires all four to be clear but ignores any other bits in the word.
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
  // fetch_add returns the count before the call, so only the caller that found 0 goes on to
  // install the monitor.
  if (status().useCount.fetch_add(1) != 0)
    return;
  ZelApp_init(true);
  ZelApp_executeOnMainThread([] {
    MouseStatus &s = status();
    double gx, gy;
    // The position is seeded from the cursor so that a poll made before the first event already
    // has a real one. Buttons start as up, so one held down at this moment reads as up until it is
    // pressed again.
    ZelGuiMouse_cursorPosition(&gx, &gy);
    ZelGuiRect primary = ZelGuiWindow::primaryScreenGeometry();
    {
      std::lock_guard<std::mutex> hold(s.lock);
      ZelWindowCoordinates_globalToScreen(primary, gx, gy, &s.x, &s.y);
      s.left = s.middle = s.right = false;
    }
    s.monitor = std::make_unique<ZelGuiMouseMonitor>(statusSeesEvent);
  });
}

extern "C" void ZelMouseStatus_disuse(void) {
  // A previous count of 1 marks the last user; each disuse must pair with one earlier use.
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
  // One trip to the main thread collects all three values, and it ends before the status lock is
  // taken.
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
    // The copy keeps position and buttons from the same moment. The lock must be dropped before
    // the geometry is read below: that read runs on the main thread, where statusSeesEvent may be
    // waiting for this lock, and holding it would deadlock.
    std::lock_guard<std::mutex> hold(s.lock);
    x = s.x;
    y = s.y;
    left = s.left;
    middle = s.middle;
    right = s.right;
  }
  if (window) {
    ZelWindowGeometry g = ZelWindowCoordinates_readGeometry(asWindow(window));
    bool inside = false;
    if (g.fullScreen) {
      *position = ZelWindowCoordinates_fullScreenToZel(g, &inside, x, y);
    } else {
      // Screen point to Qt global, then to window coordinates.
      double gx = x + g.primary.x;
      // Undoes the upward y of the status: with the primary screen at y 0 and 1080 high, a stored
      // y of 80 becomes 1000.
      double gy = g.primary.y + g.primary.height - y;
      double wx, wy;
      ZelWindowCoordinates_globalToWindow(g, gx, gy, &wx, &wy);
      *position = ZelWindowCoordinates_windowToZel(g, &inside, wx, wy);
      // A window that is not in full screen must also be the key window to count as inside.
      inside = inside && g.key;
    }
    // *isPressed carries the caller's last answer. A press that began inside is therefore followed
    // after the pointer leaves, until release, while one that began outside is not picked up.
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
    // Control with the left button stands in for the right one. Control is already spent on that,
    // so this path returns without testing modifierKey.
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
  // The modifier is tested at poll time, not when the button went down, so letting go of the key
  // during a press turns the answer to false.
  if (down)
    *isPressed = ZelMouse_doFlagsMatch(flags, modifierKey);
  return true;
}

// Stages 0 and 1 add nothing, and each later one adds 1: pressure 0.5 at stage 3 gives 2.5. The
// sum is rounded to float precision before it is returned as a double.
extern "C" double ZelMouse_pressureForStage(double pressure, int stage) {
  return double(float(pressure + std::max(stage - 1, 0)));
}
