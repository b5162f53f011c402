// Watches the controlling runner: when its pipe reaches its end or its process ends, the
// runner is gone, and the watch says so once.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
#include <functional>
#include <sys/types.h>
#include <thread>

class ZelRunnerWatch {
public:
  // Watches the read end of the runner's pipe (when runnerPipe >= 0; bytes that arrive on it
  // are read and ignored) and the runner's process (when runnerPid > 0). onRunnerGone runs
  // once, on the watch's own thread, when either ends. The pipe stays the caller's.
  ZelRunnerWatch(pid_t runnerPid, int runnerPipe, std::function<void()> onRunnerGone);

  // Stops watching and waits for the watch's thread; onRunnerGone does not run afterwards.
  ~ZelRunnerWatch();

  ZelRunnerWatch(const ZelRunnerWatch &) = delete;
  ZelRunnerWatch &operator=(const ZelRunnerWatch &) = delete;

private:
  void watch();

  pid_t m_runnerPid;
  int m_runnerPipe;
  int m_processDescriptor = -1;
  int m_wake = -1;
  std::function<void()> m_onRunnerGone;
  std::thread m_thread;
};
#endif

#pragma GCC visibility pop
