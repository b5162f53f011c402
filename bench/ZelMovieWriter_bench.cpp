// Encoding cost of one 1024x768 frame of a moving picture into the H.264 movie.
#include "ZelMovieWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <unistd.h>
#include <vector>

static void BM_MovieWriter_append1024x768(benchmark::State &state) {
  constexpr int width = 1024, height = 768;
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("brisquel-bench-" + std::to_string(getpid()) + ".mov");
  std::filesystem::remove(path);
  auto writer = ZelMovieWriter::open(path.string(), width, height);
  std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 4);
  int64_t time = 0;
  for (auto _ : state) {
    // A gradient that shifts each frame, so every frame has new content to encode; drawing it
    // is not the encoder's cost.
    state.PauseTiming();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint8_t *p = &frame[(static_cast<size_t>(y) * width + x) * 4];
        p[0] = static_cast<uint8_t>(x + time);
        p[1] = static_cast<uint8_t>(y);
        p[2] = static_cast<uint8_t>(x ^ y);
        p[3] = 255;
      }
    state.ResumeTiming();
    writer->append(frame.data(), width * 4, time++);
  }
  writer->finish();
  std::filesystem::remove(path);
}
BENCHMARK(BM_MovieWriter_append1024x768)->Unit(benchmark::kMillisecond)->Iterations(120)->UseRealTime();
