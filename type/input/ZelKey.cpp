/*
 * Ties each key to a JSON name, a virtual key code and a character through one table indexed by
 * the key's value. Conversions from a key index the table, while those from a name or a key code
 * search it. Display names of layout-dependent keys ask the installed translator for the
 * characters typed, or the table when none is installed. That translator is the only state that
 * changes at run time, and it is held in an atomic pointer.
 */
#include "ZelKey.h"

#include <atomic>
#include <cstring>
#include <string>

#include "ZelList_ZelKey.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelKey, R"({ "title" : "Key", "description" : "A key on the keyboard.", )"
                           R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelList_ZelKey" ] })");

namespace {

// Marks the absence of a key code: the row of ZelKey_Any holds it, and keys outside the table
// report it.
constexpr uint16_t noKeyCode = 0xffff;

// One row per key, in value order: the JSON name, the virtual key code, and the character the
// key types:
// for the layout-dependent keys (1 to 65, 113 to 117) the unshifted character of the US
// layout, which the stand-in translator answers; for the others the fixed character that the
// key types on every layout (0: none).
struct KeyRow {
  ZelKey key;
  const char *name;
  uint16_t macCode;
  uint32_t character;
};

// Row order matters twice: lookups need row i to hold key i, and the range tests in followsLayout
// and isKeypad depend on which keys are neighbours in value order.
constexpr KeyRow keys[] = {
    {ZelKey_Any, "any", noKeyCode, 0},
    {ZelKey_A, "A", 0x00, 'a'},
    {ZelKey_S, "S", 0x01, 's'},
    {ZelKey_D, "D", 0x02, 'd'},
    {ZelKey_F, "F", 0x03, 'f'},
    {ZelKey_H, "H", 0x04, 'h'},
    {ZelKey_G, "G", 0x05, 'g'},
    {ZelKey_Z, "Z", 0x06, 'z'},
    {ZelKey_X, "X", 0x07, 'x'},
    {ZelKey_C, "C", 0x08, 'c'},
    {ZelKey_V, "V", 0x09, 'v'},
    {ZelKey_B, "B", 0x0B, 'b'},
    {ZelKey_Q, "Q", 0x0C, 'q'},
    {ZelKey_W, "W", 0x0D, 'w'},
    {ZelKey_E, "E", 0x0E, 'e'},
    {ZelKey_R, "R", 0x0F, 'r'},
    {ZelKey_Y, "Y", 0x10, 'y'},
    {ZelKey_T, "T", 0x11, 't'},
    {ZelKey_1, "1", 0x12, '1'},
    {ZelKey_2, "2", 0x13, '2'},
    {ZelKey_3, "3", 0x14, '3'},
    {ZelKey_4, "4", 0x15, '4'},
    {ZelKey_6, "6", 0x16, '6'},
    {ZelKey_5, "5", 0x17, '5'},
    {ZelKey_Equal, "Equal", 0x18, '='},
    {ZelKey_9, "9", 0x19, '9'},
    {ZelKey_7, "7", 0x1A, '7'},
    {ZelKey_Minus, "Minus", 0x1B, '-'},
    {ZelKey_8, "8", 0x1C, '8'},
    {ZelKey_0, "0", 0x1D, '0'},
    {ZelKey_RightBracket, "RightBracket", 0x1E, ']'},
    {ZelKey_O, "O", 0x1F, 'o'},
    {ZelKey_U, "U", 0x20, 'u'},
    {ZelKey_LeftBracket, "LeftBracket", 0x21, '['},
    {ZelKey_I, "I", 0x22, 'i'},
    {ZelKey_P, "P", 0x23, 'p'},
    {ZelKey_L, "L", 0x25, 'l'},
    {ZelKey_J, "J", 0x26, 'j'},
    {ZelKey_Quote, "Quote", 0x27, '\''},
    {ZelKey_K, "K", 0x28, 'k'},
    {ZelKey_Semicolon, "Semicolon", 0x29, ';'},
    {ZelKey_Backslash, "Backslash", 0x2A, '\\'},
    {ZelKey_Comma, "Comma", 0x2B, ','},
    {ZelKey_Slash, "Slash", 0x2C, '/'},
    {ZelKey_N, "N", 0x2D, 'n'},
    {ZelKey_M, "M", 0x2E, 'm'},
    {ZelKey_Period, "Period", 0x2F, '.'},
    {ZelKey_Grave, "Grave", 0x32, '`'},
    {ZelKey_KeypadDecimal, "KeypadDecimal", 0x41, '.'},
    {ZelKey_KeypadMultiply, "KeypadMultiply", 0x43, '*'},
    {ZelKey_KeypadPlus, "KeypadPlus", 0x45, '+'},
    {ZelKey_KeypadClear, "KeypadClear", 0x47, 0x1B},
    {ZelKey_KeypadDivide, "KeypadDivide", 0x4B, '/'},
    {ZelKey_KeypadEnter, "KeypadEnter", 0x4C, 0x03},
    {ZelKey_KeypadMinus, "KeypadMinus", 0x4E, '-'},
    {ZelKey_KeypadEquals, "KeypadEquals", 0x51, '='},
    {ZelKey_Keypad0, "Keypad0", 0x52, '0'},
    {ZelKey_Keypad1, "Keypad1", 0x53, '1'},
    {ZelKey_Keypad2, "Keypad2", 0x54, '2'},
    {ZelKey_Keypad3, "Keypad3", 0x55, '3'},
    {ZelKey_Keypad4, "Keypad4", 0x56, '4'},
    {ZelKey_Keypad5, "Keypad5", 0x57, '5'},
    {ZelKey_Keypad6, "Keypad6", 0x58, '6'},
    {ZelKey_Keypad7, "Keypad7", 0x59, '7'},
    {ZelKey_Keypad8, "Keypad8", 0x5B, '8'},
    {ZelKey_Keypad9, "Keypad9", 0x5C, '9'},
    {ZelKey_Return, "Return", 0x24, 0x0D},
    {ZelKey_Tab, "Tab", 0x30, 0x09},
    {ZelKey_Space, "Space", 0x31, ' '},
    {ZelKey_Delete, "Delete", 0x33, 0x08},
    {ZelKey_Escape, "Escape", 0x35, 0x1B},
    {ZelKey_Command, "Command", 0x37, 0},
    {ZelKey_Shift, "Shift", 0x38, 0},
    {ZelKey_CapsLock, "CapsLock", 0x39, 0},
    {ZelKey_Option, "Option", 0x3A, 0},
    {ZelKey_Control, "Control", 0x3B, 0},
    {ZelKey_RightShift, "RightShift", 0x3C, 0},
    {ZelKey_RightOption, "RightOption", 0x3D, 0},
    {ZelKey_RightControl, "RightControl", 0x3E, 0},
    {ZelKey_Function, "Function", 0x3F, 0},
    {ZelKey_F17, "F17", 0x40, 0x10},
    {ZelKey_VolumeUp, "VolumeUp", 0x48, 0},
    {ZelKey_VolumeDown, "VolumeDown", 0x49, 0},
    {ZelKey_Mute, "Mute", 0x4A, 0},
    {ZelKey_F18, "F18", 0x4F, 0x10},
    {ZelKey_F19, "F19", 0x50, 0x10},
    {ZelKey_F20, "F20", 0x5A, 0x10},
    {ZelKey_F5, "F5", 0x60, 0x10},
    {ZelKey_F6, "F6", 0x61, 0x10},
    {ZelKey_F7, "F7", 0x62, 0x10},
    {ZelKey_F3, "F3", 0x63, 0x10},
    {ZelKey_F8, "F8", 0x64, 0x10},
    {ZelKey_F9, "F9", 0x65, 0x10},
    {ZelKey_F11, "F11", 0x67, 0x10},
    {ZelKey_F13, "F13", 0x69, 0x10},
    {ZelKey_F16, "F16", 0x6A, 0x10},
    {ZelKey_F14, "F14", 0x6B, 0x10},
    {ZelKey_F10, "F10", 0x6D, 0x10},
    {ZelKey_F12, "F12", 0x6F, 0x10},
    {ZelKey_F15, "F15", 0x71, 0x10},
    {ZelKey_Help, "Help", 0x72, 0x05},
    {ZelKey_Home, "Home", 0x73, 0x01},
    {ZelKey_PageUp, "PageUp", 0x74, 0x0B},
    {ZelKey_ForwardDelete, "ForwardDelete", 0x75, 0x7F},
    {ZelKey_F4, "F4", 0x76, 0x10},
    {ZelKey_End, "End", 0x77, 0x04},
    {ZelKey_F2, "F2", 0x78, 0x10},
    {ZelKey_PageDown, "PageDown", 0x79, 0x0C},
    {ZelKey_F1, "F1", 0x7A, 0x10},
    {ZelKey_LeftArrow, "LeftArrow", 0x7B, 0x1C},
    {ZelKey_RightArrow, "RightArrow", 0x7C, 0x1D},
    {ZelKey_DownArrow, "DownArrow", 0x7D, 0x1F},
    {ZelKey_UpArrow, "UpArrow", 0x7E, 0x1E},
    {ZelKey_Yen, "Yen", 0x5D, 0xA5},
    {ZelKey_Underscore, "Underscore", 0x5E, '_'},
    {ZelKey_KeypadComma, "KeypadComma", 0x5F, ','},
    {ZelKey_Eisu, "Eisu", 0x66, 0},
    {ZelKey_Kana, "Kana", 0x68, 0},
};
constexpr std::size_t keyCount = sizeof keys / sizeof keys[0];
// Needed beside isDense, which checks only the rows that exist and would accept a table that ends
// too early.
static_assert(keyCount == 118);

// Evaluated at compile time, so a misplaced row stops the build instead of making rowOf return
// another key's data.
constexpr bool isDense() {
  for (std::size_t i = 0; i < keyCount; ++i)
    if (static_cast<std::size_t>(keys[i].key) != i)
      return false;
  return true;
}
static_assert(isDense());

const KeyRow *rowOf(ZelKey key) {
  // The unsigned cast makes a negative value large, so the single comparison below rejects it
  // along with values from 118 up.
  auto index = static_cast<std::uint32_t>(key);
  return index < keyCount ? &keys[index] : nullptr;
}

bool followsLayout(ZelKey key) {
  // The first range includes KeypadClear and KeypadEnter, although they type control characters;
  // callers that need printable or fixed characters treat those two separately.
  return (key >= ZelKey_A && key <= ZelKey_Keypad9) || (key >= ZelKey_Yen && key <= ZelKey_Kana);
}

bool isKeypad(ZelKey key) {
  // KeypadComma has value 115, away from the run of keypad keys at 48 to 65, so it is tested by
  // itself.
  return (key >= ZelKey_KeypadDecimal && key <= ZelKey_Keypad9) || key == ZelKey_KeypadComma;
}

std::string utf8Of(uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // For the yen sign, 0xA5: the upper bits give 0xC0 | 2 = 0xC2 and the lower six give 0x80 |
    // 0x25 = 0xA5, so the bytes are C2 A5.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Three bytes hold code points up to 0xFFFF, which is the limit of this function; the table's
    // largest character is 0xA5.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The stand-in translator: the table's characters, without modifiers or dead keys.
char *translateWithTable(uint16_t keyCode, uint32_t, uint32_t *) {
  ZelKey key = ZelKey_makeFromMacVirtualKeyCode(keyCode);
  // The lookup returns either ZelKey_Any or a key taken from a row, so indexing needs no range
  // check. Unknown codes and keys that type nothing, such as Shift, both give null.
  if (key == ZelKey_Any || keys[key].character == 0)
    return nullptr;
  return ZelTypeFamily_copy(utf8Of(keys[key].character).c_str());
}

// Null means that no translator is installed and the table answers. Being atomic, it can be
// replaced while other threads translate.
std::atomic<ZelKeyTranslator> installedTranslator{nullptr};

} // namespace

extern "C" ZelKey ZelKey_makeFromJson(json_object *js) {
  // Without the type check, json-c would give the number 1 as the text "1", and it would read as
  // the key ZelKey_1.
  if (!js || json_object_get_type(js) != json_type_string)
    return ZelKey_Any;
  const char *name = json_object_get_string(js);
  // Names are matched with case: "A" gives ZelKey_A, while "a" matches no row and gives
  // ZelKey_Any.
  for (const KeyRow &row : keys)
    if (std::strcmp(row.name, name) == 0)
      return row.key;
  return ZelKey_Any;
}

extern "C" json_object *ZelKey_getJson(const ZelKey value) {
  const KeyRow *row = rowOf(value);
  // A value outside the table writes "", which reads back as ZelKey_Any.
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
  // These names are asked for on each call rather than stored, so they follow whichever translator
  // is installed at that moment.
  if (followsLayout(value)) {
    // The translated text is owned here and released with free on every path; a null result is
    // simply not freed.
    std::unique_ptr<char, decltype(&free)> characters(
        ZelKey_getCharactersForMacVirtualKeyCode(row->macCode, 0, nullptr), &free);
    const char *text = characters.get();
    // Rejects null, empty text and a single space or control character, which would leave the name
    // blank: KeypadClear's 0x1B falls through to the switch. The unsigned cast keeps a lone byte
    // of 0x80 or more from comparing as negative and being rejected.
    bool printable = text && text[0] && !(text[1] == 0 && static_cast<unsigned char>(text[0]) < '!');
    // The prefix tells keypad keys from their twins: KeypadPlus typing "+" becomes "Keypad +", and
    // Keypad1 does not share the name "1".
    if (printable)
      return ZelTypeFamily_copy(((isKeypad(value) ? "Keypad " : "") + std::string(text)).c_str());
  }
  // Reached by keys that don't follow the layout and by layout keys without printable text. With
  // the table's characters, Eisu types nothing and so shows its row name.
  switch (value) {
  case ZelKey_KeypadClear:
    return ZelTypeFamily_copy("Keypad Clear");
  case ZelKey_KeypadEnter:
    return ZelTypeFamily_copy("Keypad Enter");
  // Used only when the translator has no printable text for this key; the table's ',' already
  // gives the same name above.
  case ZelKey_KeypadComma:
    return ZelTypeFamily_copy("Keypad ,");
  default:
    return ZelTypeFamily_copy(row->name);
  }
}

extern "C" void ZelKey_retain(const ZelKey) {}
extern "C" void ZelKey_release(const ZelKey) {}

extern "C" ZelList_ZelKey ZelKey_getAllowedValues(void) {
  // The list starts with ZelKey_Any, since its row is included, and keeps the table's value order.
  ZelList_ZelKey list = ZelListCreate_ZelKey();
  for (const KeyRow &row : keys)
    ZelListAppendValue_ZelKey(list, row.key);
  return list;
}

extern "C" ZelKey ZelKey_makeFromMacVirtualKeyCode(uint16_t keyCode) {
  // A code that no row holds, such as 0x0A, ends in ZelKey_Any. The row of ZelKey_Any is skipped
  // because its code is only a marker.
  for (const KeyRow &row : keys)
    if (row.key != ZelKey_Any && row.macCode == keyCode)
      return row.key;
  return ZelKey_Any;
}

extern "C" bool ZelKey_doesMacVirtualKeyCodeMatch(uint16_t keyCode, const ZelKey key) {
  // ZelKey_Any matches every code, even one without a row. For any other key, an unknown code
  // resolves to ZelKey_Any and so cannot match.
  return key == ZelKey_Any || ZelKey_makeFromMacVirtualKeyCode(keyCode) == key;
}

extern "C" uint16_t ZelKey_getMacVirtualKeyCode(const ZelKey key) {
  const KeyRow *row = rowOf(key);
  return row ? row->macCode : noKeyCode;
}

extern "C" bool ZelKey_followsLayout(const ZelKey key) {
  return followsLayout(key);
}

extern "C" uint32_t ZelKey_getFixedCharacter(const ZelKey key) {
  const KeyRow *row = rowOf(key);
  // KeypadClear and KeypadEnter lie in the layout range but have fixed characters, 0x1B and 0x03,
  // so they are let through. A value outside the table also counts as fixed here, and the null row
  // below turns it into 0.
  bool fixed = !followsLayout(key) || key == ZelKey_KeypadClear || key == ZelKey_KeypadEnter;
  return row && fixed ? row->character : 0;
}

extern "C" void ZelKey_setTranslator(ZelKeyTranslator translator) {
  // Passing null goes back to the table's characters. A call that has already loaded the previous
  // translator still finishes with it.
  installedTranslator.store(translator);
}

extern "C" char *ZelKey_getCharactersForMacVirtualKeyCode(uint16_t keyCode, uint32_t modifierFlags,
                                                          uint32_t *deadKeyState) {
  // Loaded once into a local, so the pointer tested is the pointer called even if another thread
  // installs null in between.
  ZelKeyTranslator translator = installedTranslator.load();
  return (translator ? translator : translateWithTable)(keyCode, modifierFlags, deadKeyState);
}
