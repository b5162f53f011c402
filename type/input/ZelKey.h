// Key: a key of the keyboard, named by its position; 0 means any key. A plain 32-bit value;
// its JSON form is the key's name ("any", "A", "S", ...).
//
// Keys are numbered after the key codes of the keyboard layout this program was first written
// for (its "virtual key codes": A is 0, Return 36, Up arrow 126). The keyboard's platform door
// (platform/gui) names the physical key of each key event by that code; the keys of the
// modifier row map by position and meaning as the whole program reads modifiers: Ctrl is the
// Command key, Alt the Option key, Super (the Windows key) the Control key. No event ever
// carries the Function key.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef enum ZelKey : uint32_t {
  ZelKey_Any = 0,
  ZelKey_A = 1,
  ZelKey_S = 2,
  ZelKey_D = 3,
  ZelKey_F = 4,
  ZelKey_H = 5,
  ZelKey_G = 6,
  ZelKey_Z = 7,
  ZelKey_X = 8,
  ZelKey_C = 9,
  ZelKey_V = 10,
  ZelKey_B = 11,
  ZelKey_Q = 12,
  ZelKey_W = 13,
  ZelKey_E = 14,
  ZelKey_R = 15,
  ZelKey_Y = 16,
  ZelKey_T = 17,
  ZelKey_1 = 18,
  ZelKey_2 = 19,
  ZelKey_3 = 20,
  ZelKey_4 = 21,
  ZelKey_6 = 22,
  ZelKey_5 = 23,
  ZelKey_Equal = 24,
  ZelKey_9 = 25,
  ZelKey_7 = 26,
  ZelKey_Minus = 27,
  ZelKey_8 = 28,
  ZelKey_0 = 29,
  ZelKey_RightBracket = 30,
  ZelKey_O = 31,
  ZelKey_U = 32,
  ZelKey_LeftBracket = 33,
  ZelKey_I = 34,
  ZelKey_P = 35,
  ZelKey_L = 36,
  ZelKey_J = 37,
  ZelKey_Quote = 38,
  ZelKey_K = 39,
  ZelKey_Semicolon = 40,
  ZelKey_Backslash = 41,
  ZelKey_Comma = 42,
  ZelKey_Slash = 43,
  ZelKey_N = 44,
  ZelKey_M = 45,
  ZelKey_Period = 46,
  ZelKey_Grave = 47,
  ZelKey_KeypadDecimal = 48,
  ZelKey_KeypadMultiply = 49,
  ZelKey_KeypadPlus = 50,
  ZelKey_KeypadClear = 51,
  ZelKey_KeypadDivide = 52,
  ZelKey_KeypadEnter = 53,
  ZelKey_KeypadMinus = 54,
  ZelKey_KeypadEquals = 55,
  ZelKey_Keypad0 = 56,
  ZelKey_Keypad1 = 57,
  ZelKey_Keypad2 = 58,
  ZelKey_Keypad3 = 59,
  ZelKey_Keypad4 = 60,
  ZelKey_Keypad5 = 61,
  ZelKey_Keypad6 = 62,
  ZelKey_Keypad7 = 63,
  ZelKey_Keypad8 = 64,
  ZelKey_Keypad9 = 65,
  ZelKey_Return = 66,
  ZelKey_Tab = 67,
  ZelKey_Space = 68,
  ZelKey_Delete = 69,
  ZelKey_Escape = 70,
  ZelKey_Command = 71,
  ZelKey_Shift = 72,
  ZelKey_CapsLock = 73,
  ZelKey_Option = 74,
  ZelKey_Control = 75,
  ZelKey_RightShift = 76,
  ZelKey_RightOption = 77,
  ZelKey_RightControl = 78,
  ZelKey_Function = 79,
  ZelKey_F17 = 80,
  ZelKey_VolumeUp = 81,
  ZelKey_VolumeDown = 82,
  ZelKey_Mute = 83,
  ZelKey_F18 = 84,
  ZelKey_F19 = 85,
  ZelKey_F20 = 86,
  ZelKey_F5 = 87,
  ZelKey_F6 = 88,
  ZelKey_F7 = 89,
  ZelKey_F3 = 90,
  ZelKey_F8 = 91,
  ZelKey_F9 = 92,
  ZelKey_F11 = 93,
  ZelKey_F13 = 94,
  ZelKey_F16 = 95,
  ZelKey_F14 = 96,
  ZelKey_F10 = 97,
  ZelKey_F12 = 98,
  ZelKey_F15 = 99,
  ZelKey_Help = 100,
  ZelKey_Home = 101,
  ZelKey_PageUp = 102,
  ZelKey_ForwardDelete = 103,
  ZelKey_F4 = 104,
  ZelKey_End = 105,
  ZelKey_F2 = 106,
  ZelKey_PageDown = 107,
  ZelKey_F1 = 108,
  ZelKey_LeftArrow = 109,
  ZelKey_RightArrow = 110,
  ZelKey_DownArrow = 111,
  ZelKey_UpArrow = 112,
  ZelKey_Yen = 113,
  ZelKey_Underscore = 114,
  ZelKey_KeypadComma = 115,
  ZelKey_Eisu = 116,
  ZelKey_Kana = 117,
} ZelKey;

