#include "ZelHeapTable.h"

#include <utility>

size_t ZelHeapTable::home(const void *pointer) const {
  // Allocations are 16-byte aligned and close together: mix the bits before masking.
  auto bits = reinterpret_cast<uintptr_t>(pointer);
  bits ^= bits >> 33;
  bits *= 0xff51afd7ed558ccdull;
  bits ^= bits >> 33;
  return bits & (m_capacity - 1);
}

ZelHeapRegistration *ZelHeapTable::find(const void *pointer) {
  if (m_capacity == 0)
    return nullptr;
  for (size_t i = home(pointer);; i = (i + 1) & (m_capacity - 1)) {
    Slot &slot = m_slots[i];
    if (slot.key == pointer)
      return &slot.value;
    if (!slot.key)
      return nullptr;
  }
}

bool ZelHeapTable::insert(const void *pointer, const ZelHeapRegistration &registration) {
  // At most 70% full: probe runs stay short, and neighbouring slots share cache lines.
  if ((m_size + 1) * 10 > m_capacity * 7)
    grow();
  for (size_t i = home(pointer);; i = (i + 1) & (m_capacity - 1)) {
    Slot &slot = m_slots[i];
    if (slot.key == pointer)
      return false;
    if (!slot.key) {
      slot.key = pointer;
      slot.value = registration;
      ++m_size;
      return true;
    }
  }
}

void ZelHeapTable::erase(const void *pointer) {
  if (m_capacity == 0)
    return;
  size_t mask = m_capacity - 1;
  size_t hole = home(pointer);
  while (m_slots[hole].key != pointer) {
    if (!m_slots[hole].key)
      return;
    hole = (hole + 1) & mask;
  }
  // Backward shift: move later entries of the run into the hole when their home allows it,
  // so no tombstones are needed.
  for (size_t next = (hole + 1) & mask; m_slots[next].key; next = (next + 1) & mask) {
    size_t wanted = home(m_slots[next].key);
    bool movable = hole <= next ? (wanted <= hole || wanted > next) : (wanted <= hole && wanted > next);
    if (movable) {
      m_slots[hole] = m_slots[next];
      hole = next;
    }
  }
  m_slots[hole] = Slot{};
  --m_size;
}

void ZelHeapTable::grow() {
  size_t capacity = m_capacity ? m_capacity * 2 : 64;
  std::unique_ptr<Slot[]> old = std::exchange(m_slots, std::make_unique<Slot[]>(capacity));
  size_t oldCapacity = std::exchange(m_capacity, capacity);
  for (size_t i = 0; i < oldCapacity; ++i) {
    if (!old[i].key)
      continue;
    for (size_t j = home(old[i].key);; j = (j + 1) & (m_capacity - 1)) {
      if (!m_slots[j].key) {
        m_slots[j] = old[i];
        break;
      }
    }
  }
}
