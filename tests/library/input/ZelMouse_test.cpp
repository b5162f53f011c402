/*
 * Checks how mouse input is turned into composition coordinates and handed to listeners. The first
 * tests call the conversions, the flag matching, the click counter and the pressure rule directly;
 * the later ones send Qt events to a real window and look at what listeners or the status query
 * report. Listeners write to namespace-level variables that the fixture does not clear, so each
 * listener test resets the ones it uses. Such a test makes and retains a mouse, starts it, sends
 * events, then stops and releases it. The status tests put their events and queries between
 * ZelMouseStatus_use and ZelMouseStatus_disuse.
 */
#include "ZelApp.h"
#include "ZelGraphicsWindow.h"
#include "ZelGuiMouse.h"
#include "ZelHeap.h"
#include "ZelMouse.h"
#include "ZelTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <memory>
#include <vector>

namespace {

class Mouse : public ::testing::Test {
protected:
  void SetUp() override {
    ZelApp_init(true);
    window = std::make_unique<ZelGraphicsWindow>(nullptr, nullptr, nullptr, nullptr, nullptr);
    // Odd sizes give the content a middle pixel: columns run from 0 to 800 with 400 in the centre,
    // rows from 0 to 600 with 300 in the centre, so the expected values come out exact.
    window->gui().setContentSize(801, 601);
    window->gui().show();
    ZelTest_turnLoopUntil([&] { return window->gui().isVisible(); });
    window->gui().setViewport({0, 0, 801, 601});
  }
  void TearDown() override {
    window.reset();
    QCoreApplication::processEvents();
  }

  QWindow *qwindow() { return static_cast<QWidget *>(window->gui().topLevelWidget())->windowHandle(); }

  // Sends a Qt mouse event to the window at a content position.
  void send(QEvent::Type type, double x, double y, Qt::MouseButton button, Qt::MouseButtons buttons,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier, qint64 milliseconds = 0) {
    // The content rectangle is in screen coordinates. The position is made global first and then
    // relative to the top-level window, whose area also holds the menu bar, so a negative y lands
    // above the content.
    ZelGuiRect content = window->gui().contentRect();
    QPointF global(content.x + x, content.y + y);
    QPointF local = global - QPointF(static_cast<QWidget *>(window->gui().topLevelWidget())->geometry().topLeft());
    QMouseEvent event(type, local, local, global, button, buttons, modifiers);
    // The event carries the test's own time, so clicks can be spaced in milliseconds without
    // waiting between them.
    event.setTimestamp(quint64(milliseconds));
    // sendEvent delivers before it returns, so press, release and scroll tests can check their
    // results straight afterwards.
    QCoreApplication::sendEvent(qwindow(), &event);
  }

  // The press lists its button as held; the release, 10 ms later, names the same button but has
  // none held.
  void click(double x, double y, qint64 milliseconds, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    send(QEvent::MouseButtonPress, x, y, button, button, modifiers, milliseconds);
    send(QEvent::MouseButtonRelease, x, y, button, Qt::NoButton, modifiers, milliseconds + 10);
  }

