/*
 * Keeps pending calls in a heap, earliest first, and makes them one at a time on a single detached
 * thread that the first schedule starts.
 */
#include "ZelDispatchScheduler.h"

#include <algorithm>
#include <thread>

namespace zel::dispatch {

Clock::duration durationFromSeconds(double seconds) {
  // About thirty years: far enough to mean "never" for a delay, small enough not to overflow.
  constexpr double longest = 1e9;
  // Written as a negation so that NaN gives zero too.
  if (!(seconds > 0))
    return Clock::duration::zero();
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::min(seconds, longest)));
}

Scheduler &Scheduler::shared() {
  static Scheduler *scheduler = new Scheduler;
  return *scheduler;
}

void Scheduler::schedule(Clock::time_point when, void (*fire)(void *, uint64_t), void *context, uint64_t tag) {
  std::unique_lock lock(m_mutex);
  m_entries.push(Entry{when, m_order++, fire, context, tag});
  if (!m_running) {
    m_running = true;
    std::thread([this] { run(); }).detach();
  }
  lock.unlock();
  m_changed.notify_one();
}

void Scheduler::run() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    if (m_entries.empty()) {
      m_changed.wait(lock);
      continue;
    }
    const Entry next = m_entries.top();
    if (Clock::now() < next.when) {
      // An earlier entry pushed meanwhile notifies this wait, and the loop then looks at the new
      // top.
      m_changed.wait_until(lock, next.when);
      continue;
    }
    m_entries.pop();
    // Fired unlocked: a repeating timer's fire calls schedule, which takes this same mutex.
    lock.unlock();
    next.fire(next.context, next.tag);
    lock.lock();
  }
}

} // namespace zel::dispatch
