#include "ZelKey.h"

#include <linux/input-event-codes.h>

#include <atomic>
#include <cstring>
#include <string>

#include "ZelList_ZelKey.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelKey, R"({ "title" : "Key", "description" : "A key on the keyboard.", )"
                           R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelList_ZelKey" ] })");

namespace {

constexpr uint16_t noKeyCode = 0xffff;

// One row per key, in value order: the JSON name, the virtual key code, the Linux
// input-event code of the same physical key (0: none), and the character the key types:
// for the layout-dependent keys (1 to 65, 113 to 117) the unshifted character of the US
// layout, which the stand-in translator answers; for the others the fixed character that the
// key types on every layout (0: none).
struct KeyRow {
  ZelKey key;
  const char *name;
  uint16_t macCode;
  uint16_t evdevCode;
  uint32_t character;
};

constexpr KeyRow keys[] = {
    {ZelKey_Any, "any", noKeyCode, 0, 0},
    {ZelKey_A, "A", 0x00, KEY_A, 'a'},
    {ZelKey_S, "S", 0x01, KEY_S, 's'},
    {ZelKey_D, "D", 0x02, KEY_D, 'd'},
    {ZelKey_F, "F", 0x03, KEY_F, 'f'},
    {ZelKey_H, "H", 0x04, KEY_H, 'h'},
    {ZelKey_G, "G", 0x05, KEY_G, 'g'},
    {ZelKey_Z, "Z", 0x06, KEY_Z, 'z'},
    {ZelKey_X, "X", 0x07, KEY_X, 'x'},
    {ZelKey_C, "C", 0x08, KEY_C, 'c'},
    {ZelKey_V, "V", 0x09, KEY_V, 'v'},
    {ZelKey_B, "B", 0x0B, KEY_B, 'b'},
    {ZelKey_Q, "Q", 0x0C, KEY_Q, 'q'},
    {ZelKey_W, "W", 0x0D, KEY_W, 'w'},
    {ZelKey_E, "E", 0x0E, KEY_E, 'e'},
    {ZelKey_R, "R", 0x0F, KEY_R, 'r'},
    {ZelKey_Y, "Y", 0x10, KEY_Y, 'y'},
    {ZelKey_T, "T", 0x11, KEY_T, 't'},
    {ZelKey_1, "1", 0x12, KEY_1, '1'},
    {ZelKey_2, "2", 0x13, KEY_2, '2'},
    {ZelKey_3, "3", 0x14, KEY_3, '3'},
    {ZelKey_4, "4", 0x15, KEY_4, '4'},
    {ZelKey_6, "6", 0x16, KEY_6, '6'},
    {ZelKey_5, "5", 0x17, KEY_5, '5'},
    {ZelKey_Equal, "Equal", 0x18, KEY_EQUAL, '='},
    {ZelKey_9, "9", 0x19, KEY_9, '9'},
    {ZelKey_7, "7", 0x1A, KEY_7, '7'},
    {ZelKey_Minus, "Minus", 0x1B, KEY_MINUS, '-'},
    {ZelKey_8, "8", 0x1C, KEY_8, '8'},
    {ZelKey_0, "0", 0x1D, KEY_0, '0'},
    {ZelKey_RightBracket, "RightBracket", 0x1E, KEY_RIGHTBRACE, ']'},
    {ZelKey_O, "O", 0x1F, KEY_O, 'o'},
    {ZelKey_U, "U", 0x20, KEY_U, 'u'},
    {ZelKey_LeftBracket, "LeftBracket", 0x21, KEY_LEFTBRACE, '['},
    {ZelKey_I, "I", 0x22, KEY_I, 'i'},
    {ZelKey_P, "P", 0x23, KEY_P, 'p'},
    {ZelKey_L, "L", 0x25, KEY_L, 'l'},
    {ZelKey_J, "J", 0x26, KEY_J, 'j'},
    {ZelKey_Quote, "Quote", 0x27, KEY_APOSTROPHE, '\''},
    {ZelKey_K, "K", 0x28, KEY_K, 'k'},
    {ZelKey_Semicolon, "Semicolon", 0x29, KEY_SEMICOLON, ';'},
    {ZelKey_Backslash, "Backslash", 0x2A, KEY_BACKSLASH, '\\'},
    {ZelKey_Comma, "Comma", 0x2B, KEY_COMMA, ','},
    {ZelKey_Slash, "Slash", 0x2C, KEY_SLASH, '/'},
    {ZelKey_N, "N", 0x2D, KEY_N, 'n'},
    {ZelKey_M, "M", 0x2E, KEY_M, 'm'},
    {ZelKey_Period, "Period", 0x2F, KEY_DOT, '.'},
    {ZelKey_Grave, "Grave", 0x32, KEY_GRAVE, '`'},
    {ZelKey_KeypadDecimal, "KeypadDecimal", 0x41, KEY_KPDOT, '.'},
    {ZelKey_KeypadMultiply, "KeypadMultiply", 0x43, KEY_KPASTERISK, '*'},
    {ZelKey_KeypadPlus, "KeypadPlus", 0x45, KEY_KPPLUS, '+'},
    // Clear sits where Num Lock is.
    {ZelKey_KeypadClear, "KeypadClear", 0x47, KEY_NUMLOCK, 0x1B},
    {ZelKey_KeypadDivide, "KeypadDivide", 0x4B, KEY_KPSLASH, '/'},
    {ZelKey_KeypadEnter, "KeypadEnter", 0x4C, KEY_KPENTER, 0x03},
    {ZelKey_KeypadMinus, "KeypadMinus", 0x4E, KEY_KPMINUS, '-'},
    {ZelKey_KeypadEquals, "KeypadEquals", 0x51, KEY_KPEQUAL, '='},
    {ZelKey_Keypad0, "Keypad0", 0x52, KEY_KP0, '0'},
    {ZelKey_Keypad1, "Keypad1", 0x53, KEY_KP1, '1'},
    {ZelKey_Keypad2, "Keypad2", 0x54, KEY_KP2, '2'},
    {ZelKey_Keypad3, "Keypad3", 0x55, KEY_KP3, '3'},
    {ZelKey_Keypad4, "Keypad4", 0x56, KEY_KP4, '4'},
    {ZelKey_Keypad5, "Keypad5", 0x57, KEY_KP5, '5'},
    {ZelKey_Keypad6, "Keypad6", 0x58, KEY_KP6, '6'},
    {ZelKey_Keypad7, "Keypad7", 0x59, KEY_KP7, '7'},
    {ZelKey_Keypad8, "Keypad8", 0x5B, KEY_KP8, '8'},
    {ZelKey_Keypad9, "Keypad9", 0x5C, KEY_KP9, '9'},
    {ZelKey_Return, "Return", 0x24, KEY_ENTER, 0x0D},
    {ZelKey_Tab, "Tab", 0x30, KEY_TAB, 0x09},
    {ZelKey_Space, "Space", 0x31, KEY_SPACE, ' '},
    // Delete is Backspace; Forward Delete is Delete.
    {ZelKey_Delete, "Delete", 0x33, KEY_BACKSPACE, 0x08},
    {ZelKey_Escape, "Escape", 0x35, KEY_ESC, 0x1B},
    {ZelKey_Command, "Command", 0x37, KEY_LEFTCTRL, 0},
    {ZelKey_Shift, "Shift", 0x38, KEY_LEFTSHIFT, 0},
    {ZelKey_CapsLock, "CapsLock", 0x39, KEY_CAPSLOCK, 0},
    {ZelKey_Option, "Option", 0x3A, KEY_LEFTALT, 0},
    {ZelKey_Control, "Control", 0x3B, KEY_LEFTMETA, 0},
    {ZelKey_RightShift, "RightShift", 0x3C, KEY_RIGHTSHIFT, 0},
    {ZelKey_RightOption, "RightOption", 0x3D, KEY_RIGHTALT, 0},
    {ZelKey_RightControl, "RightControl", 0x3E, KEY_RIGHTMETA, 0},
    // No Linux key code: the key never reaches applications.
    {ZelKey_Function, "Function", 0x3F, 0, 0},
    {ZelKey_F17, "F17", 0x40, KEY_F17, 0x10},
    {ZelKey_VolumeUp, "VolumeUp", 0x48, KEY_VOLUMEUP, 0},
    {ZelKey_VolumeDown, "VolumeDown", 0x49, KEY_VOLUMEDOWN, 0},
    {ZelKey_Mute, "Mute", 0x4A, KEY_MUTE, 0},
    {ZelKey_F18, "F18", 0x4F, KEY_F18, 0x10},
    {ZelKey_F19, "F19", 0x50, KEY_F19, 0x10},
    {ZelKey_F20, "F20", 0x5A, KEY_F20, 0x10},
    {ZelKey_F5, "F5", 0x60, KEY_F5, 0x10},
    {ZelKey_F6, "F6", 0x61, KEY_F6, 0x10},
    {ZelKey_F7, "F7", 0x62, KEY_F7, 0x10},
    {ZelKey_F3, "F3", 0x63, KEY_F3, 0x10},
    {ZelKey_F8, "F8", 0x64, KEY_F8, 0x10},
    {ZelKey_F9, "F9", 0x65, KEY_F9, 0x10},
    {ZelKey_F11, "F11", 0x67, KEY_F11, 0x10},
    {ZelKey_F13, "F13", 0x69, KEY_F13, 0x10},
    {ZelKey_F16, "F16", 0x6A, KEY_F16, 0x10},
    {ZelKey_F14, "F14", 0x6B, KEY_F14, 0x10},
    {ZelKey_F10, "F10", 0x6D, KEY_F10, 0x10},
    {ZelKey_F12, "F12", 0x6F, KEY_F12, 0x10},
    {ZelKey_F15, "F15", 0x71, KEY_F15, 0x10},
    // Help sits where Insert is.
    {ZelKey_Help, "Help", 0x72, KEY_INSERT, 0x05},
    {ZelKey_Home, "Home", 0x73, KEY_HOME, 0x01},
    {ZelKey_PageUp, "PageUp", 0x74, KEY_PAGEUP, 0x0B},
    {ZelKey_ForwardDelete, "ForwardDelete", 0x75, KEY_DELETE, 0x7F},
    {ZelKey_F4, "F4", 0x76, KEY_F4, 0x10},
    {ZelKey_End, "End", 0x77, KEY_END, 0x04},
    {ZelKey_F2, "F2", 0x78, KEY_F2, 0x10},
    {ZelKey_PageDown, "PageDown", 0x79, KEY_PAGEDOWN, 0x0C},
    {ZelKey_F1, "F1", 0x7A, KEY_F1, 0x10},
    {ZelKey_LeftArrow, "LeftArrow", 0x7B, KEY_LEFT, 0x1C},
    {ZelKey_RightArrow, "RightArrow", 0x7C, KEY_RIGHT, 0x1D},
    {ZelKey_DownArrow, "DownArrow", 0x7D, KEY_DOWN, 0x1F},
    {ZelKey_UpArrow, "UpArrow", 0x7E, KEY_UP, 0x1E},
    {ZelKey_Yen, "Yen", 0x5D, KEY_YEN, 0xA5},
    // The JIS underscore key is the one Linux calls Ro.
    {ZelKey_Underscore, "Underscore", 0x5E, KEY_RO, '_'},
    {ZelKey_KeypadComma, "KeypadComma", 0x5F, KEY_KPJPCOMMA, ','},
    // Eisu and Kana sit left and right of the space bar, where Muhenkan and Henkan are.
    {ZelKey_Eisu, "Eisu", 0x66, KEY_MUHENKAN, 0},
    {ZelKey_Kana, "Kana", 0x68, KEY_HENKAN, 0},
};
constexpr std::size_t keyCount = sizeof keys / sizeof keys[0];
static_assert(keyCount == 118);

constexpr bool isDense() {
  for (std::size_t i = 0; i < keyCount; ++i)
    if (static_cast<std::size_t>(keys[i].key) != i)
      return false;
  return true;
}
static_assert(isDense());

// Right Ctrl is the right Command key: a code with no key of its own.
constexpr uint16_t rightCommandCode = 0x36;

const KeyRow *rowOf(ZelKey key) {
  auto index = static_cast<std::uint32_t>(key);
  return index < keyCount ? &keys[index] : nullptr;
}

bool followsLayout(ZelKey key) {
  return (key >= ZelKey_A && key <= ZelKey_Keypad9) || (key >= ZelKey_Yen && key <= ZelKey_Kana);
}

bool isKeypad(ZelKey key) {
  return (key >= ZelKey_KeypadDecimal && key <= ZelKey_Keypad9) || key == ZelKey_KeypadComma;
}

std::string utf8Of(uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The stand-in translator: the table's characters, without modifiers or dead keys.
char *translateWithTable(uint16_t keyCode, uint32_t, uint32_t *) {
  ZelKey key = ZelKey_makeFromMacVirtualKeyCode(keyCode);
  if (key == ZelKey_Any || keys[key].character == 0)
    return nullptr;
  return ZelTypeFamily_copy(utf8Of(keys[key].character).c_str());
}

std::atomic<ZelKeyTranslator> installedTranslator{nullptr};

} // namespace

extern "C" ZelKey ZelKey_makeFromJson(json_object *js) {
  if (!js || json_object_get_type(js) != json_type_string)
    return ZelKey_Any;
  const char *name = json_object_get_string(js);
  for (const KeyRow &row : keys)
    if (std::strcmp(row.name, name) == 0)
      return row.key;
  return ZelKey_Any;
}

extern "C" json_object *ZelKey_getJson(const ZelKey value) {
  const KeyRow *row = rowOf(value);
  return json_object_new_string(row ? row->name : "");
}

extern "C" ZelKey ZelKey_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelKey_makeFromJson);
}

