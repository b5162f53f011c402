// What recording costs the drawing thread per 1024x768 frame: the copy and hand-over of the
// shown surface (the encoding runs on the recorder's own thread; see ZelMovieWriter_bench).
#include "ZelWindowRecorder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr int width = 1024, height = 768;

std::filesystem::path moviePath() {
  return std::filesystem::temp_directory_path() / ("brisquel-bench-recorder-" + std::to_string(getpid()));
}

void paint(ZelSurface surface, int frame) {
  ZelSurface_lock(surface);
  auto *base = static_cast<uint8_t *>(ZelSurface_getBaseAddress(surface));
  const size_t stride = ZelSurface_getBytesPerRow(surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t *p = base + y * stride + x * 4;
      p[0] = static_cast<uint8_t>(x + frame);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>(x ^ y);
      p[3] = 255;
    }
  ZelSurface_unlock(surface);
}

} // namespace

// The drawing thread's share: saveImage, with a frame shown every 1/60 s as a window does.
static void BM_WindowRecorder_saveImage1024x768(benchmark::State &state) {
  std::filesystem::remove(moviePath());
  auto recorder = ZelWindowRecorder::start(moviePath().string(), width, height);
  ZelSurface surface = ZelSurface_create(width, height);
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    paint(surface, frame++);
    usleep(16000);
    state.ResumeTiming();
    recorder->saveImage(surface);
  }
  recorder->finish();
  state.counters["encoded"] = recorder->frameCount();
  ZelSurface_release(surface);
  std::filesystem::remove(moviePath());
}
BENCHMARK(BM_WindowRecorder_saveImage1024x768)->Unit(benchmark::kMillisecond)->Iterations(120)->UseRealTime();
