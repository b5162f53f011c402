// The keyboard listener over keymaps built here (no X server): the key table against the
// keymap's key names, typed characters for the US layout with the program's modifier rules,
// a dead key of the US international layout, words and lines, and button mode with left and
// right modifiers.
#include "ZelGuiKeyDoor.h"
#include "ZelGuiKeyboardLayout.h"
#include "ZelHeap.h"
#include "ZelKeyboard.h"

#include <xkbcommon/xkbcommon.h>

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <string>
#include <vector>

namespace {

// X core state bits.
constexpr uint32_t shift = 1, lock = 2, ctrl = 4, alt = 8, super = 64;

// What the typing callbacks delivered, in order of arrival. The character callback appends to
// characters and mods together, so mods[i] always belongs to characters[i].
struct Recorder {
  std::vector<std::string> characters, words, lines;
  std::vector<ZelModifierKey> mods;
};
// The callbacks capture nothing, so they reach the running test's record through this pointer. It
// is set only between SetUp and TearDown, and a typing callback outside that span would
// dereference null.
Recorder *recorder = nullptr;

class Keyboard : public ::testing::Test {
protected:
  void SetUp() override {
    us = ZelGuiKeyboardLayout::makeFromNames("us", "", "en_US.UTF-8");
    intl = ZelGuiKeyboardLayout::makeFromNames("us", "intl", "en_US.UTF-8");
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests use both
    // layouts without checking them.
    ASSERT_TRUE(us && intl);
    keyboard = ZelKeyboard_make();
    ZelRetain(keyboard);
    recorder = &record;
  }
  void TearDown() override {
    // Listening stops before recorder is cleared, because the typing callbacks dereference it.
    ZelKeyboard_stopListening(keyboard);
    ZelRelease(keyboard);
    recorder = nullptr;
  }

  // The callbacks go in the order line, word, character. The first two have the same signature, so
  // swapping them would still compile and only show up as words recorded among the lines.
  void listenForTyping() {
    ZelKeyboard_startListeningForTypingWithCallback(
        keyboard, [](ZelText t) { recorder->lines.emplace_back(t); },
        [](ZelText t) { recorder->words.emplace_back(t); },
        [](ZelText t, ZelModifierKey m) {
          recorder->characters.emplace_back(t);
          recorder->mods.push_back(m);
        },
        nullptr);
  }

  // Hands the keyboard an X key event as the keyboard monitor does: translated at the door
  // through the layout and the listener's dead-key state.
  void deliver(const ZelGuiXKeyEvent &event, const ZelGuiKeyboardLayout *layout) {
    // deadKeys outlives the single event: what a dead key leaves there is combined with a later
    // key, so a test's events must all pass through the same state.
    ZelKeyboard_handleKeyEvent(keyboard, ZelGuiKeyDoor_translate(event, layout, deadKeys));
  }

  // Presses and releases the key of the input-event code with the state.
  void tap(uint32_t evdev, uint32_t state = 0, ZelGuiKeyboardLayout *layout = nullptr) {
    // One event object serves for both press and release, so the release carries the same keysym
    // and state as the press. KEY_A, for example, is input-event code 30 and goes out as keycode
    // 38.
    ZelGuiXKeyEvent event;
    event.keycode = evdev + 8;
    event.xState = state;
    event.isPress = true;
    ZelGuiKeyboardLayout *l = layout ? layout : us.get();
    event.keysym = l->keysym(event.keycode, state);
    deliver(event, l);
    event.isPress = false;
    deliver(event, l);
  }

