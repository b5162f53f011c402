// Costs of drawing with shaders through the image renderer: the unlit rounded rectangle of the
// widgets into a 1024x768 image, and a Gaussian blur of a 1024x768 image at radius 8.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "ZelGlContext.h"
#include "ZelHeap.h"
#include "ZelImage.h"
#include "ZelImageBlur.h"
#include "ZelImageRenderer.h"
#include "ZelShader.h"

namespace {

constexpr unsigned int kWidth = 1024;
constexpr unsigned int kHeight = 768;

// Waits until the GPU has finished, so each iteration pays for its own drawing.
void finish() {
  ZelGlContext_perform([](ZelGlContext) { glFinish(); });
}

// 100 renders per iteration.
void roundedRectangle1024x768x100(benchmark::State &state) {
  ZelShader shader = ZelShader_makeUnlitRoundedRectangleShader(ZelColor{0.2f, 0.4f, 0.8f, 1}, 0.9, 0.3, 1.333);
  ZelRetain(shader);
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      ZelImage image = ZelImageRenderer_render(shader, kWidth, kHeight, ZelImageColorDepth_8);
      ZelRetain(image);
      ZelRelease(image);
    }
    finish();
  }
  ZelRelease(shader);
}
BENCHMARK(roundedRectangle1024x768x100)->Unit(benchmark::kMillisecond);

void gaussianBlur1024x768Radius8(benchmark::State &state) {
  auto pixels = static_cast<unsigned char *>(calloc(1, (size_t)kWidth * kHeight * 4));
  for (size_t i = 0; i < (size_t)kWidth * kHeight * 4; ++i)
    pixels[i] = (unsigned char)(i * 31 % 251);
  ZelImage source = ZelImage_makeFromBuffer(pixels, GL_BGRA, kWidth, kHeight, ZelImageColorDepth_8, free);
  ZelRetain(source);
  ZelImageBlur blur = ZelImageBlur_make();
  ZelRetain(blur);
  for (auto _ : state) {
    ZelImage blurred = ZelImageBlur_blur(blur, source, nullptr, ZelImageBlur_Gaussian, 8, 1, false);
    ZelRetain(blurred);
    finish();
    ZelRelease(blurred);
  }
  ZelRelease(blur);
  ZelRelease(source);
}
BENCHMARK(gaussianBlur1024x768Radius8)->Unit(benchmark::kMillisecond);

} // namespace
