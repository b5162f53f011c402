/*
 * Carries calls from other threads over to graphics and console windows on the main thread. Making
 * a window waits for the main thread, since the new pointer is needed at once, while aspect-ratio
 * changes and appended lines are queued and return immediately. Work that can outlive its call
 * holds a heap reference to the window and gives it back when it has run. Once the last reference
 * goes, the heap calls the matching destroy function, which queues the deletion. Closing is a
 * separate step that comes before that: it fades the window out if it is not in full screen, then
 * closes it.
 */
#include "ZelWindow.h"

#include "ZelApp.h"
#include "ZelCompositionState.h"
#include "ZelDispatch.h"
#include "ZelGuiConsoleWindow.h"
#include "ZelHeap.h"
#include "ZelLog.h"

#include <string>

namespace {

ZelGraphicsWindow *asWindow(ZelWindowOpenGl window) {
  return static_cast<ZelGraphicsWindow *>(window);
}

ZelConsoleWindow *asConsole(ZelWindowText window) {
  return static_cast<ZelConsoleWindow *>(window);
}

// A trigger of a console window as the window wants it: the text made, handed over and
// released again unless the receiver retained it.
ZelConsoleTrigger consoleTrigger(ZelWindowTextTrigger trigger) {
  // A missing trigger stays null instead of being wrapped in a function that would call through a
  // null pointer.
  if (!trigger)
    return nullptr;
  return [trigger](const std::string &utf8) {
    ZelText text = ZelText_make(utf8.c_str());
    ZelRetain(text);
    trigger(text);
    ZelRelease(text);
  };
}

} // namespace

extern "C" ZelWindowOpenGl ZelWindowOpenGl_make(ZelWindowOpenGlInitCallback initCallback,
                                                ZelWindowOpenGlUpdateBackingCallback updateBackingCallback,
                                                ZelWindowOpenGlResizeCallback resizeCallback,
                                                ZelWindowOpenGlDrawCallback drawCallback, void *userData) {
  // Copied here, on the calling thread, because thread-local storage can't be read from the main
  // thread; the block below installs the copy there.
  ZelCompositionState *state = zelCopyCompositionStateFromThreadLocalStorage();
  ZelGraphicsWindow *made = nullptr;
  // Capturing by reference is sound because the call returns only after the block has run; made is
  // read right afterwards.
  ZelApp_executeOnMainThread([&] {
    if (state)
      zelAddCompositionStateToThreadLocalStorage(state);
    ZelApp_init(true);
    made = new ZelGraphicsWindow(initCallback, updateBackingCallback, resizeCallback, drawCallback, userData);
    // A window made outside any composition gets the identifier 0.
    made->setCompositionUid(state ? zelGetCompositionUniqueIdentifier(state) : 0);
    ZelGuiWindow &gui = made->gui();
    // Opacity goes to 0 before show(), otherwise the window would flash up fully opaque before the
    // fade.
    gui.setOpacity(0);
    gui.show();
    gui.fadeTo(1, ZelApp_windowFadeSeconds, nullptr);
    // Taken out again before the block ends, so that later work on the main thread doesn't find
    // this composition's state and the copy can be freed below.
    if (state)
      zelRemoveCompositionStateFromThreadLocalStorage();
  });
  if (state)
    zelFreeCompositionState(state);
  if (!made) {
    ZEL_LOG("Couldn't make the graphics window");
    return nullptr;
  }
  // From here on the heap governs the window's life: the last ZelRelease calls
  // ZelWindowOpenGl_destroy.
  ZelRegister(made, ZelWindowOpenGl_destroy);
  return made;
}

extern "C" void ZelWindowOpenGl_enableTriggers(ZelWindowOpenGl window, void (*updatedWindow)(ZelRenderedLayers)) {
  if (window)
    asWindow(window)->enableUpdatedWindowTrigger(updatedWindow);
}

extern "C" void ZelWindowOpenGl_enableTriggers_deprecated(ZelWindowOpenGl window,
                                                          void (*showedWindow)(ZelWindowReference),
                                                          void (*requestedFrame)(double)) {
  if (window)
    asWindow(window)->enableShowedWindowTrigger(showedWindow, requestedFrame);
}

extern "C" void ZelWindowOpenGl_disableTriggers(ZelWindowOpenGl window) {
  if (window)
    asWindow(window)->disableTriggers();
}

extern "C" void ZelWindowOpenGl_redraw(ZelWindowOpenGl window) {
  if (window)
    asWindow(window)->draw();
}

extern "C" void ZelWindowOpenGl_setAspectRatio(ZelWindowOpenGl window, uint32_t width, uint32_t height) {
  if (!window)
    return;
  // Keeps the window alive until the queued block has run, even if the caller releases it
  // meanwhile; the block's ZelRelease is the counterpart. The block captures by value because this
  // function has returned by then.
  ZelRetain(window);
  ZelDispatch_async(ZelDispatch_getMainQueue(), [window, width, height] {
    asWindow(window)->setAspectRatio(width, height);
    ZelRelease(window);
  });
}

