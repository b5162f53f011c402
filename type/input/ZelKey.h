// Key: a key of the keyboard, named by its position (its Mac virtual key code); 0 means any
// key. A plain 32-bit value; its JSON form is the key's name ("any", "A", "S", ...).
//
// Declared here for the composition and the lists; the keyboard subsystem implements it (its
// summaries follow the keyboard layout).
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

// A new malloc'ed display text naming the key; the caller frees it.
char *ZelKey_getSummary(const ZelKey value);

ZelKey ZelKey_makeFromString(const char *string);
// The quoted JSON name, malloc'ed; the caller frees it.
char *ZelKey_getString(const ZelKey value);

// Plain values: these do nothing.
void ZelKey_retain(const ZelKey value);
void ZelKey_release(const ZelKey value);

// A new list (registered, no references yet) of all 118 values in order.
ZelList_ZelKey ZelKey_getAllowedValues(void);

#ifdef __cplusplus
}
#endif
