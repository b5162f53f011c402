// Touches and pen pressure, fed with the toolkit's own synthesised touch and tablet events.
#include "ZelApp.h"
#include "ZelGraphicsWindow.h"
#include "ZelHeap.h"
#include "ZelList_ZelPoint2d.h"
#include "ZelMouse.h"
#include "ZelTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qinputdevice_p.h>

#include <memory>
#include <vector>

namespace {

// The recording functions are plain functions with no context argument, so what they receive lands
// in namespace-level variables. Each touch callback appends one inner vector, so the outer size
// counts callbacks and the inner size counts fingers.
std::vector<std::vector<ZelPoint2d>> touchLists;
// Copies the points out of the list, so the checks after the callback don't depend on how long the
// list lives.
void recordTouches(ZelList_ZelPoint2d list) {
  ZelPoint2d *data = ZelListGetData_ZelPoint2d(list);
  touchLists.emplace_back(data, data + ZelListGetCount_ZelPoint2d(list));
}
int presses = 0;
void pressed(ZelPoint2d) {
  ++presses;
}
std::vector<double> pressures;
void recordPressure(double pressure) {
  pressures.push_back(pressure);
}

class TouchAndPressure : public ::testing::Test {
protected:
  // The recorders outlive a single test, so they are emptied here. The wait for visibility comes
  // before any events are sent, since qwindow() needs the native window that showing creates.
  void SetUp() override {
    ZelApp_init(true);
    touchLists.clear();
    pressures.clear();
    presses = 0;
    window = std::make_unique<ZelGraphicsWindow>(nullptr, nullptr, nullptr, nullptr, nullptr);
    window->gui().setContentSize(801, 601);
    window->gui().show();
    ZelTest_turnLoopUntil([&] { return window->gui().isVisible(); });
    mouse = ZelMouse_make();
    ZelRetain(mouse);
  }
  void TearDown() override {
    // The listener was started with a raw pointer to the window, so it is stopped before the
    // window is destroyed. A test that has already stopped it gets a second stop here.
    ZelMouse_stopListening(mouse);
    ZelRelease(mouse);
    window.reset();
    QCoreApplication::processEvents();
  }

  QWidget *content() { return static_cast<QWidget *>(window->gui().contentWidget()); }
  // Pen events go to this native window rather than to the content widget, so they take the
  // toolkit's normal dispatch path.
  QWindow *qwindow() { return static_cast<QWidget *>(window->gui().topLevelWidget())->windowHandle(); }

  // Lets the main queue run the scheduled additions and firings.
  void drain() {
    // A fixed number of turns rather than a wait for a condition, so it also ends in tests where
    // nothing is expected to arrive.
    for (int i = 0; i < 10; ++i)
      ZelEventLoop_processEvent(1);
  }

  std::unique_ptr<ZelGraphicsWindow> window;
  ZelMouse mouse = nullptr;
};

TEST_F(TouchAndPressure, TouchpadTouchesReachTheTouchTriggersSortedInDeviceProportions) {
  ZelMouse_startListeningForTouches(mouse, recordTouches, nullptr, nullptr, nullptr, window.get());
  ZelMouse press = ZelMouse_make();
  ZelRetain(press);
  // Listens for any button with any modifier, so that a mouse press made out of a touch would be
  // counted whatever its form.
  ZelMouse_startListeningForPresses(press, pressed, nullptr, ZelMouseButton_Any, window.get(), ZelModifierKey_Any);
  drain();

  // A touchpad 100 x 80 units whose normalised positions run over the content's top-left part.
  std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice(QInputDevice::DeviceType::TouchPad));
  QPointingDevice *touchpad = device.get();
  QPoint origin = content()->mapToGlobal(QPoint(0, 0));
  // Placing the device's area on the content's origin makes content pixels device units: (75, 40)
  // normalises to 75/100 and 40/80, which is (0.75, 0.5).
  QInputDevicePrivate::get(touchpad)->setAvailableVirtualGeometry(QRect(origin, QSize(100, 80)));
  // Fingers at normalised (0.75, 0.5) and (0.25, 0.25) of the device (y down, as the toolkit
  // counts): the second is in the device's upper half.
  QTest::touchEvent(content(), touchpad).press(0, QPoint(75, 40)).press(1, QPoint(25, 20));
  QTest::touchEvent(content(), touchpad).release(0, QPoint(75, 40)).release(1, QPoint(25, 20));
  drain();

  // One list for the press event and one for the release event, each holding both fingers.
  ASSERT_EQ(touchLists.size(), 2u);
  for (const std::vector<ZelPoint2d> &touches : touchLists) {
    ASSERT_EQ(touches.size(), 2u);
    // The order is not that of pressing: finger 1, further left, comes first. Its x is 2 * 0.25 -
    // 1 = -0.5 and its y is (2 * (1 - 0.25) - 1) * 80 / 100 = 0.4, so y is scaled by the device's
    // height over its width. Finger 0 gives 0.5 and 0.
    EXPECT_NEAR(touches[0].x, -0.5, 1e-5);
    EXPECT_NEAR(touches[0].y, 0.4, 1e-5);
    EXPECT_NEAR(touches[1].x, 0.5, 1e-5);
    EXPECT_NEAR(touches[1].y, 0, 1e-5);
  }
  // The touch made no mouse press.
  EXPECT_EQ(presses, 0);
  ZelMouse_stopListening(press);
  ZelRelease(press);
}

