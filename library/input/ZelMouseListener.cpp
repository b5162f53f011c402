// Mouse listeners: heap records holding an application-wide event monitor each.
#include "ZelMouse.h"

#include "ZelApp.h"
#include "ZelDispatch.h"
#include "ZelGraphicsWindow.h"
#include "ZelGuiMouse.h"
#include "ZelHeap.h"
#include "ZelLog.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

// Moves, buttons, scrolls, deltas and pressure go through the one monitor, so a record serves one
// of those at a time. Touches bypass the monitor and use the fields from touchWindow down. The
// click queue and group are created together and released together.
struct ZelMouseListener {
  // Main thread only.
  std::unique_ptr<ZelGuiMouseMonitor> monitor;
  // Clicks: decisions wait on the serial click queue; the group counts those not yet taken.
  ZelDispatchQueue *clickQueue = nullptr;
  // Entered before a decision is scheduled and left when it ends. Since the scheduled blocks hold
  // a plain pointer to this record, waiting on the group is what keeps the record alive for them.
  ZelDispatchGroup *clickGroup = nullptr;
  // Written for every click on the main thread, read by the decisions on the click queue.
  std::atomic<int32_t> pendingClickCount{0};
  int32_t forceClickStage = 0;
  // Non-null while triggers are registered with this window's view. The four pointers below are
  // kept so that stopping can hand removeTriggers the same values that addTriggers got.
  ZelGraphicsWindow *touchWindow = nullptr;
  ZelMouseTouchesTrigger touchesMoved = nullptr;
  ZelMouseRealTrigger zoomed = nullptr;
  ZelMouseSwipedTrigger swipedLeft = nullptr;
  ZelMouseSwipedTrigger swipedRight = nullptr;
};

