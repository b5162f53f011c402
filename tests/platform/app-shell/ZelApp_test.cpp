/*
 * Exercises the application shell: making the one Qt application, passing blocks to the main
 * thread, reading names and paths, and failing when no display can be reached. The tests share
 * that process-wide application, so each starts with ZelApp_init, which leaves an existing one in
 * place. Where a worker takes part, it blocks inside a shell call while the main thread turns the
 * loop that serves it, and joins it afterwards. The death test does its start in a child process.
 */
#include "ZelApp.h"
#include "ZelDispatch.h"
#include "ZelEventLoop.h"

#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Stand-in for the runtime's entry point, which the shell looks up by name.
static void (*registeredCallback)(void) = nullptr;
// C linkage keeps the name unmangled and default visibility keeps it out of hiding, as a lookup by
// name needs. The first argument is ignored and just the latest callback is kept.
extern "C" __attribute__((visibility("default"))) void zelAddCompositionFiniCallback(void *, void (*callback)(void)) {
  registeredCallback = callback;
}

namespace {

using Clock = std::chrono::steady_clock;

// The application is made on the main thread even when a worker asks for it. The other tests
// make it themselves, so each may run alone.
TEST(App, InitFromAWorkerMakesTheApplicationOnTheMainThread) {
  // Holds only while nothing in this process has called ZelApp_init, so this test has to come
  // before the others when they run together.
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  // German number formatting uses a decimal comma. The LC_NUMERIC check below shows that numbers
  // keep the "C" form after the start.
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    ZelApp_init(true);
    done = true;
  });
  // The loop must turn before the join: the worker waits in ZelApp_init for the main thread, and
  // joining first would block both.
  EXPECT_TRUE(ZelTest_turnLoopUntil([&] { return done.load(); }));
  worker.join();
  ASSERT_NE(QCoreApplication::instance(), nullptr);
  EXPECT_TRUE(ZelDispatch_isMainThread());
  EXPECT_EQ(QCoreApplication::instance()->thread(), QThread::currentThread());
  EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");

  QCoreApplication *first = QCoreApplication::instance();
  ZelApp_init(false);
  EXPECT_EQ(QCoreApplication::instance(), first);
}

TEST(App, ExecuteOnMainThreadRunsAtOnceOnTheMainThread) {
  ZelApp_init(true);
  bool ran = false;
  ZelApp_executeOnMainThread([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(App, ExecuteOnMainThreadFromAWorkerReturnsAfterTheBlockRan) {
  ZelApp_init(true);
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> sawResult{false};
  std::thread worker([&] {
    // A plain local on the worker's stack, written from the main thread. That works because the
    // call returns only after the block has run.
    bool written = false;
    ZelApp_executeOnMainThread([&] {
      ranOnMain = ZelDispatch_isMainThread();
      written = true;
    });
    sawResult = written;
  });
  EXPECT_TRUE(ZelTest_turnLoopUntil([&] { return sawResult.load(); }));
  worker.join();
  EXPECT_TRUE(ranOnMain);
}

TEST(App, MainThreadWorkRunsInsideALoopOfQtsOwn) {
  ZelApp_init(true);
  // As while a modal dialog turns its own loop: work for the main thread still runs.
  QEventLoop modal;
  std::thread worker([&] { ZelApp_executeOnMainThread([&] { modal.quit(); }); });
  // Ends the modal loop after 10 seconds if the block doesn't. The timer is bound to modal, so it
  // is dropped with it when the test returns early.
  QTimer::singleShot(10000, &modal, [&] {
    ADD_FAILURE() << "the block never ran";
    modal.quit();
  });
  modal.exec();
  worker.join();
}

TEST(App, ATurnOfTheLoopHandlesQtEvents) {
  ZelApp_init(true);
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  EXPECT_TRUE(ZelTest_turnLoopUntil([&] { return fired; }));
}

TEST(App, NamesPathsAndConstants) {
  ZelApp_init(true);
  // The caller owns this string and frees it, unlike the paths below.
  char *name = ZelApp_getName();
  EXPECT_STREQ(name, "Brisquel");
  free(name);

  std::string framework = ZelGetFrameworkPath();
  ASSERT_FALSE(framework.empty());
  struct stat info;
  EXPECT_EQ(stat((framework + "/libZelApp.so").c_str(), &info), 0) << framework;
  EXPECT_EQ(stat((framework + "/Zel.framework/Versions/2/Documentation/Licenses").c_str(), &info), 0) << framework;
  EXPECT_STREQ(ZelGetRunnerFrameworkPath(), "");

  char *current = getcwd(nullptr, 0);
  EXPECT_STREQ(ZelGetWorkingDirectory(), current);
  // Compares the pointers, not the text: repeated calls return the same string.
  EXPECT_EQ(ZelGetWorkingDirectory(), ZelGetWorkingDirectory());
  free(current);

  EXPECT_EQ(ZelGraphicsWindowDefaultWidth, 1024);
  EXPECT_GT(ZelApp_windowFadeSeconds, 0.0);
}

void finiCallback() {}

TEST(App, CompositionFiniCallbacksGoToTheRuntime) {
  ZelApp_init(true);
  ZelAddCompositionFiniCallback(finiCallback);
  EXPECT_EQ(registeredCallback, &finiCallback);
}

} // namespace

// Without a reachable X server, starting the application says so and fails instead of
// letting Qt abort the process.
TEST(AppDeathTest, StartingWithoutAReachableDisplayExitsWithAMessage) {
  // This style runs the test program anew for the child, which therefore has no application or
  // threads left by earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char *display;
    const char *message;
  };
  const Case cases[] = {
      {nullptr, "no display: DISPLAY is not set"},
      {":197", "can't open the display \":197\""},
  };
  for (const Case &c : cases) {
    // The environment changes stay in the child. Dropping QT_QPA_PLATFORM keeps a preset platform
    // such as offscreen from making the start succeed, and exit code 1 tells a normal exit from an
    // abort by signal.
    EXPECT_EXIT(
        {
          unsetenv("QT_QPA_PLATFORM");
          unsetenv("WAYLAND_DISPLAY");
          if (c.display)
            setenv("DISPLAY", c.display, 1);
          else
            unsetenv("DISPLAY");
          ZelApp_init(true);
        },
        testing::ExitedWithCode(1), c.message)
        << (c.display ? c.display : "(unset)");
  }
}
