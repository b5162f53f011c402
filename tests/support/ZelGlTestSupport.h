// Helpers of the GL tests: holding images for a test's lifetime and reading their pixels.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <cstring>
#include <ranges>
#include <vector>

#include "ZelHeap.h"
#include "ZelImage.h"
#include "ZelShader.h"

struct ZelTestPixel {
  int r, g, b, a;
};

// The pixel at (x, y), y counted from the bottom row, read from the GL_BGRA copy.
inline ZelTestPixel ZelTest_pixel(ZelImage image, unsigned long x, unsigned long y) {
  const unsigned char *bytes = ZelImage_getBuffer(image, GL_BGRA);
  if (!bytes)
    return {-1, -1, -1, -1};
  const unsigned char *p = bytes + (y * image->pixelsWide + x) * 4;
  return {p[2], p[1], p[0], p[3]};
}

// Holds references for a test's lifetime and releases them at its end.
class ZelTestHolder {
public:
  ~ZelTestHolder() {
    for (auto held = m_held.rbegin(); held != m_held.rend(); ++held)
      ZelRelease(*held);
  }
  template <class T> T keep(T value) {
    if (value) {
      ZelRetain(value);
      m_held.push_back(value);
    }
    return value;
  }

private:
  std::vector<const void *> m_held;
};

// A new tightly packed BGRA image of w × h pixels, filled by pixel(x, y) -> {r, g, b, a}.
template <class F> ZelImage ZelTest_makeImage(unsigned int w, unsigned int h, F pixel) {
  auto bytes = static_cast<unsigned char *>(calloc(1, (size_t)w * h * 4));
  for (unsigned int y = 0; y < h; ++y)
    for (unsigned int x = 0; x < w; ++x) {
      const ZelTestPixel p = pixel(x, y);
      unsigned char *out = bytes + ((size_t)y * w + x) * 4;
      out[0] = (unsigned char)p.b;
      out[1] = (unsigned char)p.g;
      out[2] = (unsigned char)p.r;
      out[3] = (unsigned char)p.a;
    }
  return ZelImage_makeFromBuffer(bytes, GL_BGRA, w, h, ZelImageColorDepth_8, free);
}
