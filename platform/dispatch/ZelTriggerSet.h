// Trigger set: a small thread-safe registry of callback functions ("triggers") that all take
// the same kind of value. Code that produces a value fires the set, and every registered
// trigger is called with it.
//
// Adding, removing, counting and firing run synchronously on the set's own serial queue,
// labelled "ZelTriggerSet", in the order they reach it; they may come from any thread, and the
// caller waits until its work has run. Firing calls the plain triggers one after another in
// ascending order of function address. Triggers registered with a context are kept (and
// counted and removed) but never called by fire.
//
// The set holds no reference to the functions, contexts or values: a value handed to fire
// must stay valid until fire returns.
//
// A trigger must return quickly and must not call an operation of its own set: such a call is
// refused (logged, nothing changes) rather than left to wait for the firing it runs inside.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <utility>

#include "ZelDispatch.h"
#include "ZelDispatchLog.h"

template <typename T, typename Context = void *> class ZelTriggerSet {
public:
  using Trigger = void (*)(T);
  using TriggerWithContext = void (*)(T, Context);

  ZelTriggerSet() : m_queue(ZelDispatchQueue_createSerial("ZelTriggerSet", ZelDispatchQueueAttribute_default)) {}
  ZelTriggerSet(const ZelTriggerSet &) = delete;
  ZelTriggerSet &operator=(const ZelTriggerSet &) = delete;
  ~ZelTriggerSet() = default;

  // Adds a plain trigger; adding one that is present changes nothing. Null is ignored.
  void addTrigger(Trigger trigger) {
    if (!trigger || refuseFromOwnTrigger("addTrigger"))
      return;
    ZelDispatch_sync(m_queue.get(), [&] { m_triggers.insert(trigger); });
  }

  // Adds a plain trigger as addTrigger does, then calls it with the value, on the queue and so
  // never beside a firing; returns when it has returned. It is called also when it was present.
  void addTriggerAndCall(Trigger trigger, T value) {
    if (!trigger || refuseFromOwnTrigger("addTriggerAndCall"))
      return;
    ZelDispatch_sync(m_queue.get(), [&] {
      m_triggers.insert(trigger);
      m_firingThread.store(std::this_thread::get_id());
      trigger(value);
      m_firingThread.store(std::thread::id());
    });
  }

  // Removes a plain trigger and every trigger with a context that has the same function.
  // Functions that are absent are ignored.
  void removeTrigger(Trigger trigger) {
    if (refuseFromOwnTrigger("removeTrigger"))
      return;
    ZelDispatch_sync(m_queue.get(), [&] {
      m_triggers.erase(trigger);
      const auto address = reinterpret_cast<std::uintptr_t>(trigger);
      for (auto it = m_triggersWithContext.begin(); it != m_triggersWithContext.end();)
        it = reinterpret_cast<std::uintptr_t>(it->first) == address ? m_triggersWithContext.erase(it) : std::next(it);
    });
  }

  // Calls every plain trigger with the value, in ascending order of function address, and
  // returns when the last one has returned.
  void fire(T value) {
    if (refuseFromOwnTrigger("fire"))
      return;
    ZelDispatch_sync(m_queue.get(), [&] {
      m_firingThread.store(std::this_thread::get_id());
      for (Trigger trigger : m_triggers)
        trigger(value);
      m_firingThread.store(std::thread::id());
    });
  }

  // The number of plain triggers plus the number of triggers with a context.
  int32_t size() {
    if (refuseFromOwnTrigger("size"))
      return 0;
    int32_t count = 0;
    ZelDispatch_sync(m_queue.get(),
                     [&] { count = static_cast<int32_t>(m_triggers.size() + m_triggersWithContext.size()); });
    return count;
  }

  // The set's queue, borrowed (for tests and diagnostics).
  ZelDispatchQueue *queue() const { return m_queue.get(); }

private:
  struct QueueRelease {
    void operator()(ZelDispatchQueue *queue) const { ZelDispatchQueue_release(queue); }
  };
  struct ByAddress {
    bool operator()(const std::pair<TriggerWithContext, Context> &a,
                    const std::pair<TriggerWithContext, Context> &b) const {
      const auto fa = reinterpret_cast<std::uintptr_t>(a.first), fb = reinterpret_cast<std::uintptr_t>(b.first);
      if (fa != fb)
        return fa < fb;
      return std::less<Context>()(a.second, b.second);
    }
  };
  struct TriggerByAddress {
    bool operator()(Trigger a, Trigger b) const {
      return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
    }
  };

  // A trigger of this set calling back into it would change the containers under the loop
  // that calls it (the queue lets a thread already inside it through): refuse and log.
  bool refuseFromOwnTrigger(const char *operation) const {
    if (m_firingThread.load() != std::this_thread::get_id())
      return false;
    ZEL_DISPATCH_LOG("Error: a trigger called ZelTriggerSet::%s on the set that is firing it; ignored.", operation);
    return true;
  }

  std::unique_ptr<ZelDispatchQueue, QueueRelease> m_queue;
  std::set<Trigger, TriggerByAddress> m_triggers;
  std::set<std::pair<TriggerWithContext, Context>, ByAddress> m_triggersWithContext;
  // The thread running this set's triggers while a firing is under way; none otherwise.
  std::atomic<std::thread::id> m_firingThread{};
};

#pragma GCC visibility pop
