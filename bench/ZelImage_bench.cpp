// Moving a 1920 x 1080 picture between the CPU and the GPU, and copying it on the GPU. Making
// an image and reading it back runs beside the bare GL calls that do the same, once before
// every other benchmark here and once after them: the two ratios should match.
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ZelBenchAnchor.h"
#include "ZelGlContext.h"
#include "ZelImage.h"
#include "ZelImageCopies.h"

namespace {

constexpr unsigned int width = 1920, height = 1080;
constexpr size_t bytes = static_cast<size_t>(width) * height * 4;

const std::vector<unsigned char> &picture() {
  static std::vector<unsigned char> pixels = [] {
    std::vector<unsigned char> p(bytes);
    for (size_t i = 0; i < bytes; ++i)
      p[i] = static_cast<unsigned char>(i * 13 + 1);
    return p;
  }();
  return pixels;
}

// A new image (retained) uploaded from a fresh copy of the picture.
ZelImage upload() {
  void *pixels = malloc(bytes);
  memcpy(pixels, picture().data(), bytes);
  ZelImage image = ZelImage_makeFromBuffer(pixels, GL_BGRA, width, height, ZelImageColorDepth_8, free);
  ZelImage_retain(image);
  return image;
}

void finishGl() {
  ZelGlContext_perform([](ZelGlContext) { glFinish(); });
}

// Our image made from a fresh copy of the picture and read back as RGBA, beside a texture
// filled from a fresh copy and read into a new buffer with the same GL call. Each side does
// four in a row, as a caller reading frames would, so that what one side leaves behind in the
// process (freed memory, the allocator's thresholds) is met by its own next frames.
constexpr int kFramesInARow = 4;

void makeAndReadBackAgainstGl(benchmark::State &state) {
  GLuint texture = 0;
  ZelGlContext_perform([&](ZelGlContext) { glGenTextures(1, &texture); });
  ZelBench_againstAnchor(
      state,
      [] {
        for (int i = 0; i < kFramesInARow; ++i) {
          ZelImage image = upload();
          benchmark::DoNotOptimize(ZelImage_getBuffer(image, GL_RGBA));
          ZelImage_release(image);
        }
      },
      [&] {
        for (int i = 0; i < kFramesInARow; ++i) {
          void *pixels = malloc(bytes);
          memcpy(pixels, picture().data(), bytes);
          void *readBack = malloc(bytes);
          ZelGlContext_perform([&](ZelGlContext) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
            glBindTexture(GL_TEXTURE_2D, 0);
            glGetTextureImage(texture, 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(bytes), readBack);
          });
          benchmark::DoNotOptimize(readBack);
          free(readBack);
          free(pixels);
        }
      });
  ZelGlContext_perform([&](ZelGlContext) { glDeleteTextures(1, &texture); });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes * 4 * kFramesInARow));
}

void BM_ImageMakeAndReadBackAgainstGlFirst(benchmark::State &state) {
  makeAndReadBackAgainstGl(state);
}
BENCHMARK(BM_ImageMakeAndReadBackAgainstGlFirst)->Unit(benchmark::kMillisecond);

void BM_ImageMakeFromBuffer(benchmark::State &state) {
  for (auto _ : state) {
    ZelImage image = upload();
    finishGl();
    ZelImage_release(image);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ImageMakeFromBuffer)->Unit(benchmark::kMillisecond);

void BM_ImageMakeFromBufferAndReadBack(benchmark::State &state) {
  for (auto _ : state) {
    ZelImage image = upload();
    // RGBA is not the uploaded format, so this is a real GPU read.
    benchmark::DoNotOptimize(ZelImage_getBuffer(image, GL_RGBA));
    ZelImage_release(image);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes * 2));
}
BENCHMARK(BM_ImageMakeFromBufferAndReadBack)->Unit(benchmark::kMillisecond);

void BM_ImageCopyOnGpu(benchmark::State &state) {
  ZelImage image = upload();
  for (auto _ : state) {
    ZelImage copy = ZelImage_makeCopy(image, false, 0, 0, false);
    ZelImage_retain(copy);
    finishGl();
    ZelImage_release(copy);
  }
  ZelImage_release(image);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ImageCopyOnGpu)->Unit(benchmark::kMillisecond);

void BM_ImageMakeAndReadBackAgainstGlAfterOthers(benchmark::State &state) {
  makeAndReadBackAgainstGl(state);
}
BENCHMARK(BM_ImageMakeAndReadBackAgainstGlAfterOthers)->Unit(benchmark::kMillisecond);

} // namespace
