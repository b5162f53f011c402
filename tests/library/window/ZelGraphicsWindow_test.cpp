/*
 * Exercises a graphics window from creation to closing: menus, full screen, size and aspect rules,
 * triggers, movie recording and file drags. The base fixture shows a new window for each test, and
 * the recording and drag fixtures build on it. Tests act through properties, direct calls or Qt
 * events sent to the widgets, then read back the window's state, the application menu, counters in
 * fake layers and recorders, or files on disk. The menu and the layer and recorder makers are
 * process-wide, so teardown clears them.
 */
#include "ZelApp.h"
#include "ZelAppMenu.h"
#include "ZelGlContext.h"
#include "ZelGraphicsLayer.h"
#include "ZelGraphicsWindow.h"
#include "ZelList_ZelUrl.h"
#include "ZelTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <QFileDialog>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Turns the loop several times because handling one event may post another. It does not wait for
// work that takes time; ZelTest_turnLoopUntil is used for that.
void turnLoop() {
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
}

std::atomic<int> showedReports{0};
void countShowed(ZelWindowReference) {
  ++showedReports;
}

std::atomic<int> updatedReports{0};
// The window hands the value over unretained; taking and dropping a reference frees it.
void countUpdated(ZelRenderedLayers layers) {
  ++updatedReports;
  ZelRenderedLayers_retain(layers);
  ZelRenderedLayers_release(layers);
}

// A drawing layer that counts what the window asks of it.
struct CountingLayer : ZelGraphicsWindowLayer {
  // Static because the window owns the layer its maker returns, and the test reads the counts
  // without a pointer to it. The running count is enables minus disables, so a second enable
  // without a disable would show as 2.
  static inline int enabled = 0;
  static inline int disabled = 0;
  static inline int running = 0;
  static inline int closed = 0;
  void enableTriggers(void (*)(double)) override {
    ++enabled;
    ++running;
  }
  void disableTriggers() override {
    ++disabled;
    --running;
  }
  void draw() override {}
  void close() override { ++closed; }
  void backingPropertiesChanged() override {}
};

class GraphicsWindow : public ::testing::Test {
protected:
  void SetUp() override {
    ZelApp_init(true);
    ZelApp_setMenu(nullptr);
    showedReports = 0;
    updatedReports = 0;
    window = std::make_unique<ZelGraphicsWindow>(nullptr, nullptr, nullptr, nullptr, nullptr);
    // Showing the window and turning the loop here keeps the first show and activation events from
    // arriving in the middle of a test.
    window->gui().show();
    turnLoop();
  }
  void TearDown() override {
    // The window goes first and the menu is cleared last, so a menu that closing puts back does
    // not reach the next test.
    window.reset();
    ZelGraphicsWindow_setLayerMaker(nullptr);
    ZelApp_setMenu(nullptr);
  }

  // The braces initialise the whole struct, so a test fills in just the fields its property type
  // needs.
  ZelWindowProperty property(ZelWindowPropertyType type) {
    ZelWindowProperty p{};
    p.type = type;
    return p;
  }

  std::unique_ptr<ZelGraphicsWindow> window;
};

TEST_F(GraphicsWindow, IsMadeWithTheDefaultContentSizeStyleAndTitle) {
  ZelGuiRect content = window->gui().contentRect();
  EXPECT_EQ(content.width, ZelGraphicsWindowDefaultWidth);
  EXPECT_EQ(content.height, 768);
  EXPECT_EQ(window->title(), "Brisquel");
  EXPECT_EQ(window->styleMask(), 13u);
  EXPECT_EQ(window->cursor(), 1);
  EXPECT_FALSE(window->isFullScreen());
  EXPECT_EQ(window->contentRectCached().width, ZelGraphicsWindowDefaultWidth);
  EXPECT_EQ(ZelGraphicsWindowMinSize, 5);
  EXPECT_EQ(ZelViewMenuItemTag, 1000);
  EXPECT_EQ(ZelFullScreenMenuItemTag, 1001);
  EXPECT_NE(ZelGraphicsWindow_fullScreenTransitionSemaphore, nullptr);
}

// A missing item gives a text rather than a null pointer, so the comparison fails with a readable
// message instead of a crash.
std::string titleOf(int64_t parentTag, int64_t tag) {
  ZelAppMenuItem *item = ZelAppMenu_findItem(ZelApp_getMainMenu(), parentTag, tag);
  return item ? item->title : "<none>";
}

