// Keys: the name, key code and summary of every key from one table; reading unknown names,
// writing values outside the table, key codes without keys, and the translator hook.
#include "ZelGuiKeyCodes.h"
#include "ZelHeap.h"
#include "ZelKey.h"
#include "ZelList_ZelKey.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// Takes over a heap string: copies it, then frees it, so the caller must not use the pointer
// again. A null becomes a marker text that makes the comparison fail, where building a std::string
// from null would be undefined.
std::string take(char *text) {
  std::string result = text ? text : "<null>";
  free(text);
  return result;
}

// What one key must give in every direction. The name is the JSON name without its quotes.
struct KeyCase {
  uint32_t value;
  const char *name;
  // The virtual key code; 65535 for any.
  uint16_t code;
  // With the built-in US stand-in translator.
  const char *summary;
};

// Rows stand in value order from 0 to 117. Value and code drift apart where a code has no key or
// its key comes later: V is 10 with code 9, B is 11 with code 11, and L is 36 with code 37.
// Summaries of character keys are what they type, lower case for letters, while keys such as
// Return repeat their name.
const KeyCase keyCases[] = {
    {0, "any", 65535, "any"},
    {1, "A", 0, "a"},
    {2, "S", 1, "s"},
    {3, "D", 2, "d"},
    {4, "F", 3, "f"},
    {5, "H", 4, "h"},
    {6, "G", 5, "g"},
    {7, "Z", 6, "z"},
    {8, "X", 7, "x"},
    {9, "C", 8, "c"},
    {10, "V", 9, "v"},
    {11, "B", 11, "b"},
    {12, "Q", 12, "q"},
    {13, "W", 13, "w"},
    {14, "E", 14, "e"},
    {15, "R", 15, "r"},
    {16, "Y", 16, "y"},
    {17, "T", 17, "t"},
    {18, "1", 18, "1"},
    {19, "2", 19, "2"},
    {20, "3", 20, "3"},
    {21, "4", 21, "4"},
    {22, "6", 22, "6"},
    {23, "5", 23, "5"},
    {24, "Equal", 24, "="},
    {25, "9", 25, "9"},
    {26, "7", 26, "7"},
    {27, "Minus", 27, "-"},
    {28, "8", 28, "8"},
    {29, "0", 29, "0"},
    {30, "RightBracket", 30, "]"},
    {31, "O", 31, "o"},
    {32, "U", 32, "u"},
    {33, "LeftBracket", 33, "["},
    {34, "I", 34, "i"},
    {35, "P", 35, "p"},
    {36, "L", 37, "l"},
    {37, "J", 38, "j"},
    {38, "Quote", 39, "'"},
    {39, "K", 40, "k"},
    {40, "Semicolon", 41, ";"},
    {41, "Backslash", 42, "\\"},
    {42, "Comma", 43, ","},
    {43, "Slash", 44, "/"},
    {44, "N", 45, "n"},
    {45, "M", 46, "m"},
    {46, "Period", 47, "."},
    {47, "Grave", 50, "`"},
    {48, "KeypadDecimal", 65, "Keypad ."},
    {49, "KeypadMultiply", 67, "Keypad *"},
    {50, "KeypadPlus", 69, "Keypad +"},
    {51, "KeypadClear", 71, "Keypad Clear"},
    {52, "KeypadDivide", 75, "Keypad /"},
    {53, "KeypadEnter", 76, "Keypad Enter"},
    {54, "KeypadMinus", 78, "Keypad -"},
    {55, "KeypadEquals", 81, "Keypad ="},
    {56, "Keypad0", 82, "Keypad 0"},
    {57, "Keypad1", 83, "Keypad 1"},
    {58, "Keypad2", 84, "Keypad 2"},
    {59, "Keypad3", 85, "Keypad 3"},
    {60, "Keypad4", 86, "Keypad 4"},
    {61, "Keypad5", 87, "Keypad 5"},
    {62, "Keypad6", 88, "Keypad 6"},
    {63, "Keypad7", 89, "Keypad 7"},
    {64, "Keypad8", 91, "Keypad 8"},
    {65, "Keypad9", 92, "Keypad 9"},
    {66, "Return", 36, "Return"},
    {67, "Tab", 48, "Tab"},
    {68, "Space", 49, "Space"},
    {69, "Delete", 51, "Delete"},
    {70, "Escape", 53, "Escape"},
    {71, "Command", 55, "Command"},
    {72, "Shift", 56, "Shift"},
    {73, "CapsLock", 57, "CapsLock"},
    {74, "Option", 58, "Option"},
    {75, "Control", 59, "Control"},
    {76, "RightShift", 60, "RightShift"},
    {77, "RightOption", 61, "RightOption"},
    {78, "RightControl", 62, "RightControl"},
    {79, "Function", 63, "Function"},
    {80, "F17", 64, "F17"},
    {81, "VolumeUp", 72, "VolumeUp"},
    {82, "VolumeDown", 73, "VolumeDown"},
    {83, "Mute", 74, "Mute"},
    {84, "F18", 79, "F18"},
    {85, "F19", 80, "F19"},
    {86, "F20", 90, "F20"},
    {87, "F5", 96, "F5"},
    {88, "F6", 97, "F6"},
    {89, "F7", 98, "F7"},
    {90, "F3", 99, "F3"},
    {91, "F8", 100, "F8"},
    {92, "F9", 101, "F9"},
    {93, "F11", 103, "F11"},
    {94, "F13", 105, "F13"},
    {95, "F16", 106, "F16"},
    {96, "F14", 107, "F14"},
    {97, "F10", 109, "F10"},
    {98, "F12", 111, "F12"},
    {99, "F15", 113, "F15"},
    {100, "Help", 114, "Help"},
    {101, "Home", 115, "Home"},
    {102, "PageUp", 116, "PageUp"},
    {103, "ForwardDelete", 117, "ForwardDelete"},
    {104, "F4", 118, "F4"},
    {105, "End", 119, "End"},
    {106, "F2", 120, "F2"},
    {107, "PageDown", 121, "PageDown"},
    {108, "F1", 122, "F1"},
    {109, "LeftArrow", 123, "LeftArrow"},
    {110, "RightArrow", 124, "RightArrow"},
    {111, "DownArrow", 125, "DownArrow"},
    {112, "UpArrow", 126, "UpArrow"},
    {113, "Yen", 93, "¥"},
    {114, "Underscore", 94, "_"},
    {115, "KeypadComma", 95, "Keypad ,"},
    {116, "Eisu", 102, "Eisu"},
    {117, "Kana", 104, "Kana"},
};

