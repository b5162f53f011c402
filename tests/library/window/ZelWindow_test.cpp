/*
 * Exercises the C-style window calls from a worker thread while the main thread turns the event
 * loop, for graphics windows and console windows alike. A test makes a window on the worker,
 * retains it, acts on it and looks at the result through the underlying window object or widget.
 * It then closes the window, drops its reference and waits until the window is gone. Callbacks
 * carry their results back through file-wide variables, which the tests reset before use.
 */
#include "ZelApp.h"
#include "ZelHeap.h"
#include "ZelRenderedLayers.h"
#include "ZelTestSupport.h"
#include "ZelWindow.h"
#include "ZelWindowDescription.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include "ZelGuiConsoleWindow.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class WindowApi : public ::testing::Test {
protected:
  // This runs before every test, so the application is initialised repeatedly within one process.
  void SetUp() override { ZelApp_init(true); }

  // Runs the block on a worker, as node code does, turning the main loop until it is done.
  void onWorker(const std::function<void()> &block) {
    // The worker sets this as its last act. Joining straight away would hang on any call that
    // waits for the main thread, so the loop is turned first and the join comes after. Because of
    // the join, blocks may capture the test's locals by reference.
    std::atomic<bool> done{false};
    std::thread worker([&] {
      block();
      done = true;
    });
    // An EXPECT and not an ASSERT: returning early would destroy a thread that can still be
    // joined, which ends the program.
    EXPECT_TRUE(ZelTest_turnLoopUntil([&] { return done.load(); }));
    worker.join();
  }
};

ZelRenderedLayers reported = nullptr;
void keepReport(ZelRenderedLayers layers) {
  // Keeps the layers alive after the callback returns; the test that reads them releases this
  // reference.
  ZelRenderedLayers_retain(layers);
  reported = layers;
}

// Its own address is passed as the context, so the callback can check that the context arrives
// unchanged.
std::atomic<int> completions{0};
void completed(void *context) {
  ++completions;
  EXPECT_EQ(context, &completions);
}

TEST_F(WindowApi, MakesAWindowFromAWorkerThatFadesIn) {
  ZelWindowOpenGl window = nullptr;
  onWorker([&] { window = ZelWindowOpenGl_make(nullptr, nullptr, nullptr, nullptr, nullptr); });
  ASSERT_NE(window, nullptr);
  ZelRetain(window);
  auto *graphicsWindow = static_cast<ZelGraphicsWindow *>(window);
  EXPECT_TRUE(graphicsWindow->gui().isVisible());
  // The window is visible but not yet opaque when make is done; turning the loop further completes
  // the fade.
  EXPECT_LT(graphicsWindow->gui().opacity(), 1);
  EXPECT_TRUE(ZelWindowReference_isLive(window));
  EXPECT_TRUE(ZelTest_turnLoopUntil([&] { return graphicsWindow->gui().opacity() == 1; }));

  // The counter is shared by the tests, so an earlier test's completion must not count here.
  completions = 0;
  onWorker([&] {
    ZelWindowOpenGl_close(window, completed, &completions);
    // The close holds its own reference through the fade.
    ZelRelease(window);
  });
  EXPECT_TRUE(ZelTest_turnLoopUntil([] { return completions.load() == 1; }));
  // The last reference went: the window is deleted from the main queue.
  EXPECT_TRUE(ZelTest_turnLoopUntil([&] { return !ZelWindowReference_isLive(window); }));
}

TEST_F(WindowApi, ClosingInFullScreenClosesAtOnce) {
  ZelWindowOpenGl window = nullptr;
  onWorker([&] { window = ZelWindowOpenGl_make(nullptr, nullptr, nullptr, nullptr, nullptr); });
  ASSERT_NE(window, nullptr);
  ZelRetain(window);
  auto *graphicsWindow = static_cast<ZelGraphicsWindow *>(window);
  graphicsWindow->setFullScreen(true, nullptr);
  completions = 0;
  onWorker([&] { ZelWindowOpenGl_close(window, completed, &completions); });
  // Checked with no further turning of the loop: in full screen the completion has already run
  // when the worker is done, with no fade to wait for.
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(graphicsWindow->isClosed());
  // Until here the test's reference kept the closed window in existence, which is what allowed
  // isClosed to be read.
  ZelRelease(window);
  EXPECT_TRUE(ZelTest_turnLoopUntil([&] { return !ZelWindowReference_isLive(window); }));
}

TEST_F(WindowApi, AspectLockThenUnlockApplyInOrder) {
  ZelWindowOpenGl window = nullptr;
  onWorker([&] { window = ZelWindowOpenGl_make(nullptr, nullptr, nullptr, nullptr, nullptr); });
  ASSERT_NE(window, nullptr);
  ZelRetain(window);
  auto *graphicsWindow = static_cast<ZelGraphicsWindow *>(window);
  onWorker([&] {
    ZelWindowOpenGl_setAspectRatio(window, 400, 300);
    ZelWindowOpenGl_unlockAspectRatio(window);
  });
  // A width of 0 means no lock; w starts at 1 so that the 0 has to be written by the call. The
  // content width of 400 shows that the lock was applied before it was lifted. In the reverse
  // order the lock would remain.
  EXPECT_TRUE(ZelTest_turnLoopUntil([&] {
    uint32_t w = 1, h = 1;
    graphicsWindow->aspectLock(&w, &h);
    return w == 0 && graphicsWindow->gui().contentRect().width == 400;
  }));
  // The completion and its context may both be null.
  onWorker([&] { ZelWindowOpenGl_close(window, nullptr, nullptr); });
  ZelRelease(window);
  EXPECT_TRUE(ZelTest_turnLoopUntil([&] { return !ZelWindowReference_isLive(window); }));
}

