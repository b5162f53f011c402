/*
 * Waits on its own thread for the first of three things: a wake-up from the destructor, the end of
 * the runner's pipe, or the end of its process. The constructor readies the descriptors before
 * starting the thread; the destructor writes to the eventfd, joins, and only then closes what the
 * thread was polling.
 */
#include "ZelRunnerWatch.h"

#include "ZelLog.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Without a process descriptor (an old kernel), the runner's process is looked at this often.
constexpr int processPollMilliseconds = 250;

bool processIsGone(pid_t pid) {
  // Signal 0 only tests for the process. A failure with EPERM means it exists but may not be
  // signalled, so only ESRCH counts as gone.
  return kill(pid, 0) != 0 && errno == ESRCH;
}
} // namespace

ZelRunnerWatch::ZelRunnerWatch(pid_t runnerPid, int runnerPipe, std::function<void()> onRunnerGone)
    : m_runnerPid(runnerPid), m_runnerPipe(runnerPipe), m_onRunnerGone(std::move(onRunnerGone)) {
  m_wake = eventfd(0, EFD_CLOEXEC);
  // Without the eventfd the destructor couldn't end a poll that has no timeout, so no thread is
  // started.
  if (m_wake < 0) {
    ZEL_LOG("The runner can't be watched: %s", strerror(errno));
    return;
  }
  if (m_runnerPid > 0) {
    // When this fails (an old kernel, or the runner has already ended) the process is polled.
    m_processDescriptor = static_cast<int>(syscall(SYS_pidfd_open, m_runnerPid, 0));
  }
  // poll would report a closed descriptor at once and the failing read would pass for a departed
  // runner; -1 leaves the pipe out instead.
  if (m_runnerPipe >= 0 && fcntl(m_runnerPipe, F_GETFD) < 0) {
    ZEL_LOG("The runner pipe %d is not open: %s", m_runnerPipe, strerror(errno));
    m_runnerPipe = -1;
  }
  m_thread = std::thread([this] { watch(); });
}

ZelRunnerWatch::~ZelRunnerWatch() {
  if (m_wake >= 0) {
    uint64_t one = 1;
    if (write(m_wake, &one, sizeof one) < 0)
      ZEL_LOG("The runner watch couldn't be woken: %s", strerror(errno));
  }
  if (m_thread.joinable())
    m_thread.join();
  if (m_processDescriptor >= 0)
    close(m_processDescriptor);
  if (m_wake >= 0)
    close(m_wake);
}

void ZelRunnerWatch::watch() {
  const bool watchProcessByPolling = m_runnerPid > 0 && m_processDescriptor < 0;
  const char *reason = nullptr;
  while (!reason) {
    pollfd items[3];
    nfds_t count = 0;
    items[count++] = {m_wake, POLLIN, 0};
    int pipeItem = -1;
    int processItem = -1;
    if (m_runnerPipe >= 0) {
      pipeItem = static_cast<int>(count);
      items[count++] = {m_runnerPipe, POLLIN, 0};
    }
    if (m_processDescriptor >= 0) {
      processItem = static_cast<int>(count);
      items[count++] = {m_processDescriptor, POLLIN, 0};
    }
    int ready = poll(items, count, watchProcessByPolling ? processPollMilliseconds : -1);
    if (ready < 0) {
      if (errno == EINTR)
        continue;
      ZEL_LOG("The runner watch stopped: %s", strerror(errno));
      return;
    }
    // Tested before the other items, so when the destructor's wake and the runner's end arrive
    // together, the callback is not called.
    if (items[0].revents)
      return;
    if (pipeItem >= 0 && items[pipeItem].revents) {
      char buffer[256];
      ssize_t got = read(m_runnerPipe, buffer, sizeof buffer);
      // Zero bytes means end of file: every write end is closed. EINTR and EAGAIN only send the
      // loop back to poll.
      if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
        reason = "its pipe was closed";
    }
    if (!reason && processItem >= 0 && items[processItem].revents)
      reason = "its process ended";
    if (!reason && watchProcessByPolling && processIsGone(m_runnerPid))
      reason = "its process ended";
  }
  ZEL_LOG("The runner is gone: %s", reason);
  if (m_onRunnerGone)
    m_onRunnerGone();
}
