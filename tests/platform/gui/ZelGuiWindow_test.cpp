/*
 * Opens real windows and checks them from both sides: through ZelGuiWindow's own methods and
 * through the Qt widgets behind it, the top-level window and the content inside it. Layout,
 * painting and menu updates may wait in the event queue, so tests that depend on them turn the
 * event loop before they look at sizes, pixels or menus. The main menu is set on the application
 * rather than on a window, so the test that replaces it also puts the previous one back.
 */
#include "ZelApp.h"
#include "ZelAppMenu.h"
#include "ZelGuiWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace {

// Runs several rounds because handling one event can post others, such as a show that leads to a
// layout and then a paint. It handles what is pending and doesn't wait for later events, so it is
// no substitute for a timer.
void turnLoop() {
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
}

class GuiWindow : public ::testing::Test {
protected:
  // Runs before each test, so the initialisation has to bear being repeated within one process. It
  // comes before the first window because Qt widgets need an application object.
  void SetUp() override { ZelApp_init(true); }
};

QWidget *content(ZelGuiWindow &window) {
  return static_cast<QWidget *>(window.contentWidget());
}

QMainWindow *top(ZelGuiWindow &window) {
  return static_cast<QMainWindow *>(window.topLevelWidget());
}

TEST_F(GuiWindow, ContentHasTheAskedSizeBelowTheMenuBar) {
  ZelGuiWindow window(1024, 768, 5, {});
  window.show();
  turnLoop();
  ZelGuiRect rect = window.contentRect();
  EXPECT_EQ(rect.width, 1024);
  EXPECT_EQ(rect.height, 768);
  // The asked size is that of the content, so the menu bar makes the whole window taller. The
  // third constructor argument, 5, is the content's least width and height.
  EXPECT_GT(top(window)->height(), 768);
  EXPECT_EQ(content(window)->minimumSize(), QSize(5, 5));
}

TEST_F(GuiWindow, RefusesACloseRequestButClosesWhenAsked) {
  ZelGuiWindow window(200, 100, 5, {});
  window.show();
  turnLoop();
  // QWidget::close() sends a close event and returns false when the event is refused, which is
  // also how a window manager's request ends. The window's own close() has to get past that
  // refusal.
  EXPECT_FALSE(top(window)->close());
  EXPECT_TRUE(window.isVisible());
  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.isClosed());
}

// The window's own dialogs run the main loop, where the window may be closed (the program
// quitting): closing it cancels them, so the caller's wait ends, and a closed window shows
// none.
TEST_F(GuiWindow, ClosingTheWindowCancelsItsDialogs) {
  ZelGuiWindow window(400, 300, 5, {});
  window.show();
  turnLoop();
  // askSavePath blocks in an event loop, so the close has to be queued beforehand. The timer fires
  // inside that loop; without it the call would wait for a person.
  QTimer::singleShot(50, [&] { window.close(); });
  std::string path = "untouched";
  EXPECT_FALSE(window.askSavePath("Save Movie", "Save Movie To:", "Save", "mov", "movie", &path));
  EXPECT_EQ(path, "untouched");
  EXPECT_TRUE(window.isClosed());
  // No timer is pending now. If a closed window did show the alert, the test would hang here
  // instead of failing.
  window.showAlert("shown after the close: returns at once");
  EXPECT_FALSE(window.askSavePath("Save Movie", "Save Movie To:", "Save", "mov", "movie", &path));

  ZelGuiWindow other(400, 300, 5, {});
  other.show();
  turnLoop();
  QTimer::singleShot(50, [&] { other.close(); });
  other.showAlert("The movie couldn't be saved");
  EXPECT_TRUE(other.isClosed());
}

TEST_F(GuiWindow, HasNoCloseButton) {
  ZelGuiWindow window(200, 100, 5, {});
  Qt::WindowFlags flags = top(window)->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
}