namespace {

using PositionFunction = std::function<void(ZelPoint2d)>;

// One bit per button kind, so a listener for any button is the union of the three and a match is a
// single AND.
enum ButtonMask : unsigned { maskLeft = 1, maskRight = 2, maskOther = 4 };

unsigned buttonMask(ZelMouseButton button) {
  switch (button) {
  case ZelMouseButton_Left:
    return maskLeft;
  case ZelMouseButton_Middle:
    return maskOther;
  case ZelMouseButton_Right:
    return maskRight;
  case ZelMouseButton_Any:
    return maskLeft | maskRight | maskOther;
  // An unknown button gives an empty mask, which matches no event.
  default:
    return 0;
  }
}

// The bit of a button in the held-buttons word (left bit 0, right bit 1, middle bit 2).
uint32_t pressedBit(ZelMouseButton button) {
  switch (button) {
  case ZelMouseButton_Left:
    return 1;
  case ZelMouseButton_Right:
    return 2;
  case ZelMouseButton_Middle:
    return 4;
  // ZelMouseButton_Any also ends here and would match nothing, so callers must test for it before
  // using the bit.
  default:
    return 0;
  }
}

// Event button 0 is left, 1 is right, and any other number counts as other. A middle-button
// listener therefore also takes button 4: both masks are 4.
unsigned maskOf(int eventButton) {
  return eventButton == 0 ? maskLeft : eventButton == 1 ? maskRight : maskOther;
}

// Flips the cursor from y growing downwards to y growing upwards, measured from the primary
// screen's lower left corner. With a primary screen at (0, 0) and height 1080, a cursor at y 100
// becomes 980. The cursor is read at the time of the call, not taken from the event.
void screenPosition(double *x, double *y) {
  double gx, gy;
  ZelGuiMouse_cursorPosition(&gx, &gy);
  ZelGuiRect primary = ZelGuiWindow::primaryScreenGeometry();
  *x = gx - primary.x;
  *y = primary.y + primary.height - gy;
}

// Passes a std::function through an interface that takes a plain function and a void pointer: the
// captureless lambda casts the context back and calls it. The const_cast only satisfies the
// pointer type, as the lambda restores the const. The context is borrowed from the caller, not
// copied.
void firePosition(const ZelGuiMouseEvent &event, ZelWindowReference window, ZelModifierKey modifierKey,
                  bool fireRegardless, const PositionFunction &callback) {
  double sx, sy;
  screenPosition(&sx, &sy);
  ZelMouse_fireMousePositionIfNeeded(
      &event, window, modifierKey, fireRegardless,
      [](void *context, ZelPoint2d position) { (*static_cast<const PositionFunction *>(context))(position); },
      const_cast<PositionFunction *>(&callback), sx, sy);
}

// Runs a button handler for the listener's button; a right-button listener also takes the
// left button with Control held (whatever modifier it asked for).
void forButton(const ZelGuiMouseEvent &event, ZelMouseButton button, ZelModifierKey modifierKey,
               const std::function<void(ZelModifierKey)> &handle) {
  // The early return keeps a handler from running twice for one event.
  if (buttonMask(button) & maskOf(event.button)) {
    handle(modifierKey);
    return;
  }
  // For a right-button listener and event button 0, the masks give 2 & 1 = 0, so the event arrives
  // here. The handler is given Control in place of the listener's own modifier, and it must match
  // the flags against that argument.
  if (button == ZelMouseButton_Right && event.button == 0)
    handle(ZelModifierKey_Control);
}

// Creates the monitor on the main thread, whichever thread starts the listener. The block captures
// by reference, so it depends on having run before this function returns.
void install(ZelMouse mouse, std::function<void(const ZelGuiMouseEvent &)> handler) {
  ZelApp_executeOnMainThread([&] {
    // A second start keeps the first handler and drops the new one. ZelMouse_stopListening clears
    // the monitor and so makes another start possible.
    if (mouse->monitor) {
      ZEL_LOG("The mouse listener is already listening; it is started once");
      return;
    }
    mouse->monitor = std::make_unique<ZelGuiMouseMonitor>(std::move(handler));
  });
}

PositionFunction withContext(ZelMousePositionCallback callback, void *context) {
  // A null callback must become an empty function. Wrapped in the lambda it would look callable,
  // and the emptiness tests in the listenFor functions would let it through.
  if (!callback)
    return nullptr;
  return [callback, context](ZelPoint2d position) { callback(context, position); };
}

// The counterpart of withContext for triggers without a context, with the same empty result for
// null.
PositionFunction plain(ZelMousePositionTrigger trigger) {
  if (!trigger)
    return nullptr;
  return [trigger](ZelPoint2d position) { trigger(position); };
}

void listenForMoves(ZelMouse mouse, PositionFunction moved, ZelWindowReference window, ZelModifierKey modifierKey) {
  if (!mouse || !moved)
    return;
  // The callback is copied into the handler because it is used again below for the first position.
  // Drags are accepted as well, so moves keep arriving while a button is held.
  install(mouse, [moved, window, modifierKey](const ZelGuiMouseEvent &event) {
    if (event.type == ZelGuiMouseEvent::Type::Moved || event.type == ZelGuiMouseEvent::Type::Dragged)
      firePosition(event, window, modifierKey, true, moved);
  });
  // The first position is given only with a window and no particular modifier, because the status
  // query below passes ZelModifierKey_Any and not the listener's own key.
  if (!window || (modifierKey != ZelModifierKey_None && modifierKey != ZelModifierKey_Any))
    return;
  // The pointer's position right away, delivered on the main thread like every later move.
  ZelMouseStatus_use();
  ZelApp_executeOnMainThread([&] {
    ZelPoint2d position{0, 0};
    bool pressed = false;
    // When the status query returns false nothing is delivered, and the first call comes with the
    // next move.
    if (ZelMouse_getStatus(&position, &pressed, ZelMouseButton_Any, window, ZelModifierKey_Any, false))
      moved(position);
  });
  ZelMouseStatus_disuse();
}

void listenForPresses(ZelMouse mouse, PositionFunction pressed, PositionFunction forcePressed, ZelMouseButton button,
                      ZelWindowReference window, ZelModifierKey modifierKey) {
  if (!mouse || !pressed)
    return;
  // No pressure stages reach a Linux application, so forcePressed never fires.
  (void)forcePressed;
  install(mouse, [pressed, button, window, modifierKey](const ZelGuiMouseEvent &event) {
    if (event.type != ZelGuiMouseEvent::Type::Pressed)
      return;
    // The key comes from forButton and not from the captured modifierKey, so a left press taken by
    // a right-button listener is matched against Control.
    forButton(event, button, modifierKey,
              [&](ZelModifierKey key) { firePosition(event, window, key, false, pressed); });
  });
}

// Shared by releases and drags, which differ only in the event type fixed here at the start and in
// whether the position rule may be bypassed.
void listenForButtonEvents(ZelMouse mouse, ZelGuiMouseEvent::Type type, PositionFunction callback,
                           ZelMouseButton button, ZelWindowReference window, ZelModifierKey modifierKey,
                           bool fireRegardless) {
  if (!mouse || !callback)
    return;
  install(mouse, [type, callback, button, window, modifierKey, fireRegardless](const ZelGuiMouseEvent &event) {
    if (event.type != type)
      return;
    forButton(event, button, modifierKey,
              [&](ZelModifierKey key) { firePosition(event, window, key, fireRegardless, callback); });
  });
}

void listenForScrolls(ZelMouse mouse, PositionFunction scrolled, ZelWindowReference window,
                      ZelModifierKey modifierKey) {
  if (!mouse || !scrolled)
    return;
  // Scrolls do not go through firePosition, so the modifier and window tests are made here.
  install(mouse, [scrolled, window, modifierKey](const ZelGuiMouseEvent &event) {
    if (event.type != ZelGuiMouseEvent::Type::Scrolled || !ZelMouse_doFlagsMatch(event.modifierFlags, modifierKey))
      return;
    float dx = float(event.scrollX);
    float dy = float(event.scrollY);
    // An event is dropped only if both axes are practically zero; a purely vertical scroll still
    // passes.
    if (std::fabs(dx) < 0.00001f && std::fabs(dy) < 0.00001f)
      return;
    // A scroll counts for a window only if the event names that window's top-level widget. Without
    // a window, scrolls from anywhere are taken.
    if (window && event.window != static_cast<ZelGraphicsWindow *>(window)->gui().topLevelWidget())
      return;
    // The callback's point carries scroll amounts, not a position, and the horizontal one is
    // negated: scrollX 3 and scrollY -2 arrive as (-3, -2).
    scrolled({-dx, dy});
  });
}

} // namespace

