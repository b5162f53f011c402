// Text operations over large mixed texts (mostly ASCII, with accented letters and characters
// outside the Basic Multilingual Plane), at 1 MB and 10 MB: each should scale linearly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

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

// Splitting N lines beside two anchors in the same run, the three timed in turn each
// iteration: a std::string_view split (no copies), and a split that copies each part into
// one malloc'ed block of its own. Freeing the parts is not timed for any of them. Reports
// the cost per line of each and the ratios; per-line costs that stay flat from 10k to 1M
// lines mean the split is linear.
void TextSplitBesideAnchors(benchmark::State &state) {
  const auto lines = static_cast<size_t>(state.range(0));
  const std::string bytes = mixedText(lines * 10);
  ZelText text = ZelText_make(bytes.c_str());
  ZelRetainGuard hold(text);
  // The thread's CPU time: on a shared machine, time spent descheduled counts for no side.
  struct Clock {
    static double now() {
      timespec t;
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
      return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
    }
  };
  auto since = [](double start) { return Clock::now() - start; };
  double oursNs = 0, mallocNs = 0, viewNs = 0;
  std::vector<std::string_view> views;
  std::vector<char *> copies;
  // Each timed split starts from the same allocator state: the small blocks freed before it
  // merged (as a large request does), so neither side runs on the other's freed blocks.
  auto settle = [] {
    void *large = malloc(64 * 1024);
    benchmark::DoNotOptimize(large);
    free(large);
  };
  for (auto _ : state) {
    settle();
    auto start = Clock::now();
    uint64_t count = 0;
    ZelText *parts = ZelText_split(text, "\n", true, &count);
    oursNs += since(start);
    for (uint64_t i = 0; i < count; ++i) {
      ZelRetain(parts[i]);
      ZelRelease(parts[i]);
    }
    free(parts);

    settle();
    start = Clock::now();
    std::string_view rest(bytes);
    for (size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
      std::string_view part = rest.substr(0, end);
      auto *copy = static_cast<char *>(malloc(part.size() + 1));
      memcpy(copy, part.data(), part.size());
      copy[part.size()] = '\0';
      copies.push_back(copy);
    }
    mallocNs += since(start);
    benchmark::DoNotOptimize(copies.data());
    for (char *copy : copies)
      free(copy);
    copies = {};

    settle();
    start = Clock::now();
    rest = bytes;
    for (size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1))
      views.push_back(rest.substr(0, end));
    viewNs += since(start);
    benchmark::DoNotOptimize(views.data());
    views = {};
  }
  const double n = static_cast<double>(state.iterations() * lines);
  state.counters["ours_ns_per_line"] = oursNs / n;
  state.counters["malloc_anchor_ns_per_line"] = mallocNs / n;
  state.counters["view_anchor_ns_per_line"] = viewNs / n;
  state.counters["ratio_to_malloc"] = oursNs / mallocNs;
  state.counters["ratio_to_view"] = oursNs / viewNs;
}

} // namespace

BENCHMARK(TextSplitBesideAnchors)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLength)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSubstring)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSplitLines)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextJoinLines)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