TEST_F(GraphicsWindow, InstallsFileViewAndWindowMenusWhileMain) {
  window->becomeMainWindow();
  const ZelAppMenu *menu = ZelApp_getMainMenu();
  // The counts are asserted rather than expected: a wrong count ends the test before the indexing
  // below can run past the end.
  ASSERT_EQ(menu->items.size(), 3u);
  EXPECT_EQ(menu->items[0]->submenuTitle, "File");
  EXPECT_EQ(menu->items[1]->submenuTitle, "View");
  EXPECT_EQ(menu->items[1]->tag, 1000);
  EXPECT_EQ(menu->items[2]->submenuTitle, "Window");

  const auto &file = menu->items[0]->submenu;
  ASSERT_EQ(file.size(), 2u);
  EXPECT_EQ(file[0]->title, "Start Recording");
  EXPECT_EQ(file[0]->keyEquivalent, "Ctrl+Alt+E");
  EXPECT_EQ(file[1]->title, "Quit");
  EXPECT_EQ(file[1]->keyEquivalent, "Ctrl+Q");

  EXPECT_EQ(titleOf(1000, 1001), "Enter Full Screen");
  EXPECT_EQ(menu->items[1]->submenu[0]->keyEquivalent, "Ctrl+F");

  const auto &windowMenu = menu->items[2]->submenu;
  ASSERT_EQ(windowMenu.size(), 3u);
  EXPECT_EQ(windowMenu[0]->title, "Minimize");
  EXPECT_EQ(windowMenu[0]->keyEquivalent, "Ctrl+M");
  EXPECT_EQ(windowMenu[1]->title, "Zoom");
  EXPECT_EQ(windowMenu[1]->keyEquivalent, "");
  EXPECT_EQ(windowMenu[2]->title, "Cycle Through Windows");
  EXPECT_EQ(windowMenu[2]->keyEquivalent, "Ctrl+`");

  window->resignMainWindow();
  // Fetched again, because resigning may put another menu in place and the earlier pointer would
  // then describe the wrong one.
  menu = ZelApp_getMainMenu();
  ASSERT_EQ(menu->items.size(), 1u);
  EXPECT_EQ(menu->items[0]->submenuTitle, "File");
  EXPECT_EQ(menu->items[0]->submenu.back()->title, "Quit");
}

TEST_F(GraphicsWindow, ClosingPutsThePreviousMenuBack) {
  window->becomeMainWindow();
  window->close();
  EXPECT_TRUE(window->isClosed());
  // One menu is left, the same number as after the window stops being main.
  EXPECT_EQ(ZelApp_getMainMenu()->items.size(), 1u);
}

TEST_F(GraphicsWindow, KioskFullScreenAndBackRestoresTitleStyleAndContent) {
  window->becomeMainWindow();
  ZelWindowProperty size = property(ZelWindowProperty_Size);
  size.width = 640;
  size.height = 480;
  window->applyProperty(size);
  // Size and lock have the same shape, 640 / 480 = 400 / 300, so the lock has nothing to correct
  // before the content rectangle is remembered.
  window->setAspectRatio(400, 300);
  ZelGuiRect before = window->gui().contentRect();

  window->setFullScreen(true, nullptr);
  turnLoop();
  // Changing the decoration may hand the activation around; the menus follow the active window.
  window->becomeMainWindow();
  EXPECT_TRUE(window->isFullScreen());
  EXPECT_EQ(window->styleMask(), 0u);
  EXPECT_TRUE(window->gui().isKiosk());
  EXPECT_FALSE(window->gui().isMenuBarVisible());
  EXPECT_EQ(titleOf(1000, 1001), "Exit Full Screen");
  // The aspect lock does not narrow the content in full screen: it covers the whole screen,
  // whatever shape that has.
  ZelGuiRect screen = window->gui().screenGeometry();
  EXPECT_EQ(window->gui().contentRect().width, screen.width);
  EXPECT_EQ(window->gui().contentRect().height, screen.height);

  // Applied during full screen, they take effect on the way back.
  ZelWindowProperty title = property(ZelWindowProperty_Title);
  title.title = "Later";
  window->applyProperty(title);
  ZelWindowProperty position = property(ZelWindowProperty_Position);
  position.left = 30;
  position.top = 40;
  window->applyProperty(position);

  window->setFullScreen(false, nullptr);
  turnLoop();
  window->becomeMainWindow();
  EXPECT_FALSE(window->isFullScreen());
  EXPECT_EQ(window->styleMask(), 13u);
  EXPECT_EQ(window->title(), "Later");
  EXPECT_TRUE(window->gui().isMenuBarVisible());
  EXPECT_EQ(titleOf(1000, 1001), "Enter Full Screen");
  ZelGuiRect after = window->gui().contentRect();
  // The size comes from before full screen, but the position is the one applied during it, so the
  // two are compared with different sources.
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
  ZelGuiRect primary = ZelGuiWindow::primaryScreenGeometry();
  EXPECT_EQ(after.x, primary.x + 30);
  EXPECT_EQ(after.y, primary.y + 40);
  uint32_t w = 0, h = 0;
  window->aspectLock(&w, &h);
  // The lock keeps the numbers it was given; 400 by 300 is not reduced to 4 by 3.
  EXPECT_EQ(w, 400u);
  EXPECT_EQ(h, 300u);
}

TEST_F(GraphicsWindow, AskingForTheStateItHasChangesNothing) {
  window->enableShowedWindowTrigger(countShowed, nullptr);
  // Enabling the trigger makes a report of its own, so the count is cleared after it and not
  // before.
  showedReports = 0;
  window->setFullScreen(false, nullptr);
  EXPECT_EQ(showedReports, 0);
  EXPECT_EQ(window->styleMask(), 13u);
}

TEST_F(GraphicsWindow, EscapeLeavesFullScreenOnly) {
  window->setFullScreen(true, nullptr);
  ASSERT_TRUE(window->isFullScreen());
  QWidget *content = static_cast<QWidget *>(window->gui().contentWidget());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the state can be checked without turning the
  // loop.
  QCoreApplication::sendEvent(content, &escape);
  EXPECT_FALSE(window->isFullScreen());
  // The second press finds a windowed window and must not toggle it into full screen.
  QCoreApplication::sendEvent(content, &escape);
  EXPECT_FALSE(window->isFullScreen());
}

TEST_F(GraphicsWindow, ClosingInKioskFullScreenRestoresItsPresentation) {
  window->setFullScreen(true, nullptr);
  // Closing does not destroy the object, so its presentation can still be read. Without the
  // restoring step the menu bar would stay hidden.
  window->close();
  EXPECT_TRUE(window->gui().isMenuBarVisible());
}

