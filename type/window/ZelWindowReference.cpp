/*
 * Answers questions about a graphics window through a table of functions that the window code
 * installs. A reference is a plain pointer, and a registry of live windows tells whether it still
 * points to one. Each query copies the table, checks that the function it needs is there, hops to
 * the main thread and calls it only if the window is live; otherwise its preset default stands. A
 * window therefore has to be added to the registry before its queries give real answers, and the
 * table has to be installed. The drag callback functions use the table directly.
 */
#include "ZelWindowReference.h"

#include <mutex>
#include <optional>
#include <string>

#include "ZelApp.h"
#include "ZelHandleRegistry.h"
#include "ZelHeap.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelWindowReference, R"({ "title" : "Window", "description" : "A reference to a graphics window.", )"
                                       R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ ] })");

namespace {

// The installed window API. Installed once, before windows exist; the mutex only keeps a
// test's reinstalling from racing a reader.
class WindowApiSlot {
public:
  void set(const ZelWindowApi *api) {
    std::lock_guard lock(m_mutex);
    // Keeps a copy, so the caller's table need not outlive the call. Null uninstalls the table.
    m_api = api ? std::optional<ZelWindowApi>(*api) : std::nullopt;
  }
  // A copy of the table, or an all-null one.
  ZelWindowApi get() {
    // The lock covers only the copying. It is released before any function of the table runs, so a
    // query that waits for the main thread doesn't hold it.
    std::lock_guard lock(m_mutex);
    return m_api.value_or(ZelWindowApi{});
  }

private:
  std::mutex m_mutex;
  std::optional<ZelWindowApi> m_api;
};

WindowApiSlot &apiSlot() {
  // Built on first use, with thread-safe initialization, so it also works when called during
  // static initialization.
  static WindowApiSlot slot;
  return slot;
}

// Runs the query on the main thread, where windows are made and destroyed, and only while the
// window is still live there: a reference held across the window's end answers as for none.
template <typename Query> void queryOnMainThread(ZelWindowReference window, Query query) {
  // Queries capture their callers' locals by reference and the callers read them right after, so
  // this relies on the call returning only once the block has run. The live check belongs inside
  // the block: made earlier, it could be out of date by the time the main thread gets to the
  // query.
  ZelApp_executeOnMainThread([&] {
    if (ZelHandleRegistry_contains(window, ZelHandleKind_Window))
      query();
  });
}

} // namespace

extern "C" void ZelWindowReference_setWindowApi(const ZelWindowApi *api) {
  apiSlot().set(api);
}

extern "C" void ZelWindowReference_addLiveWindow(ZelWindowReference window) {
  ZelHandleRegistry_add(window, ZelHandleKind_Window);
}

extern "C" void ZelWindowReference_removeLiveWindow(ZelWindowReference window) {
  // A pointer registered under another kind is left alone, and removing a window twice does
  // nothing.
  if (ZelHandleRegistry_contains(window, ZelHandleKind_Window))
    ZelHandleRegistry_remove(window);
}

extern "C" bool ZelWindowReference_isLive(ZelWindowReference window) {
  return ZelHandleRegistry_contains(window, ZelHandleKind_Window);
}

extern "C" size_t ZelWindowReference_countLiveWindows(void) {
  return ZelHandleRegistry_count(ZelHandleKind_Window);
}

extern "C" ZelWindowReference ZelWindowReference_make(void *pointer) {
  return pointer;
}

extern "C" ZelWindowReference ZelWindowReference_makeFromJson(json_object *js) {
  return ZelHandleRegistry_resolvePointerJson(js, ZelHandleKind_Window, "window");
}

extern "C" ZelWindowReference ZelWindowReference_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelWindowReference_makeFromJson);
}

extern "C" json_object *ZelWindowReference_getJson(const ZelWindowReference window) {
  return ZelHandleRegistry_makePointerJson(window);
}

extern "C" json_object *ZelWindowReference_getInterprocessJson(const ZelWindowReference window) {
  // The form for other processes is the same pointer JSON as the ordinary one.
  return ZelWindowReference_getJson(window);
}

extern "C" char *ZelWindowReference_getString(const ZelWindowReference window) {
  return ZelTypeFamily_getString(ZelWindowReference_getJson, window);
}

extern "C" char *ZelWindowReference_getInterprocessString(const ZelWindowReference window) {
  return ZelWindowReference_getString(window);
}

