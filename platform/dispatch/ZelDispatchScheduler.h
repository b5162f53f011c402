// The delay thread: calls functions at given times (for delayed blocks and timers).
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <queue>
#include <vector>

namespace zel::dispatch {

using Clock = std::chrono::steady_clock;

// Converts seconds to a duration, clamped so that adding it to now cannot overflow.
Clock::duration durationFromSeconds(double seconds);

class Scheduler {
public:
  // The process's scheduler, made on first use and never destroyed.
  static Scheduler &shared();

  // Calls fire(context, tag) on the delay thread at (or soon after) when. fire must be quick:
  // it hands work on to a queue.
  void schedule(Clock::time_point when, void (*fire)(void *context, uint64_t tag), void *context, uint64_t tag);

  Scheduler(const Scheduler &) = delete;
  Scheduler &operator=(const Scheduler &) = delete;

private:
  Scheduler() = default;
  void run();

  struct Entry {
    Clock::time_point when;
    uint64_t order;
    void (*fire)(void *context, uint64_t tag);
    void *context;
    uint64_t tag;
    bool operator>(const Entry &other) const { return when != other.when ? when > other.when : order > other.order; }
  };

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> m_entries;
  uint64_t m_order = 0;
  bool m_running = false;
};

} // namespace zel::dispatch

#pragma GCC visibility pop
