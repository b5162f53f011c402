// The graphics window's drawing layer: runs each frame on a serial draw queue of its own (the
// resize callback when the pixel viewport changed, the draw callback that renders into a pooled
// shared-memory surface, the hand-off to a running recording), and shows the surface's pixels
// 1:1 in the window's content area, letterboxed or pillarboxed in full screen when the aspect
// ratio is locked. Redraw requests are throttled: while one is waiting, others within 0.4 s are
// dropped. It owns the display refresh that fires the requested-frame trigger.
//
// Lock order: the main thread never waits on the draw queue (it only hands work to it
// asynchronously); the draw queue never waits on the main thread.
#pragma once

#include "ZelGraphicsWindow.h"

#include <functional>
#include <memory>

// A pixel rectangle, origin at the bottom-left of the content area.
struct ZelGraphicsLayerViewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ZelGraphicsLayerViewport &) const = default;
};

// The viewport of a frame: the content area's pixels, or in full screen the part of them that
// a locked aspect ratio (aspectWidth:aspectHeight, 0:0 when unlocked) or a fixed windowed size
// (windowedWidth x windowedHeight pixels, when the windowed style wasn't resizable) leaves,
// centred, with black bars around it.
ZelGraphicsLayerViewport ZelGraphicsLayer_viewport(int pixelsWide, int pixelsHigh, bool fullScreen,
                                                   uint32_t aspectWidth, uint32_t aspectHeight, bool fixedWindowedSize,
                                                   int windowedWidth, int windowedHeight);

// The throttle of redraw requests, on the runtime core's elapsed-time clock (seconds).
class ZelGraphicsLayerThrottle {
public:
  explicit ZelGraphicsLayerThrottle(double now) : m_scheduled(now) {}
  // Whether a request at now goes through (and is then the waiting one).
  bool request(double now);
  // A frame started: the next request always goes through.
  void frameStarted();

private:
  std::atomic<double> m_scheduled;
};

// Makes the drawing layer of each graphics window; registered with the window at start-up.
void ZelGraphicsLayer_install();

// A layer for window, made on the main thread (calls the init callback there).
std::unique_ptr<ZelGraphicsWindowLayer> ZelGraphicsLayer_make(ZelGraphicsWindow &window);
