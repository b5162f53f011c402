// One frame of the application's own kind of scene (three text fields, two buttons: five rounded
// rectangles and five texts) from a new root to pixels painted in a graphics window, 1024 x 768,
// as the window's drawing layer does it: the render into a pooled shared-memory surface, the
// readback of its pixels, and the hand-off to the window with its paint, each timed apart; and the
// frame of one field's change, which redraws, reads back and repaints only that field.
// Runs on the Qt platform the environment chooses (QT_QPA_PLATFORM=offscreen, or xcb under an
// X server: bench/application.sh runs it so).
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "ZelApp.h"
#include "ZelGlContext.h"
#include "ZelGraphicsWindow.h"
#include "ZelHeap.h"
#include "ZelImageTextCache.h"
#include "ZelIoSurfacePool.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelSceneRenderer.h"
#include "ZelSceneRendererDamage.h"
#include "ZelSurface.h"

namespace {

// The program's own driver set-up (its main does this first): before any thread starts.
const bool rasterizerThreadsChosen = (ZelGlContext_chooseRasterizerThreads(), true);

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Field i's shape (part 0) or text (part 1), the first field's text changing with the frame.
ZelSceneObject makeFieldPart(int i, int part, int frame) {
  const float y = 0.3f - 0.1f * static_cast<float>(i);
  if (part == 0) {
    ZelShader shape = ZelShader_makeUnlitRoundedRectangleShader(ZelColor{0.73f, 0.73f, 0.73f, 1}, 0.9, 0.3, 4);
    return ZelSceneObject_makeQuad(shape, ZelPoint3d{0, y, 0}, ZelPoint3d{0, 0, 0}, 1.0, 0.08);
  }
  ZelSceneObject text = ZelSceneObject_makeText(
      ZelText_make(i == 0 ? (frame % 2 ? "alpha" : "alph") : "Click to enter text"), ZelFont_makeDefault(), true, 1);
  ZelSceneObject_setTranslation(text, ZelPoint3d{0, y, 0});
  return text;
}

// A root of the children (a new reference the caller releases).
ZelSceneObject makeRoot(const std::vector<ZelSceneObject> &parts) {
  ZelList_ZelSceneObject children = ZelListCreate_ZelSceneObject();
  for (ZelSceneObject part : parts)
    ZelListAppendValue_ZelSceneObject(children, part);
  ZelSceneObject root = ZelSceneObject_makeGroup(children, ZelTransform_makeIdentity());
  ZelSceneObject_retain(root);
  return root;
}

// A new root each frame, as each typed key gives one, every object new.
ZelSceneObject makeScene(int frame) {
  std::vector<ZelSceneObject> parts;
  for (int i = 0; i < 5; ++i)
    for (int part = 0; part < 2; ++part)
      parts.push_back(makeFieldPart(i, part, frame));
  return makeRoot(parts);
}

// The same scene where only the first field's layer (a group of its shape and text) is new each
// frame; the others are the same values, as the program keeps them.
class OneFieldScene {
public:
  OneFieldScene() {
    for (int i = 1; i < 5; ++i)
      for (int part = 0; part < 2; ++part) {
        m_others.push_back(makeFieldPart(i, part, 0));
        ZelSceneObject_retain(m_others.back());
      }
  }
  ~OneFieldScene() {
    for (ZelSceneObject part : m_others)
      ZelSceneObject_release(part);
  }
  // A new reference the caller releases.
  ZelSceneObject next(int frame) {
    ZelList_ZelSceneObject field = ZelListCreate_ZelSceneObject();
    ZelListAppendValue_ZelSceneObject(field, makeFieldPart(0, 0, frame));
    ZelListAppendValue_ZelSceneObject(field, makeFieldPart(0, 1, frame));
    std::vector<ZelSceneObject> parts{ZelSceneObject_makeGroup(field, ZelTransform_makeIdentity())};
    parts.insert(parts.end(), m_others.begin(), m_others.end());
    return makeRoot(parts);
  }

private:
  std::vector<ZelSceneObject> m_others; // held
};

void waitFor(const std::function<bool()> &condition) {
  while (!condition())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// changesOneField: only the first field's layer is new each frame (a key typed), drawn as the
// window's renderer does it (the damaged part only); otherwise every object is new and the frame
// is drawn whole, as every frame was before partial frames.
void frameToWindow(benchmark::State &state, bool changesOneField) {
  const auto samples = static_cast<ZelMultisample>(state.range(0));
  ZelApp_init(true);
  auto window = std::make_unique<ZelGraphicsWindow>(nullptr, nullptr, nullptr, nullptr, nullptr);
  window->gui().show();
  waitFor([&] { return window->gui().paintCount() > 0; });
  ZelSceneRenderer renderer = ZelSceneRenderer_make(1);
  ZelRetain(renderer);
  ZelSceneRenderer_setDrawsDamageOnly(renderer, changesOneField);
  ZelSceneRenderer_regenerateProjectionMatrix(renderer, 1024, 768);
  OneFieldScene oneField;
  double render = 0, readback = 0, paint = 0, redrawnShare = 0;
  int frame = 0;
  uint64_t shownUse = 0;
  for (auto _ : state) {
    ZelSceneObject root = changesOneField ? oneField.next(++frame) : makeScene(++frame);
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
      // As the drawing layer shows it: only the changed part when the surface follows the one shown.
      unsigned int x = 0, y = 0, width = 0, height = 0;
      ZelIoSurfacePool_getChangedRectangle(entry, &x, &y, &width, &height);
      const bool follows = shownUse != 0 && ZelIoSurfacePool_getPreviousUse(entry) == shownUse;
      if (follows)
        window->gui().showPixels(pixels, ZelGuiRect{0, 0, 1024, 768},
                                 ZelGuiRect{double(x), double(y), double(width), double(height)});
      else
        window->gui().showPixels(pixels, ZelGuiRect{0, 0, 1024, 768});
      shownUse = ZelIoSurfacePool_getUse(entry);
      ZelSurface_unlock(surface);
      if (!follows || (width && height))
        waitFor([&] { return window->gui().paintCount() > painted; });
    }
    const auto shown = Clock::now();
    const ZelSceneRendererRectangle redrawn = ZelSceneRenderer_getLastRedrawnRectangle(renderer);
    redrawnShare += static_cast<double>(redrawn.width) * redrawn.height / (1024.0 * 768.0);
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
  state.counters["layers_to_painted_ms"] = (render + readback + paint) / frames;
  state.counters["redrawn_share"] = redrawnShare / frames;
  ZelRelease(renderer);
  window.reset();
  QCoreApplication::processEvents();
  ZelImageTextCache_fini();
}

void FrameToWindow(benchmark::State &state) {
  frameToWindow(state, false);
}
BENCHMARK(FrameToWindow)->Arg(4)->Arg(0)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void OneFieldChangeToWindow(benchmark::State &state) {
  frameToWindow(state, true);
}
BENCHMARK(OneFieldChangeToWindow)->Arg(4)->Arg(0)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
