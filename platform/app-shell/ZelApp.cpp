#include "ZelApp.h"

#include "ZelDispatch.h"
#include "ZelEventLoop.h"
#include "ZelLog.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMetaObject>
#include <QTimer>

#include <xcb/xcb.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <unistd.h>

// The program records its main thread here before main; a process without it (a test) falls
// back to the thread that loaded the dispatch library.
extern "C" __attribute__((weak)) pthread_t ZelApp_mainThread;

extern "C" {
const double ZelApp_windowFadeSeconds = 0.25;
const int32_t ZelGraphicsWindowDefaultWidth = 1024;
}

namespace {

constexpr const char *applicationName = "Brisquel";

// The one application object, made on the main thread and kept for the process's life (Qt
// can't be brought down and up again).
std::atomic<QApplication *> application{nullptr};

bool isMainThread() {
  if (&ZelApp_mainThread && ZelApp_mainThread)
    return pthread_equal(pthread_self(), ZelApp_mainThread);
  return ZelDispatch_isMainThread();
}

// Qt runs the main queue's blocks whenever work arrives, so they also run while Qt turns a
// loop of its own (a modal dialog).
void drainMainQueueFromQt() {
  QApplication *app = application.load();
  if (!app)
    return;
  QMetaObject::invokeMethod(
      app, [] { ZelDispatch_drainMainQueue(); }, Qt::QueuedConnection);
}

// A waiting turn sleeps until Qt has an event: every wake-up of the main queue posts one
// (drainMainQueueFromQt), and a posted event that came before the wait ends it at once, so no
// wake-up is lost and a loop at rest never wakes by itself.
void pumpQtEvents(bool wait) {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(wait ? QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
}

// Ends the process at once with a failure status, without the static destructors: other threads
// are still starting (the GL driver loads on a worker meanwhile, and its libraries can't be torn
// down under it), and nothing is open yet that needs closing.
[[noreturn]] void leaveWithFailure() {
  fflush(stdout);
  fflush(stderr);
  _exit(1);
}

// Qt aborts the process when its X11 platform can't reach the display; say what is wrong
// and leave with a failure status instead.
void exitUnlessDisplayReachable() {
  const char *platform = getenv("QT_QPA_PLATFORM");
  if (platform && *platform && strncmp(platform, "xcb", 3) != 0)
    return;
  const char *display = getenv("DISPLAY");
  if (!display || !*display) {
    if (getenv("WAYLAND_DISPLAY"))
      return;
    fprintf(stderr, "brisquel: no display: DISPLAY is not set. Run it on a desktop, or under an X server "
                    "such as Xvfb (xvfb-run build/bin/brisquel).\n");
    leaveWithFailure();
  }
  xcb_connection_t *connection = xcb_connect(display, nullptr);
  const int error = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  if (error) {
    fprintf(stderr,
            "brisquel: can't open the display \"%s\": is an X server running there, and may this user "
            "connect to it?\n",
            display);
    leaveWithFailure();
  }
}

void makeApplication() {
  if (application.load())
    return;
  QApplication *app = qobject_cast<QApplication *>(QCoreApplication::instance());
  if (!app) {
    exitUnlessDisplayReachable();
    // Qt keeps argc and argv for the application's life.
    static int argc = 1;
    static char name[] = "brisquel";
    static char *argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
  }
  // Qt has set the process locale from the environment; numbers are formatted and parsed in "C".
  setlocale(LC_ALL, "C");
  QCoreApplication::setApplicationName(applicationName);
  app->setQuitOnLastWindowClosed(false);
  application = app;
  ZelDispatch_setMainQueueWakeCallback(drainMainQueueFromQt);
  ZelEventLoop_setPlatformEventPump(pumpQtEvents);
}

void runFunction(void *context) {
  (*static_cast<const std::function<void()> *>(context))();
}

std::string folderOfThisLibrary() {
  Dl_info info = {};
  if (!dladdr(reinterpret_cast<void *>(&ZelGetFrameworkPath), &info) || !info.dli_fname)
    return "";
  char resolved[PATH_MAX];
  if (!realpath(info.dli_fname, resolved))
    return "";
  std::string path = resolved;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

} // namespace

extern "C" void ZelApp_init(bool presentsWindows) {
  (void)presentsWindows;
  if (application.load())
    return;
  if (isMainThread()) {
    makeApplication();
    return;
  }
  ZelDispatch_syncF(ZelDispatch_getMainQueue(), nullptr, [](void *) { makeApplication(); });
}

extern "C" void ZelApp_executeOnMainThread(void (*block)(void *context), void *context) {
  if (!block) {
    ZEL_LOG("No block to run on the main thread");
    return;
  }
  if (isMainThread()) {
    block(context);
    return;
  }
  ZelDispatch_syncF(ZelDispatch_getMainQueue(), context, block);
}

void ZelApp_executeOnMainThread(const std::function<void()> &block) {
  if (!block)
    return;
  ZelApp_executeOnMainThread(runFunction, const_cast<std::function<void()> *>(&block));
}

extern "C" char *ZelApp_getName(void) {
  return strdup(applicationName);
}

extern "C" const char *ZelGetFrameworkPath(void) {
  static const std::string path = folderOfThisLibrary();
  return path.c_str();
}

extern "C" const char *ZelGetRunnerFrameworkPath(void) {
  return "";
}

extern "C" const char *ZelGetWorkingDirectory(void) {
  static const std::string directory = [] {
    using GetWorkingDirectory = char *(*)(void *);
    std::string result;
    if (auto fromRuntime = reinterpret_cast<GetWorkingDirectory>(dlsym(RTLD_DEFAULT, "zelGetWorkingDirectory"))) {
      if (char *text = fromRuntime(nullptr)) {
        result = text;
        free(text);
      }
    }
    if (result.empty() || result[0] != '/') {
      char buffer[PATH_MAX];
      result = getcwd(buffer, sizeof buffer) ? buffer : "/";
    }
    return result;
  }();
  return directory.c_str();
}

extern "C" void ZelAddCompositionFiniCallback(void (*callback)(void)) {
  using AddFiniCallback = void (*)(void *, void (*)(void));
  auto add = reinterpret_cast<AddFiniCallback>(dlsym(RTLD_DEFAULT, "zelAddCompositionFiniCallback"));
  if (!add) {
    ZEL_LOG("No runtime to run the composition's end callback; it is dropped");
    return;
  }
  add(nullptr, callback);
}