// The row count is checked first, since a key missing from the table would otherwise go untested
// without any failure.
TEST(Key, everyKeyWritesItsNameAndReadsBack) {
  ASSERT_EQ(std::size(keyCases), 118u);
  for (const KeyCase &c : keyCases) {
    SCOPED_TRACE(c.name);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
// GCC 12 at -O3 reports an overlapping copy where std::string inserts the quote before the
// temporary's text, within one buffer by memmove: a false -Wrestrict.
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    EXPECT_EQ(take(ZelKey_getString(ZelKey(c.value))), "\"" + std::string(c.name) + "\"");
    EXPECT_EQ(ZelKey_makeFromString(("\"" + std::string(c.name) + "\"").c_str()), ZelKey(c.value));
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  }
}

TEST(Key, everyKeyHasItsKeyCodeBothWays) {
  for (const KeyCase &c : keyCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ZelKey_getMacVirtualKeyCode(ZelKey(c.value)), c.code);
    // Any is left out of the way back because 65535 only marks it and belongs to no single key.
    // Its matching has a test of its own.
    if (c.value != ZelKey_Any) {
      EXPECT_EQ(ZelKey_makeFromMacVirtualKeyCode(c.code), ZelKey(c.value));
      EXPECT_TRUE(ZelKey_doesMacVirtualKeyCodeMatch(c.code, ZelKey(c.value)));
    }
  }
}

TEST(Key, everyKeySummarisesWithTheUsStandIn) {
  // The translator is shared by the whole process. Null brings back the built-in one, so this test
  // doesn't depend on what ran before it.
  ZelKey_setTranslator(nullptr);
  for (const KeyCase &c : keyCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(take(ZelKey_getSummary(ZelKey(c.value))), c.summary);
  }
}

