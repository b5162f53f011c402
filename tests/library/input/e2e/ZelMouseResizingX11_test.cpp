// The resizing test under a window manager: openbox shows its own resize cursor over the
// corners of a window's frame, and the mouse code must count that as resizing, and the
// content's own cursor as not. Starts openbox on the test's display and stops it at the end.
#include "ZelApp.h"
#include "ZelGraphicsWindow.h"
#include "ZelHeap.h"
#include "ZelMouse.h"
#include "ZelTestSupport.h"
#include "ZelTestWindowManager.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

void settle(double seconds = 0.3) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  ZelTest_turnLoopUntil([&] { return std::chrono::steady_clock::now() > end; }, seconds + 1);
}

bool xdotool(const std::string &arguments) {
  return std::system(("xdotool " + arguments).c_str()) == 0;
}

class X11Resizing : public ::testing::Test {
protected:
  void SetUp() override {
    if (!getenv("DISPLAY") || !*getenv("DISPLAY"))
      GTEST_SKIP() << "needs an X server (DISPLAY unset)";
    unsetenv("QT_QPA_PLATFORM");
    ZelApp_init(true);
    if (QGuiApplication::platformName() != "xcb")
      GTEST_SKIP() << "needs Qt on xcb";
  }
  void TearDown() override {
    if (mouse) {
      ZelMouse_stopListening(mouse);
      ZelRelease(mouse);
    }
    window.reset();
  }

  void moveTo(double x, double y) {
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(int(x)) + " " + std::to_string(int(y))));
  }

  std::unique_ptr<ZelGraphicsWindow> window;
  ZelMouse mouse = nullptr;
};

TEST_F(X11Resizing, TheWindowManagersResizeCursorOverTheFrameCountsAsResizing) {
  ZelTestWindowManager openbox;
  window = std::make_unique<ZelGraphicsWindow>(nullptr, nullptr, nullptr, nullptr, nullptr);
  window->gui().setContentSize(400, 300);
  window->gui().show();
  settle(1);
  // A listener watches the cursor the server shows.
  mouse = ZelMouse_make();
  ZelRetain(mouse);
  ZelMouse_startListeningForMoves(
      mouse, [](ZelPoint2d) {}, window.get(), ZelModifierKey_Any);

  ZelGuiRect content = window->gui().contentRect();
  // The frame around the client window (content and menu bar), from the window manager's
  // _NET_FRAME_EXTENTS: left, right, top, bottom.
  int left = 0, right = 0, top = 0, bottom = 0;
  std::optional<std::string> extents;
  ASSERT_TRUE(ZelTest_turnLoopUntil(
      [&] {
        extents =
            ZelTest_runCommand("xprop -id " + std::to_string(window->gui().nativeWindowId()) + " _NET_FRAME_EXTENTS");
        return extents && std::sscanf(extents->c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left, &right,
                                      &top, &bottom) == 4;
      },
      5))
      << (extents ? *extents : "no xprop");
  ASSERT_GT(bottom, 0) << "openbox put no frame below the window";
  double frameRight = content.x + content.width + right;
  double frameBottom = content.y + content.height + bottom;
  moveTo(content.x + content.width / 2, content.y + content.height / 2);
  settle();
  EXPECT_FALSE(ZelMouse_isResizing());

  // The frame's bottom-right corner: openbox's resize grip.
  moveTo(frameRight - 2, frameBottom - 2);
  EXPECT_TRUE(ZelTest_turnLoopUntil([] { return ZelMouse_isResizing(); }, 5));

  moveTo(content.x + content.width / 2, content.y + content.height / 2);
  EXPECT_TRUE(ZelTest_turnLoopUntil([] { return !ZelMouse_isResizing(); }, 5));
}

} // namespace
