// The keyboard's door without an X server: the modifier flags of X states, the Linux caret and
// deletion chords mapped onto the editing keys, and key events translated through a US layout.
#include "ZelGuiKeyChords.h"
#include "ZelGuiKeyDoor.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

namespace {

// X core state bits.
constexpr uint32_t xShift = 1, xLock = 2, xCtrl = 4, xAlt = 8, xNumLock = 16, xSuper = 64;

// The flag names don't follow the X names: the X Ctrl bit gives command and the Super bit gives
// control. So "command" in the tables below is the Ctrl key, and "control" is Super.
constexpr uint32_t capsLock = ZelGuiKeyFlag_capsLock, shift = ZelGuiKeyFlag_shift, control = ZelGuiKeyFlag_control,
                   option = ZelGuiKeyFlag_option, command = ZelGuiKeyFlag_command;

// Virtual key codes.
constexpr uint16_t keyA = 0x00, keyC = 0x08, backspace = 0x33, home = 0x73, forwardDelete = 0x75, end = 0x77,
                   leftArrow = 0x7B, rightArrow = 0x7C, downArrow = 0x7D, upArrow = 0x7E;

TEST(KeyDoor, xStatesGiveTheModifierFlags) {
  // Num Lock is dropped, since it has no flag here. The last row sets bits 1, 4, 8, 64 and 2, a
  // state of 79, and expects the five flags together, which shows that the bits are mapped
  // independently.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 0},
      {xShift, shift},
      {xLock, capsLock},
      {xCtrl, command},
      {xAlt, option},
      {xSuper, control},
      {xNumLock, 0},
      {xShift | xCtrl | xAlt | xSuper | xLock, shift | command | option | control | capsLock},
  };
  for (auto [state, flags] : cases)
    EXPECT_EQ(ZelGuiKeyDoor_makeFlags(state), flags) << state;
}

