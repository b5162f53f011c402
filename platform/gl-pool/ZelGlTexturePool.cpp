#include "ZelGlTexturePool.h"
#include "ZelGlPoolCount.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "ZelDispatch.h"
#include "ZelGlMemory.h"
#include "ZelGlTexture.h"
#include "ZelLog.h"

namespace {

struct TextureKey {
  int allocation;
  unsigned int target;
  unsigned int internalFormat;
  unsigned short width;
  unsigned short height;

  bool operator<(const TextureKey &other) const {
    return std::tie(allocation, target, internalFormat, width, height) <
           std::tie(other.allocation, other.target, other.internalFormat, other.width, other.height);
  }
};

using Clock = std::chrono::steady_clock;

struct FreeTexture {
  unsigned int name;
  Clock::time_point since;
};

struct TextureState {
  // What the texture was made (or first given back) as: its real size; allocation -1 = unknown.
  TextureKey key{-1, 0, 0, 0, 0};
  int references = 0;
  bool isFree = false;
  ZelGlTextureFreeCallback freeCallback = nullptr;
  void *context = nullptr;
};

// Free textures unused this long are deleted, at the next use of the pool or by a sweep due
// then. Frame-sized textures come back every frame; a text's image has a size of its own that
// is rarely asked for again, and each typed key makes one.
constexpr auto kIdleLifetime = std::chrono::seconds(2);

uint64_t storageBytes(const TextureKey &key) {
  if (key.allocation != ZelGlTexturePool_Allocate && key.allocation != ZelGlTexturePool_Surface)
    return 0;
  return (uint64_t)key.width * key.height * ZelGlTexture_getBytesPerPixel(key.internalFormat, key.internalFormat);
}

// Bookkeeping is guarded by one mutex and touches no GL, so releases may come from any
// thread; GL work (making, filling, deleting) happens only in use(), inside perform.
class TexturePool {
public:
  static TexturePool &instance() {
    static TexturePool *pool = new TexturePool; // outlives every image freed at exit
    return *pool;
  }

  // Takes a free texture for the key (0 if none) and drops idle ones into *expired.
  unsigned int takeFree(const TextureKey &key, std::vector<unsigned int> *expired) {
    std::lock_guard<std::mutex> lock(m_mutex);
    collectExpired(expired, false);
    auto found = m_free.find(key);
    if (found == m_free.end() || found->second.empty())
      return 0;
    unsigned int name = found->second.back().name;
    found->second.pop_back();
    TextureState &state = m_states[name];
    state.isFree = false;
    state.references = 0;
    state.freeCallback = nullptr;
    state.context = nullptr;
    return name;
  }

  void recordMade(unsigned int name, const TextureKey &key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    TextureState &state = m_states[name];
    state = TextureState{};
    state.key = key;
  }

  void forget(unsigned int name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_states.erase(name);
  }

  void retain(unsigned int name, ZelGlTextureFreeCallback freeCallback, void *context) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_states.find(name);
    if (found == m_states.end()) {
      // A texture the pool did not make: count it all the same.
      found = m_states.emplace(name, TextureState{}).first;
    }
    TextureState &state = found->second;
    if (state.isFree) {
      ZEL_LOG("Error: texture %u was retained while it was back in the pool.", name);
      return;
    }
    ++state.references;
    if (freeCallback && !state.freeCallback) {
      state.freeCallback = freeCallback;
      state.context = context;
    }
  }

  void release(const TextureKey &given, unsigned int name) {
    ZelGlTextureFreeCallback callback = nullptr;
    ZelGlTextureRecord record{};
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      auto found = m_states.find(name);
      if (found == m_states.end() || found->second.references <= 0) {
        ZEL_LOG("Error: texture %u was released, but it has no references.", name);
        return;
      }
      TextureState &state = found->second;
      if (--state.references > 0)
        return;
      const TextureKey &real = state.key.allocation >= 0 ? state.key : given;
      if (state.freeCallback) {
        callback = state.freeCallback;
        record = {name, real.internalFormat, real.target, real.width, real.height, state.context};
        state.freeCallback = nullptr;
        state.context = nullptr;
        if (state.key.allocation < 0)
          state.key = given;
      } else {
        putBack(name, state, given);
      }
    }
    // Outside the lock: the callback may give the texture straight back to the pool.
    if (callback)
      callback(record);
    else
      scheduleSweep();
  }

  void disuse(const TextureKey &given, unsigned int name) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      TextureState &state = m_states[name];
      if (state.isFree)
        return;
      putBack(name, state, given);
    }
    scheduleSweep();
  }

  // Deletes the free textures that have been idle for their lifetime, on the shared context;
  // then plans the next sweep while free textures remain. A pool nobody gives textures back to
  // sweeps no more: at rest it holds only what is in use.
  void sweep() {
    std::vector<unsigned int> expired;
    ZelGlContext_perform([&](ZelGlContext) {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        collectExpired(&expired, true);
      }
      if (!expired.empty())
        glDeleteTextures((GLsizei)expired.size(), expired.data());
    });
    Clock::time_point oldest = Clock::time_point::max();
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_sweepDue = false;
      for (const auto &entry : m_free)
        for (const FreeTexture &t : entry.second)
          oldest = std::min(oldest, t.since);
    }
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
  TexturePool() = default;

  // Called with the mutex held.
  void putBack(unsigned int name, TextureState &state, const TextureKey &given) {
    if (state.key.allocation < 0)
      state.key = given;
    state.references = 0;
    state.isFree = true;
    state.freeCallback = nullptr;
    state.context = nullptr;
    m_free[state.key].push_back({name, Clock::now()});
  }

  // Called with the mutex held. Unless forced, looks at most once a second.
  void collectExpired(std::vector<unsigned int> *expired, bool force) {
    const Clock::time_point now = Clock::now();
    if (!force && now - m_lastSweep < std::chrono::seconds(1))
      return;
    m_lastSweep = now;
    for (auto entry = m_free.begin(); entry != m_free.end();) {
      const auto &key = entry->first;
      std::erase_if(entry->second, [&](const FreeTexture &t) {
        if (now - t.since < kIdleLifetime)
          return false;
        expired->push_back(t.name);
        ZelGlPool_logVRAMFreed(storageBytes(key));
        m_states.erase(t.name);
        return true;
      });
      // Every size a text ever had would otherwise keep its empty list.
      entry = entry->second.empty() ? m_free.erase(entry) : std::next(entry);
    }
  }

  // Plans a sweep for when the texture just given back expires, unless one is due already.
  void scheduleSweep(Clock::time_point when = Clock::now() + kIdleLifetime) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_sweepDue)
        return;
      m_sweepDue = true;
    }
    const double seconds = std::chrono::duration<double>(when - Clock::now()).count() + 0.05; // just past the expiry
    ZelDispatch_afterF(seconds, ZelDispatch_getGlobalQueue(0), this,
                       [](void *pool) { static_cast<TexturePool *>(pool)->sweep(); });
  }

  std::mutex m_mutex;
  std::map<TextureKey, std::vector<FreeTexture>> m_free;
  std::unordered_map<unsigned int, TextureState> m_states;
  Clock::time_point m_lastSweep = Clock::now();
  bool m_sweepDue = false;
};

