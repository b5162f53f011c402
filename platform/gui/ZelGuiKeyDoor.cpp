/*
 * Translates X key events in two separate strands. The key code and flags go through the chord
 * table, while the text comes from the key actually pressed, either through the layout and the
 * listener's dead-key state or from the toolkit. The layout is used only if it still gives the
 * keysym that the server reported. Typing a key without an event takes the reverse path, from
 * program flags back to an X state.
 */
#include "ZelGuiKeyDoor.h"

#include "ZelGuiKeyChords.h"

namespace {

// X core state bits.
constexpr uint32_t xShift = 1, xLock = 2, xControl = 4, xMod1 = 8, xMod2 = 16, xMod4 = 64;

// The X keycode of a virtual key code; 0 for none.
uint32_t xKeycodeOf(uint16_t keyCode) {
  const uint32_t evdev = ZelGuiKeyCodes_getEvdevCode(keyCode);
  // 0 stays 0, since adding 8 would turn "no key" into a keycode.
  return evdev ? evdev + 8 : 0;
}

uint16_t keyCodeOf(const ZelGuiXKeyEvent &event) {
  // Keycodes below 8 become 0, as the unsigned subtraction would wrap around.
  return ZelGuiKeyCodes_getKeyCodeForEvdevCode(event.keycode >= 8 ? event.keycode - 8 : 0);
}

} // namespace

ZelGuiDeadKeyState::ZelGuiDeadKeyState() = default;
ZelGuiDeadKeyState::~ZelGuiDeadKeyState() = default;

void ZelGuiDeadKeyState::reset() {
  m_compose.reset();
  // Clearing the layout as well makes forLayout build a fresh compose state at the next key.
  m_layout = nullptr;
}

ZelGuiKeyboardLayout::ComposeState *ZelGuiDeadKeyState::forLayout(const ZelGuiKeyboardLayout &layout) {
  if (m_layout != &layout) {
    m_compose = layout.makeComposeState();
    // Remembered even when the compose state is null, so a layout without a compose table is not
    // asked again at each key.
    m_layout = &layout;
  }
  return m_compose.get();
}

uint32_t ZelGuiKeyDoor_makeFlags(uint32_t xState) {
  uint32_t flags = 0;
  if (xState & xLock)
    flags |= ZelGuiKeyFlag_capsLock;
  if (xState & xShift)
    flags |= ZelGuiKeyFlag_shift;
  if (xState & xMod4)
    flags |= ZelGuiKeyFlag_control;
  if (xState & xMod1)
    flags |= ZelGuiKeyFlag_option;
  if (xState & xControl)
    flags |= ZelGuiKeyFlag_command;
  return flags;
}

bool ZelGuiKeyDoor_layoutAgrees(const ZelGuiXKeyEvent &event, const ZelGuiKeyboardLayout *layout) {
  if (!event.keysym || !ZelGuiKeyCodes_typesFromLayout(keyCodeOf(event)))
    return true;
  // Compares at the event's unaltered state, the one the keysym belongs to; translate changes the
  // state only afterwards. A missing layout counts as disagreement.
  return layout && layout->keysym(event.keycode, event.xState) == event.keysym;
}

ZelGuiKeyEvent ZelGuiKeyDoor_translate(const ZelGuiXKeyEvent &event, const ZelGuiKeyboardLayout *layout,
                                       ZelGuiDeadKeyState &deadKeys) {
  ZelGuiKeyEvent key;
  key.isPress = event.isPress;
  key.isAutoRepeat = event.isAutoRepeat;
  key.nativeWindow = event.nativeWindow;
  const ZelGuiKeyChord chord = ZelGuiKeyChords_map({keyCodeOf(event), ZelGuiKeyDoor_makeFlags(event.xState)});
  key.keyCode = chord.keyCode;
  key.flags = chord.flags;
  const uint16_t pressed = keyCodeOf(event);
  // Returning here also keeps releases away from the dead-key state, so letting go of a dead key
  // does not disturb its sequence.
  if (!event.isPress)
    return key; // only a press types
  if (pressed == ZelGuiKeyCodes_none || (ZelGuiKeyCodes_typesFromLayout(pressed) && !layout)) {
    key.characters = event.text;
  } else if (ZelGuiKeyCodes_typesFromLayout(pressed)) {
    if (!ZelGuiKeyDoor_layoutAgrees(event, layout)) {
      key.characters = event.text;
    } else {
      // Super is the Control key, which reaches the layout as Caps Lock; the keypad always
      // types digits.
      uint32_t state = event.xState | xMod2;
      // Super+A arrives as 64, becomes 80 with Num Lock, then 16 | 2 = 18, which types a capital A
      // on a US layout.
      if (state & xMod4)
        state = (state & ~xMod4) | xLock;
      key.characters = layout->type(event.keycode, state, deadKeys.forLayout(*layout)).text;
    }
  }
  return key;
}

std::optional<std::string> ZelGuiKeyDoor_typeKey(const ZelGuiKeyboardLayout &layout, uint16_t keyCode, uint32_t flags) {
  if (!ZelGuiKeyCodes_typesFromLayout(keyCode))
    return std::nullopt;
  // Num Lock is set from the start so that the keypad gives digits. The group bits stay zero,
  // which selects the keymap's first group. Command+C gives state 16 | 4 = 20 and keycode 46 + 8 =
  // 54, typing character 3 on a US layout.
  uint32_t state = xMod2;
  if (flags & ZelGuiKeyFlag_shift)
    state |= xShift;
  if (flags & (ZelGuiKeyFlag_capsLock | ZelGuiKeyFlag_control))
    state |= xLock;
  if (flags & ZelGuiKeyFlag_option)
    state |= xMod1;
  if (flags & ZelGuiKeyFlag_command)
    state |= xControl;
  return layout.type(xKeycodeOf(keyCode), state, nullptr).text;
}
