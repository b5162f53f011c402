// Text images and layouts: a cache miss and a cache hit for a widget's placeholder text, and
// the layout of a 1,000-word paragraph.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "ZelApp.h"
#include "ZelHeap.h"
#include "ZelImageText.h"
#include "ZelImageTextCache.h"
#include "ZelText.h"

namespace {

double stillClock() {
  return 1000;
}

// The application object (on the main thread, where benchmarks run) and a cache whose entries
// stay until a benchmark drops them.
void setUp() {
  static bool done = false;
  if (done)
    return;
  ZelApp_init(false);
  ZelImageTextCache_setClock(stillClock);
  done = true;
}

ZelFont avenir() {
  static const ZelText name = [] {
    ZelText t = ZelText_make("Avenir-Medium");
    ZelRetain(t);
    return t;
  }();
  return ZelFont_make(name, 24, false, ZelColor{1, 1, 1, 1}, ZelHorizontalAlignment_Center, 1, 1);
}

void BM_TextImageMiss(benchmark::State &state) {
  setUp();
  ZelImageTextCache_fini();
  int i = 0;
  for (auto _ : state) {
    // A wrap width far wider than the text: the same image, a new key every time.
    benchmark::DoNotOptimize(
        ZelImage_makeText("Click to enter text", avenir(), nullptr, 2, 1, 0, 1000.0f + static_cast<float>(i)));
    if (++i % 256 == 0) {
      state.PauseTiming();
      ZelImageTextCache_fini();
      state.ResumeTiming();
    }
  }
  ZelImageTextCache_fini();
}
BENCHMARK(BM_TextImageMiss)->Unit(benchmark::kMicrosecond);

void BM_TextImageHit(benchmark::State &state) {
  setUp();
  ZelImage_makeText("Click to enter text", avenir(), nullptr, 2, 1, 0, INFINITY);
  for (auto _ : state)
    benchmark::DoNotOptimize(ZelImage_makeText("Click to enter text", avenir(), nullptr, 2, 1, 0, INFINITY));
  ZelImageTextCache_fini();
}
BENCHMARK(BM_TextImageHit)->Unit(benchmark::kMicrosecond);

std::string paragraph() {
  static const char *words[] = {"the", "composition", "draws", "each", "widget", "as", "a", "layer", "of", "text"};
  std::string text;
  for (int i = 0; i < 1000; ++i) {
    text += words[(i * 7) % 10];
    text += i % 97 == 96 ? "\n" : " ";
  }
  return text;
}

// Wrapped to a column half the window wide (1 composition unit).
void BM_LayoutParagraph(benchmark::State &state) {
  setUp();
  const std::string text = paragraph();
  for (auto _ : state) {
    ZelImageTextData record = ZelImageTextData_make();
    ZelRetainGuard hold(record);
    benchmark::DoNotOptimize(ZelImageText_createLines(text.c_str(), avenir(), 2, 1, 0, 1.0, false, record, nullptr));
  }
}
BENCHMARK(BM_LayoutParagraph)->Unit(benchmark::kMillisecond);

} // namespace
