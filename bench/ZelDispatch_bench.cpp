// Dispatch: how long an idle serial queue takes to start a block, and how many empty blocks
// the global queue runs a second.
#include "ZelDispatch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// From async on an idle serial queue to the block's first instruction. The queue is idle
// again before each round: the previous block has finished and its worker gone back to sleep.
void AsyncToIdleSerialQueueUntilStart(benchmark::State &state) {
  ZelDispatchQueue *queue = ZelDispatchQueue_createSerial("bench.serial", ZelDispatchQueueAttribute_default);
  struct Round {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    Clock::time_point started;
  } round;
  std::vector<double> latencies;
  latencies.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    round.finished = false;
    state.ResumeTiming();
    const auto submitted = Clock::now();
    ZelDispatch_asyncF(queue, &round, [](void *context) {
      auto *r = static_cast<Round *>(context);
      const auto now = Clock::now();
      std::lock_guard lock(r->mutex);
      r->started = now;
      r->finished = true;
      r->done.notify_one();
    });
    std::unique_lock lock(round.mutex);
    round.done.wait(lock, [&] { return round.finished; });
    const double latency = std::chrono::duration<double>(round.started - submitted).count();
    state.SetIterationTime(latency);
    latencies.push_back(latency);
  }
  ZelDispatchQueue_release(queue);
  std::nth_element(latencies.begin(), latencies.begin() + latencies.size() / 2, latencies.end());
  state.counters["median_us"] = latencies[latencies.size() / 2] * 1e6;
}
BENCHMARK(AsyncToIdleSerialQueueUntilStart)->UseManualTime()->Iterations(5000);

// Empty blocks through the global queue, submitted from one thread, timed until all have run.
void GlobalQueueEmptyBlocks(benchmark::State &state) {
  constexpr int batch = 100000;
  ZelDispatchGroup *group = ZelDispatchGroup_create();
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i)
      ZelDispatchGroup_asyncF(group, ZelDispatch_getGlobalQueue(0), nullptr, [](void *) {});
    ZelDispatchGroup_wait(group, ZelDispatchWaitForever);
  }
  ZelDispatchGroup_release(group);
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(GlobalQueueEmptyBlocks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with bare async (no group bookkeeping); completion counted by the blocks.
void GlobalQueueEmptyBlocksBare(benchmark::State &state) {
  constexpr int batch = 100000;
  struct Count {
    std::atomic<int> left{0};
    std::mutex mutex;
    std::condition_variable done;
  } count;
  for (auto _ : state) {
    count.left = batch;
    for (int i = 0; i < batch; ++i)
      ZelDispatch_asyncF(ZelDispatch_getGlobalQueue(0), &count, [](void *context) {
        auto *c = static_cast<Count *>(context);
        if (c->left.fetch_sub(1) == 1) {
          std::lock_guard lock(c->mutex);
          c->done.notify_one();
        }
      });
    std::unique_lock lock(count.mutex);
    count.done.wait(lock, [&] { return count.left == 0; });
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(GlobalQueueEmptyBlocksBare)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
