// The known animation the movie tests record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Frame i of the animation as BGRA bytes, rows top first: a dark blue background with a light
// square moving right by one pixel a frame.
inline std::vector<uint8_t> ZelTest_movieFrame(int i, int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t *p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      const bool square = x >= 10 + i && x < 40 + i && y >= 20 && y < 50;
      p[0] = square ? 230 : 120; // blue
      p[1] = square ? 230 : 40;  // green
      p[2] = square ? 230 : 20;  // red
      p[3] = 255;
    }
  return pixels;
}
