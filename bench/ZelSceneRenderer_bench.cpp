// The application's own kind of scene — five rounded rectangles (three text fields, two buttons)
// and five text objects — rendered into 1024 x 768 with 4 samples per pixel (and, for
// comparison, without multisampling), with and without reading the frame back to the CPU.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include "ZelHeap.h"
#include "ZelImageTextCache.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelSceneRenderer.h"

namespace {

ZelSceneObject makeScene() {
  ZelList_ZelSceneObject children = ZelListCreate_ZelSceneObject();
  for (int i = 0; i < 5; ++i) {
    const float y = 0.5f - 0.25f * static_cast<float>(i);
    ZelShader shape = ZelShader_makeUnlitRoundedRectangleShader(ZelColor{0.2f, 0.2f, 0.25f, 1}, 0.9, 0.3, 4);
    ZelListAppendValue_ZelSceneObject(
        children, ZelSceneObject_makeQuad(shape, ZelPoint3d{0, y, 0}, ZelPoint3d{0, 0, 0}, 1.6, 0.4));
    ZelSceneObject text = ZelSceneObject_makeText(ZelText_make("Some text"), ZelFont_makeDefault(), true, 1);
    ZelSceneObject_setTranslation(text, ZelPoint3d{0, y, 0});
    ZelListAppendValue_ZelSceneObject(children, text);
  }
  ZelSceneObject root = ZelSceneObject_makeGroup(children, ZelTransform_makeIdentity());
  ZelSceneObject_retain(root);
  return root;
}

void renderFrames(benchmark::State &state, bool readBack) {
  const auto samples = static_cast<ZelMultisample>(state.range(0));
  ZelSceneRenderer renderer = ZelSceneRenderer_make(1);
  ZelRetain(renderer);
  ZelSceneRenderer_regenerateProjectionMatrix(renderer, 1024, 768);
  ZelSceneObject root = makeScene();
  ZelSceneRenderer_setRootSceneObject(renderer, root);
  for (auto _ : state) {
    ZelImage image = nullptr;
    ZelSceneRenderer_renderToImage(renderer, &image, ZelImageColorDepth_8, samples, nullptr, false);
    ZelRetain(image);
    if (readBack)
      benchmark::DoNotOptimize(ZelImage_getBuffer(image, GL_BGRA));
    else
      ZelGlContext_perform([](ZelGlContext) { glFinish(); });
    ZelRelease(image);
  }
  ZelSceneObject_release(root);
  ZelRelease(renderer);
  ZelImageTextCache_fini(); // as the composition's end does
}

void BM_RenderAppSceneWithReadback(benchmark::State &state) {
  renderFrames(state, true);
}
BENCHMARK(BM_RenderAppSceneWithReadback)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderAppSceneWithoutReadback(benchmark::State &state) {
  renderFrames(state, false);
}
BENCHMARK(BM_RenderAppSceneWithoutReadback)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