extern "C" ZelMouse ZelMouse_make(void) {
  ZelApp_init(true);
  auto *mouse = new ZelMouseListener;
  // The order in this cleanup matters. Removing the monitor first ensures that no new click enters
  // the group, the wait then lets scheduled decisions finish with the record, and only after that
  // is it deleted. After ZelMouse_stopListening the group and queue are null and are skipped.
  ZelRegister(mouse, [](void *pointer) {
    auto *listener = static_cast<ZelMouseListener *>(pointer);
    // The monitor belongs to the main thread.
    ZelApp_executeOnMainThread([&] { listener->monitor.reset(); });
    if (listener->clickGroup) {
      ZelDispatchGroup_wait(listener->clickGroup, -1);
      ZelDispatchGroup_release(listener->clickGroup);
    }
    if (listener->clickQueue)
      ZelDispatchQueue_release(listener->clickQueue);
    delete listener;
  });
  return mouse;
}

extern "C" void ZelMouse_startListeningForMovesWithCallback(ZelMouse mouse, ZelMousePositionCallback moved,
                                                            void *context, ZelWindowReference window,
                                                            ZelModifierKey modifierKey) {
  listenForMoves(mouse, withContext(moved, context), window, modifierKey);
}

extern "C" void ZelMouse_startListeningForMoves(ZelMouse mouse, ZelMousePositionTrigger moved,
                                                ZelWindowReference window, ZelModifierKey modifierKey) {
  listenForMoves(mouse, plain(moved), window, modifierKey);
}

