#include "ZelGuiKeyCodes.h"

#include <linux/input-event-codes.h>

namespace {

struct KeyCodeRow {
  uint16_t keyCode;
  uint16_t evdevCode;
  bool typesFromLayout;
};

// In the order of the program's keys (ZelKey), then the right Command key. Keypad Clear sits
// where Num Lock is, Help where Insert is, Delete is Backspace and Forward Delete is Delete;
// the JIS underscore key is the one Linux calls Ro, and Eisu and Kana sit where Muhenkan and
// Henkan are.
constexpr KeyCodeRow rows[] = {
    {0x00, KEY_A, true},           // A
    {0x01, KEY_S, true},           // S
    {0x02, KEY_D, true},           // D
    {0x03, KEY_F, true},           // F
    {0x04, KEY_H, true},           // H
    {0x05, KEY_G, true},           // G
    {0x06, KEY_Z, true},           // Z
    {0x07, KEY_X, true},           // X
    {0x08, KEY_C, true},           // C
    {0x09, KEY_V, true},           // V
    {0x0B, KEY_B, true},           // B
    {0x0C, KEY_Q, true},           // Q
    {0x0D, KEY_W, true},           // W
    {0x0E, KEY_E, true},           // E
    {0x0F, KEY_R, true},           // R
    {0x10, KEY_Y, true},           // Y
    {0x11, KEY_T, true},           // T
    {0x12, KEY_1, true},           // 1
    {0x13, KEY_2, true},           // 2
    {0x14, KEY_3, true},           // 3
    {0x15, KEY_4, true},           // 4
    {0x16, KEY_6, true},           // 6
    {0x17, KEY_5, true},           // 5
    {0x18, KEY_EQUAL, true},       // Equal
    {0x19, KEY_9, true},           // 9
    {0x1A, KEY_7, true},           // 7
    {0x1B, KEY_MINUS, true},       // Minus
    {0x1C, KEY_8, true},           // 8
    {0x1D, KEY_0, true},           // 0
    {0x1E, KEY_RIGHTBRACE, true},  // RightBracket
    {0x1F, KEY_O, true},           // O
    {0x20, KEY_U, true},           // U
    {0x21, KEY_LEFTBRACE, true},   // LeftBracket
    {0x22, KEY_I, true},           // I
    {0x23, KEY_P, true},           // P
    {0x25, KEY_L, true},           // L
    {0x26, KEY_J, true},           // J
    {0x27, KEY_APOSTROPHE, true},  // Quote
    {0x28, KEY_K, true},           // K
    {0x29, KEY_SEMICOLON, true},   // Semicolon
    {0x2A, KEY_BACKSLASH, true},   // Backslash
    {0x2B, KEY_COMMA, true},       // Comma
    {0x2C, KEY_SLASH, true},       // Slash
    {0x2D, KEY_N, true},           // N
    {0x2E, KEY_M, true},           // M
    {0x2F, KEY_DOT, true},         // Period
    {0x32, KEY_GRAVE, true},       // Grave
    {0x41, KEY_KPDOT, true},       // KeypadDecimal
    {0x43, KEY_KPASTERISK, true},  // KeypadMultiply
    {0x45, KEY_KPPLUS, true},      // KeypadPlus
    {0x47, KEY_NUMLOCK, false},    // KeypadClear
    {0x4B, KEY_KPSLASH, true},     // KeypadDivide
    {0x4C, KEY_KPENTER, false},    // KeypadEnter
    {0x4E, KEY_KPMINUS, true},     // KeypadMinus
    {0x51, KEY_KPEQUAL, true},     // KeypadEquals
    {0x52, KEY_KP0, true},         // Keypad0
    {0x53, KEY_KP1, true},         // Keypad1
    {0x54, KEY_KP2, true},         // Keypad2
    {0x55, KEY_KP3, true},         // Keypad3
    {0x56, KEY_KP4, true},         // Keypad4
    {0x57, KEY_KP5, true},         // Keypad5
    {0x58, KEY_KP6, true},         // Keypad6
    {0x59, KEY_KP7, true},         // Keypad7
    {0x5B, KEY_KP8, true},         // Keypad8
    {0x5C, KEY_KP9, true},         // Keypad9
    {0x24, KEY_ENTER, false},      // Return
    {0x30, KEY_TAB, false},        // Tab
    {0x31, KEY_SPACE, false},      // Space
    {0x33, KEY_BACKSPACE, false},  // Delete
    {0x35, KEY_ESC, false},        // Escape
    {0x37, KEY_LEFTCTRL, false},   // Command
    {0x38, KEY_LEFTSHIFT, false},  // Shift
    {0x39, KEY_CAPSLOCK, false},   // CapsLock
    {0x3A, KEY_LEFTALT, false},    // Option
    {0x3B, KEY_LEFTMETA, false},   // Control
    {0x3C, KEY_RIGHTSHIFT, false}, // RightShift
    {0x3D, KEY_RIGHTALT, false},   // RightOption
    {0x3E, KEY_RIGHTMETA, false},  // RightControl
    {0x40, KEY_F17, false},        // F17
    {0x48, KEY_VOLUMEUP, false},   // VolumeUp
    {0x49, KEY_VOLUMEDOWN, false}, // VolumeDown
    {0x4A, KEY_MUTE, false},       // Mute
    {0x4F, KEY_F18, false},        // F18
    {0x50, KEY_F19, false},        // F19
    {0x5A, KEY_F20, false},        // F20
    {0x60, KEY_F5, false},         // F5
    {0x61, KEY_F6, false},         // F6
    {0x62, KEY_F7, false},         // F7
    {0x63, KEY_F3, false},         // F3
    {0x64, KEY_F8, false},         // F8
    {0x65, KEY_F9, false},         // F9
    {0x67, KEY_F11, false},        // F11
    {0x69, KEY_F13, false},        // F13
    {0x6A, KEY_F16, false},        // F16
    {0x6B, KEY_F14, false},        // F14
    {0x6D, KEY_F10, false},        // F10
    {0x6F, KEY_F12, false},        // F12
    {0x71, KEY_F15, false},        // F15
    {0x72, KEY_INSERT, false},     // Help
    {0x73, KEY_HOME, false},       // Home
    {0x74, KEY_PAGEUP, false},     // PageUp
    {0x75, KEY_DELETE, false},     // ForwardDelete
    {0x76, KEY_F4, false},         // F4
    {0x77, KEY_END, false},        // End
    {0x78, KEY_F2, false},         // F2
    {0x79, KEY_PAGEDOWN, false},   // PageDown
    {0x7A, KEY_F1, false},         // F1
    {0x7B, KEY_LEFT, false},       // LeftArrow
    {0x7C, KEY_RIGHT, false},      // RightArrow
    {0x7D, KEY_DOWN, false},       // DownArrow
    {0x7E, KEY_UP, false},         // UpArrow
    {0x5D, KEY_YEN, true},         // Yen
    {0x5E, KEY_RO, true},          // Underscore
    {0x5F, KEY_KPJPCOMMA, true},   // KeypadComma
    {0x66, KEY_MUHENKAN, true},    // Eisu
    {0x68, KEY_HENKAN, true},      // Kana
    {0x36, KEY_RIGHTCTRL, false},  // right Command (no key of its own)
};

const KeyCodeRow *rowOfKeyCode(uint16_t keyCode) {
  for (const KeyCodeRow &row : rows)
    if (row.keyCode == keyCode)
      return &row;
  return nullptr;
}

} // namespace

uint16_t ZelGuiKeyCodes_getKeyCodeForEvdevCode(uint32_t evdevCode) {
  if (evdevCode == 0)
    return ZelGuiKeyCodes_none;
  for (const KeyCodeRow &row : rows)
    if (row.evdevCode == evdevCode)
      return row.keyCode;
  return ZelGuiKeyCodes_none;
}

uint32_t ZelGuiKeyCodes_getEvdevCode(uint16_t keyCode) {
  const KeyCodeRow *row = rowOfKeyCode(keyCode);
  return row ? row->evdevCode : 0;
}

bool ZelGuiKeyCodes_typesFromLayout(uint16_t keyCode) {
  const KeyCodeRow *row = rowOfKeyCode(keyCode);
  return row && row->typesFromLayout;
}