TEST_F(GraphicsWindow, SizePropertyKeepsTheTopEdgeAndConvertsPixels) {
  ZelGuiRect before = window->gui().contentRect();
  ZelWindowProperty size = property(ZelWindowProperty_Size);
  size.width = 800;
  size.height = 600;
  window->applyProperty(size);
  ZelGuiRect after = window->gui().contentRect();
  EXPECT_EQ(after.width, 800);
  EXPECT_EQ(after.height, 600);
  // The height changes from 768 to 600 while y stays equal, so the bottom edge is the one that
  // moves.
  EXPECT_EQ(after.y, before.y);
  EXPECT_FALSE(window->maintainsPixelSizeWhenBackingChanges());
  size.unit = ZelCoordinateUnit_Pixels;
  window->applyProperty(size);
  EXPECT_TRUE(window->maintainsPixelSizeWhenBackingChanges());
  // The same 800 now means pixels: at a device ratio of 2 the content is 400 wide, at a ratio of 1
  // it stays 800.
  EXPECT_EQ(window->gui().contentRect().width, 800 / window->gui().devicePixelRatio());
  // The window made the change: not the user's.
  EXPECT_FALSE(window->userResizedWindow());
}

TEST_F(GraphicsWindow, PositionPropertyPlacesTheContentFromThePrimaryScreensTopLeft) {
  ZelWindowProperty position = property(ZelWindowProperty_Position);
  position.left = 100;
  position.top = 50;
  window->applyProperty(position);
  ZelGuiRect primary = ZelGuiWindow::primaryScreenGeometry();
  ZelGuiRect content = window->gui().contentRect();
  // The position is that of the content, not of the frame around it, and it counts from the
  // primary screen's origin, which need not be 0, 0.
  EXPECT_EQ(content.x, primary.x + 100);
  EXPECT_EQ(content.y, primary.y + 50);
}

TEST_F(GraphicsWindow, AspectRatioPropertyFitsTheContentAndReportsOnce) {
  window->enableShowedWindowTrigger(countShowed, nullptr);
  ZelWindowProperty size = property(ZelWindowProperty_Size);
  size.width = 600;
  size.height = 500;
  window->applyProperty(size);
  showedReports = 0;
  ZelWindowProperty aspect = property(ZelWindowProperty_AspectRatio);
  aspect.aspectRatio = 2;
  window->applyProperty(aspect);
  ZelGuiRect content = window->gui().contentRect();
  // The width is kept and the height follows from it: 600 / 2 = 300. The lock then holds this
  // fitted size, not the bare ratio.
  EXPECT_EQ(content.width, 600);
  EXPECT_EQ(content.height, 300);
  EXPECT_EQ(showedReports, 1);
  uint32_t w = 0, h = 0;
  window->aspectLock(&w, &h);
  EXPECT_EQ(w, 600u);
  EXPECT_EQ(h, 300u);
  // The ratio already in force is recognised, so applying it again sends no second report.
  window->applyProperty(aspect);
  EXPECT_EQ(showedReports, 1);

  // An unlocked ratio locks again.
  ZelWindowProperty reset = property(ZelWindowProperty_AspectRatioReset);
  window->applyProperty(reset);
  window->aspectLock(&w, &h);
  // A width of 0 means no lock. With it gone, the ratio that was ignored a moment ago takes effect
  // again.
  EXPECT_EQ(w, 0u);
  window->applyProperty(aspect);
  window->aspectLock(&w, &h);
  EXPECT_EQ(w, 600u);
}

TEST_F(GraphicsWindow, AspectLockShrinksTheContentIntoTheScreen) {
  ZelGuiRect visible = window->gui().screenAvailableGeometry();
  // Asks for twice the width of the usable screen, so it cannot fit: on a usable width of 1000
  // this is 2000 by 1000. The content must shrink while keeping the ratio of 2.
  window->setAspectRatio(uint32_t(visible.width * 2), uint32_t(visible.width));
  ZelGuiRect content = window->gui().contentRect();
  ZelGuiRect frame = window->gui().frameRect();
  // The frame is compared and not the content, because the borders have to fit as well. The ratio
  // below is given some slack for sizes rounded to whole units.
  EXPECT_LE(frame.width, visible.width);
  EXPECT_NEAR(content.width / content.height, 2, 0.02);
}

TEST_F(GraphicsWindow, AspectRatiosOutsideTheRealisticRangeChangeNothing) {
  window->enableShowedWindowTrigger(countShowed, nullptr);
  showedReports = 0;
  // One ratio far too small, one far too large, a negative one and zero: each must leave the
  // window unlocked and send no report.
  for (double ratio : {0.00005, 20000.0, -1.0, 0.0}) {
    ZelWindowProperty aspect = property(ZelWindowProperty_AspectRatio);
    aspect.aspectRatio = ratio;
    window->applyProperty(aspect);
  }
  // Starts from 1, so that the zero read back shows aspectLock wrote it and not that it was there
  // already.
  uint32_t w = 1, h = 1;
  window->aspectLock(&w, &h);
  EXPECT_EQ(w, 0u);
  EXPECT_EQ(showedReports, 0);
}

TEST_F(GraphicsWindow, AspectLockIsAtLeastTheMinimumSize) {
  window->setAspectRatio(800, 0);
  uint32_t w = 0, h = 0;
  window->aspectLock(&w, &h);
  EXPECT_EQ(w, 800u);
  // The height of 0 is raised to ZelGraphicsWindowMinSize, which is 5; the width is large enough
  // and stays as given. A zero height would leave no usable ratio.
  EXPECT_EQ(h, 5u);
}