// Pixels given bottom row first reach the screen upright and unscaled, black around them.
TEST_F(GuiWindow, ShowsPixelsOneToOneAtTheViewport) {
  ZelGuiWindow window(8, 6, 5, {});
  window.show();
  turnLoop();
  // A 4 x 2 image: bottom row red, top row blue (BGRA), placed 2 pixels from the left and 1 up.
  std::vector<uint8_t> pixels(4 * 2 * 4);
  // A row is 4 pixels of 4 bytes, so the second row starts at byte 16. In BGRA order byte 2 is red
  // and byte 0 is blue. Alpha stays 0, yet the full colours are expected on screen, so it must not
  // be blended in.
  for (int x = 0; x < 4; ++x) {
    uint8_t *bottom = &pixels[size_t(x) * 4];
    bottom[2] = 0xff;
    uint8_t *upper = &pixels[16 + size_t(x) * 4];
    upper[0] = 0xff;
  }
  // The image is 4 by 2 with 16 bytes per row, bottom row first. The viewport has the same size,
  // so nothing is scaled, and its origin counts from the lower left.
  window.showPixels({pixels.data(), 4, 2, 16, true}, {2, 1, 4, 2});
  turnLoop();
  QImage shot = content(window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), QSize(8, 6));
  // Row 5 is the bottom row on screen; viewport rows 1 and 2 from the bottom are screen rows 4 and 3.
  EXPECT_EQ(shot.pixel(2, 4), qRgb(255, 0, 0));
  EXPECT_EQ(shot.pixel(5, 4), qRgb(255, 0, 0));
  EXPECT_EQ(shot.pixel(2, 3), qRgb(0, 0, 255));
  // The image covers columns 2 to 5 and screen rows 3 and 4. These four points lie one pixel
  // outside it on the left, right, bottom and top, so a shift by a single pixel shows.
  EXPECT_EQ(shot.pixel(1, 4), qRgb(0, 0, 0));
  EXPECT_EQ(shot.pixel(6, 3), qRgb(0, 0, 0));
  EXPECT_EQ(shot.pixel(2, 5), qRgb(0, 0, 0));
  EXPECT_EQ(shot.pixel(2, 2), qRgb(0, 0, 0));
  EXPECT_GT(window.paintCount(), 0u);
  ZelGuiRect viewport = window.viewport();
  EXPECT_EQ(viewport, (ZelGuiRect{2, 1, 4, 2}));
}

TEST_F(GuiWindow, IsBlackBeforeTheFirstPixels) {
  ZelGuiWindow window(10, 10, 5, {});
  window.show();
  turnLoop();
  QImage shot = content(window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shot.pixel(5, 5), qRgb(0, 0, 0));
  // Until pixels are shown, the viewport is the whole content.
  EXPECT_EQ(window.viewport(), (ZelGuiRect{0, 0, 10, 10}));
}

TEST_F(GuiWindow, ShowsTheMainMenuAsItsMenuBarWithQuitLastInFile) {
  auto *menu = new ZelAppMenu;
  auto file = std::make_shared<ZelAppMenuItem>();
  file->submenuTitle = "File";
  auto record = std::make_shared<ZelAppMenuItem>();
  record->title = "Start Recording";
  record->keyEquivalent = "Ctrl+Alt+E";
  int chosen = 0;
  // The action refers to a local of this test, so the menu must not stay installed after the test
  // ends.
  record->action = [&] { ++chosen; };
  file->submenu.push_back(record);
  menu->items.push_back(file);
  // Returns the menu it replaces, kept so that it can be put back at the end.
  ZelAppMenu *previous = ZelApp_setMenuItems(menu);

  ZelGuiWindow window(100, 100, 5, {});
  window.show();
  turnLoop();
  QList<QAction *> tops = top(window)->menuBar()->actions();
  ASSERT_EQ(tops.size(), 1);
  EXPECT_EQ(tops[0]->text(), "File");
  QList<QAction *> items = tops[0]->menu()->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), "Start Recording");
  EXPECT_EQ(items[0]->shortcut(), QKeySequence("Ctrl+Alt+E"));
  EXPECT_EQ(items[1]->text(), "Quit");
  EXPECT_EQ(items[1]->shortcut(), QKeySequence("Ctrl+Q"));
  items[0]->trigger();
  EXPECT_EQ(chosen, 1);

  // A title change shows once the menu bar has caught up.
  record->title = "Stop Recording\u2026";
  ZelApp_menuChanged();
  turnLoop();
  // Fetched again rather than reusing the old list, since an update of the menu bar may replace
  // the QAction objects and leave the earlier pointers dangling.
  items = top(window)->menuBar()->actions()[0]->menu()->actions();
  EXPECT_EQ(items[0]->text(), QString::fromUtf8("Stop Recording\u2026"));

  ZelApp_setMenu(previous);
  turnLoop();
  tops = top(window)->menuBar()->actions();
  ASSERT_EQ(tops.size(), 1);
  // File and Quit are there without the test's menu, so they don't depend on the items it
  // supplied.
  ASSERT_EQ(tops[0]->menu()->actions().size(), 1);
  EXPECT_EQ(tops[0]->menu()->actions()[0]->text(), "Quit");
}

TEST_F(GuiWindow, MenuShortcutsStayWhileTheMenuBarIsHidden) {
  ZelGuiWindow window(100, 100, 5, {});
  int windowHeight = top(window)->height();
  window.setMenuBarVisible(false);
  turnLoop();
  bool found = false;
  // Qt doesn't fire the shortcuts of actions that are reachable just through a hidden menu bar.
  // The Quit action therefore has to be attached to the top-level window too.
  for (QAction *action : top(window)->actions())
    found = found || action->shortcut() == QKeySequence("Ctrl+Q");
  EXPECT_TRUE(found);
  // The content takes the menu bar's place.
  EXPECT_EQ(window.contentRect().height, windowHeight);
}

