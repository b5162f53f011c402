// The graphics window as the X server and a window manager see it, checked with xprop and
// xwininfo. Each test runs in a process of its own; those that need a window manager start
// openbox on the display first and stop it at the end.
#include "ZelApp.h"
#include "ZelGraphicsWindow.h"
#include "ZelTestSupport.h"
#include "ZelTestWindowManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

std::string run(const std::string &command) {
  std::string out;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe)
    return out;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

// Turns the loop for a while, so the window manager and Qt settle.
void settle(double seconds = 0.5) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  ZelTest_turnLoopUntil([&] { return std::chrono::steady_clock::now() > end; }, seconds + 1);
}

class X11Window : public ::testing::Test {
protected:
  void SetUp() override {
    if (!getenv("DISPLAY") || !*getenv("DISPLAY"))
      GTEST_SKIP() << "needs an X server (DISPLAY unset)";
    unsetenv("QT_QPA_PLATFORM");
    ZelApp_init(true);
    if (QGuiApplication::platformName() != "xcb")
      GTEST_SKIP() << "needs Qt on xcb";
  }

  void open() {
    window = std::make_unique<ZelGraphicsWindow>(nullptr, nullptr, nullptr, nullptr, nullptr);
    window->gui().show();
    settle();
  }

  void TearDown() override { window.reset(); }

  std::string id() const { return std::to_string(window->gui().nativeWindowId()); }
  std::string prop(const std::string &name) const { return run("xprop -id " + id() + " " + name); }
  int menuBarHeight() const {
    return static_cast<QWidget *>(window->gui().topLevelWidget())->findChild<QMenuBar *>()->height();
  }

  std::unique_ptr<ZelGraphicsWindow> window;
};

// The width and height xwininfo gives the window.
std::pair<int, int> xwininfoSize(const std::string &id) {
  std::string out = run("xwininfo -id " + id);
  int width = -1, height = -1;
  auto field = [&](const char *name) {
    size_t at = out.find(name);
    return at == std::string::npos ? -1 : atoi(out.c_str() + at + strlen(name));
  };
  width = field("Width: ");
  height = field("Height: ");
  return {width, height};
}

void sendDeleteWindow(uint32_t window) {
  xcb_connection_t *c = xcb_connect(nullptr, nullptr);
  auto atom = [&](const char *name) {
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    xcb_atom_t a = reply ? reply->atom : 0;
    free(reply);
    return a;
  };
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = atom("WM_PROTOCOLS");
  event.data.data32[0] = atom("WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
  xcb_flush(c);
  xcb_disconnect(c);
}

TEST_F(X11Window, UnderAWindowManagerItHasItsSizeTitleAndNoCloseFunction) {
  ZelTestWindowManager openbox;
  open();
  auto [width, height] = xwininfoSize(id());
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768 + menuBarHeight());
  EXPECT_NE(prop("WM_NAME").find("\"Brisquel\""), std::string::npos);
  // Functions: move, resize, minimise, maximise (0x1e), no close (0x20).
  std::string motif = prop("_MOTIF_WM_HINTS");
  EXPECT_NE(motif.find("= 0x3, 0x1e,"), std::string::npos) << motif;
  std::string hints = prop("WM_NORMAL_HINTS");
  EXPECT_NE(hints.find("program specified minimum size: 5 by " + std::to_string(5 + menuBarHeight())),
            std::string::npos)
      << hints;
}

// Leaves the window on screen for a while when BRISQUEL_E2E_LOOK is set, to look at it.
TEST_F(X11Window, ShowsItsMenuBarAboveABlackContent) {
  ZelTestWindowManager openbox;
  open();
  window->becomeMainWindow();
  settle();
  QImage shot = static_cast<QWidget *>(window->gui().topLevelWidget())->grab().toImage();
  ASSERT_EQ(shot.height(), 768 + menuBarHeight());
  EXPECT_EQ(QColor(shot.pixel(512, menuBarHeight() + 384)), QColor(Qt::black));
  EXPECT_NE(QColor(shot.pixel(512, menuBarHeight() / 2)), QColor(Qt::black));
  if (const char *look = getenv("BRISQUEL_E2E_LOOK"))
    settle(atof(look));
}

TEST_F(X11Window, ACloseRequestLeavesTheWindowOpen) {
  ZelTestWindowManager openbox;
  open();
  sendDeleteWindow(window->gui().nativeWindowId());
  settle();
  EXPECT_TRUE(window->gui().isVisible());
  // Still mapped (the window manager may take a moment to map it in the first place).
  EXPECT_TRUE(
      ZelTest_turnLoopUntil([&] { return run("xwininfo -id " + id()).find("IsViewable") != std::string::npos; }, 20));
}