TEST_F(GraphicsWindow, AspectLockInFullScreenOnlyReports) {
  window->setFullScreen(true, nullptr);
  window->enableShowedWindowTrigger(countShowed, nullptr);
  showedReports = 0;
  ZelGuiRect before = window->gui().contentRect();
  window->setAspectRatio(16, 9);
  EXPECT_EQ(showedReports, 1);
  // The lock is reported, but the content rectangle must not move while the window covers the
  // screen.
  EXPECT_EQ(window->gui().contentRect(), before);
}

TEST_F(GraphicsWindow, ResizableCursorLevelAndUnknownProperties) {
  ZelWindowProperty resizable = property(ZelWindowProperty_Resizable);
  resizable.resizable = false;
  window->applyProperty(resizable);
  // Resizing is one bit of the mask: 13 - 8 = 5 without it, and turning it on again gives 13 back,
  // so the other bits are untouched.
  EXPECT_EQ(window->styleMask(), 5u);
  EXPECT_FALSE(window->gui().isResizable());
  resizable.resizable = true;
  window->applyProperty(resizable);
  EXPECT_EQ(window->styleMask(), 13u);

  ZelWindowProperty cursor = property(ZelWindowProperty_Cursor);
  cursor.cursor = ZelCursor_Circle;
  window->applyProperty(cursor);
  EXPECT_EQ(window->cursor(), 6);

  ZelWindowProperty level = property(ZelWindowProperty_Level);
  level.level = 2;
  window->applyProperty(level);
  // The window's level is one lower than the property's: 2 reads back as 1 and 0 as -1. After the
  // out-of-range 7 it is still 1.
  EXPECT_EQ(window->gui().level(), 1);
  level.level = 7;
  window->applyProperty(level);
  EXPECT_EQ(window->gui().level(), 1);
  level.level = 0;
  window->applyProperty(level);
  EXPECT_EQ(window->gui().level(), -1);

  // A type outside the known ones, and the interaction type after it, must pass through
  // applyProperty without touching the style.
  ZelWindowProperty unknown = property(ZelWindowPropertyType(42));
  window->applyProperty(unknown);
  window->applyProperty(property(ZelWindowProperty_Interaction));
  EXPECT_EQ(window->styleMask(), 13u);
}

TEST_F(GraphicsWindow, ResizableInFullScreenChangesTheWindowedStyle) {
  window->setFullScreen(true, nullptr);
  ZelWindowProperty resizable = property(ZelWindowProperty_Resizable);
  resizable.resizable = false;
  window->applyProperty(resizable);
  // The mask in force stays 0 during full screen. The change goes into the mask kept for the
  // windowed state, which is put in force on the way back.
  EXPECT_EQ(window->styleMask(), 0u);
  EXPECT_EQ(window->styleMaskWhenWindowed(), 5u);
  window->setFullScreen(false, nullptr);
  EXPECT_EQ(window->styleMask(), 5u);
}

TEST_F(GraphicsWindow, FullScreenPropertyOffCentresTheWindowOnItsScreen) {
  ZelWindowProperty size = property(ZelWindowProperty_Size);
  size.width = 200;
  size.height = 100;
  window->applyProperty(size);
  ZelWindowProperty fullScreen = property(ZelWindowProperty_FullScreen);
  fullScreen.fullScreen = false;
  // Turning full screen off in a window that is not in full screen is not idle here: the property
  // centres the window, unlike setFullScreen(false), which leaves it alone.
  window->applyProperty(fullScreen);
  ZelGuiRect frame = window->gui().frameRect();
  ZelGuiRect visible = window->gui().screenAvailableGeometry();
  // Centres are compared with a tolerance of 1, since an odd difference in size cannot be split
  // into equal whole halves.
  EXPECT_NEAR(frame.x + frame.width / 2, visible.x + visible.width / 2, 1);
  EXPECT_NEAR(frame.y + frame.height / 2, visible.y + visible.height / 2, 1);
  EXPECT_FALSE(window->isFullScreen());
  fullScreen.fullScreen = true;
  window->applyProperty(fullScreen);
  EXPECT_TRUE(window->isFullScreen());
  // Already full screen on that screen: nothing changes.
  window->applyProperty(fullScreen);
  EXPECT_TRUE(window->isFullScreen());
}

TEST_F(GraphicsWindow, EnablingTriggersReportsAndRunsOneDisplayRefresh) {
  // The fixture's window was made without a layer maker, so it is dropped and a new one is made
  // once the counting maker is in place.
  window.reset();
  CountingLayer::enabled = CountingLayer::disabled = CountingLayer::running = 0;
  ZelGraphicsWindow_setLayerMaker([](ZelGraphicsWindow &) { return std::make_unique<CountingLayer>(); });
  window = std::make_unique<ZelGraphicsWindow>(nullptr, nullptr, nullptr, nullptr, nullptr);

  window->enableUpdatedWindowTrigger(countUpdated);
  // Enabling reports at once, without waiting for the window to change.
  EXPECT_EQ(updatedReports, 1);
  window->enableShowedWindowTrigger(countShowed, nullptr);
  EXPECT_EQ(showedReports, 1);
  window->enableUpdatedWindowTrigger(countUpdated);
  // Three enabling calls have been made by now, for two kinds of trigger, yet the layer's refresh
  // runs once. A refresh enabled per call would give 3.
  EXPECT_EQ(CountingLayer::running, 1);
  window->disableTriggers();
  EXPECT_EQ(CountingLayer::running, 0);
  // Disabling again must not reach the layer, or the count would fall to -1.
  window->disableTriggers();
  EXPECT_EQ(CountingLayer::running, 0);

  // Without triggers, nothing is reported.
  window->reportUpdatedWindow();
  window->reportShowedWindow();
  // The 2 comes from the two calls that enabled the updated trigger; the reports asked for after
  // disabling add nothing.
  EXPECT_EQ(updatedReports, 2);
  EXPECT_EQ(showedReports, 1);
  window->close();
  EXPECT_EQ(CountingLayer::closed, 1);
}

