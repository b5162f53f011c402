// Keyboard monitor: every key press and release of the application's windows, seen before
// the window handles it (an event filter on the application object) and passed on
// unchanged, handed to its handler translated at the keyboard's door (ZelGuiKeyDoor.h)
// through the X server's keyboard layout, followed when it changes.
//
// Keys that a menu shortcut takes (Ctrl+Q) never reach a monitor: the shortcut consumes
// them before the window sees the key.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <optional>

#include "ZelGuiKeyDoor.h"
#include "ZelGuiKeyboardLayout.h"

class ZelGuiKeyboardMonitor {
public:
  using Handler = std::function<void(const ZelGuiKeyEvent &event)>;

  // Starts delivering key events to the handler, on the main thread, typed through the
  // listener's dead-key state (borrowed: it outlives the monitor). Installs itself there
  // (through the application shell's main-thread call), so it may be made on any thread.
  ZelGuiKeyboardMonitor(ZelGuiDeadKeyState &deadKeys, Handler handler);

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

  // Whether the X server's layout could be read. Main thread only.
  static bool hasServerLayout();

  // What a key (a virtual key code) types through the X server's current layout with the
  // modifier flags, without dead keys (ZelGuiKeyDoor_typeKey); nothing without a layout or for
  // keys that do not type from it. Main thread only.
  static std::optional<std::string> typeWithServerLayout(uint16_t keyCode, uint32_t flags);

  class Filter;

private:
  // Owned: ended (deleted) by the destructor, on the main thread.
  Filter *m_filter = nullptr;
};
