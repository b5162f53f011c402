#include "ZelIoSurfacePool.h"
#include "ZelGlPoolCount.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "ZelDispatch.h"
#include "ZelGlMemory.h"
#include "ZelLog.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class EntryState { InUse, Free, HandedOn };

// Free entries unused this long are dropped at the next use of the pool.
constexpr auto kIdleLifetime = std::chrono::seconds(30);
// Free entries of another size than the one asked for last (a window resized since) go
// sooner, by a sweep that needs no further use: a frame of a window once made huge must not
// stay in memory at that size.
constexpr auto kOtherSizeLifetime = std::chrono::seconds(1);

} // namespace

struct ZelIoSurfacePoolEntry_struct {
  ZelSurface surface = nullptr; // one reference, the pool's
  GLuint texture = 0;
  unsigned short width = 0;
  unsigned short height = 0;
  EntryState state = EntryState::InUse;
  bool dirty = false; // the texture may hold pixels the surface has not received
  Clock::time_point since;
};

namespace {

struct Dropped {
  ZelSurface surface;
  GLuint texture;
  uint64_t bytes;
};

uint64_t entryBytes(unsigned short width, unsigned short height) {
  return (uint64_t)width * height * 4;
}

// Inside perform.
void deleteDropped(const std::vector<Dropped> &dropped) {
  for (const Dropped &d : dropped) {
    glDeleteTextures(1, &d.texture);
    ZelGlPool_logVRAMFreed(d.bytes);
    ZelSurface_release(d.surface);
  }
}

class SurfacePool {
public:
  static SurfacePool &instance() {
    static SurfacePool *pool = [] {
      auto *created = new SurfacePool; // lives until exit; its names are removed then
      std::atexit([] { instance().removeNames(); });
      return created;
    }();
    return *pool;
  }

  // Takes a free entry of the size (null if none); gathers what has to go into *dropped.
  ZelIoSurfacePoolEntry takeFree(unsigned short width, unsigned short height, std::vector<Dropped> *dropped) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Clock::time_point now = Clock::now();
    for (auto &entry : m_entries)
      if (entry->state == EntryState::HandedOn && ZelSurface_isConsumed(entry->surface)) {
        entry->state = EntryState::Free;
        entry->since = now;
      }
    m_lastWidth = width;
    m_lastHeight = height;
    dropAbandoned(now, dropped);
    scheduleSweepLocked(); // for entries of the size asked for before
    for (auto &entry : m_entries)
      if (entry->state == EntryState::Free && entry->width == width && entry->height == height) {
        entry->state = EntryState::InUse;
        entry->dirty = true;
        return entry.get();
      }
    return nullptr;
  }

  void add(std::unique_ptr<ZelIoSurfacePoolEntry_struct> entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.push_back(std::move(entry));
  }

  void giveBack(ZelIoSurfacePoolEntry entry, bool handedOn) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (entry->state != EntryState::InUse) {
      ZEL_LOG("Error: surface %u was given back to the pool twice.", ZelSurface_getId(entry->surface));
      return;
    }
    if (handedOn)
      ZelSurface_markHandedOn(entry->surface);
    entry->state = handedOn ? EntryState::HandedOn : EntryState::Free;
    entry->since = Clock::now();
    scheduleSweepLocked();
  }

  // Drops what has to go (see dropAbandoned) on the shared context; plans another sweep while
  // entries of another size than the last asked for remain.
  void sweep() {
    ZelGlContext_perform([&](ZelGlContext) {
      std::vector<Dropped> dropped;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sweepDue = false;
        const Clock::time_point now = Clock::now();
        for (auto &entry : m_entries)
          if (entry->state == EntryState::HandedOn && ZelSurface_isConsumed(entry->surface)) {
            entry->state = EntryState::Free;
            entry->since = now;
          }
        dropAbandoned(now, &dropped);
        scheduleSweepLocked();
      }
      deleteDropped(dropped);
    });
  }

  bool isDirty(ZelIoSurfacePoolEntry entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return entry->dirty;
  }

  void markClean(ZelIoSurfacePoolEntry entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    entry->dirty = false;
  }

  unsigned int count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return (unsigned int)m_entries.size();
  }