TEST_F(GraphicsWindow, ResizeWaitsWhileTheWindowIsDragged) {
  QWidget *content = static_cast<QWidget *>(window->gui().contentWidget());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(content, &press);
  // With the button down the new size is only kept as pending, so the window does not change under
  // the pointer during a drag.
  window->scheduleResize(300, 200);
  EXPECT_EQ(window->gui().contentRect().width, ZelGraphicsWindowDefaultWidth);
  EXPECT_EQ(window->pendingResize().width, 300);
  // The button list is empty in this event, as no button is held after the release. It applies the
  // pending size and sets it back to 0.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(content, &release);
  EXPECT_EQ(window->gui().contentRect().width, 300);
  EXPECT_EQ(window->gui().contentRect().height, 200);
  EXPECT_EQ(window->pendingResize().width, 0);

  // With no button down the size is applied straight away.
  window->scheduleResize(320, 240);
  EXPECT_EQ(window->gui().contentRect().width, 320);
}

TEST_F(GraphicsWindow, RecordingWithoutARecorderLeavesTheMenuAlone) {
  window->becomeMainWindow();
  // No recorder maker is set in this fixture, so the recording cannot start and the menu item must
  // keep its title.
  window->toggleRecording();
  EXPECT_FALSE(window->isRecording());
  EXPECT_EQ(ZelApp_getMainMenu()->items[0]->submenu[0]->title, "Start Recording");
}

// A recorder that writes a small file when finished and counts the frames it gets; a frame
// after finish is the fault of handing frames to a recorder being finished.
struct FakeRecorder : ZelGraphicsWindowRecorder {
  static inline std::atomic<int> frames{0};
  static inline std::atomic<int> framesAfterFinish{0};
  explicit FakeRecorder(std::string path) : m_path(std::move(path)) {}
  void saveImage(ZelSurface surface) override {
    // Frames can come from another thread than the one that finishes, so the flag is atomic, as
    // are the counters.
    if (m_finished)
      ++framesAfterFinish;
    if (surface)
      ++frames;
  }
  void finish() override {
    m_finished = true;
    // The known content lets a test recognise the file after it has been moved.
    FILE *file = fopen(m_path.c_str(), "w");
    if (file) {
      fputs("movie", file);
      fclose(file);
    }
  }
  std::string m_path;
  std::atomic<bool> m_finished{false};
};

// Recordings go to a folder of the test's own.
class Recording : public GraphicsWindow {
protected:
  void SetUp() override {
    // The process id in the name keeps test processes running side by side out of each other's
    // folder.
    folder = std::filesystem::temp_directory_path() / ("brisquel-recording-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "runtime");
    // The runtime folder must be writable by the user alone; one open to others is passed over for
    // the cache folder, as the folder test further down shows.
    std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    FakeRecorder::frames = 0;
    FakeRecorder::framesAfterFinish = 0;
    ZelGraphicsWindow_setRecorderMaker(
        [](ZelGraphicsWindow &, const std::string &path) { return std::make_unique<FakeRecorder>(path); });
    GraphicsWindow::SetUp();
  }
  void TearDown() override {
    // The window goes before the recorder maker and the folder, so a recording still open loses
    // neither while it is being closed.
    GraphicsWindow::TearDown();
    ZelGraphicsWindow_setRecorderMaker(nullptr);
    unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(folder);
  }

  // Answers the next file dialog the window shows: answer gets it (and accepts or rejects it).
  static void answerDialog(std::function<void(QFileDialog *)> answer) {
    // Must be called before the step that shows the dialog: toggleRecording returns only after the
    // dialog is answered, so the answer has to come from a timer run by the event loop meanwhile.
    // That also keeps the test's locals, captured by reference, alive for the answer.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer = std::move(answer)] {
      for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible()) {
          // Stopped before answering, so that a later tick cannot answer a second time. The timer
          // has no parent and deletes itself once the loop gets to it.
          timer->stop();
          timer->deleteLater();
          answer(dialog);
          return;
        }
    });
    timer->start(10);
  }

  std::filesystem::path folder;
};

TEST_F(Recording, MenuFollowsTheRecording) {
  window->becomeMainWindow();
  window->toggleRecording();
  ASSERT_TRUE(window->isRecording());
  EXPECT_EQ(ZelApp_getMainMenu()->items[0]->submenu[0]->title, "Stop Recording\u2026");
  const std::string path = window->temporaryMoviePath();
  EXPECT_EQ(std::filesystem::path(path).parent_path(), folder / "runtime" / "brisquel");
  EXPECT_EQ(std::filesystem::status(folder / "runtime" / "brisquel").permissions(), std::filesystem::perms::owner_all);
}