extern "C" void ZelMouse_startListeningForPressesWithCallback(ZelMouse mouse, ZelMousePositionCallback pressed,
                                                              ZelMousePositionCallback forcePressed, void *context,
                                                              ZelMouseButton button, ZelWindowReference window,
                                                              ZelModifierKey modifierKey) {
  // Both callbacks share the one context pointer.
  listenForPresses(mouse, withContext(pressed, context), withContext(forcePressed, context), button, window,
                   modifierKey);
}

extern "C" void ZelMouse_startListeningForPresses(ZelMouse mouse, ZelMousePositionTrigger pressed,
                                                  ZelMousePositionTrigger forcePressed, ZelMouseButton button,
                                                  ZelWindowReference window, ZelModifierKey modifierKey) {
  listenForPresses(mouse, plain(pressed), plain(forcePressed), button, window, modifierKey);
}

extern "C" void ZelMouse_startListeningForReleasesWithCallback(ZelMouse mouse, ZelMousePositionCallback released,
                                                               void *context, ZelMouseButton button,
                                                               ZelWindowReference window, ZelModifierKey modifierKey,
                                                               bool fireRegardlessOfPosition) {
  listenForButtonEvents(mouse, ZelGuiMouseEvent::Type::Released, withContext(released, context), button, window,
                        modifierKey, fireRegardlessOfPosition);
}

extern "C" void ZelMouse_startListeningForReleases(ZelMouse mouse, ZelMousePositionTrigger released,
                                                   ZelMouseButton button, ZelWindowReference window,
                                                   ZelModifierKey modifierKey, bool fireRegardlessOfPosition) {
  listenForButtonEvents(mouse, ZelGuiMouseEvent::Type::Released, plain(released), button, window, modifierKey,
                        fireRegardlessOfPosition);
}

extern "C" void ZelMouse_startListeningForDragsWithCallback(ZelMouse mouse, ZelMousePositionCallback dragged,
                                                            void *context, ZelMouseButton button,
                                                            ZelWindowReference window, ZelModifierKey modifierKey,
                                                            bool fireRegardlessOfPosition) {
  listenForButtonEvents(mouse, ZelGuiMouseEvent::Type::Dragged, withContext(dragged, context), button, window,
                        modifierKey, fireRegardlessOfPosition);
}

// Unlike the variant with a context, this one offers no choice and passes true for firing
// regardless of position.
extern "C" void ZelMouse_startListeningForDrags(ZelMouse mouse, ZelMousePositionTrigger dragged, ZelMouseButton button,
                                                ZelWindowReference window, ZelModifierKey modifierKey) {
  listenForButtonEvents(mouse, ZelGuiMouseEvent::Type::Dragged, plain(dragged), button, window, modifierKey, true);
}

