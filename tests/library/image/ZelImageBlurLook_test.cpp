// The look of every blur mode on a small picture, held against pixels recorded from the
// first implementation: a faster kernel must stay within one step of 255 on every channel.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "ZelGlTestSupport.h"
#include "ZelImageBlur.h"

namespace {

// Recorded BGRA bytes, bottom row first, as hexadecimal, by case name.
const std::map<std::string, std::string> kRecorded = {
#include "ZelImageBlurLook_reference.inc"
};

// An unexpanded result has 12 x 12 x 4 = 576 bytes, so 1152 digits in its record. A new size or
// new pixels in the pictures below would make the recorded bytes useless.
constexpr unsigned kSide = 12;

// Opaque colour bands with a bright spot and a half-transparent (premultiplied) corner.
ZelImage picture(ZelTestHolder &hold) {
  // The corner is tested first and reaches at most 88 red and 99 blue, below its alpha of 128, as
  // premultiplied colour requires. The bands stay within a byte too: 11 x 21 is 231 and 11 x 19 is
  // 209.
  return hold.keep(ZelTest_makeImage(kSide, kSide, [](unsigned x, unsigned y) {
    if (x >= 8 && y >= 8)
      return ZelTestPixel{(int)(x * 8), 30, (int)(y * 9), 128};
    if (x == 4 && y == 5)
      return ZelTestPixel{255, 255, 255, 255};
    return ZelTestPixel{(int)(x * 21), (int)(y * 19), (int)((x + y) % 3 * 100), 255};
  }));
}

// Lightness growing from left to right.
ZelImage ramp(ZelTestHolder &hold) {
  return hold.keep(ZelTest_makeImage(kSide, kSide, [](unsigned x, unsigned) {
    // Whole-number division from 0 at the left over 23 at x = 1 to exactly 255 at x = 11.
    const int v = (int)(x * 255 / (kSide - 1));
    return ZelTestPixel{v, v, v, 255};
  }));
}

// Two digits for each byte, in the order of the buffer. Without a buffer the text is empty, which
// the comparison of sizes in the test then reports.
std::string hexOf(ZelImage image) {
  const unsigned char *bytes = ZelImage_getBuffer(image, GL_BGRA);
  std::string text;
  char digits[3];
  for (size_t i = 0; bytes && i < image->pixelsWide * image->pixelsHigh * 4; ++i) {
    snprintf(digits, sizeof digits, "%02x", bytes[i]);
    text += digits;
  }
  return text;
}

TEST(BlurLook, EveryModeStaysWithinOneStepOfTheRecordedPixels) {
  ZelTestHolder hold;
  ZelImage source = picture(hold);
  ZelImage mask = ramp(hold);
  ZelImageBlur blur = hold.keep(ZelImageBlur_make());
  const ZelPoint2d centre = {0.1f, -0.2f};
  using Blur = std::function<ZelImage()>;
  // Each name is the key to the recorded pixels, so renaming a case loses its record. The blurs
  // are wrapped in functions so that each runs inside the loop, where a failure is reported with
  // the case's name.
  const std::pair<const char *, Blur> cases[] = {
      {"gaussian 2", [&] { return ZelImageBlur_blur(blur, source, nullptr, ZelImageBlur_Gaussian, 2, 1, false); }},
      {"gaussian 8", [&] { return ZelImageBlur_blur(blur, source, nullptr, ZelImageBlur_Gaussian, 8, 1, false); }},
      {"gaussian 3 grainy",
       [&] { return ZelImageBlur_blur(blur, source, nullptr, ZelImageBlur_Gaussian, 3, 0.5, false); }},
      {"gaussian 3 sparse",
       [&] { return ZelImageBlur_blur(blur, source, nullptr, ZelImageBlur_Gaussian, 3, 0.8, false); }},
      {"gaussian 3 masked", [&] { return ZelImageBlur_blur(blur, source, mask, ZelImageBlur_Gaussian, 3, 1, false); }},
      {"gaussian 2 expanded",
       [&] { return ZelImageBlur_blur(blur, source, nullptr, ZelImageBlur_Gaussian, 2, 1, true); }},
      {"box 300, longer than the taps uniform",
       [&] { return ZelImageBlur_blur(blur, source, nullptr, ZelImageBlur_Box, 300, 1, false); }},
      {"linear 3", [&] { return ZelImageBlur_blur(blur, source, nullptr, ZelImageBlur_Linear, 3, 1, false); }},
      {"box 2.5", [&] { return ZelImageBlur_blur(blur, source, nullptr, ZelImageBlur_Box, 2.5, 1, false); }},
      {"disc 3", [&] { return ZelImageBlur_blur(blur, source, nullptr, ZelImageBlur_Disc, 3, 1, false); }},
      {"disc 2 grainy masked", [&] { return ZelImageBlur_blur(blur, source, mask, ZelImageBlur_Disc, 2, 0.5, false); }},
      {"disc 2 expanded", [&] { return ZelImageBlur_blur(blur, source, nullptr, ZelImageBlur_Disc, 2, 1, true); }},
      {"directional gaussian 3 at 30",
       [&] {
         // As the case names tell, 30 is the angle, the first flag chooses forwards or backwards
         // and the last one expands the image.
         return ZelImageBlur_blurDirectionally(blur, source, nullptr, ZelImageBlur_Gaussian, 3, 1, 30, true, false);
       }},
      {"directional box 3 at 90 backwards",
       [&] { return ZelImageBlur_blurDirectionally(blur, source, nullptr, ZelImageBlur_Box, 3, 1, 90, false, false); }},
      {"directional linear 2 expanded masked",
       [&] { return ZelImageBlur_blurDirectionally(blur, source, mask, ZelImageBlur_Linear, 2, 1, 0, true, true); }},
      {"zoom gaussian 3 both ways",
       [&] {
         // Going by the case names, the two numbers after the shape are the kind, 0 for zoom and 1
         // for spin, and the direction: 0 forwards, 1 backwards, 2 both ways.
         return ZelImageBlur_blurRadially(blur, source, nullptr, ZelImageBlur_Gaussian, 0, 2, centre, 3, 1, false);
       }},
      {"zoom linear 3 forwards",
       [&] {
         return ZelImageBlur_blurRadially(blur, source, nullptr, ZelImageBlur_Linear, 0, 0, centre, 3, 1, false);
       }},
      {"spin gaussian 2 backwards",
       [&] {
         return ZelImageBlur_blurRadially(blur, source, nullptr, ZelImageBlur_Gaussian, 1, 1, centre, 2, 1, false);
       }},
      {"spin box 2 both ways grainy",
       [&] { return ZelImageBlur_blurRadially(blur, source, nullptr, ZelImageBlur_Box, 1, 2, centre, 2, 0.5, false); }},
  };
  for (const auto &[name, run] : cases) {
    SCOPED_TRACE(name);
    ZelImage blurred = hold.keep(run());
    // Ends the whole test, unlike a missing record, which fails its own case and lets the others
    // run.
    ASSERT_NE(blurred, nullptr);
    const std::string actual = hexOf(blurred);
    const auto recorded = kRecorded.find(name);
    if (recorded == kRecorded.end()) {
      // Prints the entry in the form the reference file uses, so that it can be copied there once
      // the picture has been judged right.
      ADD_FAILURE() << "no recorded pixels; today's are\n{\"" << name << "\", \"" << actual << "\"},";
      continue;
    }
    // The loop below reads the record at the positions of the new pixels, so the lengths must
    // agree first. A wrongly expanded image is caught here.
    ASSERT_EQ(actual.size(), recorded->second.size()) << "size " << blurred->pixelsWide << "x" << blurred->pixelsHigh;
    int worst = 0;
    size_t worstAt = 0;
    // Goes digit pair by digit pair, so i / 2 is the byte. Byte 50 of a 12 pixel wide image, say,
    // is pixel 12, the first of the second row from the bottom, and there channel 2, red.
    for (size_t i = 0; i < actual.size(); i += 2) {
      const int a = std::stoi(actual.substr(i, 2), nullptr, 16);
      const int r = std::stoi(recorded->second.substr(i, 2), nullptr, 16);
      if (std::abs(a - r) > worst) {
        worst = std::abs(a - r);
        worstAt = i / 2;
      }
    }
    EXPECT_LE(worst, 1) << "byte " << worstAt << " of " << blurred->pixelsWide << "x" << blurred->pixelsHigh;
  }
}

} // namespace
