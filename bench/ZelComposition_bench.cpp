// Events through the composition, from the trigger call to the event's end: a layer update
// (claims, MakeList, the window node) and a save (dialog, held text, conversion, file write to
// tmpfs). The UI and window node classes are the test doubles.
#include "ZelCompositionEvents_testDoubles.h"

#include "ZelCompositionContext.h"
#include "ZelCompositionEntryPoints.h"
#include "ZelCompositionEvents.h"

#include "ZelDispatch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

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

// The floor under any event: a worker thread asleep on a condition variable is handed a task
// and the poster spins (yielding) until the task has run, as the event benchmarks wait.
class PostedWorker {
public:
  PostedWorker() : m_thread([this] { run(); }) {}
  ~PostedWorker() {
    {
      std::lock_guard lock(m_mutex);
      m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
  }
  PostedWorker(const PostedWorker &) = delete;
  PostedWorker &operator=(const PostedWorker &) = delete;

  // Posts one empty task and spins until it has run.
  void postAndWait() {
    const uint64_t before = m_done.load(std::memory_order_acquire);
    {
      std::lock_guard lock(m_mutex);
      ++m_posted;
    }
    m_wake.notify_one();
    while (m_done.load(std::memory_order_acquire) == before)
      std::this_thread::yield();
  }

private:
  void run() {
    std::unique_lock lock(m_mutex);
    uint64_t taken = 0;
    for (;;) {
      m_wake.wait(lock, [&] { return m_stopping || m_posted > taken; });
      if (m_stopping)
        return;
      taken = m_posted;
      lock.unlock();
      m_done.fetch_add(1, std::memory_order_release);
      lock.lock();
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  uint64_t m_posted = 0;
  bool m_stopping = false;
  std::atomic<uint64_t> m_done{0};
  std::thread m_thread;
};

// One layer update through its claims and chain, beside the two floors, all in wall time (the
// medians of the rounds) and in turn each iteration: the bare post to a sleeping thread above, and a block on the
// global queue (the pool every event starts on). The argument is the pause in microseconds
// before each of them: 0 for events back to back (every thread has still gone back to sleep
// by then), 300 for events as far apart as a person's clicks, when the caches have cooled.
void OneEventBesideThePostFloor(benchmark::State &state) {
  Composition &composition = Composition::get();
  auto layer = static_cast<ZelLayer>(doubles::make("layer", 1));
  ZelRetain(layer);
  PostedWorker worker;
  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  };
  // Medians: on a shared machine a few rounds lose the processor, and a mean would follow them.
  std::vector<double> oursUs, postUs, poolUs;
  std::atomic<int> poolDone{0};
  const auto pause = std::chrono::microseconds(state.range(0));
  auto rest = [&] {
    if (pause.count())
      std::this_thread::sleep_for(pause);
  };
  for (auto _ : state) {
    rest();
    auto start = Clock::now();
    uint64_t before = composition.finished();
    Top__BrisquelzugRla__SaveButton2__updatedLayer(layer);
    composition.waitPast(before);
    oursUs.push_back(since(start));

    rest();
    start = Clock::now();
    worker.postAndWait();
    postUs.push_back(since(start));

    rest();
    start = Clock::now();
    const int poolBefore = poolDone.load();
    ZelDispatch_asyncF(ZelDispatch_getGlobalQueue(0), &poolDone, [](void *done) {
      static_cast<std::atomic<int> *>(done)->fetch_add(1, std::memory_order_release);
    });
    while (poolDone.load(std::memory_order_acquire) == poolBefore)
      std::this_thread::yield();
    poolUs.push_back(since(start));
  }
  ZelRelease(layer);
  auto median = [](std::vector<double> &values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
  };
  const double ours = median(oursUs), post = median(postUs), pool = median(poolUs);
  state.counters["ours_us"] = ours;
  state.counters["post_anchor_us"] = post;
  state.counters["pool_post_us"] = pool;
  state.counters["ratio"] = ours / post;
}
BENCHMARK(OneEventBesideThePostFloor)->Arg(0)->Arg(300)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMillisecond);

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
