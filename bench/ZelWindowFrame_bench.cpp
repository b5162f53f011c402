// One frame of the application's own kind of scene (three text fields, two buttons: five rounded
// rectangles and five texts) from a new root to pixels painted in a graphics window, 1024 x 768,
// as the window's drawing layer does it: the render into a pooled shared-memory surface, the
// readback of its pixels, and the hand-off to the window with its paint, each timed apart.
// Runs on the Qt platform the environment chooses (QT_QPA_PLATFORM=offscreen, or xcb under an
// X server: bench/application.sh runs it so).
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <memory>

#include "ZelApp.h"
#include "ZelGlContext.h"
#include "ZelGraphicsWindow.h"
#include "ZelHeap.h"
#include "ZelImageTextCache.h"
#include "ZelIoSurfacePool.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelSceneRenderer.h"
#include "ZelSurface.h"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A new root each frame, as each typed key gives one.
ZelSceneObject makeScene(int frame) {
  ZelList_ZelSceneObject children = ZelListCreate_ZelSceneObject();
  for (int i = 0; i < 5; ++i) {
    const float y = 0.3f - 0.1f * static_cast<float>(i);
    ZelShader shape = ZelShader_makeUnlitRoundedRectangleShader(ZelColor{0.73f, 0.73f, 0.73f, 1}, 0.9, 0.3, 4);
    ZelListAppendValue_ZelSceneObject(
        children, ZelSceneObject_makeQuad(shape, ZelPoint3d{0, y, 0}, ZelPoint3d{0, 0, 0}, 1.0, 0.08));
    ZelSceneObject text = ZelSceneObject_makeText(
        ZelText_make(i == 0 ? (frame % 2 ? "alpha" : "alph") : "Click to enter text"), ZelFont_makeDefault(), true, 1);
    ZelSceneObject_setTranslation(text, ZelPoint3d{0, y, 0});
    ZelListAppendValue_ZelSceneObject(children, text);
  }
  ZelSceneObject root = ZelSceneObject_makeGroup(children, ZelTransform_makeIdentity());
  ZelSceneObject_retain(root);
  return root;
}

void waitFor(const std::function<bool()> &condition) {
  while (!condition())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

void FrameToWindow(benchmark::State &state) {
  const auto samples = static_cast<ZelMultisample>(state.range(0));
  ZelApp_init(true);
  auto window = std::make_unique<ZelGraphicsWindow>(nullptr, nullptr, nullptr, nullptr, nullptr);
  window->gui().show();
  waitFor([&] { return window->gui().paintCount() > 0; });
  ZelSceneRenderer renderer = ZelSceneRenderer_make(1);
  ZelRetain(renderer);
  ZelSceneRenderer_regenerateProjectionMatrix(renderer, 1024, 768);
  double render = 0, readback = 0, paint = 0;
  int frame = 0;
  for (auto _ : state) {
    ZelSceneObject root = makeScene(++frame);
    const auto start = Clock::now();
    ZelSceneRenderer_setRootSceneObject(renderer, root);
    ZelIoSurfacePoolEntry entry = ZelSceneRenderer_renderToIOSurface(renderer, ZelImageColorDepth_8, samples, false);
    ZelGlContext_perform([](ZelGlContext) { glFinish(); });
    const auto rendered = Clock::now();
    ZelSurface surface = ZelIoSurfacePool_getIOSurfaceRef(entry);
    const auto readBack = Clock::now();
    const uint64_t painted = window->gui().paintCount();
    if (surface && ZelSurface_lock(surface) == 0) {
      ZelGuiPixels pixels;
      pixels.bgra = static_cast<const uint8_t *>(ZelSurface_getBaseAddress(surface));
      pixels.width = ZelSurface_getWidth(surface);
      pixels.height = ZelSurface_getHeight(surface);
      pixels.bytesPerRow = ZelSurface_getBytesPerRow(surface);
      window->gui().showPixels(pixels, ZelGuiRect{0, 0, 1024, 768});
      ZelSurface_unlock(surface);
      waitFor([&] { return window->gui().paintCount() > painted; });
    }
    const auto shown = Clock::now();
    ZelIoSurfacePool_disuse(entry, false);
    ZelSceneObject_release(root);
    render += milliseconds(rendered - start);
    readback += milliseconds(readBack - rendered);
    paint += milliseconds(shown - readBack);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["render_ms"] = render / frames;
  state.counters["readback_ms"] = readback / frames;
  state.counters["show_and_paint_ms"] = paint / frames;
  ZelRelease(renderer);
  window.reset();
  QCoreApplication::processEvents();
  ZelImageTextCache_fini();
}
BENCHMARK(FrameToWindow)->Arg(4)->Arg(0)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
