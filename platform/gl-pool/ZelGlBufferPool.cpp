#include "ZelGlBufferPool.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ZelGlMemory.h"
#include "ZelLog.h"

namespace {

using BufferKey = std::pair<int, unsigned long>;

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
    auto found = m_free.find(key);
    if (found == m_free.end() || found->second.empty())
      return 0;
    unsigned int name = found->second.back();
    found->second.pop_back();
    BufferState &state = m_states[name];
    state.isFree = false;
    state.references = 0;
    return name;
  }

  void recordMade(unsigned int name, const BufferKey &key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_states[name] = BufferState{key, 0, false};
  }

  void retain(unsigned int name, const char *file, unsigned int line, const char *function) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_states.find(name);
    if (found == m_states.end() || found->second.isFree) {
      ZelLog(file ? file : "", line, function ? function : "", "Error: buffer %u is not in use; not retained.", name);
      return;
    }
    ++found->second.references;
  }

  void release(const BufferKey &key, unsigned int name, const char *file, unsigned int line, const char *function) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_states.find(name);
    if (found == m_states.end() || found->second.references <= 0) {
      ZelLog(file ? file : "", line, function ? function : "",
             "Error: buffer %u was released, but it has no references.", name);
      return;
    }
    BufferState &state = found->second;
    if (--state.references > 0)
      return;
    if (state.key != key)
      ZelLog(file ? file : "", line, function ? function : "",
             "Warning: buffer %u was made as type %d of %lu bytes but released as type %d of %lu bytes.", name,
             state.key.first, state.key.second, key.first, key.second);
    state.isFree = true;
    m_free[state.key].push_back(name);
  }

  int referenceCount(unsigned int name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_states.find(name);
    return found == m_states.end() ? 0 : found->second.references;
  }

private:
  BufferPool() = default;
  std::mutex m_mutex;
  std::map<BufferKey, std::vector<unsigned int>> m_free;
  std::unordered_map<unsigned int, BufferState> m_states;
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
    glDeleteBuffers(1, &name);
    return 0;
  }
  pool.recordMade(name, key);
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
