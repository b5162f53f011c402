// The graphics window's content view: the trigger sets that mouse listeners register for
// trackpad gestures, and their firing. Touches (touchpads, then touchscreens), pinches and swipes
// come from the platform window as Qt delivers them (XInput 2.2 touches, 2.4 gestures).
//
// The sets change and fire only on the main queue: additions and removals are scheduled there
// from any thread, in the order they are asked for, and firings are scheduled there too, so a
// trigger never runs while its set changes.
#pragma once

#include "ZelListTypes.h"
#include "ZelPoint2d.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZelGraphicsView {
public:
  using TouchesTrigger = void (*)(ZelList_ZelPoint2d touches);
  using ZoomedTrigger = void (*)(double magnification);
  using SwipedTrigger = void (*)(void);

  ZelGraphicsView();
  ~ZelGraphicsView();
  ZelGraphicsView(const ZelGraphicsView &) = delete;
  ZelGraphicsView &operator=(const ZelGraphicsView &) = delete;

  // Any thread: scheduled on the main queue. Null functions are kept and skipped when firing.
  void addTriggers(TouchesTrigger touches, ZoomedTrigger zoomed, SwipedTrigger swipedLeft, SwipedTrigger swipedRight);
  // Removes every entry equal to each function.
  void removeTriggers(TouchesTrigger touches, ZoomedTrigger zoomed, SwipedTrigger swipedLeft,
                      SwipedTrigger swipedRight);

  // Main thread. Touches at normalised positions (0 to 1 across a device of the given size)
  // become, sorted by x, points with x = 2 nx - 1 and y = (2 ny - 1) h / w, handed to every touch
  // trigger (a list held for the whole fan-out, handed over unretained).
  void fireTouches(const std::vector<ZelPoint2d> &normalised, double deviceWidth, double deviceHeight);
  // A pinch: magnification 0 calls nothing.
  void magnify(double magnification);
  // A swipe: a positive horizontal delta calls the swiped-left triggers, a negative one the
  // swiped-right ones, 0 nothing.
  void swipe(double deltaX);

  // Main thread: the number of entries of each set (touches, zoomed, left, right).
  void counts(size_t *touches, size_t *zoomed, size_t *left, size_t *right) const;

private:
  struct Sets;
  // Shared with the blocks scheduled on the main queue, which may run after the view is gone.
  std::shared_ptr<Sets> m_sets;
};
