/*
 * Recycles GL buffers by exact type and byte size, so that short-lived meshes don't pay for new
 * storage each time. A buffer is taken from a free list or made, counted up and down by its users,
 * and put back on its list when the count falls to 0. A delayed sweep on the shared context
 * deletes those left idle. One mutex guards the lists and states, so retaining and releasing need
 * no GL context; taking and sweeping do.
 */
#include "ZelGlBufferPool.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ZelDispatch.h"
#include "ZelGlMemory.h"
#include "ZelGlPoolCount.h"
#include "ZelLog.h"

namespace {

using BufferKey = std::pair<int, unsigned long>;
using Clock = std::chrono::steady_clock;

// Free buffers unused this long are deleted by a sweep: the pool holds what a burst of meshes
// needed (a fast typist's backlog of text quads: thousands) only while it might be needed again.
constexpr auto kIdleLifetime = std::chrono::seconds(2);

struct FreeBuffer {
  unsigned int name;
  Clock::time_point since;
};

// The key is the one the buffer was made with. A count of 0 has two meanings, which isFree tells
// apart: just handed out and not yet retained, or waiting in a free list.
struct BufferState {
  BufferKey key;
  int references = 0;
  bool isFree = false;
};

// Bookkeeping only under the mutex; GL work happens in use(), inside perform.
class BufferPool {
public:
  static BufferPool &instance() {
    static BufferPool *pool = new BufferPool; // outlives every mesh freed at exit
    return *pool;
  }

  unsigned int takeFree(const BufferKey &key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only an exact match serves: a request for 1024 bytes doesn't take a free buffer of 2048.
    auto found = m_free.find(key);
    if (found == m_free.end() || found->second.empty())
      return 0;
    // The most recently freed buffer goes out first, so the older ones at the front keep ageing
    // and a sweep can delete them.
    unsigned int name = found->second.back().name;
    found->second.pop_back();
    BufferState &state = m_states[name];
    state.isFree = false;
    state.references = 0;
    return name;
  }

  void recordMade(unsigned int name, const BufferKey &key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Not free and without references: the sweep, which walks only the free lists, leaves the
    // buffer alone until its user retains and releases it.
    m_states[name] = BufferState{key, 0, false};
  }

  void retain(unsigned int name, const char *file, unsigned int line, const char *function) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_states.find(name);
    // A free buffer can't be revived by name, since it may be handed to another user or deleted at
    // any moment.
    if (found == m_states.end() || found->second.isFree) {
      ZelLog(file ? file : "", line, function ? function : "", "Error: buffer %u is not in use; not retained.", name);
      return;
    }
    ++found->second.references;
  }

  void release(const BufferKey &key, unsigned int name, const char *file, unsigned int line, const char *function) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_states.find(name);
    // This also catches a second release of a free buffer, whose count is 0; otherwise its name
    // would enter the free list twice and reach two users.
    if (found == m_states.end() || found->second.references <= 0) {
      ZelLog(file ? file : "", line, function ? function : "",
             "Error: buffer %u was released, but it has no references.", name);
      return;
    }
    BufferState &state = found->second;
    if (--state.references > 0)
      return;
    // A mismatch only warns. The buffer is filed under the key it was made with, because that is
    // the size its storage really has.
    if (state.key != key)
      ZelLog(file ? file : "", line, function ? function : "",
             "Warning: buffer %u was made as type %d of %lu bytes but released as type %d of %lu bytes.", name,
             state.key.first, state.key.second, key.first, key.second);
    state.isFree = true;
    m_free[state.key].push_back({name, Clock::now()});
    // One queued sweep serves the whole pool, so a burst of releases queues a single block.
    if (!m_sweepDue) {
      m_sweepDue = true;
      scheduleSweep(Clock::now() + kIdleLifetime);
    }
  }

  // Deletes the free buffers idle for their lifetime, on the shared context, and plans the next
  // sweep while free buffers remain; a pool nobody gives buffers back to sweeps no more.
  void sweep() {
    std::vector<unsigned int> expired;
    // The maximum stands for "no free buffer remains" and is what ends the chain of sweeps.
    Clock::time_point oldest = Clock::time_point::max();
    // The context is entered first and the mutex taken inside it, the same order as in
    // ZelGlPool_use. The mutex is let go before the GL call, so other threads can retain and
    // release meanwhile.
    ZelGlContext_perform([&](ZelGlContext) {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Clock::time_point now = Clock::now();
        for (auto entry = m_free.begin(); entry != m_free.end();) {
          const unsigned long bytes = entry->first.second;
          std::erase_if(entry->second, [&](const FreeBuffer &b) {
            // A buffer idle for 1.5 s stays and may set oldest; the next sweep is then planned for
            // about 0.5 s later.
            if (now - b.since < kIdleLifetime) {
              oldest = std::min(oldest, b.since);
              return false;
            }
            expired.push_back(b.name);
            ZelGlPool_logVRAMFreed(bytes);
            // Forgotten before glDeleteBuffers runs, because GL may give the same name to a later
            // buffer.
            m_states.erase(b.name);
            return true;
          });
          entry = entry->second.empty() ? m_free.erase(entry) : std::next(entry);
        }
        // Set under the mutex together with the lists: while buffers remain it stays true and
        // release queues nothing; once none remain, the next release starts a new sweep.
        m_sweepDue = oldest != Clock::time_point::max();
      }
      if (!expired.empty())
        glDeleteBuffers((GLsizei)expired.size(), expired.data());
    });
    if (oldest != Clock::time_point::max())
      scheduleSweep(oldest + kIdleLifetime);
  }

  long count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<long>(m_states.size());
  }

  int referenceCount(unsigned int name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_states.find(name);
    return found == m_states.end() ? 0 : found->second.references;
  }

