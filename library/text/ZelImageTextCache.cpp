#include "ZelImageTextCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ZelApp.h"
#include "ZelDispatch.h"
#include "ZelHeap.h"
#include "ZelImageColorDepth.h"
#include "ZelImageSize.h"
#include "ZelImageText.h"
#include "ZelLog.h"
#include "ZelReal.h"

namespace {

constexpr unsigned int glRgba = 0x1908; // GL_RGBA: the pixels' byte order
constexpr double unusedSeconds = 1.0;   // an entry unused for longer leaves the cache

// The font part of a cache key. Holds one reference to the font's name.
class ZelFontClass {
public:
  ZelFontClass(const ZelFont &font, float backingScaleFactor, float verticalScale, float rotation, float wrapWidth)
      : m_font(font), m_backingScaleFactor(backingScaleFactor), m_verticalScale(verticalScale), m_rotation(rotation),
        m_wrapWidth(wrapWidth) {
    ZelFont_retain(m_font);
  }
  ZelFontClass(const ZelFontClass &other)
      : m_font(other.m_font), m_backingScaleFactor(other.m_backingScaleFactor), m_verticalScale(other.m_verticalScale),
        m_rotation(other.m_rotation), m_wrapWidth(other.m_wrapWidth) {
    ZelFont_retain(m_font);
  }
  ZelFontClass &operator=(const ZelFontClass &) = delete;
  ~ZelFontClass() { ZelFont_release(m_font); }

  friend bool operator<(const ZelFontClass &a, const ZelFontClass &b) {
    if (ZelFont_isLessThan(a.m_font, b.m_font))
      return true;
    if (ZelFont_isLessThan(b.m_font, a.m_font))
      return false;
    const float as[4] = {a.m_backingScaleFactor, a.m_verticalScale, a.m_rotation, a.m_wrapWidth};
    const float bs[4] = {b.m_backingScaleFactor, b.m_verticalScale, b.m_rotation, b.m_wrapWidth};
    for (int i = 0; i < 4; ++i) {
      if (ZelReal_isLessThan(as[i], bs[i]))
        return true;
      if (ZelReal_isLessThan(bs[i], as[i]))
        return false;
    }
    return false;
  }

private:
  ZelFont m_font;
  float m_backingScaleFactor;
  float m_verticalScale;
  float m_rotation;
  float m_wrapWidth;
};

using Key = std::pair<std::string, ZelFontClass>;

// The lines of a text laid out for a key, kept beside the images so that a measure of the text
// (ZelImage_getTextImageData) and its image share one layout.
struct LayoutEntry {
  std::shared_ptr<const ZelTextLayout> layout;
  double lastUsed;
};

struct Entry {
  // One reference, the cache's; null for a text too large for any texture, kept like an image
  // so that asking again within the second does not lay the whole text out again.
  ZelImage image;
  std::vector<ZelPoint2d> corners;
  double lastUsed;
};

// The cache and what guards and drives it.
struct ZelImageTextCache {
  ZelDispatchSemaphore *semaphore = ZelDispatchSemaphore_create(1); // guards entries and retiring
  ZelDispatchSemaphore *canceledAndCompleted = ZelDispatchSemaphore_create(0);
  ZelDispatchTimer *timer = nullptr;
  std::map<Key, Entry> entries;
  std::vector<ZelImage> retiring;     // evicted by the last pass, released by the next
  std::map<Key, LayoutEntry> layouts; // evicted like the images; released at once (shared)

  ZelImageTextCache() = default;
  ZelImageTextCache(const ZelImageTextCache &) = delete;
  ZelImageTextCache &operator=(const ZelImageTextCache &) = delete;
  ~ZelImageTextCache() {
    for (auto &[key, entry] : entries)
      ZelRelease(entry.image);
    for (ZelImage image : retiring)
      ZelRelease(image);
    ZelDispatchTimer_release(timer);
    ZelDispatchSemaphore_release(canceledAndCompleted);
    ZelDispatchSemaphore_release(semaphore);
  }

