#include "ZelGraphicsLayer.h"

#include "ZelApp.h"
#include "ZelDispatch.h"
#include "ZelDisplayRefresh.h"
#include "ZelEventLoop.h"
#include "ZelHeap.h"
#include "ZelIoSurfacePool.h"
#include "ZelLog.h"
#include "ZelSurface.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

ZelGraphicsLayerViewport ZelGraphicsLayer_viewport(int pixelsWide, int pixelsHigh, bool fullScreen,
                                                   uint32_t aspectWidth, uint32_t aspectHeight, bool fixedWindowedSize,
                                                   int windowedWidth, int windowedHeight) {
  ZelGraphicsLayerViewport v{0, 0, pixelsWide, pixelsHigh};
  if (!fullScreen)
    return v;
  if (fixedWindowedSize) {
    // The content keeps its windowed pixel size, centred.
    v.width = windowedWidth;
    v.height = windowedHeight;
    v.x = static_cast<int>(std::floor(pixelsWide * 0.5 - std::floor(v.width / 2.0)));
    v.y = static_cast<int>(std::floor(pixelsHigh * 0.5 - std::floor(v.height / 2.0)));
    return v;
  }
  if (aspectWidth == 0 || aspectHeight == 0 || pixelsHigh <= 0)
    return v;
  const float a = static_cast<float>(aspectWidth) / static_cast<float>(aspectHeight);
  if (a <= static_cast<double>(pixelsWide) / pixelsHigh) {
    // Pillarbox: bars left and right.
    v.width = static_cast<int>(std::floor(pixelsHigh * a));
    v.x = static_cast<int>(std::floor(pixelsWide * 0.5 - std::floor(v.width / 2.0)));
  } else {
    // Letterbox: bars above and below.
    v.height = static_cast<int>(std::floor(pixelsWide / a));
    v.y = static_cast<int>(std::floor(pixelsHigh * 0.5 - std::floor(v.height / 2.0)));
  }
  return v;
}

bool ZelGraphicsLayerThrottle::request(double now) {
  double scheduled = m_scheduled.load();
  while (now - scheduled > 0.4) {
    if (m_scheduled.compare_exchange_weak(scheduled, now))
      return true;
  }
  return false;
}

void ZelGraphicsLayerThrottle::frameStarted() {
  m_scheduled = -std::numeric_limits<double>::infinity();
}

namespace {

struct PendingResize {
  ZelGraphicsWindow *window;
  double width;
  double height;
};

class GraphicsLayer final : public ZelGraphicsWindowLayer {
public:
  explicit GraphicsLayer(ZelGraphicsWindow &window)
      : m_window(window), m_throttle(ZelLogGetElapsedTime()),
        m_drawQueue(ZelDispatchQueue_createSerial("org.brisquel.ZelGraphicsLayer",
                                                  ZelEventLoop_getDispatchInteractiveAttribute())) {
    m_currentBacking = static_cast<float>(window.gui().devicePixelRatio());
    if (auto init = window.initCallback())
      init(window.userData(), window.backingScaleFactorCached());
    m_displayRefresh = ZelDisplayRefresh_make(this);
    ZelRetain(m_displayRefresh);
    m_lastProfileLoggedTime = ZelLogGetTime();
    // A new layer is displayed once, as soon as it can be: that first display is the request
    // the throttle counts as waiting (made "now" above), so requests within 0.4 s join it.
    ZelDispatch_asyncF(m_drawQueue, this, [](void *self) { static_cast<GraphicsLayer *>(self)->drawFrame(); });
  }

  ~GraphicsLayer() override {
    close();
    // Frames already queued hold this layer: wait for them (the main thread can: the draw queue
    // never waits on it).
    ZelDispatch_syncF(m_drawQueue, nullptr, [](void *) {});
    ZelDispatchQueue_release(m_drawQueue);
  }

  void enableTriggers(void (*requestedFrame)(double seconds)) override {
    if (ZelDisplayRefresh refresh = displayRefresh())
      ZelDisplayRefresh_enableTriggers(refresh, requestedFrame, nullptr);
  }

  void disableTriggers() override {
    if (ZelDisplayRefresh refresh = displayRefresh())
      ZelDisplayRefresh_disableTriggers(refresh);
  }