private:
  BufferPool() = default;

  // Queues the sweep for a moment just past when; no lock needed (it only queues a block).
  void scheduleSweep(Clock::time_point when) {
    // The extra 0.05 s makes the sweep find the oldest buffer past its lifetime, not just short of
    // it. Released at 10 s, a buffer is due at 12 s and swept at about 12.05 s.
    const double seconds = std::chrono::duration<double>(when - Clock::now()).count() + 0.05;
    ZelDispatch_afterF(seconds, ZelDispatch_getGlobalQueue(0), this,
                       [](void *pool) { static_cast<BufferPool *>(pool)->sweep(); });
  }

  std::mutex m_mutex;
  // Each list is in order of release, oldest first. A name in a list also has a state in m_states
  // with isFree set.
  std::map<BufferKey, std::vector<FreeBuffer>> m_free;
  std::unordered_map<unsigned int, BufferState> m_states;
  bool m_sweepDue = false; // a sweep is queued
};

} // namespace

extern "C" unsigned int ZelGlPool_use(ZelGlContext context, int type, unsigned long bytes) {
  if (!context || (type != ZelGlPool_ArrayBuffer && type != ZelGlPool_ElementArrayBuffer)) {
    ZEL_LOG("Error: can't take a buffer of type %d from the pool.", type);
    return 0;
  }
  BufferPool &pool = BufferPool::instance();
  const BufferKey key{type, bytes};
  unsigned int name = pool.takeFree(key);
  // A reused buffer keeps its storage and old contents, and its bytes were never taken off the
  // memory total while it was free.
  if (name)
    return name;

  const GLenum target = type == ZelGlPool_ArrayBuffer ? GL_ARRAY_BUFFER : GL_ELEMENT_ARRAY_BUFFER;
  const GLenum binding = type == ZelGlPool_ArrayBuffer ? GL_ARRAY_BUFFER_BINDING : GL_ELEMENT_ARRAY_BUFFER_BINDING;
  // The element binding belongs to the bound vertex array object: put it back as it was.
  GLint previous = 0;
  glGetIntegerv(binding, &previous);
  glGenBuffers(1, &name);
  glBindBuffer(target, name);
  glBufferData(target, (GLsizeiptr)bytes, nullptr, GL_STATIC_DRAW);
  GLenum error = glGetError();
  glBindBuffer(target, (GLuint)previous);
  if (error != GL_NO_ERROR) {
    ZEL_LOG("Error: OpenGL error 0x%x while making a buffer of %lu bytes.", (unsigned int)error, bytes);
    // Deleted before it is recorded or counted, so a failure leaves the pool and the memory total
    // as they were.
    glDeleteBuffers(1, &name);
    return 0;
  }
  pool.recordMade(name, key);
  // The sweep subtracts the size in the key, which is this same number, so the total balances.
  ZelGlPool_logVRAMAllocated(bytes);
  return name;
}

extern "C" void ZelGlPool_retainF(unsigned int name, const char *file, unsigned int line, const char *function) {
  if (name)
    BufferPool::instance().retain(name, file, line, function);
}

extern "C" void ZelGlPool_releaseF(int type, unsigned long bytes, unsigned int name, const char *file,
                                   unsigned int line, const char *function) {
  if (name)
    BufferPool::instance().release(BufferKey{type, bytes}, name, file, line, function);
}

extern "C" int ZelGlPool_getReferenceCount(unsigned int name) {
  return BufferPool::instance().referenceCount(name);
}

extern "C" long ZelGlBufferPool_countLive(void) {
  return BufferPool::instance().count();
}
