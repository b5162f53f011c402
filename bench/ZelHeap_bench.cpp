// Reference counting: the cost of a retain + release pair, alone and with 8 threads each on
// its own object (a single global lock would keep 8 threads near the 1-thread rate).
#include "ZelHeap.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void RetainReleasePair(benchmark::State &state) {
  void *object = calloc(1, 16);
  ZelRegister(object, free);
  ZelRetain(object);
  for (auto _ : state) {
    ZelRetain(object);
    ZelRelease(object);
  }
  ZelRelease(object);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RetainReleasePair)->Threads(1)->Threads(8)->UseRealTime();

} // namespace