extern "C" char *ZelKey_getString(const ZelKey value) {
  return ZelTypeFamily_getString(ZelKey_getJson, value);
}

extern "C" char *ZelKey_getSummary(const ZelKey value) {
  const KeyRow *row = rowOf(value);
  if (!row)
    return ZelTypeFamily_copy("");
  if (followsLayout(value)) {
    std::unique_ptr<char, decltype(&free)> characters(
        ZelKey_getCharactersForMacVirtualKeyCode(row->macCode, 0, nullptr), &free);
    const char *text = characters.get();
    bool printable = text && text[0] && !(text[1] == 0 && static_cast<unsigned char>(text[0]) < '!');
    if (printable)
      return ZelTypeFamily_copy(((isKeypad(value) ? "Keypad " : "") + std::string(text)).c_str());
  }
  switch (value) {
  case ZelKey_KeypadClear:
    return ZelTypeFamily_copy("Keypad Clear");
  case ZelKey_KeypadEnter:
    return ZelTypeFamily_copy("Keypad Enter");
  case ZelKey_KeypadComma:
    return ZelTypeFamily_copy("Keypad ,");
  default:
    return ZelTypeFamily_copy(row->name);
  }
}

extern "C" void ZelKey_retain(const ZelKey) {}
extern "C" void ZelKey_release(const ZelKey) {}