TEST_F(Recording, StopAsksWhereToSaveAndCancelKeepsTheTemporaryMovie) {
  window->becomeMainWindow();
  window->toggleRecording();
  const std::string temporary = window->temporaryMoviePath();
  std::string title, label, accept, name;
  QStringList filters;
  // Starts as true, the value the test rejects, so a dialog that never appeared fails the check as
  // well.
  bool native = true;
  answerDialog([&](QFileDialog *dialog) {
    title = dialog->windowTitle().toStdString();
    label = dialog->labelText(QFileDialog::FileName).toStdString();
    accept = dialog->labelText(QFileDialog::Accept).toStdString();
    filters = dialog->nameFilters();
    native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
    name = dialog->selectedFiles().value(0).toStdString();
    dialog->reject();
  });
  window->toggleRecording();
  EXPECT_FALSE(window->isRecording());
  // The dialog may have taken the activation, and the menus follow the main window, so it is made
  // main again before they are read.
  window->becomeMainWindow();
  EXPECT_EQ(ZelApp_getMainMenu()->items[0]->submenu[0]->title, "Start Recording");
  EXPECT_EQ(title, "Save Movie");
  EXPECT_EQ(label, "Save Movie To:");
  EXPECT_EQ(accept, "Save");
  EXPECT_EQ(filters, QStringList{"*.mov"});
  EXPECT_FALSE(native);
  // Only the name without its extension is compared; the folder the dialog proposes is left open.
  EXPECT_EQ(std::filesystem::path(name).stem(), "Brisquel");
  // Cancelled: the movie stays where it was recorded, and the window forgets it.
  EXPECT_TRUE(std::filesystem::exists(temporary));
  EXPECT_EQ(window->temporaryMoviePath(), "");
}

TEST_F(Recording, SaveMovesTheMovieToTheChosenPlace) {
  window->becomeMainWindow();
  window->toggleRecording();
  const std::string temporary = window->temporaryMoviePath();
  const std::filesystem::path chosen = folder / "saved.mov";
  answerDialog([&](QFileDialog *dialog) {
    dialog->selectFile(QString::fromStdString(chosen.string()));
    // QFileDialog makes accept protected while QDialog has it public. The call through the base is
    // virtual and still runs the file dialog's own version.
    static_cast<QDialog *>(dialog)->accept();
  });
  window->toggleRecording();
  EXPECT_FALSE(std::filesystem::exists(temporary));
  ASSERT_TRUE(std::filesystem::exists(chosen));
  std::ifstream in(chosen);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "movie");
  EXPECT_EQ(window->temporaryMoviePath(), "");
}

TEST_F(Recording, NoFrameReachesARecorderAfterItsFinishBegan) {
  ZelSurface surface = ZelSurface_create(8, 8);
  ASSERT_NE(surface, nullptr);
  std::atomic<bool> done{false};
  // The draw queue's part: frames keep coming while the main thread starts and stops.
  std::thread drawing([&] {
    while (!done)
      window->recordFrame(surface);
  });
  for (int i = 0; i < 5; ++i) {
    // Remembers the total over all rounds, so the wait below can tell when this round's recorder
    // has had a frame.
    const int before = FakeRecorder::frames;
    window->toggleRecording();
    answerDialog([](QFileDialog *dialog) { dialog->reject(); });
    // Stopped while frames arrive: once the recording has had one.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The limit ends the wait after 20 seconds, so a recording that gets no frames cannot hang the
    // test.
    while (FakeRecorder::frames == before && std::chrono::steady_clock::now() < limit)
      std::this_thread::yield();
    window->toggleRecording();
  }
  done = true;
  // The thread is joined before the surface it passes on is released.
  drawing.join();
  ZelSurface_release(surface);
  EXPECT_GT(FakeRecorder::frames.load(), 0);
  EXPECT_EQ(FakeRecorder::framesAfterFinish.load(), 0);
}

// The frames a drawing layer draws: each a small surface of one grey level, one more than the
// frame before.
std::atomic<int> drawnLevel{0};
ZelIoSurfacePoolEntry drawLevel(void *) {
  ZelIoSurfacePoolEntry entry = nullptr;
  // The function handed over takes no captures, so the entry travels through the void pointer. It
  // is read right after the call, which therefore has to have run by then.
  ZelGlContext_perform(
      [](ZelGlContext context, void *out) {
        *static_cast<ZelIoSurfacePoolEntry *>(out) = ZelIoSurfacePool_use(context, 8, 8, nullptr);
      },
      &entry);
  ZelSurface surface = ZelIoSurfacePool_getIOSurfaceRef(entry);
  // Without a surface, or when it cannot be locked, the level is not raised, so the levels drawn
  // stay free of gaps.
  if (!surface || ZelSurface_lock(surface) != 0)
    return entry;
  const int level = ++drawnLevel;
  // Fills all 8 rows including any padding at their ends. A level is stored as one byte, so it is
  // exact only up to 255.
  memset(ZelSurface_getBaseAddress(surface), level, ZelSurface_getBytesPerRow(surface) * 8);
  ZelSurface_unlock(surface);
  return entry;
}

// A recorder that keeps the grey level of each frame it gets.
struct LevelRecorder : ZelGraphicsWindowRecorder {
  // Static, since the window owns the recorder and the test reads the levels from outside. The
  // lock is there because frames may be saved on another thread.
  static inline std::mutex lock;
  static inline std::vector<int> levels;
  void saveImage(ZelSurface surface) override {
    ZelSurface_lock(surface);
    // One byte is enough: drawLevel fills the whole surface with the same value.
    const int level = *static_cast<const uint8_t *>(ZelSurface_getBaseAddress(surface));
    ZelSurface_unlock(surface);
    std::lock_guard<std::mutex> hold(lock);
    levels.push_back(level);
  }
  void finish() override {}
  static std::vector<int> got() {
    std::lock_guard<std::mutex> hold(lock);
    return levels;
  }
};

