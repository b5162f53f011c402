#include "ZelHeap.h"

#include "ZelLog.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace {

struct Registration {
  int count = 0;
  void (*deallocate)(void *) = nullptr;
  bool singleton = false;
  const char *file = nullptr;
  unsigned int line = 0;
  const char *function = nullptr;
  const char *variableName = nullptr;
};

// The table is split into shards, each with its own lock, so threads that work on
// different objects rarely meet on the same lock.
class Heap {
public:
  static constexpr size_t shardCount = 128;

  struct Shard {
    std::mutex mutex;
    std::unordered_map<const void *, Registration> entries;
  };

  Shard &shardFor(const void *pointer) {
    auto bits = reinterpret_cast<uintptr_t>(pointer);
    bits ^= bits >> 17;
    bits *= 0x9E3779B97F4A7C15ull;
    return m_shards[(bits >> 40) % shardCount];
  }

  static Heap &instance() {
    // Never destroyed: objects may be released from static destructors at exit.
    static Heap *heap = new Heap;
    return *heap;
  }

private:
  std::array<Shard, shardCount> m_shards;
};

int registerPointer(const void *pointer, Registration registration) {
  if (!pointer)
    return -1;
  Heap::Shard &shard = Heap::instance().shardFor(pointer);
  std::lock_guard lock(shard.mutex);
  auto [it, inserted] = shard.entries.try_emplace(pointer, registration);
  if (!inserted) {
    ZelLog(__FILE__, __LINE__, __func__, "Pointer %p (%s, %s:%u) is already registered", pointer,
           registration.variableName ? registration.variableName : "?", registration.file ? registration.file : "?",
           registration.line);
    return -1;
  }
  return 0;
}

}  // namespace

extern "C" int ZelRegisterF(const void *pointer, void (*deallocate)(void *), const char *file, unsigned int line,
                            const char *function, const char *variableName) {
  return registerPointer(pointer, {0, deallocate, false, file, line, function, variableName});
}

extern "C" int ZelRegisterSingletonF(const void *pointer, const char *file, unsigned int line, const char *function,
                                     const char *variableName) {
  return registerPointer(pointer, {0, nullptr, true, file, line, function, variableName});
}

extern "C" int ZelRetain(const void *pointer) {
  if (!pointer)
    return -1;
  Heap::Shard &shard = Heap::instance().shardFor(pointer);
  std::lock_guard lock(shard.mutex);
  auto it = shard.entries.find(pointer);
  if (it == shard.entries.end()) {
    ZelLog(__FILE__, __LINE__, __func__, "Retaining %p, which is not registered", pointer);
    return -1;
  }
  return ++it->second.count;
}

extern "C" int ZelRelease(const void *pointer) {
  if (!pointer)
    return -1;
  void (*deallocate)(void *) = nullptr;
  {
    Heap::Shard &shard = Heap::instance().shardFor(pointer);
    std::lock_guard lock(shard.mutex);
    auto it = shard.entries.find(pointer);
    if (it == shard.entries.end()) {
      ZelLog(__FILE__, __LINE__, __func__, "Releasing %p, which is not registered", pointer);
      return -1;
    }
    Registration &r = it->second;
    if (r.count <= 0) {
      ZelLog(__FILE__, __LINE__, __func__, "Releasing %p (%s, %s:%u), which has no references", pointer,
             r.variableName ? r.variableName : "?", r.file ? r.file : "?", r.line);
      return -1;
    }
    if (--r.count > 0 || r.singleton)
      return r.count;
    deallocate = r.deallocate;
    shard.entries.erase(it);
  }
  // Outside the lock: a deallocator commonly releases what the object held.
  if (deallocate)
    deallocate(const_cast<void *>(pointer));
  return 0;
}

extern "C" int ZelHeap_getReferenceCount(const void *pointer) {
  if (!pointer)
    return -1;
  Heap::Shard &shard = Heap::instance().shardFor(pointer);
  std::lock_guard lock(shard.mutex);
  auto it = shard.entries.find(pointer);
  return it == shard.entries.end() ? -1 : it->second.count;
}
