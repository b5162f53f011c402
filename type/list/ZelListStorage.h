// Element storage of the list family: the growable, contiguous array behind every list.
// Untyped, so that one copy of the growth rules serves all list types.
#pragma once

#include <cstddef>
#include <cstdint>

// The most bytes one list's elements may take. A list index arrives from ports and JSON as
// any 64-bit number; growing to it unchecked would ask for (or, with overcommit, touch)
// memory the machine doesn't have. Larger requests fail like an allocation that fails.
inline constexpr std::uint64_t ZelListStorage_maximumBytes = std::uint64_t(1) << 34;

struct ZelListStorage {
  void *data = nullptr;       // malloc'ed, null while the capacity is 0
  std::uint64_t count = 0;    // elements in use
  std::uint64_t capacity = 0; // elements that fit without growing
};

// Makes room for at least `needed` elements of `elementSize` bytes, growing geometrically
// (amortised constant-time appends). Elements in use keep their values; new room is
// uninitialised. Returns false, logs and leaves the storage unchanged when the memory can't
// be had or would exceed ZelListStorage_maximumBytes.
bool ZelListStorage_reserve(ZelListStorage &storage, std::uint64_t needed, std::size_t elementSize);

// Exactly `capacity` elements of room (for lists made at a known size: one allocation).
// Same failure rules as ZelListStorage_reserve.
bool ZelListStorage_reserveExactly(ZelListStorage &storage, std::uint64_t capacity, std::size_t elementSize);

// Frees the element storage; the storage is then empty.
void ZelListStorage_free(ZelListStorage &storage);
