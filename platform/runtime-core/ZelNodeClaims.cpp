/*
 * Keeps one holder id per node behind a single mutex: claim() sleeps until a node's slot is 0 or
 * already carries the caller's id, and release() zeroes slots and wakes the sleepers.
 */
#include "ZelNodeClaims.h"

#include "ZelLog.h"

void ZelNodeClaims::claim(const unsigned long *nodeIndices, unsigned long count, uint64_t eventId) {
  std::unique_lock lock(m_mutex);
  for (unsigned long i = 0; i < count; ++i) {
    unsigned long node = nodeIndices[i];
    if (node >= m_holders.size()) {
      ZEL_LOG("Can't claim node %lu: the composition has %zu nodes", node, m_holders.size());
      continue;
    }
    // The wait gives up the mutex, so release() can run; nodes claimed earlier in this loop stay
    // held meanwhile.
    m_freed.wait(lock, [&] { return m_holders[node] == 0 || m_holders[node] == eventId; });
    m_holders[node] = eventId;
  }
}

void ZelNodeClaims::release(const unsigned long *nodeIndices, unsigned long count) {
  {
    std::lock_guard lock(m_mutex);
    for (unsigned long i = 0; i < count; ++i) {
      unsigned long node = nodeIndices[i];
      if (node >= m_holders.size()) {
        ZEL_LOG("Can't release node %lu: the composition has %zu nodes", node, m_holders.size());
        continue;
      }
      m_holders[node] = 0;
    }
  }
  // Waiters for different nodes share this condition variable, so waking just one could pick a
  // thread whose node is still held.
  m_freed.notify_all();
}

uint64_t ZelNodeClaims::holder(unsigned long nodeIndex) const {
  std::lock_guard lock(m_mutex);
  return nodeIndex < m_holders.size() ? m_holders[nodeIndex] : 0;
}
