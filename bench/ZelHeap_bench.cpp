// Reference counting beside what a C++ program would use instead, in the same process, the two
// timed in alternating batches so both see the same machine load:
// - registering and releasing objects while many others stay live, beside malloc + free of
//   the same objects (a registry that spills the caches slows with the live count; malloc
//   doesn't);
// - a retain + release pair, beside copying and destroying a std::shared_ptr, alone and with
//   8 threads each on its own object (a single global lock would keep 8 threads near the
//   1-thread rate).
// Times are the thread's CPU time. Each figure reports ours_ns, anchor_ns (per object or per
// pair) and ratio = ours / anchor.
#include "ZelHeap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// The calling thread's CPU time: on a shared machine, time spent descheduled counts for
// neither side.
struct Clock {
  using time_point = double;
  static double now() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
  }
};

double nanosecondsSince(double start) {
  return Clock::now() - start;
}

constexpr size_t objectSize = 16;
constexpr size_t batch = 10000;

// Objects registered, retained once, and kept for the whole run.
class LiveObjects {
public:
  explicit LiveObjects(size_t count) : m_objects(count) {
    for (void *&p : m_objects) {
      p = malloc(objectSize);
      ZelRegister(p, free);
      ZelRetain(p);
    }
  }
  ~LiveObjects() {
    for (void *p : m_objects)
      ZelRelease(p);
  }
  LiveObjects(const LiveObjects &) = delete;
  LiveObjects &operator=(const LiveObjects &) = delete;

private:
  std::vector<void *> m_objects;
};

// A batch of new objects: malloc, register, then a retain and the release that frees each.
// Beside it, malloc and free of the same batch.
void RegisterAndRelease(benchmark::State &state) {
  LiveObjects live(static_cast<size_t>(state.range(0)));
  std::vector<void *> objects(batch);
  double registerNs = 0, releaseNs = 0, oursNs = 0, anchorNs = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    for (void *&p : objects)
      p = malloc(objectSize);
    double mallocNs = nanosecondsSince(start);
    start = Clock::now();
    for (void *p : objects)
      ZelRegister(p, free);
    double registered = nanosecondsSince(start);
    start = Clock::now();
    for (void *p : objects) {
      ZelRetain(p);
      ZelRelease(p);
    }
    double released = nanosecondsSince(start);
    registerNs += registered;
    releaseNs += released;
    oursNs += mallocNs + registered + released;

    start = Clock::now();
    for (void *&p : objects) {
      p = malloc(objectSize);
      benchmark::DoNotOptimize(p);
    }
    for (void *p : objects)
      free(p);
    anchorNs += nanosecondsSince(start);
  }
  double n = static_cast<double>(state.iterations() * batch);
  state.counters["register_ns"] = registerNs / n;
  state.counters["release_ns"] = releaseNs / n;
  state.counters["ours_ns"] = oursNs / n;
  state.counters["anchor_ns"] = anchorNs / n;
  state.counters["register_ratio"] = registerNs / anchorNs;
  state.counters["release_ratio"] = releaseNs / anchorNs;
  state.counters["ratio"] = oursNs / anchorNs;
}
BENCHMARK(RegisterAndRelease)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A retain + release pair on an object already held, beside a shared_ptr copy + destroy. The
// figures are the medians of the batches: a batch that loses the processor's caches to
// another program would otherwise decide the mean.
void RetainReleasePair(benchmark::State &state) {
  void *object = calloc(1, objectSize);
  ZelRegister(object, free);
  ZelRetain(object);
  auto shared = std::make_shared<int>(0);
  std::vector<double> oursNs, anchorNs;
  for (auto _ : state) {
    auto start = Clock::now();
    for (size_t i = 0; i < batch; ++i) {
      ZelRetain(object);
      ZelRelease(object);
    }
    oursNs.push_back(nanosecondsSince(start) / batch);
    start = Clock::now();
    for (size_t i = 0; i < batch; ++i) {
      std::shared_ptr<int> copy = shared;
      benchmark::DoNotOptimize(copy);
    }
    anchorNs.push_back(nanosecondsSince(start) / batch);
  }
  ZelRelease(object);
  auto median = [](std::vector<double> &values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
  };
  const double ours = median(oursNs), anchor = median(anchorNs);
  auto perThread = benchmark::Counter::kAvgThreads;
  state.counters["ours_ns"] = benchmark::Counter(ours, perThread);
  state.counters["anchor_ns"] = benchmark::Counter(anchor, perThread);
  state.counters["ratio"] = benchmark::Counter(ours / anchor, perThread);
  // Pairs per second of CPU time on all threads together: 8 threads over 1 is the scaling.
  state.counters["ours_pairs_per_s"] = benchmark::Counter(1e9 / ours, benchmark::Counter::kDefaults);
  state.counters["anchor_pairs_per_s"] = benchmark::Counter(1e9 / anchor, benchmark::Counter::kDefaults);
}
BENCHMARK(RetainReleasePair)->Threads(1)->Threads(8)->UseRealTime();

} // namespace
