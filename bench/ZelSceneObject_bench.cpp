// Scene-graph walks and forms over large trees: flattening a tree of 10,000 objects (100 groups
// of 99 quads) into world-space meshes, visiting it, and the JSON round trip (text out and
// back) of a tree of 1,000 objects.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "ZelHeap.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelSceneObject.h"

namespace {

// A retained group of `groups` groups holding `perGroup` quads each (1 + groups x (1 + perGroup)
// objects), every object translated.
ZelSceneObject makeTree(int groups, int perGroup) {
  ZelList_ZelSceneObject top = ZelListCreate_ZelSceneObject();
  for (int g = 0; g < groups; ++g) {
    ZelList_ZelSceneObject children = ZelListCreate_ZelSceneObject();
    for (int i = 0; i < perGroup; ++i)
      ZelListAppendValue_ZelSceneObject(
          children,
          ZelSceneObject_makeQuad(nullptr, ZelPoint3d{static_cast<float>(i), 0, 0}, ZelPoint3d{0, 0, 10}, 0.5, 0.5));
    ZelListAppendValue_ZelSceneObject(
        top, ZelSceneObject_makeGroup(children, ZelTransform_makeEuler(ZelPoint3d{0, static_cast<float>(g), 0},
                                                                       ZelPoint3d{0, 0, 0}, ZelPoint3d{1, 1, 1})));
  }
  ZelSceneObject root = ZelSceneObject_makeGroup(top, ZelTransform_makeIdentity());
  ZelSceneObject_retain(root);
  return root;
}

void BM_FlattenTenThousandObjects(benchmark::State &state) {
  ZelSceneObject root = makeTree(100, 99);
  for (auto _ : state) {
    ZelSceneObject flat = ZelSceneObject_flatten(root);
    ZelSceneObject_retain(flat);
    ZelSceneObject_release(flat);
  }
  state.SetItemsProcessed(state.iterations() * 10001);
  ZelSceneObject_release(root);
}
BENCHMARK(BM_FlattenTenThousandObjects)->Unit(benchmark::kMillisecond);

void BM_VisitTenThousandObjects(benchmark::State &state) {
  ZelSceneObject root = makeTree(100, 99);
  for (auto _ : state) {
    int visited = 0;
    ZelSceneObject_visit(root, [&](ZelSceneObject, const float *) {
      ++visited;
      return true;
    });
    benchmark::DoNotOptimize(visited);
  }
  state.SetItemsProcessed(state.iterations() * 10001);
  ZelSceneObject_release(root);
}
BENCHMARK(BM_VisitTenThousandObjects)->Unit(benchmark::kMillisecond);

void BM_JsonRoundTripThousandObjects(benchmark::State &state) {
  ZelSceneObject root = makeTree(10, 99);
  for (auto _ : state) {
    char *text = ZelSceneObject_getString(root);
    ZelSceneObject back = ZelSceneObject_makeFromString(text);
    ZelSceneObject_retain(back);
    ZelSceneObject_release(back);
    free(text);
  }
  state.SetItemsProcessed(state.iterations() * 1001);
  ZelSceneObject_release(root);
}
BENCHMARK(BM_JsonRoundTripThousandObjects)->Unit(benchmark::kMillisecond);

} // namespace