TEST_F(TouchAndPressure, TouchscreenTouchesWithoutDeviceGeometryCoverTheContentAndPressNothing) {
  ZelMouse_startListeningForTouches(mouse, recordTouches, nullptr, nullptr, nullptr, window.get());
  ZelMouse press = ZelMouse_make();
  ZelRetain(press);
  ZelMouse_startListeningForPresses(press, pressed, nullptr, ZelMouseButton_Any, window.get(), ZelModifierKey_Any);
  drain();
  std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen));
  QPointingDevice *screen = device.get();
  QTest::touchEvent(content(), screen).press(0, QPoint(200, 150));
  QTest::touchEvent(content(), screen).release(0, QPoint(200, 150));
  drain();
  // The toolkit makes mouse presses of the touches a window leaves untaken: none came.
  EXPECT_EQ(presses, 0);
  // Stopped ahead of the ASSERT lines, which leave the test at once on failure and would skip this
  // cleanup.
  ZelMouse_stopListening(press);
  ZelRelease(press);
  ASSERT_EQ(touchLists.size(), 2u);
  ASSERT_EQ(touchLists[0].size(), 1u);
  // With no device area set, the content's 801 x 601 takes its place: (200, 150) becomes about
  // (-0.50062, 0.37578).
  EXPECT_NEAR(touchLists[0][0].x, 2 * 200.0 / 801 - 1, 1e-5);
  EXPECT_NEAR(touchLists[0][0].y, (2 * (1 - 150.0 / 601) - 1) * 601 / 801, 1e-5);
}

TEST_F(TouchAndPressure, StoppingTakesTheTouchTriggersBack) {
  ZelMouse_startListeningForTouches(mouse, recordTouches, nullptr, nullptr, nullptr, window.get());
  // Lets the scheduled additions happen first, so the stop below has to remove triggers that are
  // really in place.
  drain();
  ZelMouse_stopListening(mouse);
  drain();
  std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen));
  QPointingDevice *screen = device.get();
  QTest::touchEvent(content(), screen).press(0, QPoint(200, 150));
  QTest::touchEvent(content(), screen).release(0, QPoint(200, 150));
  drain();
  EXPECT_TRUE(touchLists.empty());
}

// One pen event. button is the button that changed with this event and buttons is the set held
// down, so a move during a stroke has NoButton in the first and LeftButton in the second.
struct PenStep {
  QEvent::Type type;
  double pressure;
  Qt::MouseButton button;
  Qt::MouseButtons buttons;
  Qt::KeyboardModifiers modifiers;
};

TEST_F(TouchAndPressure, PenPressureReachesTheListenerWhileItsButtonIsHeld) {
  ZelMouse_startListeningForPressureChanges(mouse, recordPressure, ZelMouseButton_Left, ZelModifierKey_None);
  const PenStep steps[] = {
      // Hovering: no button held, pressure 0.
      {QEvent::TabletMove, 0, Qt::NoButton, Qt::NoButton, Qt::NoModifier},
      {QEvent::TabletPress, 0.25, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier},
      {QEvent::TabletMove, 0.6, Qt::NoButton, Qt::LeftButton, Qt::NoModifier},
      // A modifier the listener didn't ask for.
      {QEvent::TabletMove, 0.7, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier},
      // The barrel button alone is the right button.
      {QEvent::TabletMove, 0.8, Qt::NoButton, Qt::RightButton, Qt::NoModifier},
      {QEvent::TabletRelease, 0, Qt::LeftButton, Qt::NoButton, Qt::NoModifier},
  };
  QPointingDevice pen("pen", 4711, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                      QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
  // The event is sent to the top-level window, so the content position is mapped into that
  // window's coordinates.
  QPointF local = content()->mapTo(content()->window(), QPointF(400, 300));
  QPointF global = content()->mapToGlobal(QPointF(400, 300));
  for (const PenStep &step : steps) {
    QTabletEvent event(step.type, &pen, local, global, step.pressure, 0, 0, 0, 0, 0, step.modifiers, step.button,
                       step.buttons);
    QCoreApplication::sendEvent(qwindow(), &event);
  }
  // Of the six steps only the press at 0.25 and the move at 0.6 have the left button held and no
  // modifier.
  ASSERT_EQ(pressures.size(), 2u);
  EXPECT_DOUBLE_EQ(pressures[0], double(0.25f));
  // Pressure arrives with float precision: 0.6 comes back as about 0.60000002, which
  // EXPECT_DOUBLE_EQ would not accept as 0.6.
  EXPECT_DOUBLE_EQ(pressures[1], double(0.6f));
}

// With ZelMouseButton_Any even a hovering pen counts: both moves have no button held, and the one
// with pressure 0 is reported too.
TEST_F(TouchAndPressure, APressureListenerForAnyButtonTakesEveryPenEvent) {
  ZelMouse_startListeningForPressureChanges(mouse, recordPressure, ZelMouseButton_Any, ZelModifierKey_Any);
  QPointingDevice pen("pen", 4712, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                      QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
  QPointF local = content()->mapTo(content()->window(), QPointF(10, 10));
  QPointF global = content()->mapToGlobal(QPointF(10, 10));
  for (double pressure : {0.0, 0.5}) {
    QTabletEvent event(QEvent::TabletMove, &pen, local, global, pressure, 0, 0, 0, 0, 0, Qt::NoModifier, Qt::NoButton,
                       Qt::NoButton);
    QCoreApplication::sendEvent(qwindow(), &event);
  }
  ASSERT_EQ(pressures.size(), 2u);
  // Exact comparison works here because 0 and 0.5 have exact float forms.
  EXPECT_EQ(pressures[0], 0);
  EXPECT_EQ(pressures[1], 0.5);
}

} // namespace
