// The window API: plain functions through which node classes make, drive and close graphics
// windows and console windows without touching the platform. Callers are worker threads; every platform step runs
// on the main thread through ZelApp_executeOnMainThread (at once when already there), so no
// call waits for the main queue from the main thread.
//
// A window handle is the graphics window itself, registered with the heap; it is also the
// window's ZelWindowReference. The last ZelRelease destroys it on the main thread.
#pragma once

#include "ZelGraphicsWindow.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void *ZelWindowOpenGl;

// Makes a graphics window on the main thread (with the calling thread's composition state in
// the main thread's thread-local storage meanwhile), shows it at alpha 0 in front with the
// keyboard focus, and fades it in over ZelApp_windowFadeSeconds. Returns the window registered
// with the heap and not yet retained (the caller retains it); null when it can't be made. The
// user data must stay alive until the window's close has completed.
ZelWindowOpenGl ZelWindowOpenGl_make(ZelWindowOpenGlInitCallback initCallback,
                                     ZelWindowOpenGlUpdateBackingCallback updateBackingCallback,
                                     ZelWindowOpenGlResizeCallback resizeCallback,
                                     ZelWindowOpenGlDrawCallback drawCallback, void *userData);

// On the caller's thread: the window's enableUpdatedWindowTrigger, enableShowedWindowTrigger,
// disableTriggers and draw. A null window does nothing.
void ZelWindowOpenGl_enableTriggers(ZelWindowOpenGl window, void (*updatedWindow)(ZelRenderedLayers renderedLayers));
void ZelWindowOpenGl_enableTriggers_deprecated(ZelWindowOpenGl window, void (*showedWindow)(ZelWindowReference window),
                                               void (*requestedFrame)(double seconds));
void ZelWindowOpenGl_disableTriggers(ZelWindowOpenGl window);
void ZelWindowOpenGl_redraw(ZelWindowOpenGl window);

// Applies the properties in order on the main thread and returns once they are applied.
void ZelWindowOpenGl_setProperties(ZelWindowOpenGl window, ZelList_ZelWindowProperty properties);

// Lock and unlock the aspect ratio on the main thread without waiting; requests from one
// thread take effect in the order they were made.
void ZelWindowOpenGl_setAspectRatio(ZelWindowOpenGl window, uint32_t width, uint32_t height);
void ZelWindowOpenGl_unlockAspectRatio(ZelWindowOpenGl window);

// Starts closing: at once in full screen, else after a fade-out over ZelApp_windowFadeSeconds.
// Holds a reference of its own until closed, so the caller may release its reference right
// away; then calls completion(context) on the main thread (completion may be null).
void ZelWindowOpenGl_close(ZelWindowOpenGl window, void (*completion)(void *context), void *context);

// The heap's destroy function of a window handle: deletes the window on the main thread.
void ZelWindowOpenGl_destroy(void *window);

// ---- Console windows ----
// A console window handle is the console window itself (ZelGuiConsoleWindow.h), registered
// with the heap; the last ZelRelease destroys it on the main thread.
typedef void *ZelWindowText;

// A typing report: the typed line, word or character, a new text handed over unretained (the
// receiver retains what it keeps). Called on the main thread.
typedef void (*ZelWindowTextTrigger)(ZelText text);

// Makes a console window on the main thread (with the calling thread's composition state in
// the main thread's thread-local storage meanwhile), shows it at alpha 0 and fades it in over
// ZelApp_windowFadeSeconds. Returns the window registered with the heap and not yet retained.
ZelWindowText ZelWindowText_make(void);
// Store or clear the typing triggers (any may be null), on the main thread, and return once done.
void ZelWindowText_enableTriggers(ZelWindowText window, ZelWindowTextTrigger typedLine, ZelWindowTextTrigger typedWord,
                                  ZelWindowTextTrigger typedCharacter);
void ZelWindowText_disableTriggers(ZelWindowText window);
// Copies line (null: the empty line) and appends it on the main thread without waiting; lines
// from one thread appear in the order they were appended.
void ZelWindowText_appendLine(ZelWindowText window, const char *line);
// Deletes all the text, on the main thread, and returns once done.
void ZelWindowText_clear(ZelWindowText window);
// Starts closing: at once in full screen, else after a fade-out over ZelApp_windowFadeSeconds.
// Holds a reference of its own until closed, so the caller may release its reference right away.
void ZelWindowText_close(ZelWindowText window);
// The heap's destroy function of a console window handle: deletes it on the main thread.
void ZelWindowText_destroy(void *window);

#ifdef __cplusplus
}
#endif