void setSamplingState(unsigned int target) {
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace

extern "C" unsigned int ZelGlTexturePool_use(ZelGlContext context, int allocation, unsigned int target,
                                             unsigned int internalFormat, unsigned short width, unsigned short height,
                                             unsigned int format, ZelSurface surface) {
  if (!context || width == 0 || height == 0) {
    ZEL_LOG("Error: can't take a %ux%u texture from the pool.", (unsigned int)width, (unsigned int)height);
    return 0;
  }
  if (allocation < ZelGlTexturePool_NoAllocation || allocation > ZelGlTexturePool_Surface) {
    ZEL_LOG("Error: unknown texture allocation %d.", allocation);
    return 0;
  }
  if (allocation == ZelGlTexturePool_Surface && !surface) {
    ZEL_LOG("Error: a texture bound to a surface needs a surface.");
    return 0;
  }
  TexturePool &pool = TexturePool::instance();
  const TextureKey key{allocation, target, internalFormat, width, height};
  std::vector<unsigned int> expired;
  unsigned int name = pool.takeFree(key, &expired);
  if (!expired.empty())
    glDeleteTextures((GLsizei)expired.size(), expired.data());

  // Errors left by earlier GL calls would be taken for ours: report them as what they are.
  ZEL_VGL(context);
  const bool made = name == 0;
  if (made)
    glGenTextures(1, &name);
  glBindTexture(target, name);
  if (made && allocation == ZelGlTexturePool_Allocate)
    glTexImage2D(target, 0, (GLint)internalFormat, width, height, 0, format, ZelGlTexture_getType(format), nullptr);
  if (allocation == ZelGlTexturePool_Surface) {
    int error = ZelSurface_texImage2D(context, target, internalFormat, width, height, GL_BGRA,
                                      GL_UNSIGNED_INT_8_8_8_8_REV, surface, 0);
    if (error != ZelSurface_NoError) {
      ZEL_LOG("Error: couldn't fill a texture from surface %u: %s", ZelSurface_getId(surface),
              ZelSurface_getErrorString(error));
      glBindTexture(target, 0);
      glDeleteTextures(1, &name);
      if (!made)
        pool.forget(name);
      return 0;
    }
  }
  setSamplingState(target);
  GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    ZEL_LOG("Error: OpenGL error 0x%x while making a %ux%u texture (target 0x%x, internal format 0x%x).",
            (unsigned int)error, (unsigned int)width, (unsigned int)height, target, internalFormat);
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindTexture(target, 0);
    glDeleteTextures(1, &name);
    if (!made)
      pool.forget(name);
    return 0;
  }
  if (made) {
    pool.recordMade(name, key);
    ZelGlPool_logVRAMAllocated(storageBytes(key));
  }
  return name;
}

extern "C" void ZelGlTexturePool_disuse(int allocation, unsigned int target, unsigned int internalFormat,
                                        unsigned short width, unsigned short height, unsigned int name) {
  if (name == 0)
    return;
  TexturePool::instance().disuse(TextureKey{allocation, target, internalFormat, width, height}, name);
}

extern "C" void ZelGlTexture_retain(unsigned int name, ZelGlTextureFreeCallback freeCallback, void *context) {
  if (name == 0)
    return;
  TexturePool::instance().retain(name, freeCallback, context);
}

extern "C" void ZelGlTexture_release(int allocation, unsigned int target, unsigned int internalFormat,
                                     unsigned short width, unsigned short height, unsigned int name) {
  if (name == 0)
    return;
  TexturePool::instance().release(TextureKey{allocation, target, internalFormat, width, height}, name);
}

extern "C" int ZelGlTexture_getReferenceCount(unsigned int name) {
  return TexturePool::instance().referenceCount(name);
}

extern "C" long ZelGlTexturePool_countLive(void) {
  return TexturePool::instance().count();
}
