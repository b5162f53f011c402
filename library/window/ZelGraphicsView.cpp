/*
 * Keeps the registered gesture functions in four parallel lists and calls them with converted
 * gesture values. Every change and every firing copies the shared pointer to the lists into a
 * block for the main queue, so the caller returns before any function has run. Touch points are
 * sorted and rescaled in the calling thread; the block then reads the lists as they stand when it
 * runs, not as they were when the gesture came.
 */
#include "ZelGraphicsView.h"

#include "ZelDispatch.h"
#include "ZelHeap.h"
#include "ZelList_ZelPoint2d.h"

#include <algorithm>

struct ZelGraphicsView::Sets {
  std::vector<TouchesTrigger> touches;
  std::vector<ZoomedTrigger> zoomed;
  std::vector<SwipedTrigger> swipedLeft;
  std::vector<SwipedTrigger> swipedRight;
};

namespace {

template <typename F> void removeAll(std::vector<F> &set, F function) {
  // std::remove moves the entries that stay to the front and returns the new end; erase then cuts
  // off the rest. A function that was never added leaves the set as it is.
  set.erase(std::remove(set.begin(), set.end(), function), set.end());
}

} // namespace

ZelGraphicsView::ZelGraphicsView() : m_sets(std::make_shared<Sets>()) {}

ZelGraphicsView::~ZelGraphicsView() = default;

void ZelGraphicsView::addTriggers(TouchesTrigger touches, ZoomedTrigger zoomed, SwipedTrigger swipedLeft,
                                  SwipedTrigger swipedRight) {
  std::shared_ptr<Sets> sets = m_sets;
  ZelDispatch_async(ZelDispatch_getMainQueue(), [sets, touches, zoomed, swipedLeft, swipedRight] {
    sets->touches.push_back(touches);
    sets->zoomed.push_back(zoomed);
    sets->swipedLeft.push_back(swipedLeft);
    sets->swipedRight.push_back(swipedRight);
  });
}

void ZelGraphicsView::removeTriggers(TouchesTrigger touches, ZoomedTrigger zoomed, SwipedTrigger swipedLeft,
                                     SwipedTrigger swipedRight) {
  std::shared_ptr<Sets> sets = m_sets;
  ZelDispatch_async(ZelDispatch_getMainQueue(), [sets, touches, zoomed, swipedLeft, swipedRight] {
    removeAll(sets->touches, touches);
    removeAll(sets->zoomed, zoomed);
    removeAll(sets->swipedLeft, swipedLeft);
    removeAll(sets->swipedRight, swipedRight);
  });
}

void ZelGraphicsView::fireTouches(const std::vector<ZelPoint2d> &normalised, double deviceWidth, double deviceHeight) {
  // The width divides the y coordinate below, so a device without one fires nothing.
  if (deviceWidth <= 0)
    return;
  std::vector<ZelPoint2d> sorted = normalised;
  std::sort(sorted.begin(), sorted.end(), [](const ZelPoint2d &a, const ZelPoint2d &b) { return a.x < b.x; });
  ZelList_ZelPoint2d list = ZelListCreateWithCount_ZelPoint2d(sorted.size(), ZelPoint2d{0, 0});
  ZelPoint2d *points = ZelListGetData_ZelPoint2d(list);
  // On a 200 x 100 device, a touch at (0.75, 0.25) becomes x = 0.5 and y = -0.5 * 100 / 200 =
  // -0.25, so both axes share one scale.
  for (size_t i = 0; i < sorted.size(); ++i)
    points[i] = {float(2.0 * sorted[i].x - 1.0), float((2.0 * sorted[i].y - 1.0) * deviceHeight / deviceWidth)};
  // Held across the fan-out: a trigger that retains and releases the list must not free it
  // under the next one.
  ZelRetain(list);
  std::shared_ptr<Sets> sets = m_sets;
  ZelDispatch_async(ZelDispatch_getMainQueue(), [sets, list] {
    // The loop runs over a copy, so a change to the set while a trigger runs can't invalidate the
    // iteration; it counts from the next firing.
    for (TouchesTrigger trigger : std::vector<TouchesTrigger>(sets->touches))
      if (trigger)
        trigger(list);
    ZelRelease(list);
  });
}

void ZelGraphicsView::magnify(double magnification) {
  if (magnification == 0)
    return;
  std::shared_ptr<Sets> sets = m_sets;
  ZelDispatch_async(ZelDispatch_getMainQueue(), [sets, magnification] {
    for (ZoomedTrigger trigger : std::vector<ZoomedTrigger>(sets->zoomed))
      if (trigger)
        trigger(magnification);
  });
}

void ZelGraphicsView::swipe(double deltaX) {
  if (deltaX == 0)
    return;
  std::shared_ptr<Sets> sets = m_sets;
  bool left = deltaX > 0;
  ZelDispatch_async(ZelDispatch_getMainQueue(), [sets, left] {
    for (SwipedTrigger trigger : std::vector<SwipedTrigger>(left ? sets->swipedLeft : sets->swipedRight))
      if (trigger)
        trigger();
  });
}

void ZelGraphicsView::counts(size_t *touches, size_t *zoomed, size_t *left, size_t *right) const {
  if (touches)
    *touches = m_sets->touches.size();
  if (zoomed)
    *zoomed = m_sets->zoomed.size();
  if (left)
    *left = m_sets->swipedLeft.size();
  if (right)
    *right = m_sets->swipedRight.size();
}