TEST_F(X11Window, WindowManagerFullScreenAndBack) {
  ZelTestWindowManager openbox;
  open();
  ASSERT_TRUE(window->gui().hasWindowManagerFullScreen());
  window->setFullScreen(true, nullptr);
  // Full screen as soon as asked for.
  EXPECT_TRUE(window->isFullScreen());
  ASSERT_TRUE(ZelTest_turnLoopUntil([&] { return window->gui().isWindowManagerFullScreen(); }, 5));
  settle();
  EXPECT_NE(prop("_NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN"), std::string::npos);
  ZelGuiRect screen = window->gui().screenGeometry();
  ZelGuiRect content = window->gui().contentRect();
  EXPECT_EQ(content.width, screen.width);
  EXPECT_EQ(content.height, screen.height);

  window->setFullScreen(false, nullptr);
  EXPECT_FALSE(window->isFullScreen());
  ASSERT_TRUE(ZelTest_turnLoopUntil([&] { return !window->gui().isWindowManagerFullScreen(); }, 5));
  settle();
  EXPECT_EQ(prop("_NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN"), std::string::npos);
  content = window->gui().contentRect();
  EXPECT_EQ(content.width, 1024);
  EXPECT_EQ(content.height, 768);
}

TEST_F(X11Window, TwoQuickTransitionsRunOneAfterTheOther) {
  ZelTestWindowManager openbox;
  open();
  window->setFullScreen(true, nullptr);
  window->setFullScreen(false, nullptr);
  EXPECT_FALSE(window->isFullScreen());
  // The exit waits for the entry's end, then runs: the window ends windowed.
  settle(2);
  EXPECT_FALSE(window->gui().isWindowManagerFullScreen());
  EXPECT_EQ(prop("_NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN"), std::string::npos);
}

TEST_F(X11Window, AspectLockLivesInTheSizeHints) {
  ZelTestWindowManager openbox;
  open();
  window->setAspectRatio(800, 400);
  settle();
  std::string hints = prop("WM_NORMAL_HINTS");
  EXPECT_NE(hints.find("program specified minimum aspect ratio: 800/400"), std::string::npos) << hints;
  EXPECT_NE(hints.find("program specified maximum aspect ratio: 800/400"), std::string::npos) << hints;
  // Qt rewrites the hints when the minimum changes; the lock is put back.
  static_cast<QWidget *>(window->gui().contentWidget())->setMinimumSize(6, 6);
  settle();
  hints = prop("WM_NORMAL_HINTS");
  EXPECT_NE(hints.find("minimum aspect ratio: 800/400"), std::string::npos) << hints;
  window->unlockAspectRatio();
  settle();
  EXPECT_EQ(prop("WM_NORMAL_HINTS").find("aspect ratio"), std::string::npos);
}

TEST_F(X11Window, WithoutAWindowManagerFullScreenIsKiosk) {
  open();
  if (window->gui().hasWindowManagerFullScreen())
    GTEST_SKIP() << "a window manager runs on this display";
  window->setTitle("Kiosk");
  window->setFullScreen(true, nullptr);
  settle();
  EXPECT_TRUE(window->isFullScreen());
  ZelGuiRect screen = window->gui().screenGeometry();
  auto [width, height] = xwininfoSize(id());
  EXPECT_EQ(width, int(screen.width));
  EXPECT_EQ(height, int(screen.height));
  window->setFullScreen(false, nullptr);
  settle();
  auto [w2, h2] = xwininfoSize(id());
  EXPECT_EQ(w2, 1024);
  EXPECT_EQ(h2, 768 + menuBarHeight());
  EXPECT_NE(prop("WM_NAME").find("\"Kiosk\""), std::string::npos);
}

// A new window larger than its screen is constrained to the screen's available area, as the
// frame constraint does; a size property applied later is not constrained, nor kept on the
// screen.
TEST_F(X11Window, ANewWindowIsConstrainedToItsScreenButALaterSizeIsNot) {
  {
    ZelGuiWindow large(4000, 3000, 5, {});
    large.show();
    settle();
    const ZelGuiRect area = large.screenAvailableGeometry();
    const ZelGuiRect frame = large.frameRect();
    EXPECT_GE(frame.x, area.x);
    EXPECT_GE(frame.y, area.y);
    EXPECT_LE(frame.x + frame.width, area.x + area.width);
    EXPECT_LE(frame.y + frame.height, area.y + area.height);
    EXPECT_EQ(large.contentRect().width, area.width - (frame.width - large.contentRect().width));
  }
  open();
  ZelWindowProperty size{};
  size.type = ZelWindowProperty_Size;
  size.width = 3000;
  size.height = 2500;
  window->applyProperty(size);
  settle();
  EXPECT_EQ(window->gui().contentRect().width, 3000);
  EXPECT_EQ(window->gui().contentRect().height, 2500);
  auto [width, height] = xwininfoSize(id());
  EXPECT_EQ(width, 3000);
  EXPECT_EQ(height, 2500 + menuBarHeight());
}

} // namespace