private:
  SurfacePool() = default;

  // Called with the mutex held: a sweep for entries of another size than the last asked for,
  // a moment after they may go, unless one is due already.
  void scheduleSweepLocked() {
    if (m_sweepDue)
      return;
    const bool otherSize = std::any_of(m_entries.begin(), m_entries.end(), [&](const auto &entry) {
      return entry->state != EntryState::InUse && (entry->width != m_lastWidth || entry->height != m_lastHeight);
    });
    if (!otherSize)
      return;
    m_sweepDue = true;
    const double seconds = std::chrono::duration<double>(kOtherSizeLifetime).count() + 0.1;
    ZelDispatch_afterF(seconds, ZelDispatch_getGlobalQueue(0), this,
                       [](void *pool) { static_cast<SurfacePool *>(pool)->sweep(); });
  }

  // Called with the mutex held. A consumer that never signals (it died, or it never looked
  // the surface up) would otherwise keep its surface out of use forever.
  void dropAbandoned(Clock::time_point now, std::vector<Dropped> *dropped) {
    const auto timeout = std::chrono::duration<double>(ZelIoSurfacePool_handOnTimeout);
    std::vector<ZelIoSurfacePoolEntry_struct *> waiting;
    for (auto &entry : m_entries)
      if (entry->state == EntryState::HandedOn)
        waiting.push_back(entry.get());
    std::sort(waiting.begin(), waiting.end(), [](auto *a, auto *b) { return a->since > b->since; });
    std::vector<ZelIoSurfacePoolEntry_struct *> doomed;
    for (size_t i = 0; i < waiting.size(); ++i)
      if (i >= ZelIoSurfacePool_handOnLimit || now - waiting[i]->since > timeout)
        doomed.push_back(waiting[i]);
    for (auto &entry : m_entries) {
      const bool otherSize = entry->width != m_lastWidth || entry->height != m_lastHeight;
      if (entry->state == EntryState::Free && now - entry->since > (otherSize ? kOtherSizeLifetime : kIdleLifetime))
        doomed.push_back(entry.get());
    }
    if (doomed.empty())
      return;
    std::erase_if(m_entries, [&](const std::unique_ptr<ZelIoSurfacePoolEntry_struct> &entry) {
      if (std::find(doomed.begin(), doomed.end(), entry.get()) == doomed.end())
        return false;
      if (entry->state == EntryState::HandedOn)
        ZEL_LOG("Warning: surface %u was handed on but never signalled; dropping it.",
                ZelSurface_getId(entry->surface));
      dropped->push_back({entry->surface, entry->texture, entryBytes(entry->width, entry->height)});
      return true;
    });
  }

  // At exit: nobody can look a surface of ours up any more, so its name goes.
  void removeNames() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto &entry : m_entries) {
      ZelSurface_release(entry->surface);
      entry->surface = nullptr;
    }
    m_entries.clear();
  }

  std::mutex m_mutex;
  std::vector<std::unique_ptr<ZelIoSurfacePoolEntry_struct>> m_entries;
  unsigned short m_lastWidth = 0, m_lastHeight = 0; // the size asked for last
  bool m_sweepDue = false;                          // a sweep is queued
};

// Copies the entry's texture into its surface if the surface may be behind.
void syncPixels(ZelIoSurfacePoolEntry entry) {
  SurfacePool &pool = SurfacePool::instance();
  if (!pool.isDirty(entry))
    return;
  ZelGlContext_perform([&](ZelGlContext context) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE, &previous);
    glBindTexture(GL_TEXTURE_RECTANGLE, entry->texture);
    int error = ZelSurface_readFromTexture(context, GL_TEXTURE_RECTANGLE, entry->surface);
    glBindTexture(GL_TEXTURE_RECTANGLE, (GLuint)previous);
    if (error != ZelSurface_NoError)
      ZEL_LOG("Error: couldn't copy a frame into surface %u: %s", ZelSurface_getId(entry->surface),
              ZelSurface_getErrorString(error));
  });
  pool.markClean(entry);
}

} // namespace

extern "C" ZelIoSurfacePoolEntry ZelIoSurfacePool_use(ZelGlContext context, unsigned short width, unsigned short height,
                                                      unsigned int *texture) {
  if (!context || width == 0 || height == 0) {
    ZEL_LOG("Error: can't take a %ux%u surface from the pool.", (unsigned int)width, (unsigned int)height);
    return nullptr;
  }
  SurfacePool &pool = SurfacePool::instance();
  std::vector<Dropped> dropped;
  ZelIoSurfacePoolEntry entry = pool.takeFree(width, height, &dropped);
  deleteDropped(dropped);

  if (!entry) {
    ZelSurface surface = ZelSurface_create(width, height);
    if (!surface)
      return nullptr;
    auto made = std::make_unique<ZelIoSurfacePoolEntry_struct>();
    made->surface = surface;
    made->width = width;
    made->height = height;
    made->dirty = true;
    glGenTextures(1, &made->texture);
    glBindTexture(GL_TEXTURE_RECTANGLE, made->texture);
    glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ZelGlPool_logVRAMAllocated(entryBytes(width, height));
    entry = made.get();
    pool.add(std::move(made));
  }
  glBindTexture(GL_TEXTURE_RECTANGLE, entry->texture);
  if (texture)
    *texture = entry->texture;
  return entry;
}

extern "C" void ZelIoSurfacePool_disuse(ZelIoSurfacePoolEntry entry, bool handedOn) {
  if (!entry)
    return;
  if (handedOn)
    syncPixels(entry);
  SurfacePool::instance().giveBack(entry, handedOn);
}

extern "C" void ZelIoSurfacePool_signal(ZelSurface surface) {
  ZelSurface_markConsumed(surface);
}

extern "C" uint32_t ZelIoSurfacePool_getId(ZelIoSurfacePoolEntry entry) {
  if (!entry)
    return 0;
  syncPixels(entry);
  return ZelSurface_getId(entry->surface);
}

extern "C" unsigned short ZelIoSurfacePool_getWidth(ZelIoSurfacePoolEntry entry) {
  return entry ? entry->width : 0;
}

extern "C" unsigned short ZelIoSurfacePool_getHeight(ZelIoSurfacePoolEntry entry) {
  return entry ? entry->height : 0;
}

extern "C" ZelSurface ZelIoSurfacePool_getIOSurfaceRef(ZelIoSurfacePoolEntry entry) {
  if (!entry)
    return nullptr;
  syncPixels(entry);
  return entry->surface;
}

extern "C" unsigned int ZelIoSurfacePool_getTexture(ZelIoSurfacePoolEntry entry) {
  return entry ? entry->texture : 0;
}

extern "C" unsigned int ZelIoSurfacePool_getEntryCount(void) {
  return SurfacePool::instance().count();
}

extern "C" long ZelIoSurfacePool_countLive(void) {
  return static_cast<long>(ZelIoSurfacePool_getEntryCount());
}
