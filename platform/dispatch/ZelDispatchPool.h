// The worker pool behind every queue: threads created on demand and reused, taking tasks in
// FIFO order, interactive tasks first.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "ZelDispatch.h"

namespace zel::dispatch {

// One unit of work. With an invoke function the pool calls invoke(function, context, owner),
// which lets a queue wrap its blocks; without, it calls function(context).
struct Task {
  void (*invoke)(ZelDispatchFunction function, void *context, void *owner);
  ZelDispatchFunction function;
  void *context;
  void *owner;
};

class Pool {
public:
  // The process's pool, made on first use and never destroyed (detached workers may still
  // be waiting on it while the process exits).
  static Pool &shared();

  // Queues task for a worker; starts or adds a worker when none is idle.
  void submit(const Task &task, bool interactive);

  // Waits until no task runs or waits, or until the time given. Returns whether it is quiet.
  bool waitUntilQuiet(std::chrono::steady_clock::time_point until);

  Pool(const Pool &) = delete;
  Pool &operator=(const Pool &) = delete;

private:
  Pool();
  // An idle worker's own wake-up: a submission wakes exactly the worker it picks, and no
  // other sleeper stirs. Owned by the pool and reused, so a late notify never meets a
  // destroyed one.
  struct Sleeper {
    std::condition_variable wake;
    bool woken = false;
  };

  void work();
  Sleeper *takeSleeperLocked();
  void waitIdleLocked(std::unique_lock<std::mutex> &lock, Sleeper &self, std::chrono::steady_clock::time_point until);
  void giveMemoryBackLocked(std::unique_lock<std::mutex> &lock);
  void supervise();
  void provideWorkerLocked();
  void wakeWorker(std::unique_lock<std::mutex> &lock);
  void startWorkerLocked();
  bool hasWorkLocked() const { return !m_interactive.empty() || !m_normal.empty(); }

  std::mutex m_mutex;
  std::condition_variable m_saturated;
  std::condition_variable m_quiet;
  std::deque<Task> m_interactive;
  std::deque<Task> m_normal;
  std::deque<Sleeper> m_allSleepers;      // one per worker that ever ran
  std::vector<Sleeper *> m_spareSleepers; // of workers that have ended
  std::vector<Sleeper *> m_idle;          // idle workers, the latest to go idle last
  int m_threads = 0;
  int m_running = 0; // workers not idle: running a task or about to take one
  uint64_t m_completed = 0;
  bool m_supervising = false;
  bool m_watching = false;
  uint32_t m_tasksSinceTrim = 0; // tasks run since memory was last given back
  std::chrono::steady_clock::time_point m_lastTrim;
  const int m_baseThreads;
};

} // namespace zel::dispatch

#pragma GCC visibility pop
