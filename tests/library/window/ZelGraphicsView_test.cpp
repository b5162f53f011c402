/*
 * Checks how a graphics view hands touches, pinches and swipes to the triggers added to it. The
 * triggers are plain functions without a context, so they leave their results in globals that the
 * fixture clears before each test. Tests turn the event loop after adding triggers and again after
 * firing, before they look at the results.
 */
#include "ZelApp.h"
#include "ZelGraphicsView.h"
#include "ZelHeap.h"
#include "ZelList_ZelPoint2d.h"
#include "ZelTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<ZelPoint2d> touchesSeen;
int touchCalls = 0;
void recordTouches(ZelList_ZelPoint2d list) {
  ++touchCalls;
  // Held only while it is read; the points are copied out, so the test can look at them after the
  // release.
  ZelRetain(list);
  touchesSeen.assign(ZelListGetData_ZelPoint2d(list),
                     ZelListGetData_ZelPoint2d(list) + ZelListGetCount_ZelPoint2d(list));
  ZelRelease(list);
}
int otherTouchCalls = 0;
void otherTouches(ZelList_ZelPoint2d list) {
  ++otherTouchCalls;
  EXPECT_EQ(ZelListGetCount_ZelPoint2d(list), 2u);
}
std::vector<double> zooms;
void recordZoom(double m) {
  zooms.push_back(m);
}
int lefts = 0, rights = 0;
void left() {
  ++lefts;
}
void right() {
  ++rights;
}

void drain() {
  for (int i = 0; i < 5; ++i)
    ZelEventLoop_processEvent(1);
}

class GraphicsView : public ::testing::Test {
protected:
  void SetUp() override {
    ZelApp_init(true);
    touchesSeen.clear();
    touchCalls = otherTouchCalls = lefts = rights = 0;
    zooms.clear();
  }
  ZelGraphicsView view;
};

TEST_F(GraphicsView, TouchesAreSortedByXAndKeepTheDeviceProportions) {
  view.addTriggers(recordTouches, nullptr, nullptr, nullptr);
  view.addTriggers(otherTouches, nullptr, nullptr, nullptr);
  drain();
  view.fireTouches({{0.75f, 0.5f}, {0.25f, 0.5f}}, 100, 80);
  drain();
  ASSERT_EQ(touchesSeen.size(), 2u);
  // The touch fired second comes first: (0.25 - 0.5) * 2 = -0.5, while half the height lands on 0.
  EXPECT_FLOAT_EQ(touchesSeen[0].x, -0.5f);
  EXPECT_FLOAT_EQ(touchesSeen[0].y, 0);
  EXPECT_FLOAT_EQ(touchesSeen[1].x, 0.5f);
  EXPECT_EQ(otherTouchCalls, 1);
}

TEST_F(GraphicsView, PinchesOfZeroCallNothing) {
  view.addTriggers(nullptr, recordZoom, nullptr, nullptr);
  drain();
  view.magnify(0);
  view.magnify(0.1);
  drain();
  ASSERT_EQ(zooms.size(), 1u);
  EXPECT_DOUBLE_EQ(zooms[0], 0.1);
}

TEST_F(GraphicsView, SwipesGoLeftOrRightBySign) {
  view.addTriggers(nullptr, nullptr, left, right);
  drain();
  view.swipe(1);
  view.swipe(-1);
  view.swipe(-2);
  view.swipe(0);
  drain();
  // Only the sign counts: -2 is one swipe, not two, and 0 is none.
  EXPECT_EQ(lefts, 1);
  EXPECT_EQ(rights, 2);
}

TEST_F(GraphicsView, RemovingOneTriggerKeepsTheOther) {
  view.addTriggers(recordTouches, nullptr, nullptr, nullptr);
  view.addTriggers(otherTouches, nullptr, nullptr, nullptr);
  view.removeTriggers(recordTouches, nullptr, nullptr, nullptr);
  drain();
  size_t touches = 0;
  view.counts(&touches, nullptr, nullptr, nullptr);
  EXPECT_EQ(touches, 1u);
  view.fireTouches({{0.1f, 0.1f}, {0.2f, 0.2f}}, 10, 10);
  drain();
  EXPECT_EQ(touchCalls, 0);
  EXPECT_EQ(otherTouchCalls, 1);
}

} // namespace