TEST_F(Recording, StartsWithTheShownFrameAndGetsEveryFrameDrawnAfter) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the GL driver is not built with the thread sanitizer";
#endif
  ZelGraphicsWindow_setLayerMaker(ZelGraphicsLayer_make);
  ZelGraphicsWindow_setRecorderMaker(
      [](ZelGraphicsWindow &, const std::string &) { return std::make_unique<LevelRecorder>(); });
  LevelRecorder::levels.clear();
  drawnLevel = 0;
  // A second window, because the fixture's own was made without a layer maker or a draw callback.
  auto drawn = std::make_unique<ZelGraphicsWindow>(nullptr, nullptr, nullptr, drawLevel, nullptr);
  drawn->gui().show();
  // The layer draws its first frame by itself.
  ASSERT_TRUE(ZelTest_turnLoopUntil([] { return drawnLevel.load() >= 1; }));
  // The condition never holds, so this simply runs the loop for 0.3 seconds. The first frame gets
  // time to reach the window, and shown is read after drawing has settled.
  ZelTest_turnLoopUntil([] { return false; }, 0.3);
  const int shown = drawnLevel;
  drawn->toggleRecording();
  ASSERT_TRUE(drawn->isRecording());
  for (int i = 0; i < 3; ++i) {
    const int before = drawnLevel;
    drawn->draw();
    // Each request waits for its own frame. Requests made close together are merged into one,
    // which would leave fewer than three new frames.
    ASSERT_TRUE(ZelTest_turnLoopUntil([&] { return drawnLevel.load() > before; }));
  }
  // Four levels are the shown frame and the three drawn after it. This needs its own wait, as a
  // level is counted while drawing, before the recorder gets the frame.
  ASSERT_TRUE(ZelTest_turnLoopUntil([&] { return LevelRecorder::got().size() >= 4; }));
  // The frame on screen first, then each frame drawn, in order.
  const std::vector<int> levels = LevelRecorder::got();
  EXPECT_EQ(levels.front(), shown);
  // If the shown frame was level 1, the recorder holds 1, 2, 3, 4; a lost, doubled or swapped
  // frame breaks the step of one.
  for (size_t i = 1; i < levels.size(); ++i)
    EXPECT_EQ(levels[i], levels[i - 1] + 1) << i;
  answerDialog([](QFileDialog *dialog) { dialog->reject(); });
  drawn->toggleRecording();
  drawn.reset();
}

TEST(MovieFiles, TemporaryFolderIsOneOnlyTheUserCanWrite) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("brisquel-folders-" + std::to_string(getpid()));
  fs::create_directories(root / "runtime");
  fs::permissions(root / "runtime", fs::perms::owner_all);
  fs::create_directories(root / "shared");
  // Stands for a folder that others can write to; it serves below both as runtime and as cache
  // folder.
  fs::permissions(root / "shared", fs::perms::all);
  fs::create_directories(root / "cache");
  struct Case {
    const char *runtime;
    const char *cache;
    fs::path expected;
  };
  const Case cases[] = {
      {"runtime", "cache", root / "runtime" / "brisquel"},
      // A runtime folder others can write to, or none, gives the cache folder.
      {"shared", "cache", root / "cache" / "brisquel"},
      {nullptr, "cache", root / "cache" / "brisquel"},
      // A cache folder others can write to gives none.
      {nullptr, "shared", ""},
  };
  for (const Case &c : cases) {
    // A null runtime means the variable is not set at all, which has to be undone from the case
    // before.
    if (c.runtime)
      setenv("XDG_RUNTIME_DIR", (root / c.runtime).c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    setenv("XDG_CACHE_HOME", (root / c.cache).c_str(), 1);
    const std::string folder = ZelGraphicsWindow_temporaryMovieFolder();
    EXPECT_EQ(fs::path(folder), c.expected) << (c.runtime ? c.runtime : "(none)") << " " << c.cache;
    if (!folder.empty()) {
      // The folder exists by the time its path is returned, and is open to its owner only.
      EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    }
  }
  unsetenv("XDG_RUNTIME_DIR");
  unsetenv("XDG_CACHE_HOME");
  fs::remove_all(root);
}

TEST(MovieFiles, MoveAcrossFileSystemsCopiesReplacesAndRemoves) {
  namespace fs = std::filesystem;
  if (!fs::is_directory("/dev/shm"))
    GTEST_SKIP() << "no /dev/shm";
  const std::string id = std::to_string(getpid());
  // /dev/shm is held in memory and is normally another file system than the temporary folder. A
  // plain rename cannot cross that border, so the move has to copy.
  const fs::path from = fs::path("/dev/shm") / ("brisquel-move-" + id);
  const fs::path to = fs::temp_directory_path() / ("brisquel-moved-" + id + ".mov");
  // The unnamed stream is closed at the end of the statement, so the text is written out before
  // the move starts.
  std::ofstream(from) << "recorded";
  // The destination exists already, so the move must replace it and not stop or append.
  std::ofstream(to) << "older";
  ASSERT_EQ(ZelGraphicsWindow_moveMovie(from.string(), to.string()), 0);
  EXPECT_FALSE(fs::exists(from));
  std::ifstream in(to);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "recorded");
  // Nothing is left beside the destination.
  for (const auto &entry : fs::directory_iterator(to.parent_path()))
    EXPECT_EQ(entry.path().string().find(to.string() + "."), std::string::npos) << entry.path();
  fs::remove(to);

  // A move that fails (no such folder) leaves the movie where it was.
  std::ofstream(from) << "recorded";
  // The result is an errno value, with 0 for success. Here the destination's folder does not
  // exist, and the source must survive the failure.
  EXPECT_EQ(ZelGraphicsWindow_moveMovie(from.string(), (to.parent_path() / ("missing-" + id) / "m.mov").string()),
            ENOENT);
  EXPECT_TRUE(fs::exists(from));
  fs::remove(from);
}

} // namespace

