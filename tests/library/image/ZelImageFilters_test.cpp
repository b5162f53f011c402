/*
 * Runs the blur, resize and colour-map filters on small generated images and checks sizes, single
 * pixels or averages that can be worked out by hand. The kernel weights and the resize placement
 * are checked as plain numbers, without an image. New images are handed to a ZelTestHolder, while
 * results expected to be the input itself are only compared by pointer. Several filters are also
 * run on a rectangle texture copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZelGlTestSupport.h"
#include "ZelImageBlur.h"
#include "ZelImageColorMap.h"
#include "ZelImageCopies.h"
#include "ZelImageResize.h"
#include "ZelList_ZelColor.h"

namespace {

const ZelTestPixel kBlack = {0, 0, 0, 255}, kWhite = {255, 255, 255, 255};

// A black image with one white pixel in the middle.
ZelImage brightDot(ZelTestHolder &hold, unsigned int size) {
  // For an odd size the dot is the exact centre: 8 of 0 to 16 when size is 17. An even size has no
  // middle pixel, and the dot would sit off centre.
  return hold.keep(ZelTest_makeImage(
      size, size, [=](unsigned x, unsigned y) { return x == size / 2 && y == size / 2 ? kWhite : kBlack; }));
}

// Black at the origin. When size is an even multiple of square, half the pixels are white and the
// average is 127.5.
ZelImage checkerboard(ZelTestHolder &hold, unsigned int size, unsigned int square) {
  return hold.keep(ZelTest_makeImage(
      size, size, [=](unsigned x, unsigned y) { return (x / square + y / square) % 2 ? kWhite : kBlack; }));
}

double averageRed(ZelImage image) {
  double sum = 0;
  for (unsigned long y = 0; y < image->pixelsHigh; ++y)
    for (unsigned long x = 0; x < image->pixelsWide; ++x)
      sum += ZelTest_pixel(image, x, y).r;
  return sum / (double)(image->pixelsWide * image->pixelsHigh);
}

// Weight i belongs to the pixels i steps from the centre, so a list covers one side only. Box at
// 2.5 has the centre, two full steps and a half weight for the remaining 0.5. Linear at 1 falls by
// 1 / 2.4 a step: 1, 0.583, 0.167.
TEST(BlurWeights, KernelShapes) {
  const struct {
    int32_t shape;
    double radius;
    std::vector<float> weights;
  } cases[] = {
      {ZelImageBlur_Box, 2.5, {1, 1, 1, 0.5f}},
      {ZelImageBlur_Box, 2, {1, 1, 1}},
      {ZelImageBlur_Disc, 1, {1, 1}},
      {7, 1, {1, 1}}, // unknown shapes weigh like the box
      {ZelImageBlur_Linear, 1, {1, (float)(1 - 1 / 2.4), (float)(1 - 2 / 2.4)}},
  };
  for (const auto &c : cases) {
    const std::vector<float> weights = ZelImageBlur_getWeights(c.shape, c.radius);
    // The sizes must agree before the loop reads both lists by the same index.
    ASSERT_EQ(weights.size(), c.weights.size()) << c.shape << " at " << c.radius;
    for (size_t i = 0; i < weights.size(); ++i)
      EXPECT_FLOAT_EQ(weights[i], c.weights[i]) << c.shape << " at " << c.radius << ", weight " << i;
  }
  const std::vector<float> gaussian = ZelImageBlur_getWeights(ZelImageBlur_Gaussian, 1);
  ASSERT_EQ(gaussian.size(), 4u);
  EXPECT_NEAR(gaussian[0], 0.59534, 1e-4);
  EXPECT_NEAR(gaussian[1], 0.19612, 1e-4);
  // 1 / 2550 is a tenth of one step of 255, too little to show in an 8-bit channel.
  EXPECT_LE(gaussian[3], 1 / 2550.0) << "the first weight below the bound ends the kernel";
  EXPECT_EQ(ZelImageBlur_getWeights(ZelImageBlur_Gaussian, 10).size(), 21u);
}

// The dot is at 8, 8, so with radius 2 the corner is out of reach and must stay black. Opposite
// neighbours may differ by one step through rounding.
TEST(Blur, ABrightPixelSpreadsSymmetrically) {
  ZelTestHolder hold;
  ZelImage dot = brightDot(hold, 17);
  ZelImageBlur blur = hold.keep(ZelImageBlur_make());
  for (int32_t shape : {ZelImageBlur_Gaussian, ZelImageBlur_Box, ZelImageBlur_Disc}) {
    SCOPED_TRACE(shape);
    ZelImage blurred = hold.keep(ZelImageBlur_blur(blur, dot, nullptr, shape, 2, 1, false));
    ASSERT_NE(blurred, nullptr);
    ASSERT_EQ(blurred->pixelsWide, 17u);
    const int centre = ZelTest_pixel(blurred, 8, 8).r;
    EXPECT_LT(centre, 255);
    EXPECT_GT(ZelTest_pixel(blurred, 9, 8).r, 0);
    for (int d : {1, 2}) {
      const int right = ZelTest_pixel(blurred, 8 + d, 8).r;
      EXPECT_NEAR(ZelTest_pixel(blurred, 8 - d, 8).r, right, 1) << d;
      EXPECT_NEAR(ZelTest_pixel(blurred, 8, 8 + d).r, right, 1) << d;
      EXPECT_NEAR(ZelTest_pixel(blurred, 8, 8 - d).r, right, 1) << d;
      EXPECT_LE(right, centre);
    }
    EXPECT_EQ(ZelTest_pixel(blurred, 0, 0).r, 0);
  }
}

TEST(Blur, TinyRadiiAndMissingImages) {
  ZelTestHolder hold;
  ZelImage dot = brightDot(hold, 9);
  ZelImageBlur blur = hold.keep(ZelImageBlur_make());
  // Radius 0 returns the source itself, which is already held and so isn't handed to the holder
  // again. Any radius above 0, even 0.0001, gives a new image.
  EXPECT_EQ(ZelImageBlur_blur(blur, dot, nullptr, 0, 0, 1, false), dot);
  EXPECT_EQ(ZelImageBlur_blur(blur, nullptr, nullptr, 0, 2, 1, false), nullptr);
  ZelImage barely = hold.keep(ZelImageBlur_blur(blur, dot, nullptr, 0, 0.0001, 1, false));
  EXPECT_NE(barely, nullptr);
  EXPECT_NE(barely, dot);
  EXPECT_EQ(ZelImage_blur(dot, 0), dot);
}

TEST(Blur, ExpandingGrowsTheImageWithTransparentEdges) {
  ZelTestHolder hold;
  ZelImage white = hold.keep(ZelTest_makeImage(8, 8, [](unsigned, unsigned) { return kWhite; }));
  // Set on the source so that the last check can see the mode carried over to the expanded image.
  ZelImage_setWrapMode(white, (ZelImageWrapMode)2);
  ZelImageBlur blur = hold.keep(ZelImageBlur_make());
  ZelImage expanded = hold.keep(ZelImageBlur_blur(blur, white, nullptr, ZelImageBlur_Gaussian, 2, 1, true));
  ASSERT_NE(expanded, nullptr);
  // Six weights reach 5 pixels beyond the centre, so 8 grows to 18 and the original covers 5 to
  // 12. Pixel 9 lies inside it, and 0 at the far edge gets too little to show.
  const unsigned long reach = ZelImageBlur_getWeights(ZelImageBlur_Gaussian, 2).size() - 1; // 5
  EXPECT_EQ(expanded->pixelsWide, 8 + 2 * reach);
  EXPECT_EQ(expanded->pixelsHigh, 8 + 2 * reach);
  EXPECT_EQ(ZelTest_pixel(expanded, 0, 0).a, 0);
  EXPECT_EQ(ZelTest_pixel(expanded, 0, 9).a, 0);
  // Not quite 255: from 9 the kernel reaches 4 and 14, just outside the white area.
  EXPECT_GT(ZelTest_pixel(expanded, 9, 9).a, 250);
  EXPECT_EQ(ZelImage_getWrapMode(expanded), ZelImage_getWrapMode(white));
}

// Rectangle textures are addressed in pixels and not from 0 to 1, so they need sampling of their
// own. A white image must stay white; wrong coordinates or weights that don't add up to 1 could
// darken it.
TEST(Blur, RectangleSourcesAreSampled) {
  ZelTestHolder hold;
  ZelImage rectangle = hold.keep(ZelImage_makeGlTextureRectangleCopy(
      hold.keep(ZelTest_makeImage(8, 8, [](unsigned, unsigned) { return kWhite; }))));
  ASSERT_NE(rectangle, nullptr);
  ZelImageBlur blur = hold.keep(ZelImageBlur_make());
  for (int32_t shape : {ZelImageBlur_Gaussian, ZelImageBlur_Disc}) {
    ZelImage blurred = hold.keep(ZelImageBlur_blur(blur, rectangle, nullptr, shape, 1, 1, false));
    ASSERT_NE(blurred, nullptr);
    EXPECT_EQ(ZelTest_pixel(blurred, 4, 4).r, 255) << shape;
  }
}

// Fit puts 100x50 into the middle of 100x100: the height is covered by half, hence scale 2, and
// the margin of 25 is 0.25 of the output. Fill enlarges it to 200x100: half the width shows, hence
// scale 0.5, and 50 stick out on each side, hence -0.5. Proportional shrinks the output to the
// picture's shape and never enlarges it: 50x50 stays as it is.
TEST(Resize, PlacementBySizingMode) {
  const struct {
    uint64_t wide, high;
    int32_t mode;
    int64_t toWide, toHigh;
    int64_t outWide, outHigh;
    ZelPoint2d scale, offset;
  } cases[] = {
      {100, 50, ZelImageResize_Fit, 100, 100, 100, 100, {1, 2}, {0, 0.25f}},
      {100, 50, ZelImageResize_Fill, 100, 100, 100, 100, {0.5f, 1}, {-0.5f, 0}},
      {100, 50, ZelImageResize_Stretch, 30, 70, 30, 70, {1, 1}, {0, 0}},
      {400, 200, ZelImageResize_Proportional, 100, 100, 100, 50, {1, 1}, {0, 0}},
      {50, 50, ZelImageResize_Proportional, 100, 100, 50, 50, {1, 1}, {0, 0}},
      {50, 200, ZelImageResize_Proportional, 100, 100, 25, 100, {1, 1}, {0, 0}},
  };
  for (const auto &c : cases) {
    // Both go in as the requested size and come back as the size of the output, so copies are
    // passed and the table stays as written.
    int64_t wide = c.toWide, high = c.toHigh;
    ZelPoint2d scale, offset;
    ZelImageResize_getPlacement(c.wide, c.high, c.mode, &wide, &high, &scale, &offset);
    SCOPED_TRACE(std::to_string(c.wide) + "x" + std::to_string(c.high) + " mode " + std::to_string(c.mode));
    EXPECT_EQ(wide, c.outWide);
    EXPECT_EQ(high, c.outHigh);
    EXPECT_FLOAT_EQ(scale.x, c.scale.x);
    EXPECT_FLOAT_EQ(scale.y, c.scale.y);
    EXPECT_FLOAT_EQ(offset.x, c.offset.x);
    EXPECT_FLOAT_EQ(offset.y, c.offset.y);
  }
}

// Scaling leaves the share of white at one half, so the averages must agree; 4 steps are allowed
// for the filtering at the edges of the squares.
TEST(Resize, HalfAndDoubleKeepACheckerboardsAverage) {
  ZelTestHolder hold;
  ZelImage board = checkerboard(hold, 16, 4);
  ZelImageResize resize = hold.keep(ZelImageResize_make());
  for (int64_t size : {8, 32}) {
    ZelImage resized = hold.keep(ZelImageResize_resize(board, resize, ZelImageResize_Stretch, size, size));
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(resized->pixelsWide, (unsigned long)size);
    EXPECT_NEAR(averageRed(resized), averageRed(board), 4) << size;
  }
  ZelImage rectangle = hold.keep(ZelImage_makeGlTextureRectangleCopy(board));
  ZelImage fromRectangle = hold.keep(ZelImageResize_resize(rectangle, resize, ZelImageResize_Stretch, 8, 8));
  ASSERT_NE(fromRectangle, nullptr);
  EXPECT_NEAR(averageRed(fromRectangle), averageRed(board), 4);
  // The 16 pixel wide board is centred in 32, over columns 8 to 23: column 1 is margin and column
  // 16 is picture.
  ZelImage fitted = hold.keep(ZelImageResize_resize(board, resize, ZelImageResize_Fit, 32, 16));
  ASSERT_NE(fitted, nullptr);
  EXPECT_EQ(ZelTest_pixel(fitted, 1, 8).a, 0) << "transparent margins";
  EXPECT_EQ(ZelTest_pixel(fitted, 16, 8).a, 255);
  // No image, or a side of zero or less, gives null and not an empty image.
  EXPECT_EQ(ZelImageResize_resize(nullptr, resize, 0, 8, 8), nullptr);
  EXPECT_EQ(ZelImageResize_resize(board, resize, 0, 0, 8), nullptr);
  EXPECT_EQ(ZelImageResize_resize(board, resize, 0, -5, 8), nullptr);
}

TEST(MapColors, AmountMixesTheMappedColoursWithTheImage) {
  ZelTestHolder hold;
  // Premultiplied half-transparent grey on the left, opaque white on the right.
  ZelImage image = hold.keep(ZelTest_makeImage(4, 1, [](unsigned x, unsigned) {
    // Premultiplied: 64 at alpha 128 is a grey of about one half.
    return x < 2 ? ZelTestPixel{64, 64, 64, 128} : kWhite;
  }));
  ZelList_ZelColor colors = hold.keep(ZelListCreate_ZelColor());
  // The darkest input maps to the first colour, blue, and the lightest to the last, red; the white
  // pixel must therefore come out red without any blue.
  ZelListAppendValue_ZelColor(colors, ZelColor{0, 0, 1, 1});
  ZelListAppendValue_ZelColor(colors, ZelColor{1, 0, 0, 1});
  ZelImage unchanged = hold.keep(ZelImage_mapColors(image, colors, 0));
  ASSERT_NE(unchanged, nullptr);
  EXPECT_NEAR(ZelTest_pixel(unchanged, 0, 0).r, 64, 1) << "amount 0 keeps translucent input";
  EXPECT_NEAR(ZelTest_pixel(unchanged, 0, 0).a, 128, 1);
  ZelImage mapped = hold.keep(ZelImage_mapColors(image, colors, 1));
  ASSERT_NE(mapped, nullptr);
  const ZelTestPixel grey = ZelTest_pixel(mapped, 0, 0), white = ZelTest_pixel(mapped, 3, 0);
  EXPECT_NEAR(grey.a, 128, 1);
  // Between blue and red the two channels add up to 255, and times the alpha of 128 / 255 that is
  // 128. Applying alpha twice would give about 64.
  EXPECT_NEAR(grey.r + grey.b, 128, 3) << "the mapped colour carries the pixel's alpha once";
  EXPECT_EQ(white.r, 255);
  EXPECT_EQ(white.b, 0);
  ZelImage rectangle = hold.keep(ZelImage_makeGlTextureRectangleCopy(image));
  ZelImage fromRectangle = hold.keep(ZelImage_mapColors(rectangle, colors, 1));
  ASSERT_NE(fromRectangle, nullptr);
  EXPECT_EQ(ZelTest_pixel(fromRectangle, 3, 0).r, 255);

  ZelList_ZelColor empty = hold.keep(ZelListCreate_ZelColor());
  // With no colours to map to, the result is the input image itself, not a copy.
  EXPECT_EQ(ZelImage_mapColors(image, empty, 1), image);
  EXPECT_EQ(ZelImage_mapColors(image, nullptr, 1), image);
  EXPECT_EQ(ZelImage_mapColors(nullptr, colors, 1), nullptr);
}

} // namespace