  void draw() override {
    if (m_closed || !m_throttle.request(ZelLogGetElapsedTime()))
      return;
    ZelDispatch_asyncF(m_drawQueue, this, [](void *self) { static_cast<GraphicsLayer *>(self)->drawFrame(); });
  }

  void close() override {
    if (m_closed.exchange(true))
      return;
    ZelDisplayRefresh refresh = nullptr;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      refresh = m_displayRefresh;
      m_displayRefresh = nullptr;
    }
    if (refresh) {
      ZelDisplayRefresh_disableTriggers(refresh);
      ZelRelease(refresh);
    }
    // The surface on screen goes back to the pool once no frame runs.
    ZelDispatch_asyncF(m_drawQueue, this, [](void *self) { static_cast<GraphicsLayer *>(self)->returnSurface(); });
  }

  // Main thread (the window reports a screen change): the frame after it follows the new scale.
  void backingPropertiesChanged() override {
    m_currentBacking = static_cast<float>(m_window.gui().devicePixelRatio());
    draw();
  }

private:
  ZelDisplayRefresh displayRefresh() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_displayRefresh;
  }

  void withShownSurface(const std::function<void(ZelSurface)> &use) override {
    std::lock_guard<std::mutex> hold(m_surfaceLock);
    use(m_surface ? ZelIoSurfacePool_getIOSurfaceRef(m_surface) : nullptr);
  }

  // Draw queue. The surface is written only here, under m_surfaceLock, so another thread
  // holding that lock keeps it out of the pool.
  void setSurface(ZelIoSurfacePoolEntry surface) {
    std::lock_guard<std::mutex> hold(m_surfaceLock);
    m_surface = surface;
  }

  void returnSurface() {
    std::lock_guard<std::mutex> hold(m_surfaceLock);
    if (!m_surface)
      return;
    ZelIoSurfacePool_signal(ZelIoSurfacePool_getIOSurfaceRef(m_surface));
    ZelIoSurfacePool_disuse(m_surface, false);
    m_surface = nullptr;
  }

  // Follows a change of the backing scale factor (draw queue).
  void updateBacking() {
    const float scale = m_currentBacking.load();
    const float old = m_window.backingScaleFactorCached();
    if (scale == old)
      return;
    if (ZelIsDebugEnabled())
      ZEL_LOG("backingScaleFactor changed from %g to %g", old, scale);
    const ZelGuiRect content = m_window.contentRectCached();
    m_window.setBackingScaleFactorCached(scale);
    if (auto update = m_window.updateBackingCallback())
      update(m_window.userData(), scale);
    if (m_window.maintainsPixelSizeWhenBackingChanges()) {
      const double width = content.width * old / scale, height = content.height * old / scale;
      // Asynchronously: the draw queue never waits on the main thread.
      auto *request = new PendingResize{&m_window, width, height};
      ZelDispatch_asyncF(ZelDispatch_getMainQueue(), request, [](void *context) {
        std::unique_ptr<PendingResize> resize(static_cast<PendingResize *>(context));
        resize->window->scheduleResize(resize->width, resize->height);
      });
    }
    if (auto resize = m_window.resizeCallback())
      resize(m_window.userData(), static_cast<uint32_t>(content.width * scale),
             static_cast<uint32_t>(content.height * scale));
  }

  void drawFrame() {
    m_throttle.frameStarted();
    if (m_closed)
      return;
    returnSurface();

    const float scale = m_window.backingScaleFactorCached();
    const ZelGuiRect content = m_window.contentRectCached();
    const int pixelsWide = static_cast<int>(content.width * scale);
    const int pixelsHigh = static_cast<int>(content.height * scale);
    uint32_t aspectWidth = 0, aspectHeight = 0;
    m_window.aspectLock(&aspectWidth, &aspectHeight);
    const bool fullScreen = m_window.isFullScreen();
    constexpr uint64_t resizableStyle = 8;
    const bool fixed = fullScreen && !(m_window.styleMaskWhenWindowed() & resizableStyle);
    const ZelGuiRect windowed = m_window.contentRectWhenWindowed();
    const ZelGraphicsLayerViewport viewport =
        ZelGraphicsLayer_viewport(pixelsWide, pixelsHigh, fullScreen, aspectWidth, aspectHeight, fixed,
                                  static_cast<int>(windowed.width * scale), static_cast<int>(windowed.height * scale));

    const bool backingChanged = m_window.backingScaleFactorCached() != m_currentBacking.load();
    if (viewport != m_viewport || m_firstFrame || backingChanged) {
      if (backingChanged)
        updateBacking();
      if (auto resize = m_window.resizeCallback())
        resize(m_window.userData(), static_cast<uint32_t>(viewport.width), static_cast<uint32_t>(viewport.height));
      m_viewport = viewport;
      m_firstFrame = false;
    }

    if (auto drawCallback = m_window.drawCallback())
      setSurface(drawCallback(m_window.userData()));
    if (!m_surface)
      return;
    show(viewport);
    // A running recording gets what the window shows.
    m_window.recordFrame(ZelIoSurfacePool_getIOSurfaceRef(m_surface));

    if (ZelIsDebugEnabled()) {
      ++m_framesSinceProfileLogged;
      const double now = ZelLogGetTime();
      if (now - m_lastProfileLoggedTime > 10) {
        ZEL_LOG("%4.1f fps", m_framesSinceProfileLogged / 10.);
        m_lastProfileLoggedTime = now;
        m_framesSinceProfileLogged = 0;
      }
    }
  }

  // Hands the surface's pixels to the content area, which copies them and paints them 1:1.
  void show(const ZelGraphicsLayerViewport &viewport) {
    ZelSurface surface = ZelIoSurfacePool_getIOSurfaceRef(m_surface);
    if (!surface || ZelSurface_lock(surface) != 0) {
      m_shownUse = 0;
      ZEL_LOG("Error: Couldn't read the surface %u of the frame.", ZelIoSurfacePool_getId(m_surface));
      return;
    }
    ZelGuiPixels pixels;
    pixels.bgra = static_cast<const uint8_t *>(ZelSurface_getBaseAddress(surface));
    pixels.width = ZelSurface_getWidth(surface);
    pixels.height = ZelSurface_getHeight(surface);
    pixels.bytesPerRow = ZelSurface_getBytesPerRow(surface);
    pixels.bottomUp = true;
    const ZelGuiRect area{static_cast<double>(viewport.x), static_cast<double>(viewport.y),
                          static_cast<double>(viewport.width), static_cast<double>(viewport.height)};
    if (pixels.bgra) {
      // A surface whose use before this one was the frame on screen differs from it only where
      // its renderer says: the window copies and repaints that part (it takes all of it when it
      // shows something else).
      if (m_shownUse != 0 && ZelIoSurfacePool_getPreviousUse(m_surface) == m_shownUse) {
        unsigned int x = 0, y = 0, width = 0, height = 0;
        ZelIoSurfacePool_getChangedRectangle(m_surface, &x, &y, &width, &height);
        m_window.gui().showPixels(pixels, area, ZelGuiRect{double(x), double(y), double(width), double(height)});
      } else {
        m_window.gui().showPixels(pixels, area);
      }
      m_shownUse = ZelIoSurfacePool_getUse(m_surface);
    }
    ZelSurface_unlock(surface);
  }

  ZelGraphicsWindow &m_window;
  ZelGraphicsLayerThrottle m_throttle;
  ZelDispatchQueue *m_drawQueue;
  std::mutex m_lock;
  // Guarded by m_lock: one reference, given back at close.
  ZelDisplayRefresh m_displayRefresh = nullptr;
  std::atomic<bool> m_closed{false};
  std::atomic<float> m_currentBacking{1};
  std::mutex m_surfaceLock;
  // Written on the draw queue under m_surfaceLock; read there freely and elsewhere under it.
  ZelIoSurfacePoolEntry m_surface = nullptr;
  // Draw queue: the pool use of the surface shown last (0 before the first or after a failed
  // showing), kept after the surface went back.
  uint64_t m_shownUse = 0;
  ZelGraphicsLayerViewport m_viewport;
  bool m_firstFrame = true;
  uint64_t m_framesSinceProfileLogged = 0;
  double m_lastProfileLoggedTime = 0;
};

} // namespace

std::unique_ptr<ZelGraphicsWindowLayer> ZelGraphicsLayer_make(ZelGraphicsWindow &window) {
  return std::make_unique<GraphicsLayer>(window);
}

void ZelGraphicsLayer_install() {
  ZelGraphicsWindow_setLayerMaker(ZelGraphicsLayer_make);
}
