// Text operations over large mixed texts (mostly ASCII, with accented letters and characters
// outside the Basic Multilingual Plane), at 1 MB and 10 MB: each should scale linearly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "ZelHeap.h"
#include "ZelList_ZelText.h"
#include "ZelText.h"

namespace {

// Lines of 10 bytes (9 and the line feed), so 10 MB holds a million lines.
std::string mixedText(size_t bytes) {
  const char *lines[] = {"abcdefghi", "caf\xC3\xA9 tea", "x \xF0\x9F\x98\x80 yz", "123456789"};
  std::string text;
  text.reserve(bytes);
  for (size_t i = 0; text.size() + 10 <= bytes; ++i) {
    text += lines[i % 4];
    text += '\n';
  }
  return text;
}

int64_t sizeOf(const benchmark::State &state) {
  return state.range(0) << 20;
}

void BM_TextLength(benchmark::State &state) {
  ZelText text = ZelText_make(mixedText(sizeOf(state)).c_str());
  ZelRetainGuard hold(text);
  for (auto _ : state)
    benchmark::DoNotOptimize(ZelText_length(text));
  state.SetBytesProcessed(state.iterations() * sizeOf(state));
}

void BM_TextSubstring(benchmark::State &state) {
  ZelText text = ZelText_make(mixedText(sizeOf(state)).c_str());
  ZelRetainGuard hold(text);
  int32_t length = static_cast<int32_t>(ZelText_length(text));
  for (auto _ : state) {
    ZelText middle = ZelText_substring(text, length / 4, length / 2);
    ZelRetain(middle);
    ZelRelease(middle);
  }
  state.SetBytesProcessed(state.iterations() * sizeOf(state));
}

void BM_TextSplitLines(benchmark::State &state) {
  ZelText text = ZelText_make(mixedText(sizeOf(state)).c_str());
  ZelRetainGuard hold(text);
  for (auto _ : state) {
    uint64_t count = 0;
    ZelText *parts = ZelText_split(text, "\n", true, &count);
    state.PauseTiming();
    for (uint64_t i = 0; i < count; ++i) {
      ZelRetain(parts[i]);
      ZelRelease(parts[i]);
    }
    free(parts);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * sizeOf(state));
}

void BM_TextJoinLines(benchmark::State &state) {
  ZelText text = ZelText_make(mixedText(sizeOf(state)).c_str());
  ZelRetainGuard hold(text);
  uint64_t count = 0;
  ZelText *parts = ZelText_split(text, "\n", false, &count);
  ZelList_ZelText list = ZelListCreate_ZelText();
  ZelRetainGuard holdList(list);
  for (uint64_t i = 0; i < count; ++i)
    ZelListAppendValue_ZelText(list, parts[i]);
  free(parts);
  for (auto _ : state) {
    ZelText joined = ZelText_appendWithSeparator(list, "\n", true);
    ZelRetain(joined);
    ZelRelease(joined);
  }
  state.SetBytesProcessed(state.iterations() * sizeOf(state));
}

} // namespace

BENCHMARK(BM_TextLength)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSubstring)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSplitLines)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextJoinLines)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