TEST(KeyChords, linuxCaretAndDeletionChordsBecomeTheEditingKeys) {
  struct Case {
    const char *what;
    ZelGuiKeyChord pressed, mapped;
  };
  // Two kinds of mapping meet here. For words the key stays and command turns into option; Shift
  // survives on the arrows, where it extends the selection, and is dropped on the deletions. For
  // Home and End the flags stay and the key turns into the up or down arrow. Adding option to
  // Ctrl+Left blocks the mapping, while Caps Lock doesn't and is carried over.
  const Case cases[] = {
      {"Ctrl+Left moves by word", {leftArrow, command}, {leftArrow, option}},
      {"Ctrl+Right moves by word", {rightArrow, command}, {rightArrow, option}},
      {"Ctrl+Shift+Left selects by word", {leftArrow, command | shift}, {leftArrow, option | shift}},
      {"Ctrl+Shift+Right selects by word", {rightArrow, command | shift}, {rightArrow, option | shift}},
      {"Ctrl+BackSpace deletes a word", {backspace, command}, {backspace, option}},
      {"Ctrl+Delete deletes a word", {forwardDelete, command}, {forwardDelete, option}},
      {"Shift is dropped from Ctrl+Shift+BackSpace", {backspace, command | shift}, {backspace, option}},
      {"Shift is dropped from Ctrl+Shift+Delete", {forwardDelete, command | shift}, {forwardDelete, option}},
      {"Ctrl+Home is the text's start", {home, command}, {upArrow, command}},
      {"Ctrl+End is the text's end", {end, command}, {downArrow, command}},
      {"Ctrl+Shift+Home selects to the start", {home, command | shift}, {upArrow, command | shift}},
      {"Ctrl+Shift+End selects to the end", {end, command | shift}, {downArrow, command | shift}},
      {"Caps Lock passes through", {leftArrow, command | capsLock}, {leftArrow, option | capsLock}},
      {"Home stays the line's start", {home, 0}, {home, 0}},
      {"End stays the line's end", {end, 0}, {end, 0}},
      {"Shift+Home stays", {home, shift}, {home, shift}},
      {"Left stays", {leftArrow, 0}, {leftArrow, 0}},
      {"Alt+Left stays Option+Left", {leftArrow, option}, {leftArrow, option}},
      {"Alt+Shift+Right stays", {rightArrow, option | shift}, {rightArrow, option | shift}},
      {"Ctrl+Alt+Left stays", {leftArrow, command | option}, {leftArrow, command | option}},
      {"Ctrl+Up stays the text's start", {upArrow, command}, {upArrow, command}},
      {"Ctrl+A stays", {keyA, command}, {keyA, command}},
      {"Ctrl+C stays", {keyC, command}, {keyC, command}},
      {"Super+Left stays", {leftArrow, control}, {leftArrow, control}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ZelGuiKeyChords_map(c.pressed), c.mapped) << c.what;
}

// Translates key events through a US layout built from names, so no X server or keyboard setting
// of the machine takes part.
class KeyDoorLayout : public ::testing::Test {
protected:
  void SetUp() override {
    // A failed assertion in SetUp makes GoogleTest skip the test body, so the tests can
    // dereference the layout without checking it again.
    us = ZelGuiKeyboardLayout::makeFromNames("us", "", "en_US.UTF-8");
    ASSERT_TRUE(us);
  }

  // Builds a key press whose keysym comes from the same layout that translates it, so the two
  // agree. The text "toolkit" is a marker: it shows up in the result just when the toolkit's text
  // was used instead of the layout's.
  ZelGuiKeyEvent press(uint32_t evdev, uint32_t state) {
    ZelGuiXKeyEvent event;
    event.isPress = true;
    // X keycodes are the kernel's event codes plus 8: KEY_A is 30, so its keycode is 38.
    event.keycode = evdev + 8;
    event.xState = state;
    event.keysym = us->keysym(event.keycode, state);
    event.text = "toolkit";
    return ZelGuiKeyDoor_translate(event, us.get(), deadKeys);
  }

  std::unique_ptr<ZelGuiKeyboardLayout> us;
  // Shared by the presses of one test and fresh for the next, because GoogleTest builds a new
  // fixture object per test.
  ZelGuiDeadKeyState deadKeys;
};

TEST_F(KeyDoorLayout, aKeyEventCarriesItsCodeFlagsAndText) {
  const ZelGuiKeyEvent a = press(KEY_A, xShift);
  EXPECT_EQ(a.keyCode, keyA);
  EXPECT_EQ(a.flags, shift);
  EXPECT_EQ(a.characters, "A");
  // Ctrl+C isn't one of the remapped chords, so command stays. Its text is the control character
  // 3, as C is the third letter.
  const ZelGuiKeyEvent copy = press(KEY_C, xCtrl);
  EXPECT_EQ(copy.flags, command);
  EXPECT_EQ(copy.characters, "\x03");
  // Keys that type nothing from the layout carry no text: what they type is fixed.
  EXPECT_EQ(press(KEY_LEFT, 0).characters, "");
  // A key the program does not know carries the toolkit's text.
  EXPECT_EQ(press(KEY_PROG1, 0).keyCode, ZelGuiKeyCodes_none);
  // The marker text shows that the toolkit's text is the fallback for an unknown key code, whereas
  // the known left arrow above gives an empty string.
  EXPECT_EQ(press(KEY_PROG1, 0).characters, "toolkit");
}

TEST_F(KeyDoorLayout, chordsAreMappedOnTheWayUp) {
  // Both steps show in the result: Ctrl and Shift become command and shift, and then Home with
  // command becomes the up arrow with the same flags. For BackSpace the key stays and command
  // becomes option.
  const ZelGuiKeyEvent home = press(KEY_HOME, xCtrl | xShift);
  EXPECT_EQ(home.keyCode, upArrow);
  EXPECT_EQ(home.flags, command | shift);
  const ZelGuiKeyEvent word = press(KEY_BACKSPACE, xCtrl);
  EXPECT_EQ(word.keyCode, backspace);
  EXPECT_EQ(word.flags, option);
}

TEST_F(KeyDoorLayout, aReleaseTypesNothing) {
  // isPress is left at its default, which makes this a release. The key code is still translated;
  // just the text is empty.
  ZelGuiXKeyEvent event;
  event.keycode = KEY_A + 8;
  event.keysym = us->keysym(event.keycode, 0);
  const ZelGuiKeyEvent release = ZelGuiKeyDoor_translate(event, us.get(), deadKeys);
  EXPECT_FALSE(release.isPress);
  EXPECT_EQ(release.keyCode, keyA);
  EXPECT_EQ(release.characters, "");
}

TEST_F(KeyDoorLayout, aKeysymTheLayoutDisagreesWithGivesTheToolkitText) {
  ZelGuiXKeyEvent event;
  event.isPress = true;
  event.keycode = KEY_A + 8;
  // The keycode says A while the keysym says B. The layout alone would type "a", so the expected
  // "b" can come just from the toolkit's text.
  event.keysym = us->keysym(KEY_B + 8, 0); // remapped on the server meanwhile
  event.text = "b";
  EXPECT_FALSE(ZelGuiKeyDoor_layoutAgrees(event, us.get()));
  EXPECT_EQ(ZelGuiKeyDoor_translate(event, us.get(), deadKeys).characters, "b");
}

TEST_F(KeyDoorLayout, aKeyTypesThroughTheLayoutWithFlags) {
  // Takes a virtual key code and modifier flags, not an X keycode and state. The code of A is 0,
  // so zero has to work as an ordinary key.
  EXPECT_EQ(ZelGuiKeyDoor_typeKey(*us, keyA, 0), "a");
  EXPECT_EQ(ZelGuiKeyDoor_typeKey(*us, keyA, shift), "A");
  EXPECT_EQ(ZelGuiKeyDoor_typeKey(*us, keyA, control), "A") << "Control reaches the layout as Caps Lock";
  EXPECT_EQ(ZelGuiKeyDoor_typeKey(*us, keyC, command), "\x03");
  // A key that types nothing through the layout gives no value at all here, while a translated
  // event for the same key carries an empty string.
  EXPECT_EQ(ZelGuiKeyDoor_typeKey(*us, leftArrow, 0), std::nullopt);
}

} // namespace