  void lock() { ZelDispatchSemaphore_wait(semaphore, -1); }
  void unlock() { ZelDispatchSemaphore_signal(semaphore); }
};

std::mutex lifeMutex; // guards `cache` (made, replaced, dropped)
std::shared_ptr<ZelImageTextCache> cache;
std::atomic<double (*)(void)> injectedClock{nullptr};

double now() {
  double (*c)(void) = injectedClock.load();
  return c ? c() : ZelLogGetTime();
}

std::shared_ptr<ZelImageTextCache> currentCache() {
  std::lock_guard<std::mutex> lock(lifeMutex);
  return cache;
}

std::shared_ptr<ZelImageTextCache> madeCache() {
  ZelImageTextCache_init();
  return currentCache();
}

bool isNan(double x) {
  return std::isnan(x);
}

bool keyHasNan(const ZelFont &font, float s, float v, float r, float w) {
  return isNan(font.pointSize) || isNan(font.characterSpacing) || isNan(font.lineSpacing) || isNan(font.color.r) ||
         isNan(font.color.g) || isNan(font.color.b) || isNan(font.color.a) || isNan(s) || isNan(v) || isNan(r) ||
         isNan(w);
}

void copyCorners(const std::vector<ZelPoint2d> &from, ZelPoint2d *to) {
  if (to)
    std::copy(from.begin(), from.end(), to);
}

// The key's lines: the kept ones, refreshed, or a new layout kept from now on (the first of
// two threads laying out the same key out wins). Null for a text without lines.
std::shared_ptr<const ZelTextLayout> keptLayout(ZelImageTextCache &c, const Key &key, ZelText text, const ZelFont &font,
                                                float s, float wrapWidth) {
  c.lock();
  if (auto found = c.layouts.find(key); found != c.layouts.end()) {
    found->second.lastUsed = now();
    std::shared_ptr<const ZelTextLayout> layout = found->second.layout;
    c.unlock();
    return layout;
  }
  c.unlock();
  std::shared_ptr<const ZelTextLayout> made = ZelImageText_layOut(text, font, s, wrapWidth);
  if (!made)
    return nullptr;
  c.lock();
  auto [at, inserted] = c.layouts.try_emplace(key, LayoutEntry{made, now()});
  if (!inserted)
    at->second.lastUsed = now();
  std::shared_ptr<const ZelTextLayout> layout = at->second.layout;
  c.unlock();
  return layout; // one made by another thread meanwhile goes when `made` does
}

// Lays out (or takes the kept lines) and draws the text; a new image (no reference yet) and
// its corners, or null (*tooLarge set when no texture can hold it).
ZelImage drawText(ZelImageTextCache &c, const Key &key, ZelText text, const ZelFont &font, float s, float v, float r,
                  float wrapWidth, std::vector<ZelPoint2d> &corners, bool *tooLarge) {
  ZelImageTextData record = ZelImageTextData_make();
  if (!record)
    return nullptr;
  ZelRetainGuard holdRecord(record);
  ZelTextTransform textTransform;
  std::shared_ptr<const ZelTextLayout> layout = keptLayout(c, key, text, font, s, wrapWidth);
  if (!layout || !ZelImageText_fillRecord(*layout, text, font, v, r, false, record, &textTransform))
    return nullptr;

  const auto width = static_cast<unsigned int>(record->width);
  const auto height = static_cast<unsigned int>(record->height);
  // A text no texture can hold is not drawn: no image, and no bitmap made for nothing.
  const unsigned long largest = ZelImageSize_getMaximum();
  if (width > largest || height > largest) {
    ZEL_LOG("A text of %u characters would need an image of %u×%u pixels, larger than the largest texture (%lu pixels "
            "a side); it is not drawn",
            record->characterCount, width, height, largest);
    *tooLarge = true;
    return nullptr;
  }
  void *pixels = calloc(static_cast<size_t>(width) * height, 4);
  if (!pixels) {
    ZEL_LOG("No memory for a text image of %u x %u pixels", width, height);
    return nullptr;
  }
  corners.assign(record->transformedCorners, record->transformedCorners + 4);

  // Drawing space: the first corner, a pixel's margin along the rotation, then the text's
  // own transform.
  ZelTextTransform ctm = textTransform;
  ctm.tx = record->transformedCorners[0].x + std::fabs(std::cos(r));
  ctm.ty = record->transformedCorners[0].y + std::fabs(std::sin(r));

  std::vector<ZelTextLayout::Point> origins;
  const float boxLeft = record->bounds.center.x - 0.5f * record->bounds.size.x;
  const float boxBottom = record->bounds.center.y - 0.5f * record->bounds.size.y;
  for (std::size_t i = 0; i < layout->lines().size() && i < record->lineCount; ++i) {
    float x = -boxLeft;
    const float slack = record->bounds.size.x - static_cast<float>(record->lineImageWidths[i]) -
                        static_cast<float>(record->lineImageLefts[i]);
    if (font.alignment == ZelHorizontalAlignment_Right)
      x += slack;
    else if (font.alignment == ZelHorizontalAlignment_Center)
      x += slack / 2;
    const float y = -boxBottom + static_cast<float>(i) * static_cast<float>(record->lineHeight) *
                                     static_cast<float>(font.lineSpacing);
    origins.push_back({x, y});
  }
  const float color[4] = {font.color.r, font.color.g, font.color.b, font.color.a};
  layout->draw(pixels, static_cast<int>(width), static_cast<int>(height), static_cast<int>(width) * 4, ctm, origins,
               color);

  // With no image made, the pixels are still ours.
  ZelImage image = ZelImage_makeFromBuffer(pixels, glRgba, width, height, ZelImageColorDepth_8, free);
  if (!image)
    free(pixels);
  return image;
}

} // namespace