TEST(Key, codesWithoutAKeyGiveAny) {
  std::set<uint16_t> withKey;
  for (const KeyCase &c : keyCases)
    withKey.insert(c.code);
  // Checks the set before relying on it: these codes must be absent, apart from 65535, which the
  // row for any brings in.
  for (uint16_t code : {10, 52, 54, 66, 68, 70, 77, 108, 110, 112, 127, 200, 65535})
    EXPECT_EQ(withKey.count(code), code == 65535 ? 1u : 0u) << code;
  // The largest code of a real key is 126, so 300 covers each gap between keys and a stretch
  // beyond them.
  for (uint16_t code = 0; code < 300; ++code) {
    if (!withKey.count(code)) {
      EXPECT_EQ(ZelKey_makeFromMacVirtualKeyCode(code), ZelKey_Any) << code;
    }
  }
  EXPECT_EQ(ZelKey_makeFromMacVirtualKeyCode(10), ZelKey_Any);
  EXPECT_EQ(ZelKey_makeFromMacVirtualKeyCode(36), ZelKey_Return);
  EXPECT_EQ(ZelKey_makeFromMacVirtualKeyCode(126), ZelKey_UpArrow);
}

// Code 10 has no key, and any matches it all the same. The reverse doesn't hold: code 10 reads as
// any, but that must not make it match A.
TEST(Key, anyMatchesEveryCodeAndAKeyOnlyItsOwn) {
  EXPECT_TRUE(ZelKey_doesMacVirtualKeyCodeMatch(10, ZelKey_Any));
  EXPECT_TRUE(ZelKey_doesMacVirtualKeyCodeMatch(36, ZelKey_Any));
  EXPECT_FALSE(ZelKey_doesMacVirtualKeyCodeMatch(36, ZelKey_Tab));
  EXPECT_FALSE(ZelKey_doesMacVirtualKeyCodeMatch(10, ZelKey_A));
}

// Names match exactly: "a" is the summary of A, not its name, and "return" lacks its capital. The
// number 66 is the value of Return but isn't read as one.
TEST(Key, unknownNamesAndNonStringsReadAsAny) {
  for (const char *text : {"\"Nope\"", "\"a\"", "\"return\"", "66", "null", "{}", "", "not json"})
    EXPECT_EQ(ZelKey_makeFromString(text), ZelKey_Any) << text;
  EXPECT_EQ(ZelKey_makeFromJson(nullptr), ZelKey_Any);
}

// 118 is the first value past the table. These values share the code 0xffff with any, so the code
// alone can't tell them apart; the name can, being empty here.
TEST(Key, valuesOutsideTheTableWriteTheEmptyName) {
  for (uint32_t value : {118u, 1000u, 0xffffffffu}) {
    EXPECT_EQ(take(ZelKey_getString(ZelKey(value))), "\"\"");
    EXPECT_EQ(take(ZelKey_getSummary(ZelKey(value))), "");
    EXPECT_EQ(ZelKey_getMacVirtualKeyCode(ZelKey(value)), 0xffff);
  }
}

TEST(Key, allowedValuesAreAll118InOrder) {
  ZelList_ZelKey list = ZelKey_getAllowedValues();
  ZelRetain(list);
  ASSERT_EQ(ZelListGetCount_ZelKey(list), 118u);
  // List positions start at 1 and key values at 0, so position 1 holds any and position 118 holds
  // 117.
  for (uint64_t i = 1; i <= 118; ++i)
    EXPECT_EQ(ZelListGetValue_ZelKey(list, i), ZelKey(i - 1));
  ZelRelease(list);
}