extern "C" ZelList_ZelKey ZelKey_getAllowedValues(void) {
  ZelList_ZelKey list = ZelListCreate_ZelKey();
  for (const KeyRow &row : keys)
    ZelListAppendValue_ZelKey(list, row.key);
  return list;
}

extern "C" ZelKey ZelKey_makeFromMacVirtualKeyCode(uint16_t keyCode) {
  for (const KeyRow &row : keys)
    if (row.key != ZelKey_Any && row.macCode == keyCode)
      return row.key;
  return ZelKey_Any;
}

extern "C" bool ZelKey_doesMacVirtualKeyCodeMatch(uint16_t keyCode, const ZelKey key) {
  return key == ZelKey_Any || ZelKey_makeFromMacVirtualKeyCode(keyCode) == key;
}

extern "C" uint16_t ZelKey_getMacVirtualKeyCode(const ZelKey key) {
  const KeyRow *row = rowOf(key);
  return row ? row->macCode : noKeyCode;
}

extern "C" uint16_t ZelKey_getMacVirtualKeyCodeForEvdevCode(uint32_t evdevCode) {
  if (evdevCode == 0)
    return noKeyCode;
  if (evdevCode == KEY_RIGHTCTRL)
    return rightCommandCode;
  for (const KeyRow &row : keys)
    if (row.evdevCode == evdevCode)
      return row.macCode;
  return noKeyCode;
}

extern "C" uint32_t ZelKey_getEvdevCode(const ZelKey key) {
  const KeyRow *row = rowOf(key);
  return row ? row->evdevCode : 0;
}

extern "C" bool ZelKey_followsLayout(const ZelKey key) {
  return followsLayout(key);
}

extern "C" uint32_t ZelKey_getFixedCharacter(const ZelKey key) {
  const KeyRow *row = rowOf(key);
  bool fixed = !followsLayout(key) || key == ZelKey_KeypadClear || key == ZelKey_KeypadEnter;
  return row && fixed ? row->character : 0;
}

extern "C" void ZelKey_setTranslator(ZelKeyTranslator translator) {
  installedTranslator.store(translator);
}

extern "C" char *ZelKey_getCharactersForMacVirtualKeyCode(uint16_t keyCode, uint32_t modifierFlags,
                                                          uint32_t *deadKeyState) {
  ZelKeyTranslator translator = installedTranslator.load();
  return (translator ? translator : translateWithTable)(keyCode, modifierFlags, deadKeyState);
}