// The key named by a JSON string; any other name, a non-string or no object gives any (0).
ZelKey ZelKey_makeFromJson(struct json_object *js);

// A new JSON string of the key's name; values outside 0 to 117 give the empty string. The
// caller releases it.
struct json_object *ZelKey_getJson(const ZelKey value);

// A new malloc'ed display text naming the key, which the caller frees: for the keys that
// follow the layout (1 to 65 and 113 to 117), what the key types without modifiers ("a",
// "Keypad 1"), unless that is a control character or a space; otherwise "Keypad Clear",
// "Keypad Enter", "Keypad ," or the key's JSON name; the empty text outside 0 to 117.
char *ZelKey_getSummary(const ZelKey value);

ZelKey ZelKey_makeFromString(const char *string);
// The quoted JSON name, malloc'ed; the caller frees it.
char *ZelKey_getString(const ZelKey value);

// Plain values: these do nothing.
void ZelKey_retain(const ZelKey value);
void ZelKey_release(const ZelKey value);

// A new list (registered, no references yet) of all 118 values in order.
ZelList_ZelKey ZelKey_getAllowedValues(void);

// --- Key codes ---

// The key of a virtual key code; any for the codes that name no key (10, 52, 54, 66, 68, 70,
// 77, 108, 110, 112 and everything above 126).
ZelKey ZelKey_makeFromMacVirtualKeyCode(uint16_t keyCode);

// True when key is any or is the key of the code.
bool ZelKey_doesMacVirtualKeyCodeMatch(uint16_t keyCode, const ZelKey key);

// The virtual key code of a key; 0xffff for any and for values outside the table.
uint16_t ZelKey_getMacVirtualKeyCode(const ZelKey key);

// Whether what the key types depends on the keyboard layout: the keys 1 to 65 (letters,
// digits, punctuation, the keypad) and 113 to 117 (the JIS keys).
bool ZelKey_followsLayout(const ZelKey key);

// The character a layout-independent key types whatever the layout (Return 13, Tab 9,
// Delete (Backspace) 8, Escape 27, Home 1, End 4, Help 5, Page Up 11, Page Down 12, Forward
// Delete 127, the arrows 28 to 31, the function keys 16, Keypad Enter 3, Keypad Clear 27);
// 0 for the keys that type nothing fixed (letters, digits, modifiers, volume keys...).
uint32_t ZelKey_getFixedCharacter(const ZelKey key);

// --- Translation through the keyboard layout ---

// Translates a virtual key code pressed with the given event modifier flags (bits 16 to 23 of
// the flags word: 16 Caps Lock, 17 Shift, 18 Control, 19 Option, 20 Command) through the
// current keyboard layout. deadKeyState carries a pending dead key from one call to the next
// (0 for none; the translator owns what it means); it may be null for a one-off translation.
// Returns a new malloc'ed UTF-8 text the caller frees (empty while a dead key waits), or null
// when the layout offers no translation of the key.
typedef char *(*ZelKeyTranslator)(uint16_t keyCode, uint32_t modifierFlags, uint32_t *deadKeyState);

// Installs the translator that follows the current keyboard layout (the keyboard module does,
// when it is first used); null goes back to the built-in stand-in, which knows the unshifted
// characters of the US layout and the fixed characters above, and ignores modifiers and dead
// keys. Callable from any thread.
void ZelKey_setTranslator(ZelKeyTranslator translator);

// The installed translator's (or the stand-in's) translation, as ZelKeyTranslator says.
char *ZelKey_getCharactersForMacVirtualKeyCode(uint16_t keyCode, uint32_t modifierFlags, uint32_t *deadKeyState);

extern const char *const ZelKey__moduleDetails;

#ifdef __cplusplus
}
#endif