// 0 means the key has no fixed character. That holds for A, whose text comes from the translator,
// for Shift and any, and for 500, which is outside the table. Return and keypad Enter differ, 13
// against 3.
TEST(Key, fixedCharactersOfLayoutIndependentKeys) {
  const std::pair<ZelKey, uint32_t> cases[] = {
      {ZelKey_LeftArrow, 28}, {ZelKey_RightArrow, 29}, {ZelKey_UpArrow, 30}, {ZelKey_DownArrow, 31},
      {ZelKey_Home, 1},       {ZelKey_End, 4},         {ZelKey_Delete, 8},   {ZelKey_Tab, 9},
      {ZelKey_Return, 13},    {ZelKey_KeypadEnter, 3}, {ZelKey_Escape, 27},  {ZelKey_ForwardDelete, 127},
      {ZelKey_PageUp, 11},    {ZelKey_PageDown, 12},   {ZelKey_F1, 16},      {ZelKey_A, 0},
      {ZelKey_Shift, 0},      {ZelKey_Any, 0},         {ZelKey(500), 0},
  };
  for (auto [key, character] : cases)
    EXPECT_EQ(ZelKey_getFixedCharacter(key), character) << key;
}

// Left Ctrl maps to 0x37, or 55, the code of Command in the table above, and left Super to 0x3B,
// or 59, that of Control. Right Ctrl gives 0x36, or 54, a code without a key. Unknown input codes
// give 0xffff.
TEST(Key, linuxKeyCodesMapToKeyCodes) {
  // Input-event codes: 30 A, 28 Enter, 14 Backspace, 111 Delete, 29 left Ctrl, 97 right Ctrl,
  // 125 left Super, 56 left Alt, 96 keypad Enter, 103 Up, 0 and 600 none.
  const std::pair<uint32_t, uint16_t> cases[] = {
      {30, 0x00},  {28, 0x24}, {14, 0x33}, {111, 0x75}, {29, 0x37},  {97, 0x36},
      {125, 0x3B}, {56, 0x3A}, {96, 0x4C}, {103, 0x7E}, {0, 0xffff}, {600, 0xffff},
  };
  for (auto [evdev, code] : cases)
    EXPECT_EQ(ZelGuiKeyCodes_getKeyCodeForEvdevCode(evdev), code) << evdev;
  // Function and any have no input-event code, which is reported as 0. The loop below skips them
  // for that reason.
  EXPECT_EQ(ZelGuiKeyCodes_getEvdevCode(ZelKey_getMacVirtualKeyCode(ZelKey_Function)), 0u);
  EXPECT_EQ(ZelGuiKeyCodes_getEvdevCode(ZelKey_getMacVirtualKeyCode(ZelKey_Any)), 0u);
  std::set<uint32_t> seen;
  for (const KeyCase &c : keyCases) {
    uint32_t evdev = ZelGuiKeyCodes_getEvdevCode(ZelKey_getMacVirtualKeyCode(ZelKey(c.value)));
    if (evdev == 0)
      continue;
    // Two keys on one input-event code would make the way back ambiguous, so an insertion that
    // finds the code already present fails.
    EXPECT_TRUE(seen.insert(evdev).second) << "two keys on input-event code " << evdev;
    EXPECT_EQ(ZelGuiKeyCodes_getKeyCodeForEvdevCode(evdev), c.code) << c.name;
  }
  // 118 keys less Function and any. This catches a key that loses its input-event code, which the
  // skip in the loop would hide.
  EXPECT_EQ(seen.size(), 116u);
}

// Answers q for code 0, the A key, and empty text for all other codes. Each answer is a new heap
// copy, so it can be freed, unlike a literal.
char *frenchLikeTranslator(uint16_t keyCode, uint32_t, uint32_t *) {
  return strdup(keyCode == 0x00 ? "q" : "");
}

TEST(Key, summariesFollowTheInstalledTranslator) {
  ZelKey_setTranslator(frenchLikeTranslator);
  EXPECT_EQ(take(ZelKey_getSummary(ZelKey_A)), "q");
  // An empty translation falls back to the name.
  EXPECT_EQ(take(ZelKey_getSummary(ZelKey_S)), "S");
  // This text is neither the translator's empty answer nor the name KeypadComma, so the key has a
  // summary of its own that the translator doesn't change.
  EXPECT_EQ(take(ZelKey_getSummary(ZelKey_KeypadComma)), "Keypad ,");
  // Puts the built-in translator back, or tests run later in this process would get the
  // French-like answers.
  ZelKey_setTranslator(nullptr);
  EXPECT_EQ(take(ZelKey_getSummary(ZelKey_A)), "a");
}

} // namespace
