// Hit testing: one interaction against a tree of 1,000 layers (10 groups of 100 squares), by
// the root's id, with the only hit in the last square so that every layer is tested.
#include <benchmark/benchmark.h>

#include <cmath>

#include "ZelHeap.h"
#include "ZelLayer.h"
#include "ZelList_ZelInteraction.h"
#include "ZelList_ZelLayer.h"
#include "ZelRenderedLayers.h"
#include "ZelRenderedLayersGeometry.h"

namespace {

void BM_HitTestThousandLayers(benchmark::State &state) {
  const ZelColor color{1, 1, 1, 1};
  const ZelTransform2d identity{ZelPoint2d{0, 0}, 0, ZelPoint2d{1, 1}};
  ZelList_ZelLayer groups = ZelListCreate_ZelLayer();
  ZelList_ZelLayer_retain(groups);
  for (int g = 0; g < 10; ++g) {
    ZelList_ZelLayer squares = ZelListCreate_ZelLayer();
    ZelList_ZelLayer_retain(squares);
    for (int i = 0; i < 100; ++i) {
      const float x = -0.9f + 0.018f * i, y = -0.5f + 0.1f * g;
      ZelListAppendValue_ZelLayer(squares, ZelLayer_makeColor(nullptr, color, ZelPoint2d{x, y}, 10, 0.01, 0.01));
    }
    const ZelTransform2d turned{ZelPoint2d{0, 0}, 0.01 * g, ZelPoint2d{1, 1}};
    ZelListAppendValue_ZelLayer(groups, ZelLayer_makeGroup(squares, turned));
    ZelList_ZelLayer_release(squares);
  }
  ZelLayer root = ZelLayer_makeGroup(groups, identity);
  ZelList_ZelLayer_release(groups);
  ZelLayer_setId(root, 1);

  // The last square's centre, in the last group's turned frame.
  const double angle = 0.09;
  const float lx = -0.9f + 0.018f * 99, ly = 0.4f;
  const ZelPoint2d hit{static_cast<float>(lx * std::cos(angle) - ly * std::sin(angle)),
                       static_cast<float>(lx * std::sin(angle) + ly * std::cos(angle))};
  ZelList_ZelInteraction interactions = ZelListCreate_ZelInteraction();
  ZelInteraction click{};
  click.position = hit;
  click.type = ZelInteractionType_Click;
  ZelListAppendValue_ZelInteraction(interactions, click);
  ZelRenderedLayers rl = ZelRenderedLayers_make(root, 2048, 1536, 2, interactions);
  ZelRenderedLayers_retain(rl);

  bool any = false;
  for (auto _ : state) {
    ZelRenderedLayers_getEventsInLayer(rl, 1, &any, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(any);
  }
  state.counters["hit"] = any;
  ZelRenderedLayers_release(rl);
}
BENCHMARK(BM_HitTestThousandLayers)->Unit(benchmark::kMicrosecond);

} // namespace