// Each matching release schedules a decision one double-click interval later, and a decision acts
// only if the pending count is still its own. In a double click, release one stores 1 and
// schedules, then release two stores 2 and schedules. The first decision finds 2 instead of 1 and
// does nothing; the second finds 2 and calls doubleClicked.
extern "C" void ZelMouse_startListeningForClicks(ZelMouse mouse, ZelMousePositionTrigger singleClicked,
                                                 ZelMousePositionTrigger doubleClicked,
                                                 ZelMousePositionTrigger tripleClicked, ZelMouseButton button,
                                                 ZelWindowReference window, ZelModifierKey modifierKey) {
  if (!mouse)
    return;
  // Created before the monitor, since its handler uses both without testing them. A stop sets them
  // to null, so the next start makes a new pair.
  if (!mouse->clickQueue) {
    mouse->clickQueue = ZelDispatchQueue_createSerial("zel.mouse.click", ZelDispatchQueueAttribute_default);
    mouse->clickGroup = ZelDispatchGroup_create();
  }
  mouse->pendingClickCount = 0;
  install(mouse, [mouse, singleClicked, doubleClicked, tripleClicked, button, window,
                  modifierKey](const ZelGuiMouseEvent &event) {
    if (event.type != ZelGuiMouseEvent::Type::Released)
      return;
    forButton(event, button, modifierKey, [&](ZelModifierKey key) {
      // Tested before the count is stored, so a click with the wrong modifier does not cancel a
      // decision already waiting.
      if (!ZelMouse_doFlagsMatch(event.modifierFlags, key))
        return;
      int32_t count = event.clickCount;
      // Stored even if no trigger exists for this count. With only singleClicked set, a double
      // click still overwrites the 1, so it does not fire as a single click.
      mouse->pendingClickCount = count;
      // Counts of three and above share the triple trigger, so a fourth quick click chooses
      // tripleClicked too.
      ZelMousePositionTrigger chosen = count == 1 ? singleClicked : count == 2 ? doubleClicked : tripleClicked;
      if (count < 1 || !chosen)
        return;
      // The rule is applied now, on the main thread, so the decision never needs the main
      // thread: stopping may wait for it there.
      double sx, sy;
      screenPosition(&sx, &sy);
      // Catches what the position rule would have delivered. If the rule does not call back,
      // counts stays false and the trigger is not run later.
      struct Outcome {
        ZelPoint2d position{0, 0};
        bool counts = false;
      } outcome;
      ZelMouse_fireMousePositionIfNeeded(
          &event, window, key, false,
          [](void *context, ZelPoint2d p) {
            auto *out = static_cast<Outcome *>(context);
            out->position = p;
            out->counts = true;
          },
          &outcome, sx, sy);
      ZelPoint2d position = outcome.position;
      bool counts = outcome.counts;
      // Entered before scheduling, so a wait that starts right afterwards already sees this
      // decision.
      ZelDispatchGroup_enter(mouse->clickGroup);
      // The position and the verdict are captured by value because the decision runs later on the
      // click queue, after the event is gone. The trigger is therefore called on that queue, not
      // on the main thread.
      ZelDispatch_after(ZelGuiMouse_doubleClickInterval(), mouse->clickQueue, [mouse, count, chosen, position, counts] {
        if (mouse->pendingClickCount.load() == count) {
          if (counts)
            chosen(position);
          mouse->pendingClickCount = 0;
        }
        // Must stay the block's last use of the record: once the group is empty, a waiting cleanup
        // goes on to delete it.
        ZelDispatchGroup_leave(mouse->clickGroup);
      });
    });
  });
}

extern "C" void ZelMouse_startListeningForScrollsWithCallback(ZelMouse mouse, ZelMousePositionCallback scrolled,
                                                              void *context, ZelWindowReference window,
                                                              ZelModifierKey modifierKey) {
  listenForScrolls(mouse, withContext(scrolled, context), window, modifierKey);
}

extern "C" void ZelMouse_startListeningForScrolls(ZelMouse mouse, ZelMousePositionTrigger scrolled,
                                                  ZelWindowReference window, ZelModifierKey modifierKey) {
  listenForScrolls(mouse, plain(scrolled), window, modifierKey);
}

extern "C" void ZelMouse_startListeningForDeltas(ZelMouse mouse, ZelMousePositionTrigger movedBy,
                                                 ZelWindowReference window, ZelModifierKey modifierKey) {
  if (!mouse || !movedBy)
    return;
  install(mouse, [movedBy, window, modifierKey](const ZelGuiMouseEvent &event) {
    if ((event.type != ZelGuiMouseEvent::Type::Moved && event.type != ZelGuiMouseEvent::Type::Dragged) ||
        !ZelMouse_doFlagsMatch(event.modifierFlags, modifierKey))
      return;
    // Both axes have to be near zero for the event to be dropped, so a movement along one axis
    // such as (0, 3) is reported.
    if (std::fabs(event.deltaX) < 0.0001 && std::fabs(event.deltaY) < 0.0001)
      return;
    // Without a window there is no coordinate system to convert to, so the event's deltas are
    // passed on unchanged.
    if (!window) {
      movedBy({float(event.deltaX), float(event.deltaY)});
      return;
    }
    auto *graphicsWindow = static_cast<ZelGraphicsWindow *>(window);
    // In full screen the cursor's position decides whether the movement belongs to the window; the
    // converted position itself is discarded. Otherwise the event must name this window's widget,
    // or name none while this window is active.
    if (graphicsWindow->isFullScreen()) {
      double sx, sy;
      screenPosition(&sx, &sy);
      bool inside = false;
      ZelMouse_convertFullScreenToZelCoordinates(window, &inside, sx, sy);
      if (!inside)
        return;
    } else if (event.window != graphicsWindow->gui().topLevelWidget() &&
               (event.window || !graphicsWindow->gui().isActive())) {
      return;
    }
    movedBy(ZelMouse_convertDeltaToZelCoordinates(window, event.deltaX, event.deltaY));
  });
}

