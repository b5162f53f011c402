// The known animation the movie tests record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ZelTestSupport.h"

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

// Frame index of the movie decoded by ffmpeg to BGRA bytes at the movie's (padded) size.
inline std::optional<std::string> ZelTest_decodeMovieFrame(const std::string &movie, int index) {
  return ZelTest_runCommand("ffmpeg -v error -i '" + movie + "' -vf 'select=eq(n\\," + std::to_string(index) +
                            ")' -frames:v 1 -f rawvideo -pix_fmt bgra -");
}

// The mean difference per colour channel between frame index of the animation at width x
// height and a decoded frame of decodedWidth pixels a row.
inline double ZelTest_movieFrameError(const std::string &decoded, int decodedWidth, int index, int width, int height) {
  const std::vector<uint8_t> drawn = ZelTest_movieFrame(index, width, height);
  double error = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        error += std::abs(static_cast<uint8_t>(decoded[(static_cast<size_t>(y) * decodedWidth + x) * 4 + c]) -
                          drawn[(static_cast<size_t>(y) * width + x) * 4 + c]);
  return error / (width * height * 3);
}
