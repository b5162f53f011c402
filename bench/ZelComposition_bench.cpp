// Events through the composition, from the trigger call to the event's end: a layer update
// (claims, MakeList, the window node) and a save (dialog, held text, conversion, file write to
// tmpfs). The UI and window node classes are the test doubles.
#include "ZelCompositionEvents_testDoubles.h"

#include "ZelCompositionContext.h"
#include "ZelCompositionEntryPoints.h"
#include "ZelCompositionEvents.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// One composition for the whole program, set up on first use.
class Composition {
public:
  static Composition &get() {
    static Composition composition;
    return composition;
  }

  // Waits for the next event to end after `before` ended.
  void waitPast(uint64_t before) const {
    while (finished() <= before)
      std::this_thread::yield();
  }

  uint64_t finished() const { return ZelCompositionContext_getFinishedEventCount(m_context); }

private:
  Composition() {
    zelRuntimeState = &m_runtimeState;
    m_context = ZelCompositionContext_forRuntimeState(&m_runtimeState);
    zelSetup();
    zelInstanceInit();
    zelInstanceTriggerStart();
  }

  int m_runtimeState = 0;
  ZelCompositionContext *m_context = nullptr;
};

void BM_updatedLayerEvent(benchmark::State &state) {
  Composition &composition = Composition::get();
  auto layer = static_cast<ZelLayer>(doubles::make("layer", 1));
  ZelRetain(layer);
  for (auto _ : state) {
    uint64_t before = composition.finished();
    Top__BrisquelzugRla__SaveButton2__updatedLayer(layer);
    composition.waitPast(before);
  }
  ZelRelease(layer);
}
BENCHMARK(BM_updatedLayerEvent)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_saveRoadEvent(benchmark::State &state) {
  Composition &composition = Composition::get();
  char folder[] = "/dev/shm/brisquel-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no tmpfs folder");
    return;
  }
  uint64_t before = composition.finished();
  Top__BrisquelzugRla__MakeTextField__updatedValue(ZelText_make("first line"));
  composition.waitPast(before);
  int file = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string path = std::string(folder) + "/" + std::to_string(++file) + ".xml";
    doubles::choose(path);
    state.ResumeTiming();

    before = composition.finished();
    Top__BrisquelzugRla__MakeActionButton__pressed();
    composition.waitPast(before);

    state.PauseTiming();
    unlink(path.c_str());
    state.ResumeTiming();
  }
  rmdir(folder);
}
BENCHMARK(BM_saveRoadEvent)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