extern "C" void ZelMouse_startListeningForPressureChanges(ZelMouse mouse, ZelMouseRealTrigger pressureChanged,
                                                          ZelMouseButton button, ZelModifierKey modifierKey) {
  if (!mouse || !pressureChanged)
    return;
  // The button is checked against the buttons held, not the one that caused the event. If left and
  // right are both down the word is 3, so listeners for either button are called.
  install(mouse, [pressureChanged, button, modifierKey](const ZelGuiMouseEvent &event) {
    if (event.type != ZelGuiMouseEvent::Type::Pressure || !ZelMouse_doFlagsMatch(event.modifierFlags, modifierKey))
      return;
    // The buttons held at the event: a pen's tip counts as the left button.
    if (button != ZelMouseButton_Any && !(event.buttons & pressedBit(button)))
      return;
    // Pens have no pressure stages.
    pressureChanged(ZelMouse_pressureForStage(event.pressure, 0));
  });
}

// Registers directly with the window's view instead of installing a monitor, which is why a window
// is required here. The triggers are stored first, for ZelMouse_stopListening to take back.
extern "C" void ZelMouse_startListeningForTouches(ZelMouse mouse, ZelMouseTouchesTrigger touchesMoved,
                                                  ZelMouseRealTrigger zoomed, ZelMouseSwipedTrigger swipedLeft,
                                                  ZelMouseSwipedTrigger swipedRight, ZelWindowReference window) {
  if (!mouse || !window)
    return;
  mouse->touchWindow = static_cast<ZelGraphicsWindow *>(window);
  mouse->touchesMoved = touchesMoved;
  mouse->zoomed = zoomed;
  mouse->swipedLeft = swipedLeft;
  mouse->swipedRight = swipedRight;
  mouse->touchWindow->view().addTriggers(touchesMoved, zoomed, swipedLeft, swipedRight);
}

// Ends whichever kind of listening is active and leaves the record ready for another start.
extern "C" void ZelMouse_stopListening(ZelMouse mouse) {
  if (!mouse)
    return;
  // Goes first so that no further click can enter the group during the wait below.
  ZelApp_executeOnMainThread([&] { mouse->monitor.reset(); });
  if (mouse->clickGroup) {
    // Pending decisions need nothing of the main thread, so this wait ends on any thread.
    ZelDispatchGroup_wait(mouse->clickGroup, -1);
    ZelDispatchGroup_release(mouse->clickGroup);
    ZelDispatchQueue_release(mouse->clickQueue);
    // Cleared so that neither a second stop nor the record's cleanup releases them again.
    mouse->clickGroup = nullptr;
    mouse->clickQueue = nullptr;
  }
  // Removal needs the stored triggers, so they are cleared only afterwards. The null window then
  // makes a repeated stop skip this part.
  if (mouse->touchWindow) {
    mouse->touchWindow->view().removeTriggers(mouse->touchesMoved, mouse->zoomed, mouse->swipedLeft,
                                              mouse->swipedRight);
    mouse->touchWindow = nullptr;
    mouse->touchesMoved = nullptr;
    mouse->zoomed = nullptr;
    mouse->swipedLeft = nullptr;
    mouse->swipedRight = nullptr;
  }
}
