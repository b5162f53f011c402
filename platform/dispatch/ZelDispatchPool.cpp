#include "ZelDispatchPool.h"

#include <algorithm>
#include <chrono>
#include <dlfcn.h>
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
// How long the pool must have been quiet after a busy spell before its memory is given back,
// how many tasks make a spell (a timer's tick every second is none), and how often at most
// (the pool can be quiet while the main thread works through a backlog).
constexpr auto restBeforeTrim = std::chrono::milliseconds(500);
constexpr auto trimInterval = std::chrono::seconds(3);
constexpr uint32_t trimAfterTasks = 16;

// The heap registry lies in a library above this one (it schedules its chains here): its
// trim is found by name once it is loaded. It gives its table back only when that holds some
// megabytes more than its live values need: the pool can be quiet while the main thread
// works through a backlog, and then the table is still in use.
constexpr size_t registryTrimBytes = 4u << 20;
void giveMemoryBack() {
  using Trim = size_t (*)(size_t);
  if (auto trim = reinterpret_cast<Trim>(dlsym(RTLD_DEFAULT, "ZelHeap_trim")))
    trim(registryTrimBytes);
  malloc_trim(0);
}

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
      waitIdleLocked(lock, *self, idleUntil);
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
          // Gone quiet too near its end to wait for the rest: give memory back on the way out.
          if (m_running == 0 && m_tasksSinceTrim >= trimAfterTasks)
            giveMemoryBackLocked(lock);
          return;
        }
      }
    }
    if (m_tasksSinceTrim < UINT32_MAX)
      ++m_tasksSinceTrim;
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

// Waits, idle, until woken or until the worker's idle lifetime ends. The worker that leaves
// the pool quiet after a busy spell gives memory back once the quiet has lasted a moment: the
// spell's values, freed on many threads, lie in the allocator's per-thread arenas (which keep
// freed pages in their middle) and in the heap registry's table. Not again until more work has
// run, so a process at rest (a timer ticking now and then) doesn't trim on every tick.
void Pool::waitIdleLocked(std::unique_lock<std::mutex> &lock, Sleeper &self,
                          std::chrono::steady_clock::time_point until) {
  for (;;) {
    const auto restEnds = std::max(std::chrono::steady_clock::now() + restBeforeTrim, m_lastTrim + trimInterval);
    const bool trimmer = m_running == 0 && m_tasksSinceTrim >= trimAfterTasks && restEnds < until;
    if (self.wake.wait_until(lock, trimmer ? restEnds : until, [&] { return self.woken; }))
      return;
    if (!trimmer)
      return; // the idle lifetime is over
    if (m_running == 0 && !hasWorkLocked() && m_tasksSinceTrim >= trimAfterTasks)
      giveMemoryBackLocked(lock);
  }
}

void Pool::giveMemoryBackLocked(std::unique_lock<std::mutex> &lock) {
  m_tasksSinceTrim = 0;
  m_lastTrim = std::chrono::steady_clock::now();
  lock.unlock();
  giveMemoryBack();
  lock.lock();
}

bool Pool::waitUntilQuiet(std::chrono::steady_clock::time_point until) {
  std::unique_lock lock(m_mutex);
  return m_quiet.wait_until(lock, until, [this] { return m_running == 0 && !hasWorkLocked(); });
}

} // namespace zel::dispatch
