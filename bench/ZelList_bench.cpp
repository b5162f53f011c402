// List family: appending, reading, sorting and summarising large lists.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "ZelBenchAnchor.h"
#include "ZelInteger.h"
#include "ZelList_ZelInteger.h"
#include "ZelList_ZelText.h"

namespace {

constexpr int64_t kMillion = 1000000;

// The generator is seeded with a constant, so every call with the same n returns the same
// sequence. The sort benchmarks below all take their input from here and therefore work on
// identical data.
std::vector<ZelInteger> randomIntegers(int64_t n) {
  std::mt19937_64 random(42);
  std::vector<ZelInteger> v(static_cast<std::size_t>(n));
  for (auto &x : v)
    x = static_cast<ZelInteger>(random());
  return v;
}

// Appends the values one by one in their order and returns the list already retained, so each
// caller has to release it once when done.
ZelList_ZelInteger listOf(const std::vector<ZelInteger> &values) {
  ZelList_ZelInteger list = ZelListCreate_ZelInteger();
  ZelList_ZelInteger_retain(list);
  for (ZelInteger v : values)
    ZelListAppendValue_ZelInteger(list, v);
  return list;
}

void BM_AppendIntegers(benchmark::State &state) {
  for (auto _ : state) {
    ZelList_ZelInteger list = ZelListCreate_ZelInteger();
    ZelList_ZelInteger_retain(list);
    for (int64_t i = 0; i < state.range(0); ++i)
      ZelListAppendValue_ZelInteger(list, i);
    // Reading the count after the appends gives the loop a result that the compiler must keep.
    benchmark::DoNotOptimize(ZelListGetCount_ZelInteger(list));
    ZelList_ZelInteger_release(list);
  }
  // Counts appends rather than lists: with an argument of 1000, each iteration adds 1000 items to
  // the rate.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendIntegers)->Arg(1000)->Arg(kMillion)->Unit(benchmark::kMillisecond);

void BM_GetValueByIndex(benchmark::State &state) {
  // Building the million-element list before the loop keeps that work out of the measured time.
  ZelList_ZelInteger list = listOf(randomIntegers(kMillion));
  uint64_t index = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ZelListGetValue_ZelInteger(list, index));
    index = index % kMillion + 7919;
  }
  state.SetItemsProcessed(state.iterations());
  ZelList_ZelInteger_release(list);
}
BENCHMARK(BM_GetValueByIndex);

void BM_SortIntegers(benchmark::State &state) {
  const std::vector<ZelInteger> values = randomIntegers(kMillion);
  for (auto _ : state) {
    // The sort works in place, so each iteration needs a fresh unsorted list; building it, and
    // releasing it below, happen while the timer is paused.
    state.PauseTiming();
    ZelList_ZelInteger list = listOf(values);
    state.ResumeTiming();
    ZelListSort_ZelInteger(list);
    state.PauseTiming();
    ZelList_ZelInteger_release(list);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_SortIntegers)->Unit(benchmark::kMillisecond);

// The same data through std::sort with the same element comparison, for reference.
void BM_StdSortIntegers(benchmark::State &state) {
  const std::vector<ZelInteger> values = randomIntegers(kMillion);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<ZelInteger> v = values;
    state.ResumeTiming();
    std::sort(v.begin(), v.end(), [](ZelInteger a, ZelInteger b) { return ZelInteger_isLessThan(a, b); });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_StdSortIntegers)->Unit(benchmark::kMillisecond);

// The list sort beside std::sort with an inlined comparison, on the same million values.
void BM_SortIntegersAgainstStdSort(benchmark::State &state) {
  const std::vector<ZelInteger> values = randomIntegers(kMillion);
  ZelList_ZelInteger list = listOf(values);
  std::vector<ZelInteger> v = values;
  ZelBench_againstAnchor(
      state,
      [&] {
        // Restores the unsorted order by writing straight into the list's storage, which fits
        // because listOf appended exactly values.size() elements. The other side makes the same
        // copy, so its cost falls on both.
        std::copy(values.begin(), values.end(), ZelListGetData_ZelInteger(list));
        ZelListSort_ZelInteger(list);
        benchmark::DoNotOptimize(ZelListGetData_ZelInteger(list));
      },
      [&] {
        std::copy(values.begin(), values.end(), v.begin());
        std::sort(v.begin(), v.end(), [](ZelInteger a, ZelInteger b) { return a < b; });
        benchmark::DoNotOptimize(v.data());
      });
  ZelList_ZelInteger_release(list);
}
BENCHMARK(BM_SortIntegersAgainstStdSort)->Unit(benchmark::kMillisecond);

void BM_SummaryOfAMillionTexts(benchmark::State &state) {
  ZelText text = ZelText_make("some text");
  // Every slot is filled from the same text, so the two runs differ only in length: 100 or
  // 1,000,000 elements.
  ZelList_ZelText list = ZelListCreateWithCount_ZelText(static_cast<uint64_t>(state.range(0)), text);
  ZelList_ZelText_retain(list);
  for (auto _ : state) {
    char *summary = ZelList_ZelText_getSummary(list);
    benchmark::DoNotOptimize(summary);
    // The summary is a heap string owned by the caller, so each iteration frees its own.
    std::free(summary);
  }
  ZelList_ZelText_release(list);
}
BENCHMARK(BM_SummaryOfAMillionTexts)->Arg(100)->Arg(kMillion);

} // namespace
