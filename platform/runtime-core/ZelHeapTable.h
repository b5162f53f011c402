// One shard of the heap's registry: an open-addressing hash table from pointer to its
// registration, with linear probing and backward-shift deletion, so inserting and erasing
// never allocate a node and lookups touch one or two cache lines. Not thread-safe: the heap
// guards each table with its shard's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Kept small (with its key, half a cache line): the registry of a busy program holds millions.
// Diagnostics name an object by the source location that registered it.
struct ZelHeapRegistration {
  int count = 0;
  unsigned int line : 31 = 0;
  bool singleton : 1 = false;
  void (*deallocate)(void *) = nullptr;
  const char *file = nullptr;
};

class ZelHeapTable {
public:
  // The registration of a pointer, or null. Valid until the table next changes.
  ZelHeapRegistration *find(const void *pointer);

  // Adds a registration; false (and no change) when the pointer is already there.
  bool insert(const void *pointer, const ZelHeapRegistration &registration);

  // Removes a pointer's registration, if any.
  void erase(const void *pointer);

  size_t size() const { return m_size; }

private:
  struct Slot {
    const void *key = nullptr;
    ZelHeapRegistration value;
  };

  size_t home(const void *pointer) const;
  void grow();

  std::unique_ptr<Slot[]> m_slots;
  size_t m_capacity = 0; // a power of two, or 0 before the first insert
  size_t m_size = 0;
};
