// Keyboard monitor: every key press and release of the application's windows, seen before
// the window handles it (an event filter on the application object) and passed on
// unchanged. Also the keyboard layout of the X server, followed when it changes.
//
// Keys that a menu shortcut takes (Ctrl+Q) never reach a monitor: the shortcut consumes
// them before the window sees the key.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ZelGuiKeyboardLayout.h"

// One key press or release.
struct ZelGuiKeyEvent {
  bool isPress = false;
  // The X keycode (the Linux input-event code plus 8); 0 when the event carries none.
  uint32_t keycode = 0;
  // The X core modifier state when the key changed (the state before the change).
  uint32_t xState = 0;
  // The keysym the X server reported for the key at that state.
  uint32_t keysym = 0;
  // The text that the toolkit delivered with the key (UTF-8).
  std::string text;
  bool isAutoRepeat = false;
  // The top-level widget the key is for (opaque), or null.
  void *nativeWindow = nullptr;
};

class ZelGuiKeyboardMonitor {
public:
  using Handler = std::function<void(const ZelGuiKeyEvent &event)>;

  // Starts delivering key events to the handler, on the main thread. Installs itself there
  // (through the application shell's main-thread call), so it may be made on any thread.
  explicit ZelGuiKeyboardMonitor(Handler handler);

  // Stops; on the main thread, waiting for it (also from the main thread itself). The
  // handler is not called after this returns.
  ~ZelGuiKeyboardMonitor();

  ZelGuiKeyboardMonitor(const ZelGuiKeyboardMonitor &) = delete;
  ZelGuiKeyboardMonitor &operator=(const ZelGuiKeyboardMonitor &) = delete;

  // The X server's current layout with the environment locale's compose table, read at the
  // first call and again after forgetLayout; null without an X server. Main thread only;
  // borrowed until the next forgetLayout.
  static ZelGuiKeyboardLayout *currentLayout();

  // Forgets the layout read so far (it no longer matches the server's): the next
  // currentLayout reads it again. Main thread only.
  static void forgetLayout();

  class Filter;

private:
  // Owned: ended (deleted) by the destructor, on the main thread.
  Filter *m_filter = nullptr;
};
