// Node claims: while an event runs a node it holds the node's claim, keyed by the event's id.
// Claiming a node that the same event already holds does not wait, and one release frees it
// whatever the number of claims.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class ZelNodeClaims {
public:
  explicit ZelNodeClaims(size_t nodeCount) : m_holders(nodeCount, 0) {}

  // Claims the nodes in array order, waiting until each is free or already held by the event.
  // Indices out of range are logged and skipped.
  void claim(const unsigned long *nodeIndices, unsigned long count, uint64_t eventId);

  // Frees the nodes' claims and wakes the events that wait for them.
  void release(const unsigned long *nodeIndices, unsigned long count);

  // The event holding the node, or 0 when it is free. For tests and diagnostics.
  uint64_t holder(unsigned long nodeIndex) const;

private:
  mutable std::mutex m_mutex;
  std::condition_variable m_freed;
  std::vector<uint64_t> m_holders;
};
#endif

#pragma GCC visibility pop