  std::unique_ptr<ZelGuiKeyboardLayout> us, intl;
  ZelKeyboard *keyboard = nullptr;
  // gtest builds a new fixture for each test, so a dead key left waiting in one test cannot reach
  // the next.
  ZelGuiDeadKeyState deadKeys;
  Recorder record;
};

// Follows each key through both tables: ZelKey to Mac virtual key code, that to the input-event
// code, and that plus 8 to the keymap's name. The names stand for positions, not letters: AC01 is
// the first letter key of the home row. Command is expected on the left Ctrl key and Control on
// the left Super key, so the modifiers do not sit on the keys of the same name.
TEST_F(Keyboard, everyKeySitsOnTheKeymapKeyOfItsPosition) {
  // The keymap's name of each key's keycode (the X keycode is the input-event code plus 8).
  const std::pair<ZelKey, const char *> names[] = {
      {ZelKey_A, "AC01"},
      {ZelKey_S, "AC02"},
      {ZelKey_D, "AC03"},
      {ZelKey_F, "AC04"},
      {ZelKey_H, "AC06"},
      {ZelKey_G, "AC05"},
      {ZelKey_Z, "AB01"},
      {ZelKey_X, "AB02"},
      {ZelKey_C, "AB03"},
      {ZelKey_V, "AB04"},
      {ZelKey_B, "AB05"},
      {ZelKey_Q, "AD01"},
      {ZelKey_W, "AD02"},
      {ZelKey_E, "AD03"},
      {ZelKey_R, "AD04"},
      {ZelKey_Y, "AD06"},
      {ZelKey_T, "AD05"},
      {ZelKey_1, "AE01"},
      {ZelKey_2, "AE02"},
      {ZelKey_3, "AE03"},
      {ZelKey_4, "AE04"},
      {ZelKey_6, "AE06"},
      {ZelKey_5, "AE05"},
      {ZelKey_Equal, "AE12"},
      {ZelKey_9, "AE09"},
      {ZelKey_7, "AE07"},
      {ZelKey_Minus, "AE11"},
      {ZelKey_8, "AE08"},
      {ZelKey_0, "AE10"},
      {ZelKey_RightBracket, "AD12"},
      {ZelKey_O, "AD09"},
      {ZelKey_U, "AD07"},
      {ZelKey_LeftBracket, "AD11"},
      {ZelKey_I, "AD08"},
      {ZelKey_P, "AD10"},
      {ZelKey_L, "AC09"},
      {ZelKey_J, "AC07"},
      {ZelKey_Quote, "AC11"},
      {ZelKey_K, "AC08"},
      {ZelKey_Semicolon, "AC10"},
      {ZelKey_Backslash, "BKSL"},
      {ZelKey_Comma, "AB08"},
      {ZelKey_Slash, "AB10"},
      {ZelKey_N, "AB06"},
      {ZelKey_M, "AB07"},
      {ZelKey_Period, "AB09"},
      {ZelKey_Grave, "TLDE"},
      {ZelKey_KeypadDecimal, "KPDL"},
      {ZelKey_KeypadMultiply, "KPMU"},
      {ZelKey_KeypadPlus, "KPAD"},
      {ZelKey_KeypadClear, "NMLK"},
      {ZelKey_KeypadDivide, "KPDV"},
      {ZelKey_KeypadEnter, "KPEN"},
      {ZelKey_KeypadMinus, "KPSU"},
      {ZelKey_KeypadEquals, "KPEQ"},
      {ZelKey_Keypad0, "KP0"},
      {ZelKey_Keypad1, "KP1"},
      {ZelKey_Keypad2, "KP2"},
      {ZelKey_Keypad3, "KP3"},
      {ZelKey_Keypad4, "KP4"},
      {ZelKey_Keypad5, "KP5"},
      {ZelKey_Keypad6, "KP6"},
      {ZelKey_Keypad7, "KP7"},
      {ZelKey_Keypad8, "KP8"},
      {ZelKey_Keypad9, "KP9"},
      {ZelKey_Return, "RTRN"},
      {ZelKey_Tab, "TAB"},
      {ZelKey_Space, "SPCE"},
      {ZelKey_Delete, "BKSP"},
      {ZelKey_Escape, "ESC"},
      {ZelKey_Command, "LCTL"},
      {ZelKey_Shift, "LFSH"},
      {ZelKey_CapsLock, "CAPS"},
      {ZelKey_Option, "LALT"},
      {ZelKey_Control, "LWIN"},
      {ZelKey_RightShift, "RTSH"},
      {ZelKey_RightOption, "RALT"},
      {ZelKey_RightControl, "RWIN"},
      {ZelKey_F17, "FK17"},
      {ZelKey_VolumeUp, "VOL+"},
      {ZelKey_VolumeDown, "VOL-"},
      {ZelKey_Mute, "MUTE"},
      {ZelKey_F18, "FK18"},
      {ZelKey_F19, "FK19"},
      {ZelKey_F20, "FK20"},
      {ZelKey_F5, "FK05"},
      {ZelKey_F6, "FK06"},
      {ZelKey_F7, "FK07"},
      {ZelKey_F3, "FK03"},
      {ZelKey_F8, "FK08"},
      {ZelKey_F9, "FK09"},
      {ZelKey_F11, "FK11"},
      {ZelKey_F13, "FK13"},
      {ZelKey_F16, "FK16"},
      {ZelKey_F14, "FK14"},
      {ZelKey_F10, "FK10"},
      {ZelKey_F12, "FK12"},
      {ZelKey_F15, "FK15"},
      {ZelKey_Help, "INS"},
      {ZelKey_Home, "HOME"},
      {ZelKey_PageUp, "PGUP"},
      {ZelKey_ForwardDelete, "DELE"},
      {ZelKey_F4, "FK04"},
      {ZelKey_End, "END"},
      {ZelKey_F2, "FK02"},
      {ZelKey_PageDown, "PGDN"},
      {ZelKey_F1, "FK01"},
      {ZelKey_LeftArrow, "LEFT"},
      {ZelKey_RightArrow, "RGHT"},
      {ZelKey_DownArrow, "DOWN"},
      {ZelKey_UpArrow, "UP"},
      {ZelKey_Yen, "AE13"},
      {ZelKey_Underscore, "AB11"},
      {ZelKey_KeypadComma, "JPCM"},
      {ZelKey_Eisu, "MUHE"},
      {ZelKey_Kana, "HENK"},
  };
  // Guards the table itself: a row lost or added by mistake fails here, while the loop below would
  // check only the rows that are left.
  ASSERT_EQ(std::size(names), 116u) << "every key but any and Function";
  xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  // Only key names are read from this keymap, never the symbols the keys type.
  xkb_rule_names rules{"evdev", "pc105", "us", "", nullptr};
  xkb_keymap *keymap = xkb_keymap_new_from_names(context, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS);
  ASSERT_NE(keymap, nullptr);
  for (auto [key, name] : names) {
    // For ZelKey_A this gives 30, so the keymap is asked for keycode 38 and must answer AC01.
    uint32_t evdev = ZelGuiKeyCodes_getEvdevCode(ZelKey_getMacVirtualKeyCode(key));
    const char *actual = xkb_keymap_key_get_name(keymap, evdev + 8);
    // The lookup returns null for a keycode without a name; the substitute text makes that case
    // readable in the failure message.
    EXPECT_STREQ(actual ? actual : "<none>", name) << "key " << key;
  }
  // 0 stands for "no key". Adding 8 to it would give keycode 8, so callers have to test for 0
  // before they convert.
  EXPECT_EQ(ZelGuiKeyCodes_getEvdevCode(ZelKey_getMacVirtualKeyCode(ZelKey_Function)), 0u)
      << "Function has no X keycode";
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
}

TEST_F(Keyboard, usLayoutTypesTheCharactersTheTextEngineExpects) {
  // With Ctrl a letter becomes its control code, the capital minus 0x40: C is 0x43 and types 0x03.
  // Some codes therefore appear twice and only the modifiers tell them apart: Home and Ctrl+A both
  // type 0x01, with modifiers 0 and 16. Caps Lock changes the letter but reports no modifier,
  // Super gives the capital and Alt leaves the letter as it is. Keypad 1 types its digit even
  // though the state has no Num Lock bit.
  struct Case {
    uint32_t evdev, state;
    std::string typed;
    ZelModifierKey mods;
  } cases[] = {
      {KEY_A, 0, "a", ZelModifierKey(0)},          {KEY_A, shift, "A", ZelModifierKey(2)},
      {KEY_Q, 0, "q", ZelModifierKey(0)},          {KEY_1, shift, "!", ZelModifierKey(2)},
      {KEY_2, shift, "@", ZelModifierKey(2)},      {KEY_9, shift, "(", ZelModifierKey(2)},
      {KEY_A, ctrl, "\x01", ZelModifierKey(16)},   {KEY_C, ctrl, "\x03", ZelModifierKey(16)},
      {KEY_V, ctrl, "\x16", ZelModifierKey(16)},   {KEY_X, ctrl, "\x18", ZelModifierKey(16)},
      {KEY_Z, ctrl, "\x1a", ZelModifierKey(16)},   {KEY_Y, ctrl, "\x19", ZelModifierKey(16)},
      {KEY_A, super, "A", ZelModifierKey(4)},      {KEY_A, alt, "a", ZelModifierKey(8)},
      {KEY_A, lock, "A", ZelModifierKey(0)},       {KEY_HOME, 0, "\x01", ZelModifierKey(0)},
      {KEY_END, 0, "\x04", ZelModifierKey(0)},     {KEY_LEFT, 0, "\x1c", ZelModifierKey(0)},
      {KEY_RIGHT, 0, "\x1d", ZelModifierKey(0)},   {KEY_UP, 0, "\x1e", ZelModifierKey(0)},
      {KEY_DOWN, 0, "\x1f", ZelModifierKey(0)},    {KEY_ENTER, 0, "\r", ZelModifierKey(0)},
      {KEY_KPENTER, 0, "\x03", ZelModifierKey(0)}, {KEY_BACKSPACE, 0, "\b", ZelModifierKey(0)},
      {KEY_DELETE, 0, "\x7f", ZelModifierKey(0)},  {KEY_TAB, 0, "\t", ZelModifierKey(0)},
      {KEY_ESC, 0, "\x1b", ZelModifierKey(0)},     {KEY_KP1, 0, "1", ZelModifierKey(0)},
      {KEY_SPACE, 0, " ", ZelModifierKey(0)},      {KEY_LEFT, shift, "\x1c", ZelModifierKey(2)},
  };
  listenForTyping();
  for (const Case &c : cases) {
    // Empties the record in place, so recorder still points at it.
    record = {};
    tap(c.evdev, c.state);
    // tap sends a press and a release, so a size of 1 also shows that the release types nothing.
    // The check is fatal because the next lines index the first element.
    ASSERT_EQ(record.characters.size(), 1u) << c.evdev << " state " << c.state;
    EXPECT_EQ(record.characters[0], c.typed) << c.evdev << " state " << c.state;
    EXPECT_EQ(record.mods[0], c.mods) << c.evdev << " state " << c.state;
  }
}

TEST_F(Keyboard, modifierKeysAloneTypeNothing) {
  listenForTyping();
  // Each key is pressed and released with state 0. The record must stay empty, so even a callback
  // with an empty text would fail the test.
  for (uint32_t evdev : {KEY_LEFTSHIFT, KEY_LEFTCTRL, KEY_RIGHTCTRL, KEY_LEFTALT, KEY_LEFTMETA, KEY_CAPSLOCK})
    tap(evdev);
  EXPECT_TRUE(record.characters.empty());
}

TEST_F(Keyboard, aDeadKeyOfTheInternationalLayoutComposes) {
  listenForTyping();
  // In this layout the apostrophe key is a dead acute accent. Its press is kept in deadKeys and
  // must survive its own release, which tap delivers before E is pressed.
  tap(KEY_APOSTROPHE, 0, intl.get());
  EXPECT_TRUE(record.characters.empty()) << "the dead key waits";
  tap(KEY_E, 0, intl.get());
  ASSERT_EQ(record.characters.size(), 1u);
  // The accent and the letter arrive as one composed character, not as two callbacks.
  EXPECT_EQ(record.characters[0], "\u00e9");
}

TEST_F(Keyboard, wordsAndLinesFormFromTheTypedCharacters) {
  listenForTyping();
  // Space ends "hi"; Enter ends "there" and the line. Both keys also count as characters, which
  // makes nine, but the line keeps only the space and leaves out the "\r".
  for (uint32_t evdev : {KEY_H, KEY_I, KEY_SPACE, KEY_T, KEY_H, KEY_E, KEY_R, KEY_E, KEY_ENTER})
    tap(evdev);
  EXPECT_EQ(record.characters.size(), 9u);
  EXPECT_EQ(record.characters.back(), "\r");
  EXPECT_EQ(record.words, (std::vector<std::string>{"hi", "there"}));
  EXPECT_EQ(record.lines, (std::vector<std::string>{"hi there"}));
}

TEST_F(Keyboard, backspaceDeletesFromTheWordAndStillReachesTheCharacters) {
  listenForTyping();
  // The word grows to "ab", shrinks to "a" and becomes "ac" before Space reports it. The backspace
  // is the third key, hence index 2 below.
  for (uint32_t evdev : {KEY_A, KEY_B, KEY_BACKSPACE, KEY_C, KEY_SPACE})
    tap(evdev);
  EXPECT_EQ(record.words, (std::vector<std::string>{"ac"}));
  EXPECT_EQ(record.characters[2], "\b");
}

TEST_F(Keyboard, returnOnAnEmptyLineGivesAnEmptyLineAndSpaceNoWord) {
  listenForTyping();
  // Enter with nothing typed reports an empty line but no empty word, and the Space after it finds
  // no word to report either.
  tap(KEY_ENTER);
  tap(KEY_SPACE);
  EXPECT_TRUE(record.words.empty());
  EXPECT_EQ(record.lines, (std::vector<std::string>{""}));
}

TEST_F(Keyboard, charactersOutsideTheBasicPlaneArriveWhole) {
  listenForTyping();
  // A spare keycode that a tool remapped: the delivered text counts, one whole character each.
  ZelGuiXKeyEvent event;
  event.keycode = 8;
  event.isPress = true;
  // One event carrying two characters, four and two bytes long in UTF-8. It must produce two
  // callbacks, split between characters and not between bytes.
  event.text = "\U0001F600\u00e9";
  deliver(event, us.get());
  EXPECT_EQ(record.characters, (std::vector<std::string>{"\U0001F600", "\u00e9"}));
  // Backspace has to remove both bytes of the accented letter. Removing a single byte would leave
  // a broken sequence between the emoji and the "a" in the word below.
  tap(KEY_BACKSPACE);
  tap(KEY_A);
  tap(KEY_SPACE);
  EXPECT_EQ(record.words, (std::vector<std::string>{"\U0001F600a"}));
}

TEST_F(Keyboard, stoppingDropsTheUnfinishedWord) {
  listenForTyping();
  tap(KEY_A);
  // TearDown stops the same keyboard again, so stopping has to work on one that no longer listens.
  ZelKeyboard_stopListening(keyboard);
  tap(KEY_SPACE);
  EXPECT_TRUE(record.words.empty());
  // The one character is the "a" typed before the stop; the Space after it is not reported.
  EXPECT_EQ(record.characters.size(), 1u);
}

// Globals because the button callbacks capture nothing; listen sets them back to 0.
int presses = 0, releases = 0;

struct ButtonEvent {
  uint32_t evdev;
  bool isPress;
  // As in X, the modifier state just before the event: pressing Shift alone carries 0, and
  // releasing it carries the shift bit.
  uint32_t state;
  bool repeat = false;
};

class Buttons : public Keyboard {
protected:
  void listen(ZelKey key, ZelModifierKey modifiers, bool repeat) {
    // Some tests call listen twice without stopping in between. The counts start again from 0, and
    // the second call must replace the first listener, or its callbacks would add to the new
    // counts.
    presses = releases = 0;
    ZelKeyboard_startListeningForButtons(
        keyboard, [] { ++presses; }, [] { ++releases; }, nullptr, key, modifiers, repeat);
  }
  void send(std::initializer_list<ButtonEvent> events) {
    for (const ButtonEvent &e : events) {
      // The keysym stays at its default here, unlike in tap, so buttons have to be recognised by
      // keycode.
      ZelGuiXKeyEvent event;
      event.keycode = e.evdev + 8;
      event.isPress = e.isPress;
      event.xState = e.state;
      event.isAutoRepeat = e.repeat;
      deliver(event, us.get());
    }
  }
};

TEST_F(Buttons, shiftWithModifierNonePressesAndReleases) {
  listen(ZelKey_Shift, ZelModifierKey_None, false);
  // The release carries the shift bit that the key itself set, and it must still count although
  // the listener asks for no modifier.
  send({{KEY_LEFTSHIFT, true, 0}, {KEY_LEFTSHIFT, false, shift}});
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 1);
}

