// Typing on a real X server: xdotool types into a window of the program and the keyboard
// listener reports the characters, the word and the line; Shift presses and releases a key
// listener; the clipboard keeps text set on it.
// Skips when DISPLAY is unset.
#include "ZelApp.h"
#include "ZelClipboard.h"
#include "ZelHeap.h"
#include "ZelKeyboard.h"
#include "ZelTestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Typed {
  std::vector<std::string> characters, words, lines;
};
Typed *typed = nullptr;

class KeyboardX11 : public ::testing::Test {
protected:
  void SetUp() override {
    if (!getenv("DISPLAY") || !*getenv("DISPLAY"))
      GTEST_SKIP() << "needs an X server (DISPLAY unset)";
    unsetenv("QT_QPA_PLATFORM");
    ZelApp_init(true);
    if (QGuiApplication::platformName() != "xcb")
      GTEST_SKIP() << "needs Qt on xcb";
    if (system("command -v xdotool >/dev/null") != 0)
      GTEST_SKIP() << "needs xdotool";
  }
};

TEST_F(KeyboardX11, typedTextReachesTheListenerAsCharactersWordsAndALine) {
  QWidget window;
  window.resize(200, 100);
  window.show();
  window.activateWindow();
  ZelTest_turnLoopUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }, 5);
  ASSERT_EQ(QGuiApplication::focusWindow(), window.windowHandle());

  Typed seen;
  typed = &seen;
  ZelKeyboard *keyboard = ZelKeyboard_make();
  ZelRetain(keyboard);
  ZelKeyboard_startListeningForTypingWithCallback(
      keyboard, [](ZelText t) { typed->lines.emplace_back(t); }, [](ZelText t) { typed->words.emplace_back(t); },
      [](ZelText t, ZelModifierKey) { typed->characters.emplace_back(t); }, nullptr);

  // xdotool types while the loop turns: it remaps a spare keycode for "é" for a moment, and
  // the toolkit reads the remapped keymap as it happens.
  ASSERT_EQ(system("(xdotool type --delay 60 'Hello, \u00e9' && xdotool key Return) >/dev/null 2>&1 &"), 0);
  ZelTest_turnLoopUntil([&] { return !seen.lines.empty(); }, 10);

  EXPECT_EQ(seen.characters, (std::vector<std::string>{"H", "e", "l", "l", "o", ",", " ", "\u00e9", "\r"}));
  EXPECT_EQ(seen.words, (std::vector<std::string>{"Hello,", "\u00e9"}));
  EXPECT_EQ(seen.lines, (std::vector<std::string>{"Hello, \u00e9"}));
  ZelKeyboard_stopListening(keyboard);
  ZelRelease(keyboard);
  typed = nullptr;
}

int presses = 0, releases = 0;

TEST_F(KeyboardX11, shiftPressesAndReleasesAKeyListener) {
  QWidget window;
  window.resize(200, 100);
  window.show();
  window.activateWindow();
  ZelTest_turnLoopUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }, 5);
  ZelKeyboard *keyboard = ZelKeyboard_make();
  ZelRetain(keyboard);
  ZelKeyboard_startListeningForButtons(
      keyboard, [] { ++presses; }, [] { ++releases; }, nullptr, ZelKey_Shift, ZelModifierKey_None, false);
  ASSERT_EQ(system("(xdotool keydown shift && sleep 0.2 && xdotool keyup shift) >/dev/null 2>&1 &"), 0);
  ZelTest_turnLoopUntil([&] { return releases > 0; }, 10);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 1);
  ZelKeyboard_stopListening(keyboard);
  ZelRelease(keyboard);
}

TEST_F(KeyboardX11, theClipboardKeepsTextSetOnIt) {
  ZelClipboard_setText("h\u00e9llo \u2713");
  ZelText text = ZelClipboard_getContents();
  ZelRetainGuard hold(text);
  EXPECT_STREQ(text, "h\u00e9llo \u2713");
  ZelClipboard_setText("");
  ZelText again = ZelClipboard_getContents();
  ZelRetainGuard holdAgain(again);
  EXPECT_STREQ(again, "h\u00e9llo \u2713");
}

} // namespace