extern "C" {

void ZelImageTextCache_preinit(void) {
  std::shared_ptr<ZelImageTextCache> dropped;
  {
    std::lock_guard<std::mutex> lock(lifeMutex);
    dropped = std::move(cache);
    cache.reset();
  }
  // Outside the lock: releasing the timer waits for a pass that is running, which takes it.
}

void ZelImageTextCache_init(void) {
  bool made = false;
  {
    std::lock_guard<std::mutex> lock(lifeMutex);
    if (cache)
      return;
    auto fresh = std::make_shared<ZelImageTextCache>();
    // A test that drives the clock runs the passes itself.
    if (!injectedClock.load()) {
      fresh->timer =
          ZelDispatchTimer_createF(ZelDispatch_getGlobalQueue(0), 1.0, 1.0, nullptr, ZelImageTextCache_cleanup);
      // The cancel handler holds its own reference to the semaphore: when the cache goes
      // without fini (at process exit), releasing the timer queues the handler, which runs
      // after the cache and its reference have gone.
      ZelDispatchTimer_setCancelHandlerF(fresh->timer, ZelDispatchSemaphore_retain(fresh->canceledAndCompleted),
                                         [](void *context) {
                                           auto *semaphore = static_cast<ZelDispatchSemaphore *>(context);
                                           ZelDispatchSemaphore_signal(semaphore);
                                           ZelDispatchSemaphore_release(semaphore);
                                         });
      ZelDispatchTimer_start(fresh->timer, 0);
    }
    cache = std::move(fresh);
    made = true;
  }
  if (made)
    ZelAddCompositionFiniCallback(ZelImageTextCache_fini);
}

void ZelImageTextCache_cleanup(void *) {
  std::shared_ptr<ZelImageTextCache> c = currentCache();
  if (!c)
    return;
  std::vector<ZelImage> release;
  std::vector<std::shared_ptr<const ZelTextLayout>> unusedLayouts; // destroyed after the lock
  c->lock();
  const double t = now();
  release.swap(c->retiring);
  for (auto it = c->entries.begin(); it != c->entries.end();) {
    if (t - it->second.lastUsed > unusedSeconds) {
      c->retiring.push_back(it->second.image);
      it = c->entries.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = c->layouts.begin(); it != c->layouts.end();) {
    if (t - it->second.lastUsed > unusedSeconds) {
      unusedLayouts.push_back(std::move(it->second.layout));
      it = c->layouts.erase(it);
    } else {
      ++it;
    }
  }
  c->unlock();
  for (ZelImage image : release)
    ZelRelease(image);
}

void ZelImageTextCache_fini(void) {
  std::shared_ptr<ZelImageTextCache> c;
  {
    std::lock_guard<std::mutex> lock(lifeMutex);
    c = std::move(cache);
    cache.reset();
  }
  if (!c)
    return;
  if (c->timer) {
    ZelDispatchTimer_cancel(c->timer);
    ZelDispatchSemaphore_wait(c->canceledAndCompleted, -1);
  }
  // The images go with the last holder of the cache (normally this one).
}

void ZelImageTextCache_setClock(double (*c)(void)) {
  injectedClock.store(c);
}

uint64_t ZelImageTextCache_getCount(void) {
  std::shared_ptr<ZelImageTextCache> c = currentCache();
  if (!c)
    return 0;
  c->lock();
  const uint64_t count = c->entries.size();
  c->unlock();
  return count;
}

uint64_t ZelImageTextCache_getLayoutCount(void) {
  std::shared_ptr<ZelImageTextCache> c = currentCache();
  if (!c)
    return 0;
  c->lock();
  const uint64_t count = c->layouts.size();
  c->unlock();
  return count;
}

ZelImage ZelImage_makeText(ZelText text, ZelFont font, ZelPoint2d *corners, float backingScaleFactor,
                           float verticalScale, float rotation, float wrapWidth) {
  if (!text || ZelText_isEmpty(text) || ZelText_length(text) == 0 || font.pointSize < 1e-5 || verticalScale < 1e-5)
    return nullptr;
  if (keyHasNan(font, backingScaleFactor, verticalScale, rotation, wrapWidth)) {
    ZEL_LOG("Not drawing text \"%s\": a number of its font or placement is NaN", text);
    return nullptr;
  }
  std::shared_ptr<ZelImageTextCache> c = madeCache();
  if (!c)
    return nullptr;
  const Key key(std::string(text), ZelFontClass(font, backingScaleFactor, verticalScale, rotation, wrapWidth));

  c->lock();
  if (auto found = c->entries.find(key); found != c->entries.end()) {
    found->second.lastUsed = now();
    ZelImage image = found->second.image;
    if (image)
      copyCorners(found->second.corners, corners);
    c->unlock();
    return image;
  }
  c->unlock();

  std::vector<ZelPoint2d> madeCorners;
  bool tooLarge = false;
  ZelImage made =
      drawText(*c, key, text, font, backingScaleFactor, verticalScale, rotation, wrapWidth, madeCorners, &tooLarge);
  if (!made) {
    if (tooLarge) {
      c->lock();
      c->entries.try_emplace(key, Entry{nullptr, {}, now()});
      c->unlock();
    }
    return nullptr;
  }

  c->lock();
  ZelImage result;
  if (auto found = c->entries.find(key); found != c->entries.end()) {
    // Another thread drew the same text meanwhile: the first one in stays.
    copyCorners(found->second.corners, corners);
    found->second.lastUsed = now();
    result = found->second.image;
    c->unlock();
    ZelRetain(made);
    ZelRelease(made);
    return result;
  }
  ZelRetain(made);
  copyCorners(madeCorners, corners);
  c->entries.emplace(key, Entry{made, std::move(madeCorners), now()});
  c->unlock();
  return made;
}

ZelRectangle ZelImage_getTextRectangle(ZelText text, ZelFont font, double backingScaleFactor, double verticalScale,
                                       double rotation, float wrapWidth) {
  ZelPoint2d corners[4] = {};
  ZelImage_makeText(text, font, corners, static_cast<float>(backingScaleFactor), static_cast<float>(verticalScale),
                    static_cast<float>(rotation), wrapWidth);
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const ZelPoint2d &p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return ZelRectangle{ZelPoint2d{0, 0}, ZelPoint2d{maxX - minX, maxY - minY}};
}

ZelPoint2d ZelImageText_getTextSize(ZelText text, ZelFont font, ZelPoint2d screenSize, double backingScaleFactor) {
  const ZelRectangle rectangle = ZelImage_getTextRectangle(text, font, backingScaleFactor, 1, 0, INFINITY);
  const double px = screenSize.x;
  if (!(px > 0) || !(backingScaleFactor > 0) || rectangle.size.x == 0)
    return ZelPoint2d{0, 0};
  const double q = px / backingScaleFactor / ZelGraphicsWindowDefaultWidth;
  const float width = static_cast<float>(2 * q * rectangle.size.x / px);
  const double height = (q * rectangle.size.y) / (q * rectangle.size.x) * width;
  return ZelPoint2d{width, static_cast<float>(height)};
}

} // extern "C"

std::shared_ptr<const ZelTextLayout> ZelImageTextCache_getLayout(ZelText text, ZelFont font, double backingScaleFactor,
                                                                 double verticalScale, double rotation,
                                                                 float wrapWidth) {
  // Only a key that ZelImage_makeText would make, from numbers that its floats hold exactly
  // (the lines depend on the backing scale factor).
  const auto s = static_cast<float>(backingScaleFactor), v = static_cast<float>(verticalScale),
             r = static_cast<float>(rotation);
  if (!text || ZelText_isEmpty(text) || ZelText_length(text) == 0 || font.pointSize < 1e-5 || v < 1e-5 ||
      keyHasNan(font, s, v, r, wrapWidth) || s != backingScaleFactor || v != verticalScale || r != rotation)
    return nullptr;
  // Only a cache that text images made: a process that only measures has none (and no timer).
  std::shared_ptr<ZelImageTextCache> c = currentCache();
  if (!c)
    return nullptr;
  const Key key(std::string(text), ZelFontClass(font, s, v, r, wrapWidth));
  return keptLayout(*c, key, text, font, s, wrapWidth);
}
