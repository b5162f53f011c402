// Mouse listeners fed by the X server: xdotool moves, clicks, scrolls and drags over a graphics
// window, and the listeners must see the positions, buttons and modifiers it produced.
#include "ZelApp.h"
#include "ZelGraphicsWindow.h"
#include "ZelHeap.h"
#include "ZelMouse.h"
#include "ZelTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps the event loop turning for the given time, so events from the X server get handled. The
// predicate turns true at the deadline, and the loop's own timeout is a second later, so the
// deadline is what normally ends the wait.
void settle(double seconds = 0.3) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  ZelTest_turnLoopUntil([&] { return std::chrono::steady_clock::now() > end; }, seconds + 1);
}

// Runs the command through the shell and waits for it to end. A missing xdotool also gives a
// nonzero status and so counts as a failure.
bool xdotool(const std::string &arguments) {
  return std::system(("xdotool " + arguments).c_str()) == 0;
}

// The listeners are plain functions, so what they receive lands in file-wide state. SetUp empties
// this list before each test.
std::vector<ZelPoint2d> positions;
void record(ZelPoint2d p) {
  positions.push_back(p);
}
// SetUp does not reset these counters; the test that uses them does.
std::atomic<int> singles{0}, doubles{0}, triples{0};
void single(ZelPoint2d) {
  ++singles;
}
void doubled(ZelPoint2d) {
  ++doubles;
}
void tripled(ZelPoint2d) {
  ++triples;
}

class X11Mouse : public ::testing::Test {
protected:
  void SetUp() override {
    if (!getenv("DISPLAY") || !*getenv("DISPLAY"))
      GTEST_SKIP() << "needs an X server (DISPLAY unset)";
    // Has to come before ZelApp_init, since Qt chooses its platform plugin when the application
    // object is created.
    unsetenv("QT_QPA_PLATFORM");
    ZelApp_init(true);
    if (QGuiApplication::platformName() != "xcb")
      GTEST_SKIP() << "needs Qt on xcb";
    positions.clear();
    window = std::make_unique<ZelGraphicsWindow>(nullptr, nullptr, nullptr, nullptr, nullptr);
    window->gui().show();
    // The window needs time to be shown and placed before its content rectangle is read; moveTo
    // and expected both build on that rectangle.
    settle(0.5);
    content = window->gui().contentRect();
    mouse = ZelMouse_make();
    ZelRetain(mouse);
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when there is no mouse yet. Listening ends before
    // the window goes.
    if (mouse) {
      ZelMouse_stopListening(mouse);
      ZelRelease(mouse);
    }
    window.reset();
  }

  // Moves the pointer to a content position (points from its top-left corner).
  void moveTo(double x, double y) {
    // Adds the content's corner to get screen coordinates and cuts them to whole pixels.
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(int(content.x + x)) + " " + std::to_string(int(content.y + y))));
    settle(0.1);
  }

  // Where a content position lands in composition coordinates.
  ZelPoint2d expected(double x, double y) {
    // The conversion takes y from the bottom, while the tests give it from the top: in a content
    // 768 high, 200 becomes 568.
    return ZelMouse_convertWindowToZelCoordinates(window.get(), nullptr, x, content.height - y);
  }

  std::unique_ptr<ZelGraphicsWindow> window;
  ZelGuiRect content;
  ZelMouse mouse = nullptr;
};

TEST_F(X11Mouse, AClickReachesAPressListenerWithItsPosition) {
  ZelMouse_startListeningForPresses(mouse, record, nullptr, ZelMouseButton_Left, window.get(), ZelModifierKey_None);
  moveTo(100, 200);
  ASSERT_TRUE(xdotool("click 1"));
  settle();
  // Exactly one entry, so the release that ends the click must not be recorded as well.
  ASSERT_EQ(positions.size(), 1u);
  ZelPoint2d want = expected(100, 200);
  EXPECT_NEAR(positions[0].x, want.x, 1e-4);
  EXPECT_NEAR(positions[0].y, want.y, 1e-4);
}

TEST_F(X11Mouse, ModifiersAndButtonsFilterPresses) {
  ZelMouse_startListeningForPresses(mouse, record, nullptr, ZelMouseButton_Right, window.get(), ZelModifierKey_Command);
  moveTo(300, 300);
  // Ctrl stands for Command.
  ASSERT_TRUE(xdotool("keydown ctrl click 3 keyup ctrl"));
  // Right button without the modifier, then the modifier with the left button: each misses one
  // condition, which leaves one recorded press out of three.
  ASSERT_TRUE(xdotool("click 3"));
  ASSERT_TRUE(xdotool("keydown ctrl click 1 keyup ctrl"));
  settle();
  EXPECT_EQ(positions.size(), 1u);
}

TEST_F(X11Mouse, ATripleClickFiresTheTripleClickFunctionOnce) {
  singles = doubles = triples = 0;
  ZelMouse_startListeningForClicks(mouse, single, doubled, tripled, ZelMouseButton_Left, window.get(),
                                   ZelModifierKey_None);
  moveTo(50, 50);
  ASSERT_TRUE(xdotool("click --repeat 3 --delay 60 1"));
  ASSERT_TRUE(ZelTest_turnLoopUntil([] { return triples.load() == 1; }, 5));
  // A single or double click function that fires late would show up during this extra second.
  settle(1);
  EXPECT_EQ(triples, 1);
  EXPECT_EQ(doubles, 0);
  EXPECT_EQ(singles, 0);
}

TEST_F(X11Mouse, AWheelTurnScrollsUpOneLine) {
  ZelMouse_startListeningForScrolls(mouse, record, window.get(), ZelModifierKey_Any);
  moveTo(200, 200);
  // X reports a wheel turn upwards as button 4. The listener gets the scroll distance here, not a
  // pointer position.
  ASSERT_TRUE(xdotool("click 4"));
  settle();
  ASSERT_GE(positions.size(), 1u);
  EXPECT_EQ(positions[0].x, 0);
  EXPECT_FLOAT_EQ(positions[0].y, 1);
}

TEST_F(X11Mouse, ADragReportsEachPositionWithTheButtonHeld) {
  ZelMouse_startListeningForDrags(mouse, record, ZelMouseButton_Left, window.get(), ZelModifierKey_None);
  moveTo(100, 100);
  ASSERT_TRUE(xdotool("mousedown 1"));
  settle(0.1);
  moveTo(200, 150);
  moveTo(300, 200);
  ASSERT_TRUE(xdotool("mouseup 1"));
  settle();
  // Positions on the way may be reported too, so only the last one is compared with the end of the
  // drag.
  ASSERT_GE(positions.size(), 2u);
  ZelPoint2d want = expected(300, 200);
  EXPECT_NEAR(positions.back().x, want.x, 1e-4);
  EXPECT_NEAR(positions.back().y, want.y, 1e-4);
}

TEST_F(X11Mouse, AMoveListenerReportsWhereThePointerRests) {
  moveTo(400, 300);
  window->gui().show();
  settle();
  ZelMouse_startListeningForMoves(mouse, record, window.get(), ZelModifierKey_None);
  // The loop is not turned after listening starts, so the start call itself has to report the
  // resting pointer.
  ASSERT_GE(positions.size(), 1u);
  ZelPoint2d want = expected(400, 300);
  EXPECT_NEAR(positions[0].x, want.x, 1e-4);
  EXPECT_NEAR(positions[0].y, want.y, 1e-4);
}

} // namespace
