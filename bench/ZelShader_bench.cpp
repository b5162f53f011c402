// Costs of drawing with shaders through the image renderer: the unlit rounded rectangle of the
// widgets into a 1024x768 image, and a Gaussian blur of a 1024x768 image at radius 8, alone
// and beside a plain two-pass separable blur with the same weights drawn the same way.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZelBenchAnchor.h"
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

// The picture every blur here starts from (retained).
ZelImage blurSource() {
  auto pixels = static_cast<unsigned char *>(calloc(1, (size_t)kWidth * kHeight * 4));
  for (size_t i = 0; i < (size_t)kWidth * kHeight * 4; ++i)
    pixels[i] = (unsigned char)(i * 31 % 251);
  ZelImage source = ZelImage_makeFromBuffer(pixels, GL_BGRA, kWidth, kHeight, ZelImageColorDepth_8, free);
  ZelRetain(source);
  return source;
}

void gaussianBlur1024x768Radius8(benchmark::State &state) {
  ZelImage source = blurSource();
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

// A separable blur as one would write it by hand: the weights as constants, a loop of fixed
// length, one fetch each way per weight, the same image sampling as every shader here.
ZelShader makeSeparableShader(const std::vector<float> &weights) {
  double total = weights[0];
  for (size_t i = 1; i < weights.size(); ++i)
    total += 2 * weights[i];
  std::string constants;
  for (size_t i = 0; i < weights.size(); ++i)
    constants += (i ? ", " : "") + std::to_string(weights[i] / total);
  std::string source = "#version 120\n"
                       "varying vec2 fragmentTextureCoordinate;\n"
                       "//uniform ZelImage texture;\n"
                       "uniform vec4 _texture_imgRect;\n"
                       "uniform vec2 _texture_imgSize;\n"
                       "uniform bool _texture_flip;\n"
                       "uniform vec2 direction;\n";
  source += "const int count = " + std::to_string(weights.size()) + ";\n";
  source += "const float weights[count] = float[count](" + constants + ");\n";
  source += "void main()\n"
            "{\n"
            "\tvec2 uv = fragmentTextureCoordinate;\n"
            "\tvec4 sum = IMG_NORM_PIXEL(texture, uv) * weights[0];\n"
            "\tfor (int i = 1; i < count; ++i)\n"
            "\t\tsum += weights[i] * (IMG_NORM_PIXEL(texture, uv + direction * float(i)) + "
            "IMG_NORM_PIXEL(texture, uv - direction * float(i)));\n"
            "\tgl_FragColor = sum;\n"
            "}\n";
  ZelShader shader = ZelShader_make("Separable Blur");
  ZelShader_addSource(shader, ZelMesh_IndividualTriangles, nullptr, nullptr, source.c_str());
  ZelRetain(shader);
  return shader;
}

ZelImage separableBlur(ZelShader shader, ZelImage image) {
  ZelShader_setUniform_ZelImage(shader, "texture", image);
  ZelShader_setUniform_ZelPoint2d(shader, "direction", ZelPoint2d{1.0f / kWidth, 0});
  ZelImage across = ZelImageRenderer_render(shader, kWidth, kHeight, ZelImageColorDepth_8);
  ZelRetain(across);
  ZelShader_setUniform_ZelImage(shader, "texture", across);
  ZelShader_setUniform_ZelPoint2d(shader, "direction", ZelPoint2d{0, 1.0f / kHeight});
  ZelImage result = ZelImageRenderer_render(shader, kWidth, kHeight, ZelImageColorDepth_8);
  ZelRelease(across);
  return result;
}

void gaussianBlur1024x768Radius8AgainstSeparable(benchmark::State &state) {
  ZelImage source = blurSource();
  ZelImageBlur blur = ZelImageBlur_make();
  ZelRetain(blur);
  const std::vector<float> weights = ZelImageBlur_getWeights(ZelImageBlur_Gaussian, 8);
  state.counters["weights"] = static_cast<double>(weights.size());
  ZelShader separable = makeSeparableShader(weights);
  auto run = [](ZelImage blurred) {
    ZelRetain(blurred);
    finish();
    ZelRelease(blurred);
  };
  ZelBench_againstAnchor(
      state, [&] { run(ZelImageBlur_blur(blur, source, nullptr, ZelImageBlur_Gaussian, 8, 1, false)); },
      [&] { run(separableBlur(separable, source)); });
  // How far apart the two results are, in steps of 255.
  ZelImage ours = ZelImageBlur_blur(blur, source, nullptr, ZelImageBlur_Gaussian, 8, 1, false);
  ZelRetain(ours);
  ZelImage anchor = separableBlur(separable, source);
  ZelRetain(anchor);
  const unsigned char *a = ZelImage_getBuffer(ours, GL_BGRA), *b = ZelImage_getBuffer(anchor, GL_BGRA);
  int difference = 0;
  for (size_t i = 0; a && b && i < (size_t)kWidth * kHeight * 4; ++i)
    difference = std::max(difference, std::abs(a[i] - b[i]));
  state.counters["largest_difference"] = difference;
  ZelRelease(anchor);
  ZelRelease(ours);
  ZelRelease(separable);
  ZelRelease(blur);
  ZelRelease(source);
}
BENCHMARK(gaussianBlur1024x768Radius8AgainstSeparable)->Unit(benchmark::kMillisecond);

} // namespace