extern "C" void ZelWindowOpenGl_unlockAspectRatio(ZelWindowOpenGl window) {
  if (!window)
    return;
  // Uses the same queue as ZelWindowOpenGl_setAspectRatio, which is what keeps a lock followed by
  // an unlock in that order.
  ZelRetain(window);
  ZelDispatch_async(ZelDispatch_getMainQueue(), [window] {
    asWindow(window)->unlockAspectRatio();
    ZelRelease(window);
  });
}

extern "C" void ZelWindowOpenGl_close(ZelWindowOpenGl window, void (*completion)(void *context), void *context) {
  if (!window) {
    // With no window to close, the completion still runs, later from the main queue, so a caller
    // waiting for it isn't left hanging.
    if (completion)
      ZelDispatch_async(ZelDispatch_getMainQueue(), [completion, context] { completion(context); });
    return;
  }
  // Held until the window has closed, so the caller may release its own reference now.
  ZelRetain(window);
  ZelApp_executeOnMainThread([&] {
    ZelGraphicsWindow *graphicsWindow = asWindow(window);
    // Captures by value, since after a fade it runs when this function's arguments are gone. The
    // window is closed before the reference is dropped, and the completion comes last, when the
    // window has stopped needing the user data.
    auto finish = [window, completion, context] {
      asWindow(window)->close();
      ZelRelease(window);
      if (completion)
        completion(context);
    };
    // These cases skip the fade but still go through finish, which balances the retain and calls
    // the completion.
    if (graphicsWindow->isFullScreen() || graphicsWindow->isClosed()) {
      finish();
      return;
    }
    graphicsWindow->gui().fadeTo(0, ZelApp_windowFadeSeconds, finish);
  });
}

extern "C" void ZelWindowOpenGl_destroy(void *window) {
  if (!window)
    return;
  // Deleted from the main queue, never inside the call that dropped the last reference:
  // that may be the window's own fade finishing.
  ZelDispatch_async(ZelDispatch_getMainQueue(), [window] { delete asWindow(window); });
}

// Follows the same steps as ZelWindowOpenGl_make: the composition state is lent to the main thread
// while the window is made, and the heap registration comes last.
extern "C" ZelWindowText ZelWindowText_make(void) {
  ZelCompositionState *state = zelCopyCompositionStateFromThreadLocalStorage();
  ZelConsoleWindow *made = nullptr;
  ZelApp_executeOnMainThread([&] {
    if (state)
      zelAddCompositionStateToThreadLocalStorage(state);
    ZelApp_init(true);
    made = ZelConsoleWindow_make();
    ZelConsoleWindow_setOpacity(made, 0);
    ZelConsoleWindow_fadeTo(made, 1, ZelApp_windowFadeSeconds, nullptr);
    if (state)
      zelRemoveCompositionStateFromThreadLocalStorage();
  });
  if (state)
    zelFreeCompositionState(state);
  if (!made) {
    ZEL_LOG("Couldn't make the console window");
    return nullptr;
  }
  ZelRegister(made, ZelWindowText_destroy);
  return made;
}

extern "C" void ZelWindowText_enableTriggers(ZelWindowText window, ZelWindowTextTrigger typedLine,
                                             ZelWindowTextTrigger typedWord, ZelWindowTextTrigger typedCharacter) {
  if (!window)
    return;
  ZelApp_executeOnMainThread([&] {
    ZelConsoleWindow_enableTriggers(asConsole(window), consoleTrigger(typedLine), consoleTrigger(typedWord),
                                    consoleTrigger(typedCharacter));
  });
}

extern "C" void ZelWindowText_disableTriggers(ZelWindowText window) {
  if (window)
    ZelApp_executeOnMainThread([&] { ZelConsoleWindow_disableTriggers(asConsole(window)); });
}

extern "C" void ZelWindowText_appendLine(ZelWindowText window, const char *line) {
  if (!window)
    return;
  ZelRetain(window);
  // The text is copied into the block because the caller's pointer need not be valid by the time
  // the block runs.
  ZelDispatch_async(ZelDispatch_getMainQueue(), [window, copy = std::string(line ? line : "")] {
    ZelConsoleWindow_appendLine(asConsole(window), copy.c_str());
    ZelRelease(window);
  });
}

extern "C" void ZelWindowText_clear(ZelWindowText window) {
  if (window)
    ZelApp_executeOnMainThread([&] { ZelConsoleWindow_clear(asConsole(window)); });
}

extern "C" void ZelWindowText_close(ZelWindowText window) {
  if (!window)
    return;
  // Held until the window has closed, so the caller may release its own reference now.
  ZelRetain(window);
  ZelApp_executeOnMainThread([&] {
    // Runs either directly or at the end of the fade, and in both cases releases the reference
    // taken above, so it must run exactly once.
    auto finish = [window] {
      ZelConsoleWindow_close(asConsole(window));
      ZelRelease(window);
    };
    if (ZelConsoleWindow_isFullScreen(asConsole(window))) {
      finish();
      return;
    }
    ZelConsoleWindow_fadeTo(asConsole(window), 0, ZelApp_windowFadeSeconds, finish);
  });
}

extern "C" void ZelWindowText_destroy(void *window) {
  if (!window)
    return;
  // Deleted from the main queue, never inside the call that dropped the last reference: that
  // may be the window's own fade finishing.
  ZelDispatch_async(ZelDispatch_getMainQueue(), [window] { ZelConsoleWindow_destroy(asConsole(window)); });
}
