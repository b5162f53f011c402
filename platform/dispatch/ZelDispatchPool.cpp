#include "ZelDispatchPool.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <malloc.h>
#include <thread>

#include "ZelDispatchLog.h"

namespace zel::dispatch {

namespace {

// Workers beyond the base count exist only while callers block the base ones in waits.
constexpr int maximumThreads = 64;
// A worker (and the supervisor) that has had nothing to do for this long ends: a process at
// rest keeps no threads that only wait for work.
constexpr auto idleLifetime = std::chrono::seconds(5);
// How long a saturated pool must go without finishing a task before it adds a worker.
constexpr auto stallInterval = std::chrono::milliseconds(10);

void runTask(const Task &task) {
  try {
    if (task.invoke)
      task.invoke(task.function, task.context, task.owner);
    else
      task.function(task.context);
  } catch (const std::exception &e) {
    ZEL_DISPATCH_LOG("a block threw: %s", e.what());
  } catch (...) {
    ZEL_DISPATCH_LOG("a block threw");
  }
}

} // namespace

Pool &Pool::shared() {
  static Pool *pool = new Pool;
  return *pool;
}

Pool::Pool() : m_baseThreads(std::max(2, static_cast<int>(std::thread::hardware_concurrency()))) {}

void Pool::submit(const Task &task, bool interactive) {
  std::unique_lock lock(m_mutex);
  const bool wasEmpty = !hasWorkLocked();
  (interactive ? m_interactive : m_normal).push_back(task);
  // Onto a non-empty queue, the worker that takes the task ahead wakes the next one: the
  // submitter then pays no wake-up while the workers are behind.
  if (wasEmpty && !m_idle.empty())
    wakeWorker(lock);
  else if (m_idle.empty())
    provideWorkerLocked();
}

// Wakes the worker that went idle last (its caches are the warmest). It leaves the idle list
// now, so a burst of submissions doesn't pay a wake-up each for the same sleeper.
void Pool::wakeWorker(std::unique_lock<std::mutex> &lock) {
  Sleeper *sleeper = m_idle.back();
  m_idle.pop_back();
  sleeper->woken = true;
  lock.unlock();
  sleeper->wake.notify_one();
}

Pool::Sleeper *Pool::takeSleeperLocked() {
  if (m_spareSleepers.empty())
    return &m_allSleepers.emplace_back();
  Sleeper *sleeper = m_spareSleepers.back();
  m_spareSleepers.pop_back();
  return sleeper;
}

// Called whenever work waits and no worker is idle: starts a base worker, or leaves it to the
// supervisor to tell busy workers from blocked ones.
void Pool::provideWorkerLocked() {
  if (m_threads < m_baseThreads) {
    startWorkerLocked();
  } else if (!m_supervising) {
    m_supervising = true;
    std::thread([this] { supervise(); }).detach();
  } else if (!m_watching) {
    m_saturated.notify_one();
  }
}

void Pool::startWorkerLocked() {
  ++m_threads;
  ++m_running;
  std::thread([this] { work(); }).detach();
}

void Pool::work() {
  std::unique_lock lock(m_mutex);
  Sleeper *self = takeSleeperLocked();
  for (;;) {
    const auto idleUntil = std::chrono::steady_clock::now() + idleLifetime;
    while (!hasWorkLocked()) {
      self->woken = false;
      m_idle.push_back(self);
      --m_running;
      if (m_running == 0)
        m_quiet.notify_all();
      self->wake.wait_until(lock, idleUntil, [&] { return self->woken; });
      ++m_running;
      if (!self->woken) {
        // Timed out while still idle.
        std::erase(m_idle, self);
        if (!hasWorkLocked()) {
          --m_threads;
          --m_running;
          m_spareSleepers.push_back(self);
          if (m_running == 0)
            m_quiet.notify_all();
          const bool trim = m_running == 0 && !m_trimmed;
          m_trimmed = true;
          lock.unlock();
          // The work of a busy spell is over: its memory, freed on many threads, lies in the
          // allocator's per-thread arenas, which keep freed pages in their middle. Give them
          // back once per spell, as the process comes to rest.
          if (trim)
            malloc_trim(0);
          return;
        }
      }
    }
    m_trimmed = false;
    std::deque<Task> &source = m_interactive.empty() ? m_normal : m_interactive;
    const Task task = source.front();
    source.pop_front();
    // More work waits: wake the next worker, or add one when none is idle.
    if (hasWorkLocked() && !m_idle.empty())
      wakeWorker(lock);
    else if (hasWorkLocked())
      provideWorkerLocked();
    if (lock.owns_lock())
      lock.unlock();
    runTask(task);
    lock.lock();
    ++m_completed;
  }
}

// Adds a worker whenever work waits, no worker is idle and none has finished a task for a
// while: the busy workers are then most likely blocked, waiting for work still queued here.
void Pool::supervise() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_watching = false;
    if (!m_saturated.wait_for(lock, idleLifetime, [this] { return hasWorkLocked() && m_idle.empty(); })) {
      // Nothing has waited for a worker for a while; the next saturation starts a new one.
      m_supervising = false;
      return;
    }
    // Watching: submitters need not wake the supervisor until it looks away again.
    m_watching = true;
    const uint64_t completedBefore = m_completed;
    m_saturated.wait_for(lock, stallInterval, [] { return false; });
    if (hasWorkLocked() && m_idle.empty() && m_completed == completedBefore && m_threads < maximumThreads)
      startWorkerLocked();
  }
}

bool Pool::waitUntilQuiet(std::chrono::steady_clock::time_point until) {
  std::unique_lock lock(m_mutex);
  return m_quiet.wait_until(lock, until, [this] { return m_running == 0 && !hasWorkLocked(); });
}

} // namespace zel::dispatch