TEST_F(Buttons, eachShiftReleasesOnItsOwnWhileTheOtherIsHeld) {
  listen(ZelKey_RightShift, ZelModifierKey_None, false);
  // The shift bit is set in both right Shift events because left Shift is held throughout. The
  // state cannot show which Shift moved; only the keycode can.
  send({{KEY_LEFTSHIFT, true, 0}, {KEY_RIGHTSHIFT, true, shift}, {KEY_RIGHTSHIFT, false, shift}});
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 1);
  listen(ZelKey_Shift, ZelModifierKey_None, false);
  // Left Shift went down before this listener started, yet its release is reported. The press of
  // right Shift belongs to another key.
  send({{KEY_RIGHTSHIFT, true, shift}, {KEY_LEFTSHIFT, false, shift}});
  EXPECT_EQ(releases, 1);
}

TEST_F(Buttons, aHeldKeyPressesOnceWithoutRepeat) {
  listen(ZelKey_A, ZelModifierKey_Any, false);
  // X repeats a held key as release and press pairs, flagged here as repeats. Without repeat that
  // middle pair is ignored, leaving one press and one release; with repeat the second press counts
  // too, giving 2.
  send({{KEY_A, true, 0}, {KEY_A, false, 0, true}, {KEY_A, true, 0, true}, {KEY_A, false, 0}});
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 1);
  listen(ZelKey_A, ZelModifierKey_Any, true);
  send({{KEY_A, true, 0}, {KEY_A, false, 0, true}, {KEY_A, true, 0, true}, {KEY_A, false, 0}});
  EXPECT_EQ(presses, 2);
}

TEST_F(Buttons, theModifierTestFiltersOtherKeys) {
  listen(ZelKey_V, ZelModifierKey_Command, false);
  // Only the second event passes: the first lacks Ctrl, which is what Command matches here, and
  // the third is another key.
  send({{KEY_V, true, 0}, {KEY_V, true, ctrl}, {KEY_B, true, ctrl}});
  EXPECT_EQ(presses, 1);
  listen(ZelKey_V, ZelModifierKey_None, false);
  // For None, Caps Lock is ignored but Shift is not, so only the first of these presses counts.
  send({{KEY_V, true, lock}, {KEY_V, true, shift}});
  EXPECT_EQ(presses, 1) << "Caps Lock does not count";
}

} // namespace
