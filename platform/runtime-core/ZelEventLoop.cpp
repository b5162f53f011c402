#include "ZelEventLoop.h"

#include "ZelDiagnostics.h"
#include "ZelDispatch.h"
#include "ZelLog.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<void (*)(bool)> platformPump{nullptr};

// SIGINT and SIGTERM only write a byte into this pipe (all a signal handler may safely do);
// the termination thread reads it and calls the termination handler.
int signalPipe[2] = {-1, -1};
std::once_flag signalHandlersInstalled;

std::mutex terminationMutex;
void (*terminationHandler)(void *) = nullptr;
void *terminationContext = nullptr;

void onTerminationSignal(int signalNumber) {
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  if (write(signalPipe[1], &byte, 1) < 0) {
    // Nothing can be reported from inside a signal handler; a full pipe already holds a stop.
  }
  errno = savedErrno;
}

void handleTerminationSignals() {
  for (;;) {
    unsigned char byte = 0;
    ssize_t got = read(signalPipe[0], &byte, 1);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return;
    if (byte == SIGUSR1) {
      ZelDiagnostics_log();
      continue;
    }
    ZEL_LOG("Stopping the composition on signal %d", static_cast<int>(byte));
    std::lock_guard lock(terminationMutex);
    if (terminationHandler)
      terminationHandler(terminationContext);
  }
}

void installSignalHandlers() {
  if (pipe2(signalPipe, O_CLOEXEC) != 0) {
    ZEL_LOG("Signal handlers couldn't be installed: %s", strerror(errno));
    return;
  }
  fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
  // The thread lives as long as the process: a signal can come at any time.
  std::thread(handleTerminationSignals).detach();

  struct sigaction stop = {};
  stop.sa_handler = onTerminationSignal;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = SA_RESTART;
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);
  // SIGUSR1 logs what the process holds (ZelDiagnostics.h).
  sigaction(SIGUSR1, &stop, nullptr);

  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

} // namespace

extern "C" void ZelEventLoop_installSignalHandlers(void) {
  std::call_once(signalHandlersInstalled, installSignalHandlers);
}

extern "C" void ZelEventLoop_disableAppNap(void) {}

extern "C" void ZelEventLoop_processEvent(int mode) {
  const bool wait = mode == 0;
  if (auto pump = platformPump.load())
    pump(wait);
  else if (wait)
    ZelDispatch_waitForMainQueue(ZelDispatchWaitForever); // a queued block or a wake ends it
  ZelDispatch_drainMainQueue();
}

extern "C" void ZelEventLoop_wake(void) {
  ZelDispatch_wakeMainQueue();
}

extern "C" ZelDispatchQueueAttribute ZelEventLoop_getDispatchInteractiveAttribute(void) {
  return ZelDispatchQueueAttribute_interactive;
}

extern "C" void ZelEventLoop_setPlatformEventPump(void (*pump)(bool wait)) {
  platformPump = pump;
}

extern "C" void ZelEventLoop_setTerminationHandler(void (*handler)(void *context), void *context) {
  std::lock_guard lock(terminationMutex);
  terminationHandler = handler;
  terminationContext = context;
}

extern "C" void ZelEventLoop_clearTerminationHandler(void *context) {
  std::lock_guard lock(terminationMutex);
  if (terminationContext == context) {
    terminationHandler = nullptr;
    terminationContext = nullptr;
  }
}
