// The heap values that the composition's test doubles hand around: small registered records
// {kind, id}, counted while alive so a test can check that nothing leaked.
#pragma once

#include "ZelHeap.h"

#include <atomic>
#include <cstdlib>

namespace doubles {

struct Record {
  const char *kind;
  int id;
};

inline std::atomic<int> liveRecords{0};

inline void destroyRecord(void *record) {
  --liveRecords;
  free(record);
}

// A new registered record, not retained.
inline void *make(const char *kind, int id) {
  auto *record = static_cast<Record *>(calloc(1, sizeof(Record)));
  record->kind = kind;
  record->id = id;
  ZelRegister(record, destroyRecord);
  ++liveRecords;
  return record;
}

} // namespace doubles