TEST_F(WindowApi, PropertyListsApplyInOrderAndWaitForTheMainThread) {
  ZelWindowOpenGl window = nullptr;
  onWorker([&] { window = ZelWindowOpenGl_make(nullptr, nullptr, nullptr, nullptr, nullptr); });
  ASSERT_NE(window, nullptr);
  ZelRetain(window);
  auto *graphicsWindow = static_cast<ZelGraphicsWindow *>(window);
  // Two titles in one list reveal the order, since the later one must win.
  ZelWindowDescription description = ZelWindowDescription_makeFromString(
      "[{\"title\":\"First\"},{\"aspectRatio\":0.00005},{\"width\":640,\"height\":480},{\"title\":\"Second\"}]");
  ZelWindowDescription_retain(description);
  onWorker([&] { ZelWindowOpenGl_setProperties(window, ZelWindowDescription_getWindowProperties(description)); });
  // Nothing is waited for here: the properties are in place by the time setProperties returns to
  // the worker.
  EXPECT_EQ(graphicsWindow->title(), "Second");
  EXPECT_EQ(graphicsWindow->gui().contentRect().width, 640);
  EXPECT_EQ(graphicsWindow->gui().contentRect().height, 480);
  uint32_t w = 1, h = 1;
  graphicsWindow->aspectLock(&w, &h);
  // A ratio as small as 0.00005 leaves no lock behind.
  EXPECT_EQ(w, 0u);
  ZelWindowDescription_release(description);
  onWorker([&] { ZelWindowOpenGl_close(window, nullptr, nullptr); });
  ZelRelease(window);
  EXPECT_TRUE(ZelTest_turnLoopUntil([&] { return !ZelWindowReference_isLive(window); }));
}

TEST_F(WindowApi, EnablingTheUpdatedWindowTriggerReportsTheWindowAtOnce) {
  ZelWindowOpenGl window = nullptr;
  onWorker([&] { window = ZelWindowOpenGl_make(nullptr, nullptr, nullptr, nullptr, nullptr); });
  ASSERT_NE(window, nullptr);
  ZelRetain(window);
  reported = nullptr;
  onWorker([&] { ZelWindowOpenGl_enableTriggers(window, keepReport); });
  // Nothing about the window was changed, so the report can only come from enabling the trigger.
  ASSERT_NE(reported, nullptr);
  char *json = ZelRenderedLayers_getString(reported);
  EXPECT_NE(std::string(json).find("\"window\""), std::string::npos) << json;
  // The string belongs to the caller and is released with free.
  free(json);
  ZelRenderedLayers_release(reported);
  onWorker([&] {
    // Disabling first keeps the close from reaching keepReport, whose retained layers no one would
    // release.
    ZelWindowOpenGl_disableTriggers(window);
    ZelWindowOpenGl_close(window, nullptr, nullptr);
  });
  ZelRelease(window);
  EXPECT_TRUE(ZelTest_turnLoopUntil([&] { return !ZelWindowReference_isLive(window); }));
}

TEST_F(WindowApi, AReferenceAnswersForTheWindow) {
  ZelWindowOpenGl window = nullptr;
  onWorker([&] { window = ZelWindowOpenGl_make(nullptr, nullptr, nullptr, nullptr, nullptr); });
  ASSERT_NE(window, nullptr);
  ZelRetain(window);
  int64_t width = 0, height = 0;
  float scale = 0;
  ZelWindowReference_getContentSize(window, &width, &height, &scale);
  EXPECT_EQ(width, ZelGraphicsWindowDefaultWidth);
  EXPECT_EQ(height, 768);
  EXPECT_EQ(scale, 1);
  // The summary is also the caller's to free.
  char *summary = ZelWindowReference_getSummary(window);
  EXPECT_STREQ(summary, "Title: \u201cBrisquel\u201d");
  free(summary);
  EXPECT_FALSE(ZelWindowReference_isFullscreen(window));
  // The native window is the top-level widget that holds the graphics window, not the graphics
  // window itself.
  EXPECT_EQ(ZelWindowReference_getNativeWindow(window),
            static_cast<ZelGraphicsWindow *>(window)->gui().topLevelWidget());
  onWorker([&] { ZelWindowOpenGl_close(window, nullptr, nullptr); });
  ZelRelease(window);
  EXPECT_TRUE(ZelTest_turnLoopUntil([&] { return !ZelWindowReference_isLive(window); }));
}

