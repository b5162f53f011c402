#include "ZelGraphicsLayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "ZelApp.h"

namespace {

// A draw callback that records the state it drew and holds the first frame until released, as a
// render queue busy with a long frame would.
struct HeldDrawing {
  std::mutex lock;
  std::condition_variable changed;
  bool released = false;
  std::atomic<int> state{0};
  std::vector<int> drawn;

  static ZelIoSurfacePoolEntry draw(void *self) {
    auto *d = static_cast<HeldDrawing *>(self);
    std::unique_lock hold(d->lock);
    d->drawn.push_back(d->state.load());
    d->changed.notify_all();
    d->changed.wait(hold, [d] { return d->released; });
    return nullptr;
  }
};

TEST(GraphicsLayer, ViewportFillsTheContentOrKeepsALockedAspectInFullScreen) {
  struct Case {
    const char *what;
    int wide, high;
    bool fullScreen;
    uint32_t aspectWidth, aspectHeight;
    bool fixed;
    int windowedWide, windowedHigh;
    ZelGraphicsLayerViewport expected;
  };
  const Case cases[] = {
      {"windowed, 1:1", 1024, 768, false, 4, 3, false, 0, 0, {0, 0, 1024, 768}},
      {"windowed, locked aspect is the window's business", 1000, 768, false, 2, 1, false, 0, 0, {0, 0, 1000, 768}},
      {"full screen, unlocked", 2880, 1800, true, 0, 0, false, 0, 0, {0, 0, 2880, 1800}},
      {"full screen 4:3 pillarbox", 2880, 1800, true, 4, 3, false, 0, 0, {240, 0, 2400, 1800}},
      {"full screen 2:1 letterbox", 2880, 1800, true, 2, 1, false, 0, 0, {0, 180, 2880, 1440}},
      {"full screen, same aspect", 1600, 1200, true, 4, 3, false, 0, 0, {0, 0, 1600, 1200}},
      {"full screen, fixed windowed size centred", 1920, 1080, true, 0, 0, true, 1024, 768, {448, 156, 1024, 768}},
      {"fixed size wins over the aspect lock", 1920, 1080, true, 4, 3, true, 1024, 768, {448, 156, 1024, 768}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ZelGraphicsLayer_viewport(c.wide, c.high, c.fullScreen, c.aspectWidth, c.aspectHeight, c.fixed,
                                        c.windowedWide, c.windowedHigh),
              c.expected)
        << c.what;
  }
}

TEST(GraphicsLayer, RedrawRequestsWithinFourTenthsOfASecondWaitForTheFrame) {
  ZelGraphicsLayerThrottle throttle(100.0);
  EXPECT_FALSE(throttle.request(100.1)); // made just now counts as a request
  EXPECT_TRUE(throttle.request(100.5));
  EXPECT_FALSE(throttle.request(100.6)); // two requests 0.1 s apart: one goes through
  EXPECT_FALSE(throttle.request(100.85));
  throttle.frameStarted();
  EXPECT_TRUE(throttle.request(100.86)); // right after a frame started, always
  EXPECT_FALSE(throttle.request(100.9));
  EXPECT_TRUE(throttle.request(101.3));
}

TEST(GraphicsLayer, ABurstOfRedrawRequestsDuringAFrameGivesOneMoreFrameWithTheLatestState) {
  ZelApp_init(true);
  ZelGraphicsWindow_setLayerMaker(ZelGraphicsLayer_make);
  HeldDrawing drawing;
  auto window = std::make_unique<ZelGraphicsWindow>(nullptr, nullptr, nullptr, HeldDrawing::draw, &drawing);
  {
    // The layer's first frame is drawing (and held).
    std::unique_lock hold(drawing.lock);
    drawing.changed.wait(hold, [&] { return drawing.drawn.size() == 1; });
  }
  // Ten new states while it draws: the first request after the frame began goes through, the
  // others join it.
  for (int state = 1; state <= 10; ++state) {
    drawing.state = state;
    window->draw();
  }
  {
    std::unique_lock hold(drawing.lock);
    drawing.released = true;
    drawing.changed.notify_all();
    drawing.changed.wait(hold, [&] { return drawing.drawn.size() >= 2; });
  }
  // A request after that frame began goes through and queues behind any frame the burst left.
  drawing.state = 11;
  window->draw();
  {
    std::unique_lock hold(drawing.lock);
    drawing.changed.wait(hold, [&] { return drawing.drawn.back() == 11; });
  }
  window.reset();
  ZelGraphicsWindow_setLayerMaker(nullptr);
  EXPECT_EQ(drawing.drawn, (std::vector<int>{0, 10, 11}));
}

} // namespace
