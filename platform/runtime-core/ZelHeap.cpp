#include "ZelHeap.h"

#include "ZelHeapTable.h"
#include "ZelLog.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace {

using Registration = ZelHeapRegistration;

// The table is split into shards, each with its own lock, so threads that work on
// different objects rarely meet on the same lock.
class Heap {
public:
  static constexpr size_t shardCount = 128;

  // One cache line each, so threads on neighbouring shards do not contend for a line.
  struct alignas(64) Shard {
    std::mutex mutex;
    ZelHeapTable entries;
  };

  Shard &shardFor(const void *pointer) {
    auto bits = reinterpret_cast<uintptr_t>(pointer);
    bits ^= bits >> 17;
    bits *= 0x9E3779B97F4A7C15ull;
    return m_shards[bits >> 57];
  }

  static Heap &instance() {
    // Never destroyed: objects may be released from static destructors at exit.
    static Heap *heap = new Heap;
    return *heap;
  }

private:
  std::array<Shard, shardCount> m_shards;
};

int registerPointer(const void *pointer, Registration registration, const char *variableName) {
  if (!pointer)
    return -1;
  Heap::Shard &shard = Heap::instance().shardFor(pointer);
  std::lock_guard lock(shard.mutex);
  if (!shard.entries.insert(pointer, registration)) {
    ZelLog(__FILE__, __LINE__, __func__, "Pointer %p (%s, registered at %s:%u) is already registered", pointer,
           variableName ? variableName : "?", registration.file ? registration.file : "?",
           static_cast<unsigned int>(registration.line));
    return -1;
  }
  return 0;
}

} // namespace

extern "C" int ZelRegisterF(const void *pointer, void (*deallocate)(void *), const char *file, unsigned int line,
                            const char *, const char *variableName) {
  Registration registration;
  registration.deallocate = deallocate;
  registration.file = file;
  registration.line = line;
  return registerPointer(pointer, registration, variableName);
}

extern "C" int ZelRegisterSingletonF(const void *pointer, const char *file, unsigned int line, const char *,
                                     const char *variableName) {
  Registration registration;
  registration.singleton = true;
  registration.file = file;
  registration.line = line;
  return registerPointer(pointer, registration, variableName);
}

extern "C" int ZelRetain(const void *pointer) {
  if (!pointer)
    return -1;
  Heap::Shard &shard = Heap::instance().shardFor(pointer);
  std::lock_guard lock(shard.mutex);
  Registration *r = shard.entries.find(pointer);
  if (!r) {
    ZelLog(__FILE__, __LINE__, __func__, "Retaining %p, which is not registered", pointer);
    return -1;
  }
  return ++r->count;
}

extern "C" int ZelHeap_retainUnlessZero(const void *pointer) {
  if (!pointer)
    return -1;
  Heap::Shard &shard = Heap::instance().shardFor(pointer);
  std::lock_guard lock(shard.mutex);
  Registration *r = shard.entries.find(pointer);
  if (!r || r->count <= 0)
    return -1;
  return ++r->count;
}

extern "C" int ZelRelease(const void *pointer) {
  if (!pointer)
    return -1;
  void (*deallocate)(void *) = nullptr;
  {
    Heap::Shard &shard = Heap::instance().shardFor(pointer);
    std::lock_guard lock(shard.mutex);
    Registration *r = shard.entries.find(pointer);
    if (!r) {
      ZelLog(__FILE__, __LINE__, __func__, "Releasing %p, which is not registered", pointer);
      return -1;
    }
    if (r->count <= 0) {
      ZelLog(__FILE__, __LINE__, __func__, "Releasing %p (registered at %s:%u), which has no references", pointer,
             r->file ? r->file : "?", static_cast<unsigned int>(r->line));
      return -1;
    }
    if (--r->count > 0 || r->singleton)
      return r->count;
    deallocate = r->deallocate;
    shard.entries.erase(pointer);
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
  const Registration *r = shard.entries.find(pointer);
  return r ? r->count : -1;
}