std::mutex typedLock;
// The typing callbacks receive only the text, with no context, so what they report has to be
// collected in a file-wide list.
std::vector<std::string> typed;
// One list for all three kinds keeps the order between them, which separate lists would lose. The
// text is copied into the entry.
void record(const char *kind, ZelText text) {
  std::lock_guard<std::mutex> hold(typedLock);
  typed.push_back(std::string(kind) + ":" + text);
}
void typedLine(ZelText text) {
  record("line", text);
}
void typedWord(ZelText text) {
  record("word", text);
}
void typedCharacter(ZelText text) {
  record("character", text);
}

// Handles lower-case letters, spaces and line ends only, as the key code is counted from 'a': 'h'
// is 7 past it and gives Qt::Key_A + 7, Qt::Key_H.
void typeInto(QWidget *widget, const QString &text) {
  for (QChar c : text) {
    const int key = c == u'\n' ? Qt::Key_Return : c == u' ' ? Qt::Key_Space : Qt::Key_A + (c.toLatin1() - 'a');
    // Return carries "\r" as its text, as a real key press does, although the console reports it
    // as "\n".
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c == u'\n' ? QString("\r") : QString(c));
    // sendEvent delivers before it returns and does not take the event over, so one on the stack
    // will do.
    QApplication::sendEvent(widget, &press);
  }
}

TEST_F(WindowApi, ConsoleWindowFadesInTakesLinesInOrderAndFadesOutWhenClosed) {
  ZelWindowText window = nullptr;
  onWorker([&] { window = ZelWindowText_make(); });
  ASSERT_NE(window, nullptr);
  ZelRetain(window);
  auto *console = static_cast<ZelConsoleWindow *>(window);
  auto *widget = static_cast<QWidget *>(ZelConsoleWindow_getWidget(console));
  EXPECT_TRUE(widget->isVisible());
  EXPECT_EQ(widget->windowTitle(), "Brisquel");
  EXPECT_LT(ZelConsoleWindow_getOpacity(console), 1);
  EXPECT_TRUE(ZelTest_turnLoopUntil([&] { return ZelConsoleWindow_getOpacity(console) == 1; }));

  onWorker([&] {
    char line[] = "first";
    ZelWindowText_appendLine(window, line);
    // The line was copied: the caller may change or free it at once.
    strcpy(line, "xxxxx");
    // A null line is added as an empty one, hence the two line ends after "first" in the expected
    // text.
    ZelWindowText_appendLine(window, nullptr);
    ZelWindowText_appendLine(window, "third");
  });
  EXPECT_TRUE(ZelTest_turnLoopUntil([&] { return ZelConsoleWindow_getText(console) == "first\n\nthird\n"; }))
      << ZelConsoleWindow_getText(console);
  onWorker([&] { ZelWindowText_clear(window); });
  // Unlike the appended lines, the clearing is checked without waiting, so it must be done when
  // the worker's call is.
  EXPECT_EQ(ZelConsoleWindow_getText(console), "");

  onWorker([&] {
    ZelWindowText_close(window);
    // The close holds its own reference through the fade.
    ZelRelease(window);
  });
  // Shown through the fade, then closed and, with the last reference gone, destroyed.
  QPointer<QWidget> shown(widget);
  // The worker has already given up the test's reference, yet the widget must still show. The
  // QPointer turns null once the widget is destroyed, so it can be watched safely afterwards.
  EXPECT_TRUE(widget->isVisible());
  EXPECT_TRUE(ZelTest_turnLoopUntil([&] { return shown.isNull(); }));
}

TEST_F(WindowApi, ConsoleWindowReportsTypingWhileItsTriggersAreEnabled) {
  ZelWindowText window = nullptr;
  onWorker([&] { window = ZelWindowText_make(); });
  ASSERT_NE(window, nullptr);
  ZelRetain(window);
  auto *text = static_cast<QWidget *>(ZelConsoleWindow_getTextWidget(static_cast<ZelConsoleWindow *>(window)));
  typed.clear();
  onWorker([&] { ZelWindowText_enableTriggers(window, typedLine, typedWord, typedCharacter); });
  typeInto(text, "hi \n");
  // The space ends the word, so "hi" is reported after the space itself. The Return that follows
  // has no word before it and adds only its character and the line, which keeps its trailing space
  // but not the line end.
  EXPECT_EQ(typed, (std::vector<std::string>{"character:h", "character:i", "character: ", "word:hi", "character:\n",
                                             "line:hi "}));
  onWorker([&] { ZelWindowText_disableTriggers(window); });
  typeInto(text, "a");
  // With the triggers off the list stays at six entries, while the typed "a" still reaches the
  // console's text.
  EXPECT_EQ(typed.size(), 6u);
  EXPECT_EQ(ZelConsoleWindow_getText(static_cast<ZelConsoleWindow *>(window)), "hi \na");
  // Taken before the close, while the text widget can still be asked for its window.
  QPointer<QWidget> shown(text->window());
  onWorker([&] { ZelWindowText_close(window); });
  ZelRelease(window);
  EXPECT_TRUE(ZelTest_turnLoopUntil([&] { return shown.isNull(); }));
}

} // namespace
