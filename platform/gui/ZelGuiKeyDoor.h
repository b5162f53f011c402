// The keyboard's door: turns a key event as the X server reports it (keycode, core modifier
// state, keysym, the toolkit's text) into one that the program reads: the key's virtual key
// code (ZelGuiKeyCodes.h), the modifier flags in the program's bit layout, and the text the
// server's keyboard layout types for it, dead keys composed through the listener's own
// dead-key state. The Linux caret and deletion chords are mapped here (ZelGuiKeyChords.h).
// Nothing above platform/ sees an X keycode, state bit or keysym.
//
// Modifiers: Ctrl is Command, Alt is Option, Super (the Windows key) is Control. Ctrl with a
// letter types the letter's control character (Ctrl+C 3, Ctrl+V 22); Super with a letter types
// the letter as Caps Lock would (the capital). The keypad always types digits.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ZelGuiKeyCodes.h"
#include "ZelGuiKeyboardLayout.h"

// Event-flag bits of the modifier keys.
constexpr uint32_t ZelGuiKeyFlag_capsLock = 1u << 16, ZelGuiKeyFlag_shift = 1u << 17, ZelGuiKeyFlag_control = 1u << 18,
                   ZelGuiKeyFlag_option = 1u << 19, ZelGuiKeyFlag_command = 1u << 20, ZelGuiKeyFlag_function = 1u << 23;

// One key press or release as X reports it.
struct ZelGuiXKeyEvent {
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

// One key press or release as the program reads it.
struct ZelGuiKeyEvent {
  bool isPress = false;
  // The key's virtual key code; ZelGuiKeyCodes_none for a key the program does not know.
  uint16_t keyCode = ZelGuiKeyCodes_none;
  // The modifier flags held when the key changed (before the change), after the chord table.
  uint32_t flags = 0;
  // What a press of a key that types from the layout (ZelGuiKeyCodes_typesFromLayout) types,
  // as UTF-8: empty while a dead key waits, and for releases. For a key the program does not know, or when the
  // server's layout no longer types the key as reported, the toolkit's text. Empty for every
  // other key: what those type is fixed and is the keyboard's business.
  std::string characters;
  bool isAutoRepeat = false;
  // The top-level widget the key is for (opaque), or null.
  void *nativeWindow = nullptr;
};

// A listener's dead-key state: the dead key (or compose sequence) waiting for the next key.
// Belongs to one listener, used on the main thread.
class ZelGuiDeadKeyState {
public:
  ZelGuiDeadKeyState();
  ~ZelGuiDeadKeyState();
  ZelGuiDeadKeyState(const ZelGuiDeadKeyState &) = delete;
  ZelGuiDeadKeyState &operator=(const ZelGuiDeadKeyState &) = delete;

  // Forgets a waiting dead key.
  void reset();

  // The compose state for the layout, made anew when the layout changed; null when the layout
  // has no compose table.
  ZelGuiKeyboardLayout::ComposeState *forLayout(const ZelGuiKeyboardLayout &layout);

private:
  std::unique_ptr<ZelGuiKeyboardLayout::ComposeState> m_compose;
  const ZelGuiKeyboardLayout *m_layout = nullptr;
};

// The modifier flags of an X core state: ShiftMask Shift, LockMask Caps Lock, ControlMask
// Command, Mod1 (Alt) Option, Mod4 (Super) Control.
uint32_t ZelGuiKeyDoor_makeFlags(uint32_t xState);

// Whether the layout types the event's key as the server reported it (its keysym at that
// state); true when the event carries no keysym or the key does not type from the layout.
bool ZelGuiKeyDoor_layoutAgrees(const ZelGuiXKeyEvent &event, const ZelGuiKeyboardLayout *layout);

// The program's key event for an X one, typed through the layout (null: the toolkit's text)
// and the listener's dead-key state.
ZelGuiKeyEvent ZelGuiKeyDoor_translate(const ZelGuiXKeyEvent &event, const ZelGuiKeyboardLayout *layout,
                                       ZelGuiDeadKeyState &deadKeys);

// What a key types through the layout with the modifier flags (Command reaches the layout as
// Ctrl, Option as Alt, Control as Caps Lock), without dead keys; nothing for keys that do not
// type from the layout.
std::optional<std::string> ZelGuiKeyDoor_typeKey(const ZelGuiKeyboardLayout &layout, uint16_t keyCode, uint32_t flags);