extern "C" char *ZelWindowReference_getSummary(const ZelWindowReference window) {
  // Only a null reference gives "No window". A window that has ended, or a table without
  // copyTitle, gives the title text with empty quotes.
  if (!window)
    return ZelTypeFamily_copy("No window");
  ZelWindowApi api = apiSlot().get();
  std::string title;
  if (api.copyTitle)
    queryOnMainThread(window, [&] {
      // copyTitle hands over a malloc'ed text, freed when this block ends, so it is copied into
      // title first.
      std::unique_ptr<char, decltype(&free)> text(api.copyTitle(window), &free);
      if (text)
        title = text.get();
    });
  return ZelTypeFamily_copy(("Title: \u201c" + title + "\u201d").c_str());
}

extern "C" void ZelWindowReference_retain(const ZelWindowReference window) {
  // Neither the table nor the live registry plays a part in counting references.
  if (window)
    ZelRetain(window);
}

extern "C" void ZelWindowReference_release(const ZelWindowReference window) {
  if (window)
    ZelRelease(window);
}

extern "C" void ZelWindowReference_getContentSize(const ZelWindowReference window, int64_t *width, int64_t *height,
                                                  float *backingScaleFactor) {
  // The query writes to these locals, so the table's function gets valid pointers even when the
  // caller passes null for a result it doesn't want. They stay 0 when no query runs.
  int64_t w = 0;
  int64_t h = 0;
  float scale = 0;
  ZelWindowApi api = apiSlot().get();
  if (window && api.getContentSize)
    queryOnMainThread(window, [&] { api.getContentSize(window, &w, &h, &scale); });
  if (width)
    *width = w;
  if (height)
    *height = h;
  if (backingScaleFactor)
    *backingScaleFactor = scale;
}

extern "C" double ZelWindowReference_getAspectRatio(const ZelWindowReference window) {
  int64_t width = 0;
  int64_t height = 0;
  ZelWindowReference_getContentSize(window, &width, &height, nullptr);
  // An empty or missing window has no shape: 0 rather than 0 / 0.
  if (width == 0 || height == 0)
    return 0;
  // The casts come before the division: 1920 by 1080 gives about 1.778, where whole-number
  // division would give 1.
  return static_cast<double>(width) / static_cast<double>(height);
}

extern "C" ZelPoint2d ZelWindowReference_getPosition(const ZelWindowReference window) {
  // (0, 0) is also the answer when no query runs, so it can't be told from a window that is really
  // there.
  ZelPoint2d position{0, 0};
  ZelWindowApi api = apiSlot().get();
  if (window && api.getContentTopLeft)
    queryOnMainThread(window, [&] { position = api.getContentTopLeft(window); });
  return position;
}

extern "C" bool ZelWindowReference_isFocused(const ZelWindowReference window) {
  bool focused = false;
  ZelWindowApi api = apiSlot().get();
  if (window && api.isFocused)
    queryOnMainThread(window, [&] { focused = api.isFocused(window); });
  return focused;
}

extern "C" bool ZelWindowReference_isFullscreen(const ZelWindowReference window) {
  bool fullscreen = false;
  ZelWindowApi api = apiSlot().get();
  if (window && api.isFullscreen)
    queryOnMainThread(window, [&] { fullscreen = api.isFullscreen(window); });
  return fullscreen;
}

extern "C" bool ZelWindowReference_getScreen(const ZelWindowReference window, ZelScreen *screen) {
  // When no query runs, the result is false and *screen keeps what the caller put in it.
  bool found = false;
  ZelWindowApi api = apiSlot().get();
  if (window && screen && api.getScreen)
    queryOnMainThread(window, [&] { found = api.getScreen(window, screen); });
  return found;
}

extern "C" void *ZelWindowReference_getNativeWindow(const ZelWindowReference window) {
  void *nativeWindow = nullptr;
  ZelWindowApi api = apiSlot().get();
  if (window && api.getNativeWindow)
    queryOnMainThread(window, [&] { nativeWindow = api.getNativeWindow(window); });
  return nativeWindow;
}

extern "C" void ZelWindowReference_addDragCallbacks(const ZelWindowReference window, ZelDragEventTrigger entered,
                                                    ZelDragEventTrigger movedTo, ZelDragEventTrigger completed,
                                                    ZelDragEventTrigger exited) {
  // Unlike the queries, this calls the table's function on the caller's own thread and without the
  // live check.
  ZelWindowApi api = apiSlot().get();
  if (window && api.addDragCallbacks)
    api.addDragCallbacks(window, entered, movedTo, completed, exited);
}

extern "C" void ZelWindowReference_removeDragCallbacks(const ZelWindowReference window, ZelDragEventTrigger entered,
                                                       ZelDragEventTrigger movedTo, ZelDragEventTrigger completed,
                                                       ZelDragEventTrigger exited) {
  // No record of added callbacks is kept here; the four triggers are passed on in the same order
  // as when adding.
  ZelWindowApi api = apiSlot().get();
  if (window && api.removeDragCallbacks)
    api.removeDragCallbacks(window, entered, movedTo, completed, exited);
}
