// Runs our operation and the anchor it is measured against in one benchmark, alternating
// which goes first on each repetition, and reports both mean times and their ratio. On a
// shared machine the ratio of interleaved runs is the figure that means something.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

// ours() and anchor() each do one complete repetition, including whatever waits make it pay
// for its own work.
template <class Ours, class Anchor> void ZelBench_againstAnchor(benchmark::State &state, Ours ours, Anchor anchor) {
  using Clock = std::chrono::steady_clock;
  std::chrono::duration<double> oursTime{0}, anchorTime{0};
  bool oursFirst = true;
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) {
      const bool runOurs = (i == 0) == oursFirst;
      const auto start = Clock::now();
      if (runOurs)
        ours();
      else
        anchor();
      (runOurs ? oursTime : anchorTime) += Clock::now() - start;
    }
    oursFirst = !oursFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = oursTime.count() * 1e3 / n;
  state.counters["anchor_ms"] = anchorTime.count() * 1e3 / n;
  state.counters["ratio"] = anchorTime.count() > 0 ? oursTime.count() / anchorTime.count() : 0;
}
