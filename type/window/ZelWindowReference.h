// Window reference: a handle to a graphics window (the window object's own address),
// reference counted through the heap; null means no window. It answers questions about the
// window (content size, position, focus, full screen, screen) through the window API below,
// which the graphics window fills in.
//
// A window reference's JSON form carries the address ({"pointer": 140234...}). Such JSON can
// arrive from outside (a port value set through the control channel), so reading it resolves
// the number through the registry of live windows: a number that is not a live window gives
// null.
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "ZelDragEvent.h"
#include "ZelPoint2d.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;
struct ZelScreen;

typedef void *ZelWindowReference;

// A drag trigger: called with each drag event of a window; the event is handed over with no
// reference, so a trigger retains what it keeps.
typedef void (*ZelDragEventTrigger)(ZelDragEvent event);

// --- The window API: what the graphics window provides ---
//
// The window module fills in one table and installs it once (ZelWindowReference_setWindowApi).
// Every window it makes is a heap value (ZelRegister with its destroy function), announced
// with ZelWindowReference_addLiveWindow when it is made and withdrawn with
// ZelWindowReference_removeLiveWindow on the main thread before it is destroyed (queries check
// liveness on the main thread, so a reference that outlives its window answers as for none).
//
// The queries are called on the main thread (ZelWindowReference goes there through
// ZelApp_executeOnMainThread), always with a live window, never null. The drag functions are
// called on the caller's thread (drag trigger sets order their own work). A null member
// counts as "not known": the reference answers as for no window.
typedef struct ZelWindowApi {
  // The window's title as a new malloc'ed UTF-8 text the caller frees.
  char *(*copyTitle)(ZelWindowReference window);
  // The content area's size in backing pixels (its cached size in points times the backing
  // scale factor, truncated) and the backing scale factor.
  void (*getContentSize)(ZelWindowReference window, int64_t *width, int64_t *height, float *backingScaleFactor);
  // The top-left corner of the content area in points, in global display coordinates: origin
  // at the top-left of the primary screen, y down.
  ZelPoint2d (*getContentTopLeft)(ZelWindowReference window);
  // Whether the window is the application's focused (main) window.
  bool (*isFocused)(ZelWindowReference window);
  // Whether the window is full screen.
  bool (*isFullscreen)(ZelWindowReference window);
  // The realised screen the window is on, written to *screen (a new name the caller
  // releases with ZelScreen_release); false, leaving *screen alone, when there is none.
  bool (*getScreen)(ZelWindowReference window, struct ZelScreen *screen);
  // Add or remove the four drag triggers of the window's drag support (any may be null).
  void (*addDragCallbacks)(ZelWindowReference window, ZelDragEventTrigger entered, ZelDragEventTrigger movedTo,
                           ZelDragEventTrigger completed, ZelDragEventTrigger exited);
  void (*removeDragCallbacks)(ZelWindowReference window, ZelDragEventTrigger entered, ZelDragEventTrigger movedTo,
                              ZelDragEventTrigger completed, ZelDragEventTrigger exited);
  // The window's top-level QWidget, as an opaque pointer: input listeners compare it with
  // the window that an input event is for. Called on the main thread.
  void *(*getNativeWindow)(ZelWindowReference window);
} ZelWindowApi;

// Installs the window API; the table is copied. Null uninstalls it (tests). Callable from
// any thread, but meant to be called once before windows exist.
void ZelWindowReference_setWindowApi(const ZelWindowApi *api);

// Announces a live window, so that JSON naming its address resolves to it; null is ignored.
void ZelWindowReference_addLiveWindow(ZelWindowReference window);

// Withdraws a window before it is destroyed; unknown addresses and null are ignored.
void ZelWindowReference_removeLiveWindow(ZelWindowReference window);

// Whether the address is a live window.
bool ZelWindowReference_isLive(ZelWindowReference window);

// How many windows are live.
size_t ZelWindowReference_countLiveWindows(void);

// --- Type family ---

// The handle of a window object: the argument itself.
ZelWindowReference ZelWindowReference_make(void *pointer);

// The live window whose address is the integer member "pointer"; null without that member or
// when the address is not a live window (logged). Not retained.
ZelWindowReference ZelWindowReference_makeFromJson(struct json_object *js);
ZelWindowReference ZelWindowReference_makeFromString(const char *string);

// A new JSON object {"pointer": address} the caller releases; null (no JSON) for null. The
// interprocess form is the same.
struct json_object *ZelWindowReference_getJson(const ZelWindowReference window);
struct json_object *ZelWindowReference_getInterprocessJson(const ZelWindowReference window);

// The compact JSON text of getJson ("null" for null), malloc'ed; the caller frees it.
char *ZelWindowReference_getString(const ZelWindowReference window);
char *ZelWindowReference_getInterprocessString(const ZelWindowReference window);

// A new malloc'ed summary the caller frees: "Title: “<title>”" with the window's title (read
// on the main thread); null gives "No window".
char *ZelWindowReference_getSummary(const ZelWindowReference window);

// ZelRetain / ZelRelease of the window object; null does nothing.
void ZelWindowReference_retain(const ZelWindowReference window);
void ZelWindowReference_release(const ZelWindowReference window);

// --- Queries (null answers 0, false, or the origin) ---

// The content area's size in backing pixels and the backing scale factor, read on the main
// thread; any out pointer may be null.
void ZelWindowReference_getContentSize(const ZelWindowReference window, int64_t *width, int64_t *height,
                                       float *backingScaleFactor);

// The content area's width divided by its height; 0 when either is 0 (no window included).
double ZelWindowReference_getAspectRatio(const ZelWindowReference window);

// The top-left corner of the content area in points, y down from the top of the primary
// screen, read on the main thread.
ZelPoint2d ZelWindowReference_getPosition(const ZelWindowReference window);

// Whether the window is the application's focused window.
bool ZelWindowReference_isFocused(const ZelWindowReference window);

// Whether the window is full screen.
bool ZelWindowReference_isFullscreen(const ZelWindowReference window);

// The realised screen the window is on, written to *screen (the caller releases it with
// ZelScreen_release); false, leaving *screen alone, for no window.
bool ZelWindowReference_getScreen(const ZelWindowReference window, struct ZelScreen *screen);

// The window's top-level widget (opaque), read on the main thread; null for no window.
void *ZelWindowReference_getNativeWindow(const ZelWindowReference window);

// Hand the four drag triggers to, or take them back from, the window's drag support; null
// does nothing.
void ZelWindowReference_addDragCallbacks(const ZelWindowReference window, ZelDragEventTrigger entered,
                                         ZelDragEventTrigger movedTo, ZelDragEventTrigger completed,
                                         ZelDragEventTrigger exited);
void ZelWindowReference_removeDragCallbacks(const ZelWindowReference window, ZelDragEventTrigger entered,
                                            ZelDragEventTrigger movedTo, ZelDragEventTrigger completed,
                                            ZelDragEventTrigger exited);

extern const char *const ZelWindowReference__moduleDetails;

#ifdef __cplusplus
}
#endif