TEST_F(GuiWindow, CursorKindsTable) {
  ZelGuiWindow window(100, 100, 5, {});
  struct Case {
    int cursor;
    Qt::CursorShape shape;
  };
  // Kinds 0 and 6 both use a picture of their own, so the shape can't tell them apart; the checks
  // on size and hot spot below are for 6.
  const Case cases[] = {
      {1, Qt::ArrowCursor}, {2, Qt::CrossCursor},  {3, Qt::OpenHandCursor}, {4, Qt::ClosedHandCursor},
      {5, Qt::IBeamCursor}, {0, Qt::BitmapCursor}, {6, Qt::BitmapCursor},
  };
  for (const Case &c : cases) {
    window.setCursor(c.cursor);
    EXPECT_EQ(content(window)->cursor().shape(), c.shape) << c.cursor;
  }
  window.setCursor(6);
  QCursor circle = content(window)->cursor();
  // The hot spot is the middle of the 48 by 48 picture. The size is compared in device-independent
  // units, so it holds on a scaled screen as well.
  EXPECT_EQ(circle.hotSpot(), QPoint(24, 24));
  EXPECT_EQ(circle.pixmap().deviceIndependentSize(), QSizeF(48, 48));
  // A number outside the table removes the content's own cursor, and the widget then takes its
  // parent's.
  window.setCursor(9);
  EXPECT_FALSE(content(window)->testAttribute(Qt::WA_SetCursor));
}

TEST_F(GuiWindow, ResizeReportsAndFixedSizeWhenNotResizable) {
  int resized = 0;
  ZelGuiWindowHandlers handlers;
  handlers.resized = [&] { ++resized; };
  ZelGuiWindow window(100, 80, 5, handlers);
  window.show();
  turnLoop();
  // Showing the window may already have reported a resize. Starting again from zero ties the later
  // count to setContentSize.
  resized = 0;
  window.setContentSize(300, 200);
  turnLoop();
  EXPECT_GT(resized, 0);
  EXPECT_EQ(window.contentRect().width, 300);
  EXPECT_EQ(window.contentRect().height, 200);
  window.setResizable(false);
  EXPECT_EQ(content(window)->minimumSize(), QSize(300, 200));
  EXPECT_EQ(content(window)->maximumSize(), QSize(300, 200));
  // The fixed size holds against the person, not the program: equal minimum and maximum would
  // block a plain resize, so both have to move along. The new width is expected at once, without
  // turning the loop.
  window.setContentSize(320, 240);
  EXPECT_EQ(window.contentRect().width, 320);
  window.setResizable(true);
  EXPECT_EQ(content(window)->minimumSize(), QSize(5, 5));
}

TEST_F(GuiWindow, KioskIsFramelessOnTopAndCoversTheGeometry) {
  ZelGuiWindow window(100, 80, 5, {});
  window.show();
  turnLoop();
  // Hidden first, so that the content can fill the full 640 by 480; a visible menu bar would take
  // part of the height.
  window.setMenuBarVisible(false);
  window.setKiosk(true, {0, 0, 640, 480});
  turnLoop();
  Qt::WindowFlags flags = top(window)->windowFlags();
  EXPECT_TRUE(flags & Qt::FramelessWindowHint);
  EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(window.contentRect().width, 640);
  EXPECT_EQ(window.contentRect().height, 480);
  EXPECT_TRUE(window.isVisible());
  window.setKiosk(false, {});
  flags = top(window)->windowFlags();
  EXPECT_FALSE(flags & Qt::FramelessWindowHint);
  EXPECT_FALSE(flags & Qt::WindowStaysOnTopHint);
  // Changing the flags of a Qt window hides it, so the window has to be shown again after entering
  // and after leaving kiosk mode.
  EXPECT_TRUE(window.isVisible());
}

TEST_F(GuiWindow, LevelsMapToStackingHints) {
  ZelGuiWindow window(100, 80, 5, {});
  window.setLevel(1);
  EXPECT_TRUE(top(window)->windowFlags() & Qt::WindowStaysOnTopHint);
  // Going straight from 1 to -1 checks that the old hint is cleared and not just joined by the new
  // one.
  window.setLevel(-1);
  EXPECT_TRUE(top(window)->windowFlags() & Qt::WindowStaysOnBottomHint);
  EXPECT_FALSE(top(window)->windowFlags() & Qt::WindowStaysOnTopHint);
  window.setLevel(0);
  EXPECT_FALSE(top(window)->windowFlags() & (Qt::WindowStaysOnTopHint | Qt::WindowStaysOnBottomHint));
}

TEST_F(GuiWindow, OffscreenHasNoWindowManagerFullScreenNorSizeHints) {
  ZelGuiWindow window(100, 80, 5, {});
  // Expects Qt's offscreen platform, where no window manager can answer. Setting the aspect lock
  // still has to be harmless, and reading the hint back reports failure.
  EXPECT_FALSE(window.hasWindowManagerFullScreen());
  window.setAspectLock(4, 3);
  uint32_t w = 0, h = 0;
  EXPECT_FALSE(window.readAspectLockHint(&w, &h));
}

} // namespace
