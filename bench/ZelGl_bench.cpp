// Costs of the GL context and pool: entering perform, a texture-pool hit, and moving a
// 1024x768 frame between a texture and a shared-memory surface.
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include "ZelGlContext.h"
#include "ZelGlTexturePool.h"
#include "ZelIoSurfacePool.h"
#include "ZelSurface.h"

namespace {

constexpr unsigned short kWidth = 1024;
constexpr unsigned short kHeight = 768;

// Each iteration enters and leaves perform from outside any other perform. The counter gives the
// callback an effect that outlives the loop.
void performOutermost(benchmark::State &state) {
  int runs = 0;
  for (auto _ : state)
    ZelGlContext_perform([&](ZelGlContext) { ++runs; });
  benchmark::DoNotOptimize(runs);
}
BENCHMARK(performOutermost);

void performNested(benchmark::State &state) {
  // The outer perform stays open around the whole loop, so each timed call is made from inside one
  // already running.
  ZelGlContext_perform([&](ZelGlContext) {
    int runs = 0;
    for (auto _ : state)
      ZelGlContext_perform([&](ZelGlContext) { ++runs; });
    benchmark::DoNotOptimize(runs);
  });
}
BENCHMARK(performNested);

void texturePoolHit(benchmark::State &state) {
  ZelGlContext_perform([&](ZelGlContext context) {
    // Warm the pool so every iteration below is a hit.
    GLuint warm = ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_RGBA, 256, 256, GL_BGRA, nullptr);
    // Handed back with the same target, format and size it was requested with, so the requests in
    // the loop match it.
    ZelGlTexturePool_disuse(1, GL_TEXTURE_2D, GL_RGBA, 256, 256, warm);
    for (auto _ : state) {
      GLuint name = ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_RGBA, 256, 256, GL_BGRA, nullptr);
      // The loop gives its texture back through a retain and release pair instead of disuse, so
      // the figure includes the reference counting as well as the lookup.
      ZelGlTexture_retain(name, nullptr, nullptr);
      ZelGlTexture_release(1, GL_TEXTURE_2D, GL_RGBA, 256, 256, name);
    }
  });
}
BENCHMARK(texturePoolHit);

void surfaceUpload(benchmark::State &state) {
  ZelSurface surface = ZelSurface_create(kWidth, kHeight);
  ZelGlContext_perform([&](ZelGlContext context) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // glGenTextures only reserves a name; the first bind creates the texture object and fixes its
    // target as rectangle. The glGetTextureSubImage call below addresses the texture by name and
    // needs that object to exist.
    glBindTexture(GL_TEXTURE_RECTANGLE, texture);
    // Room for exactly one BGRA texel of four bytes, read from the frame's last corner at (1023,
    // 767).
    unsigned char pixel[4];
    for (auto _ : state) {
      ZelSurface_texImage2D(context, GL_TEXTURE_RECTANGLE, GL_RGBA, kWidth, kHeight, GL_BGRA,
                            GL_UNSIGNED_INT_8_8_8_8_REV, surface, 0);
      // Reading one texel makes sure the driver has really taken the pixels.
      glGetTextureSubImage(texture, 0, kWidth - 1, kHeight - 1, 0, 1, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, sizeof pixel,
                           pixel);
    }
    benchmark::DoNotOptimize(pixel[0]);
    // Deleted inside perform, since GL calls need a current context; the surface is released after
    // it, once no upload uses it.
    glDeleteTextures(1, &texture);
  });
  ZelSurface_release(surface);
  // The iteration count is 64-bit and comes first, so the whole product is computed in 64 bits:
  // 3,145,728 bytes a frame.
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(surfaceUpload)->Unit(benchmark::kMillisecond);

void surfaceReadback(benchmark::State &state) {
  ZelGlContext_perform([&](ZelGlContext context) {
    unsigned int texture = 0;
    // The entry supplies both the texture, through the last argument, and the surface read into.
    // Both are used until the entry goes back to the pool after the loop, so neither is freed
    // here.
    ZelIoSurfacePoolEntry entry = ZelIoSurfacePool_use(context, kWidth, kHeight, &texture);
    ZelSurface surface = ZelIoSurfacePool_getIOSurfaceRef(entry);
    glBindTexture(GL_TEXTURE_RECTANGLE, texture);
    for (auto _ : state)
      ZelSurface_readFromTexture(context, GL_TEXTURE_RECTANGLE, surface);
    ZelIoSurfacePool_disuse(entry, false);
  });
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(surfaceReadback)->Unit(benchmark::kMillisecond);

} // namespace