namespace {

struct DragRecord {
  std::vector<std::string> phases;
  std::vector<std::string> urls;
  ZelPoint2d position{0, 0};
};
DragRecord drags;

void recordDrag(const char *phase, ZelDragEvent event) {
  drags.phases.emplace_back(phase);
  // The phases pile up over a test while files and position are those of the latest event, which
  // is what the checks after leaving rely on.
  drags.urls.clear();
  // The list counts from 1, so the last index is the count itself.
  for (uint64_t i = 1; i <= ZelListGetCount_ZelUrl(event.urls); ++i)
    drags.urls.emplace_back(ZelListGetValue_ZelUrl(event.urls, i));
  drags.position = event.position;
}
void dragEntered(ZelDragEvent e) {
  recordDrag("entered", e);
}
void dragMoved(ZelDragEvent e) {
  recordDrag("moved", e);
}
void dragCompleted(ZelDragEvent e) {
  recordDrag("completed", e);
}
void dragExited(ZelDragEvent e) {
  recordDrag("exited", e);
}

class FileDrags : public GraphicsWindow {
protected:
  QWidget *top() { return static_cast<QWidget *>(window->gui().topLevelWidget()); }
  QPoint inContent(double x, double y) {
    ZelGuiRect content = window->gui().contentRect();
    // Adds the content's origin on the screen to the offset, then maps the point into the
    // top-level widget, which gets the drag events. The two origins differ when a menu bar lies
    // above the content.
    return top()->mapFromGlobal(QPoint(int(content.x + x), int(content.y + y)));
  }
  std::unique_ptr<QMimeData> files() {
    auto data = std::make_unique<QMimeData>();
    // The space in the first name shows whether the addresses are percent-encoded.
    data->setUrls({QUrl::fromLocalFile("/tmp/a b.txt"), QUrl::fromLocalFile("/tmp/c.txt")});
    return data;
  }
  bool enter(QMimeData *data, QPoint at) {
    // The event only points to the data, so the caller has to keep it alive while the event is
    // handled.
    QDragEnterEvent event(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(top(), &event);
    return event.isAccepted();
  }
};

TEST_F(FileDrags, FilesDraggedOverTheWindowReachTheFourSetsInOrder) {
  drags = {};
  window->addDragCallbacks(dragEntered, dragMoved, dragCompleted, dragExited);
  auto data = files();
  ZelGuiRect content = window->gui().contentRect();
  EXPECT_TRUE(enter(data.get(), inContent(content.width - 1, content.height / 2)));
  ASSERT_EQ(drags.phases, std::vector<std::string>{"entered"});
  ASSERT_EQ(drags.urls.size(), 2u);
  EXPECT_EQ(drags.urls[0], "file:/tmp/a%20b.txt");
  EXPECT_EQ(drags.urls[1], "file:/tmp/c.txt");
  // The position runs from -1 at the left edge to 1 at the right one. On a width of 1000 the last
  // column, 999, lies at 0.998, within the tolerance.
  EXPECT_NEAR(drags.position.x, 1, 0.01);

  QDragMoveEvent move(inContent(0, content.height / 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(top(), &move);
  EXPECT_EQ(drags.phases.back(), "moved");
  EXPECT_NEAR(drags.position.x, -1, 0.01);

  // Leaving carries nothing in Qt: the last drag's files and position are repeated.
  QDragLeaveEvent leave;
  QCoreApplication::sendEvent(top(), &leave);
  EXPECT_EQ(drags.phases.back(), "exited");
  EXPECT_EQ(drags.urls.size(), 2u);
  EXPECT_NEAR(drags.position.x, -1, 0.01);

  // Leaving ended the first drag, so a new one has to enter before anything can be dropped.
  enter(data.get(), inContent(10, 10));
  QDropEvent drop(QPointF(inContent(10, 10)), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(top(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(drags.phases.back(), "completed");
  window->removeDragCallbacks(dragEntered, dragMoved, dragCompleted, dragExited);
}

TEST_F(FileDrags, TextAndWindowsWithoutTriggersAreRefused) {
  drags = {};
  auto data = files();
  // Files alone are not enough: with no callbacks added the window refuses the drag.
  EXPECT_FALSE(enter(data.get(), inContent(10, 10)));
  window->addDragCallbacks(dragEntered, dragMoved, dragCompleted, dragExited);
  QMimeData text;
  text.setText("hello");
  // Now the callbacks are there but the data holds plain text and no files, so the drag is refused
  // and no callback runs.
  EXPECT_FALSE(enter(&text, inContent(10, 10)));
  EXPECT_TRUE(drags.phases.empty());
  window->removeDragCallbacks(dragEntered, dragMoved, dragCompleted, dragExited);
}

} // namespace
