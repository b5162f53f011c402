// Mouse input in composition coordinates of a graphics window: the conversions from window,
// view and screen positions, the rule that decides whether an event counts for a window, the
// polled mouse status, and mouse listeners (moves, presses, releases, drags, clicks, scrolls,
// deltas, pressure, touches), each a heap record holding an application-wide event monitor.
//
// Coordinates: composition coordinates have their origin at the centre of the drawn image, x
// from -1 at its left edge to 1 at its right edge and y upwards. "Window" positions count points
// from the bottom-left corner of the window's content; "screen" positions count points from
// the bottom-left corner of the primary screen, y upwards; positions reported without a window
// count points from the primary screen's top-left corner, y downwards.
//
// Modifier tests use the synthetic flags of ZelGuiMouse.h: Ctrl stands for Command, Alt for
// Option and Super for Control, so "Control with the left button counts as the right button"
// means Super with the left button.
//
// Threads: monitor handlers and callbacks run on the main thread (click callbacks on the
// listener's click queue); the conversions and the status may be asked from any thread. No
// callback of ours needs the main thread while the main thread waits for it.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"
#include "ZelModifierKey.h"
#include "ZelMouseButton.h"
#include "ZelPoint2d.h"
#include "ZelWindowReference.h"

#ifdef __cplusplus
extern "C" {
#endif

struct ZelGuiMouseEvent;

// ---- Conversions (any thread) ----

// A point of the window's content view (points, from its bottom-left corner) to composition
// coordinates, through the viewport the window last drew into. A viewport too small to divide
// by (1 point wide or less, or no height) gives the centre.
ZelPoint2d ZelMouse_convertViewToZelCoordinates(ZelWindowReference window, double x, double y);
// A window point (from the content's bottom-left corner) to composition coordinates; *isInside
// (may be null) tells whether it lies in the content.
ZelPoint2d ZelMouse_convertWindowToZelCoordinates(ZelWindowReference window, bool *isInside, double x, double y);
// A screen point, for a window in full screen.
ZelPoint2d ZelMouse_convertFullScreenToZelCoordinates(ZelWindowReference window, bool *isInside, double x, double y);
// A movement in points to a movement in composition units (y flipped); (0, 0) without width.
ZelPoint2d ZelMouse_convertDeltaToZelCoordinates(ZelWindowReference window, double dx, double dy);
// Whether the user is resizing a window: the hot spot of the cursor the X server shows differs
// from the hot spot of the application's own cursor (a window manager shows its resize cursor
// over a window's frame), as XFixes cursor notifications keep it (see ZelGuiCursorWatch.h). It
// can't be known, and is false, without X or XFixes, before the application's cursor has been
// shown over a graphics window once, and under a window manager that shows no cursor of its own
// over its frames. During the resize itself the window manager holds the pointer, so the
// application sees no events then.
bool ZelMouse_isResizing(void);
// The primary screen's size in points (0 x 0 without one).
void ZelMouse_GetScreenDimensions(int64_t *width, int64_t *height);

// Whether event flags (the synthetic word) match a modifier key: any matches everything; shift,
// control, option and command need their flag; none needs none of the four; others never match.
bool ZelMouse_doFlagsMatch(uint64_t flags, ZelModifierKey modifierKey);

// The event rule: when the event counts for the window (or for no window), calls
// callback(context, position). screenX and screenY are the pointer's screen position at the
// time of the event. Main thread.
void ZelMouse_fireMousePositionIfNeeded(const struct ZelGuiMouseEvent *event, ZelWindowReference window,
                                        ZelModifierKey modifierKey, bool fireRegardlessOfPosition,
                                        void (*callback)(void *context, ZelPoint2d position), void *context,
                                        double screenX, double screenY);

// ---- Mouse status ----

// Start and stop keeping the status current (counted; the first use installs the monitor and
// resets the status, the last one removes it).
void ZelMouseStatus_use(void);
void ZelMouseStatus_disuse(void);

// Polls the status: false (nothing written) when onlyUpdateWhenActive and the application is in
// the background; else writes the position (composition coordinates with a window, top-left
// screen points without) and whether button is down with modifierKey into *isPressed, which is
// also read: outside the window with *isPressed false, only the position is written.
bool ZelMouse_getStatus(ZelPoint2d *position, bool *isPressed, ZelMouseButton button, ZelWindowReference window,
                        ZelModifierKey modifierKey, bool onlyUpdateWhenActive);

// ---- Listeners ----

typedef struct ZelMouseListener *ZelMouse;

typedef void (*ZelMousePositionTrigger)(ZelPoint2d position);
typedef void (*ZelMousePositionCallback)(void *context, ZelPoint2d position);
typedef void (*ZelMouseRealTrigger)(double value);
typedef void (*ZelMouseTouchesTrigger)(ZelList_ZelPoint2d touches);
typedef void (*ZelMouseSwipedTrigger)(void);

// A new listener, registered with the heap and not yet retained; sets the application up.
ZelMouse ZelMouse_make(void);

// Each start installs the listener's monitor (on the main thread) and returns; a listener is
// started once and stopped once. Callbacks take the context first; triggers only the position.
void ZelMouse_startListeningForMovesWithCallback(ZelMouse mouse, ZelMousePositionCallback moved, void *context,
                                                 ZelWindowReference window, ZelModifierKey modifierKey);
void ZelMouse_startListeningForMoves(ZelMouse mouse, ZelMousePositionTrigger moved, ZelWindowReference window,
                                     ZelModifierKey modifierKey);
void ZelMouse_startListeningForPressesWithCallback(ZelMouse mouse, ZelMousePositionCallback pressed,
                                                   ZelMousePositionCallback forcePressed, void *context,
                                                   ZelMouseButton button, ZelWindowReference window,
                                                   ZelModifierKey modifierKey);
void ZelMouse_startListeningForPresses(ZelMouse mouse, ZelMousePositionTrigger pressed,
                                       ZelMousePositionTrigger forcePressed, ZelMouseButton button,
                                       ZelWindowReference window, ZelModifierKey modifierKey);
void ZelMouse_startListeningForReleasesWithCallback(ZelMouse mouse, ZelMousePositionCallback released, void *context,
                                                    ZelMouseButton button, ZelWindowReference window,
                                                    ZelModifierKey modifierKey, bool fireRegardlessOfPosition);
void ZelMouse_startListeningForReleases(ZelMouse mouse, ZelMousePositionTrigger released, ZelMouseButton button,
                                        ZelWindowReference window, ZelModifierKey modifierKey,
                                        bool fireRegardlessOfPosition);
void ZelMouse_startListeningForDragsWithCallback(ZelMouse mouse, ZelMousePositionCallback dragged, void *context,
                                                 ZelMouseButton button, ZelWindowReference window,
                                                 ZelModifierKey modifierKey, bool fireRegardlessOfPosition);
void ZelMouse_startListeningForDrags(ZelMouse mouse, ZelMousePositionTrigger dragged, ZelMouseButton button,
                                     ZelWindowReference window, ZelModifierKey modifierKey);
// Single, double and triple clicks, decided once the double-click interval has passed after a
// release without another click; a fourth click and on count as triple. The functions run on
// the listener's click queue.
void ZelMouse_startListeningForClicks(ZelMouse mouse, ZelMousePositionTrigger singleClicked,
                                      ZelMousePositionTrigger doubleClicked, ZelMousePositionTrigger tripleClicked,
                                      ZelMouseButton button, ZelWindowReference window, ZelModifierKey modifierKey);
// Scroll amounts in lines, as (-dx, dy); amounts below 0.00001 on both axes are dropped.
void ZelMouse_startListeningForScrollsWithCallback(ZelMouse mouse, ZelMousePositionCallback scrolled, void *context,
                                                   ZelWindowReference window, ZelModifierKey modifierKey);
void ZelMouse_startListeningForScrolls(ZelMouse mouse, ZelMousePositionTrigger scrolled, ZelWindowReference window,
                                       ZelModifierKey modifierKey);
void ZelMouse_startListeningForDeltas(ZelMouse mouse, ZelMousePositionTrigger movedBy, ZelWindowReference window,
                                      ZelModifierKey modifierKey);
// Pen-tablet pressure, 0 to 1, for every tablet event while the button is held at it (a pen's
// tip is the left button; any: always), on the main thread. Linux gives no pressure stages, so
// the stage term of the pressure is 0.
void ZelMouse_startListeningForPressureChanges(ZelMouse mouse, ZelMouseRealTrigger pressureChanged,
                                               ZelMouseButton button, ZelModifierKey modifierKey);
// Hands the four triggers to the window's content view: the touches of touchpads and
// touchscreens, pinches and swipes.
void ZelMouse_startListeningForTouches(ZelMouse mouse, ZelMouseTouchesTrigger touchesMoved, ZelMouseRealTrigger zoomed,
                                       ZelMouseSwipedTrigger swipedLeft, ZelMouseSwipedTrigger swipedRight,
                                       ZelWindowReference window);

// Removes the monitor, waits for the click decisions still pending (they never need the main
// thread, so this may run there), and takes the touch triggers back.
void ZelMouse_stopListening(ZelMouse mouse);

// The pressure a listener reports for a pressure and a stage: pressure + max(stage - 1, 0).
double ZelMouse_pressureForStage(double pressure, int stage);

#ifdef __cplusplus
}
#endif