  std::unique_ptr<ZelGraphicsWindow> window;
};

// An input position and the composition point expected for it. x runs from -1 to 1 across the
// width, and y is measured in the same unit, so its limit is height over width.
struct Conversion {
  double x, y;
  float expectedX, expectedY;
};

// View y grows upwards: row 600 is the top. Its expected y is 601/801, about 0.75031, and not
// 300/400 = 0.75; the tolerance of 1e-5 tells the two apart.
TEST_F(Mouse, ViewPointsMapOntoThePixelCentresOfTheViewport) {
  const Conversion cases[] = {
      {400, 300, 0, 0},
      {800, 300, 1, 0},
      {0, 300, -1, 0},
      {400, 600, 0, 601.0f / 801.0f},
      {400, 0, 0, -601.0f / 801.0f},
  };
  for (const Conversion &c : cases) {
    ZelPoint2d p = ZelMouse_convertViewToZelCoordinates(window.get(), c.x, c.y);
    EXPECT_NEAR(p.x, c.expectedX, 1e-5) << c.x << "," << c.y;
    EXPECT_NEAR(p.y, c.expectedY, 1e-5) << c.x << "," << c.y;
  }
}

// Window points count from the content's bottom-left corner: a Qt content position (xq, yq)
// is the window point (xq, height - yq).
TEST_F(Mouse, QtContentPositionsConvertThroughWindowPoints) {
  const Conversion cases[] = {
      {400, 300, 0, 0},
      {800, 300, 1, 0},
      {0, 300, -1, 0},
      {400, 0, 0, 601.0f / 801.0f},
  };
  for (const Conversion &c : cases) {
    bool inside = false;
    // The flip uses the full height of 601, not the last row 600. Qt row 300 becomes window y 301
    // and must still give 0, while row 0 becomes 601 and gives 601/801.
    ZelPoint2d p = ZelMouse_convertWindowToZelCoordinates(window.get(), &inside, c.x, 601 - c.y);
    EXPECT_NEAR(p.x, c.expectedX, 1e-5) << c.x << "," << c.y;
    EXPECT_NEAR(p.y, c.expectedY, 1e-5) << c.x << "," << c.y;
    EXPECT_TRUE(inside);
  }
  // Starts as true, so the check proves that the call wrote false: x = 900 is past the width of
  // 801.
  bool inside = true;
  ZelMouse_convertWindowToZelCoordinates(window.get(), &inside, 900, 300);
  EXPECT_FALSE(inside);
}

// A viewport one pixel wide has no distance between its first and last pixel centres, and an empty
// one has no pixels at all. Such sizes must give (0, 0) for whatever point is passed, rather than
// the result of a division by zero.
TEST_F(Mouse, ATooSmallViewportGivesTheCentre) {
  for (ZelGuiRect viewport : {ZelGuiRect{0, 0, 1, 100}, ZelGuiRect{0, 0, 100, 0}, ZelGuiRect{0, 0, 0, 0}}) {
    window->gui().setViewport(viewport);
    ZelPoint2d p = ZelMouse_convertViewToZelCoordinates(window.get(), 3, 4);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
  }
}

// A delta has no origin, so it is only scaled: 2 * 10 / 500 = 0.04. y is divided by the width of
// 500 too, not by the height of 300, and changes sign.
TEST_F(Mouse, DeltasAreDividedByTheWidthWithYFlipped) {
  window->gui().setContentSize(500, 300);
  ZelPoint2d d = ZelMouse_convertDeltaToZelCoordinates(window.get(), 10, 10);
  EXPECT_FLOAT_EQ(d.x, 0.04f);
  EXPECT_FLOAT_EQ(d.y, -0.04f);
}

TEST(MouseFlags, ModifierKeysMatchTheSyntheticFlags) {
  struct Case {
    uint64_t flags;
    ZelModifierKey key;
    bool matches;
  };
  // ZelModifierKey_None tolerates Caps Lock but not Shift. A named key needs its own flag and
  // accepts others beside it, as with Shift plus Command. A key value of 3 does not match Shift.
  const Case cases[] = {
      {0, ZelModifierKey_None, true},
      {ZelGuiModifierCapsLock, ZelModifierKey_None, true},
      {ZelGuiModifierShift, ZelModifierKey_None, false},
      {ZelGuiModifierShift | ZelGuiModifierCommand, ZelModifierKey_Command, true},
      {ZelGuiModifierOption, ZelModifierKey_Command, false},
      {ZelGuiModifierControl, ZelModifierKey_Control, true},
      {0, ZelModifierKey_Any, true},
      {ZelGuiModifierShift, ZelModifierKey(3), false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ZelMouse_doFlagsMatch(c.flags, c.key), c.matches) << c.flags << " " << c.key;
  // Ctrl stands for Command, Alt for Option, Super for Control.
  EXPECT_EQ(ZelGuiMouse_modifierFlagsOf(uint32_t(Qt::ControlModifier)), uint64_t(ZelGuiModifierCommand));
  EXPECT_EQ(ZelGuiMouse_modifierFlagsOf(uint32_t(Qt::AltModifier)), uint64_t(ZelGuiModifierOption));
  EXPECT_EQ(ZelGuiMouse_modifierFlagsOf(uint32_t(Qt::MetaModifier)), uint64_t(ZelGuiModifierControl));
  EXPECT_EQ(ZelGuiMouse_modifierFlagsOf(uint32_t(Qt::ShiftModifier)), uint64_t(ZelGuiModifierShift));
}

// Time and distance are compared with the previous press, not the first. In the fourth sequence
// the last press comes 0.5 after the first, beyond the interval of 0.4, but only 0.1 after the
// third, so it counts as 4. The count does not start over after a triple click.
TEST(MouseClicks, ClicksAreCountedByTimeDistanceAndButton) {
  struct Press {
    int button;
    double time, x, y;
    int expected;
  };
  const double interval = 0.4, distance = 5;
  const std::vector<std::vector<Press>> sequences = {
      {{0, 0, 10, 10, 1}},                                                                // single
      {{0, 0, 10, 10, 1}, {0, 0.2, 10, 10, 2}},                                           // double
      {{0, 0, 10, 10, 1}, {0, 0.2, 11, 10, 2}, {0, 0.4, 10, 12, 3}},                      // triple
      {{0, 0, 10, 10, 1}, {0, 0.2, 10, 10, 2}, {0, 0.4, 10, 10, 3}, {0, 0.5, 10, 10, 4}}, // fourth
      {{0, 0, 10, 10, 1}, {0, 0.5, 10, 10, 1}},                                           // slow second click
      {{0, 0, 10, 10, 1}, {0, 0.1, 30, 10, 1}},                                           // moved second click
      {{0, 0, 10, 10, 1}, {1, 0.1, 10, 10, 1}},                                           // other button
  };
  for (const auto &sequence : sequences) {
    // The counter remembers the last press, so each sequence needs a fresh one.
    ZelGuiClickCounter counter;
    for (const Press &p : sequence)
      EXPECT_EQ(counter.press(p.button, p.time, p.x, p.y, interval, distance), p.expected) << p.time;
  }
}

// Stage 2 adds 2 - 1 = 1 to 0.4. Stage 0 leaves the pressure as it is instead of taking 1 away.
TEST(MousePressure, StagesAboveOneAddToThePressure) {
  EXPECT_FLOAT_EQ(float(ZelMouse_pressureForStage(0.4, 2)), 1.4f);
  EXPECT_FLOAT_EQ(float(ZelMouse_pressureForStage(0.4, 1)), 0.4f);
  EXPECT_FLOAT_EQ(float(ZelMouse_pressureForStage(0.4, 0)), 0.4f);
}

// Shared by the press, release and scroll tests, each of which clears it before starting its
// listener.
std::vector<ZelPoint2d> positions;
void record(ZelPoint2d p) {
  positions.push_back(p);
}
// One counter for each click function, so a test can tell which of them fired and that the others
// did not.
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

// Four events go out while the listener is active, and only the first may be recorded: the release
// is not a press, and the other two presses differ in modifier or button. The same press sent
// after the stop must add nothing.
TEST_F(Mouse, PressesInsideTheContentReachTheListenerInCompositionCoordinates) {
  positions.clear();
  ZelMouse mouse = ZelMouse_make();
  ZelRetain(mouse);
  ZelMouse_startListeningForPresses(mouse, record, nullptr, ZelMouseButton_Left, window.get(), ZelModifierKey_None);
  send(QEvent::MouseButtonPress, 800, 300, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, 800, 300, Qt::LeftButton, Qt::NoButton);
  // With a modifier the listener did not ask for: ignored.
  send(QEvent::MouseButtonPress, 400, 300, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  // Another button: ignored.
  send(QEvent::MouseButtonPress, 400, 300, Qt::RightButton, Qt::RightButton);
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_NEAR(positions[0].x, 1, 1e-5);
  EXPECT_NEAR(positions[0].y, 0, 1e-5);
  ZelMouse_stopListening(mouse);
  send(QEvent::MouseButtonPress, 800, 300, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(positions.size(), 1u);
  ZelRelease(mouse);
}

// Qt's Meta modifier stands for Control. The left press with it and the real right press are
// recorded; the plain left press is not. The Control key is accepted here although the listener
// asks for ZelModifierKey_None.
TEST_F(Mouse, ARightButtonListenerTakesTheLeftButtonWithControl) {
  positions.clear();
  ZelMouse mouse = ZelMouse_make();
  ZelRetain(mouse);
  ZelMouse_startListeningForPresses(mouse, record, nullptr, ZelMouseButton_Right, window.get(), ZelModifierKey_None);
  send(QEvent::MouseButtonPress, 400, 300, Qt::LeftButton, Qt::LeftButton, Qt::MetaModifier);
  send(QEvent::MouseButtonPress, 400, 300, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonPress, 400, 300, Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(positions.size(), 2u);
  ZelMouse_stopListening(mouse);
  ZelRelease(mouse);
}

TEST_F(Mouse, ReleasesOutsideCountOnlyWhenFiredRegardless) {
  positions.clear();
  ZelMouse inside = ZelMouse_make();
  ZelMouse anywhere = ZelMouse_make();
  ZelRetain(inside);
  ZelRetain(anywhere);
  ZelMouse_startListeningForReleases(inside, record, ZelMouseButton_Any, window.get(), ZelModifierKey_Any, false);
  // The last argument is the only difference between the two listeners: true fires for releases
  // outside the content as well. The release at y = -5 therefore adds one entry, and the one at
  // (400, 300) adds two, making three.
  ZelMouse_startListeningForReleases(anywhere, record, ZelMouseButton_Any, window.get(), ZelModifierKey_Any, true);
  // Above the content: over the menu bar.
  send(QEvent::MouseButtonRelease, 400, -5, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(positions.size(), 1u);
  send(QEvent::MouseButtonRelease, 400, 300, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(positions.size(), 3u);
  ZelMouse_stopListening(inside);
  ZelMouse_stopListening(anywhere);
  ZelRelease(inside);
  ZelRelease(anywhere);
}

TEST_F(Mouse, ScrollsArriveNegatedInXAndEmptyOnesAreDropped) {
  positions.clear();
  ZelMouse mouse = ZelMouse_make();
  ZelRetain(mouse);
  ZelMouse_startListeningForScrolls(mouse, record, window.get(), ZelModifierKey_Any);
  ZelGuiRect content = window->gui().contentRect();
  QPointF global(content.x + 10, content.y + 10);
  // Qt counts 120 angle units to a wheel notch, so 360 is three notches and arrives as x = -3,
  // while 120 vertically stays y = 1. The event with no movement adds no entry, which leaves two
  // from three.
  for (QPoint angle : {QPoint(360, 0), QPoint(0, 0), QPoint(0, 120)}) {
    QWheelEvent wheel(QPointF(10, 10), global, QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(qwindow(), &wheel);
  }
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_FLOAT_EQ(positions[0].x, -3);
  EXPECT_FLOAT_EQ(positions[0].y, 0);
  EXPECT_FLOAT_EQ(positions[1].y, 1);
  ZelMouse_stopListening(mouse);
  ZelRelease(mouse);
}

// The three clicks are 100 ms apart. Single and double clicks must be held back until it is known
// whether another click follows, otherwise singles or doubles would be above 0 here.
TEST_F(Mouse, ATripleClickFiresOnlyTheTripleClickFunctionOnce) {
  singles = doubles = triples = 0;
  ZelMouse mouse = ZelMouse_make();
  ZelRetain(mouse);
  ZelMouse_startListeningForClicks(mouse, single, doubled, tripled, ZelMouseButton_Left, window.get(),
                                   ZelModifierKey_None);
  click(400, 300, 1000);
  click(400, 300, 1100);
  click(400, 300, 1200);
  // Stopping waits for the decisions still pending.
  ZelMouse_stopListening(mouse);
  EXPECT_EQ(triples, 1);
  EXPECT_EQ(doubles, 0);
  EXPECT_EQ(singles, 0);
  ZelRelease(mouse);
}

TEST_F(Mouse, ADoubleClickThenALateClickFireDoubleThenSingle) {
  singles = doubles = triples = 0;
  ZelMouse mouse = ZelMouse_make();
  ZelRetain(mouse);
  ZelMouse_startListeningForClicks(mouse, single, doubled, tripled, ZelMouseButton_Left, window.get(),
                                   ZelModifierKey_None);
  click(400, 300, 5000);
  click(400, 300, 5100);
  // The double click has to be delivered before the next click is sent, so that click meets no
  // undecided one. At 9000 it comes 3900 ms after the second click and begins a new count.
  ASSERT_TRUE(ZelTest_turnLoopUntil([] { return doubles.load() == 1; }));
  click(400, 300, 9000);
  // Stopping comes before the checks because the last click may still be undecided; the wait in
  // the stop lets the single click arrive.
  ZelMouse_stopListening(mouse);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(singles, 1);
  EXPECT_EQ(triples, 0);
  ZelRelease(mouse);
}

TEST_F(Mouse, StatusWithoutAWindowIsInTopLeftScreenPoints) {
  ZelMouseStatus_use();
  ZelGuiRect primary = ZelGuiWindow::primaryScreenGeometry();
  ZelGuiRect content = window->gui().contentRect();
  // Sent after ZelMouseStatus_use, so that the press happens while the status is in use.
  send(QEvent::MouseButtonPress, 10, 20, Qt::LeftButton, Qt::LeftButton);
  ZelPoint2d position{-1, -1};
  bool pressed = false;
  ASSERT_TRUE(ZelMouse_getStatus(&position, &pressed, ZelMouseButton_Left, nullptr, ZelModifierKey_Any, false));
  // With no window given, the position is relative to the primary screen's top-left corner and y
  // grows downwards: the 20 is added to the content's top rather than flipped.
  EXPECT_FLOAT_EQ(position.x, float(content.x + 10 - primary.x));
  EXPECT_FLOAT_EQ(position.y, float(content.y + 20 - primary.y));
  EXPECT_TRUE(pressed);
  send(QEvent::MouseButtonRelease, 10, 20, Qt::LeftButton, Qt::NoButton);
  ASSERT_TRUE(ZelMouse_getStatus(&position, &pressed, ZelMouseButton_Left, nullptr, ZelModifierKey_Any, false));
  EXPECT_FALSE(pressed);
  ZelMouseStatus_disuse();
}

TEST_F(Mouse, StatusWithAWindowIsInCompositionCoordinates) {
  ZelMouseStatus_use();
  window->gui().show();
  QApplication::setActiveWindow(static_cast<QWidget *>(window->gui().topLevelWidget()));
  ZelTest_turnLoopUntil([&] { return window->gui().isActive(); }, 2);
  send(QEvent::MouseMove, 800, 300, Qt::NoButton, Qt::NoButton);
  ZelPoint2d position{-1, -1};
  // Set to the opposite of the expected answer, so the final check shows that the query wrote it.
  // The move holds no button, and even ZelMouseButton_Any must then report false.
  bool pressed = true;
  ASSERT_TRUE(ZelMouse_getStatus(&position, &pressed, ZelMouseButton_Any, window.get(), ZelModifierKey_Any, false));
  // The move to column 800 is at the right edge and row 300 is the middle, hence (1, 0), as for
  // the press listener.
  EXPECT_NEAR(position.x, 1, 1e-5);
  EXPECT_NEAR(position.y, 0, 1e-5);
  EXPECT_FALSE(pressed);
  ZelMouseStatus_disuse();
}

} // namespace
