/*
 * Grows and frees the untyped array behind a list. Both reserve functions return at once when the
 * room is there and otherwise go through one resize step, which checks the size limit before
 * allocating.
 */
#include "ZelListStorage.h"

#include <cstdlib>

#include "ZelLog.h"

namespace {

bool fits(std::uint64_t capacity, std::size_t elementSize) {
  // Dividing the limit, instead of multiplying the capacity, keeps a huge request from wrapping
  // around; 8-byte elements may number 2^31.
  return elementSize != 0 && capacity <= ZelListStorage_maximumBytes / elementSize;
}

bool resize(ZelListStorage &storage, std::uint64_t capacity, std::size_t elementSize) {
  if (!fits(capacity, elementSize)) {
    ZEL_LOG("A list of %llu elements of %zu bytes is larger than a list may be.",
            static_cast<unsigned long long>(capacity), elementSize);
    return false;
  }
  void *data = std::realloc(storage.data, static_cast<std::size_t>(capacity * elementSize));
  if (!data) {
    ZEL_LOG("Out of memory for a list of %llu elements.", static_cast<unsigned long long>(capacity));
    return false;
  }
  // A failed realloc leaves the old block valid, so the fields change only after success.
  storage.data = data;
  storage.capacity = capacity;
  return true;
}

} // namespace

bool ZelListStorage_reserve(ZelListStorage &storage, std::uint64_t needed, std::size_t elementSize) {
  if (needed <= storage.capacity)
    return true;
  // A full capacity of 8 grows to 16 when 9 are needed, but straight to 100 when 100 are.
  std::uint64_t grown = storage.capacity < 8 ? 8 : storage.capacity * 2;
  if (grown < needed)
    grown = needed;
  // Near the limit, growing by doubling may overshoot while the exact size still fits.
  if (!fits(grown, elementSize) && fits(needed, elementSize))
    grown = ZelListStorage_maximumBytes / elementSize;
  return resize(storage, grown, elementSize);
}

bool ZelListStorage_reserveExactly(ZelListStorage &storage, std::uint64_t capacity, std::size_t elementSize) {
  if (capacity <= storage.capacity)
    return true;
  return resize(storage, capacity, elementSize);
}

void ZelListStorage_free(ZelListStorage &storage) {
  std::free(storage.data);
  storage = ZelListStorage{};
}
