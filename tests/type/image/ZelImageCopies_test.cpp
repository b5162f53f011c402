/*
 * Checks copying, comparing, ordering and describing images, mostly on tiny images whose bytes are
 * written out by hand. Helpers build a retained image from bytes, the function under test runs,
 * and bgraOf reads the texture back as BGRA to compare it with the expected bytes. Pixels are B,
 * G, R, A with the bottom row first, which the flip and darkness cases depend on. Images returned
 * by the library arrive unretained, so the tests retain them before use and release them at the
 * end.
 */
#include "ZelImage.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ZelGlContext.h"
#include "ZelImageCopies.h"

namespace {

// A new image (retained) of the given BGRA bytes (rows bottom first).
ZelImage bgraImage(unsigned int width, unsigned int height, const std::vector<unsigned char> &bytes) {
  // The bytes move to a heap block because the image is given free to dispose of its buffer, and a
  // vector's own storage must not be passed to free.
  void *pixels = calloc(1, bytes.size());
  memcpy(pixels, bytes.data(), bytes.size());
  ZelImage image = ZelImage_makeFromBuffer(pixels, GL_BGRA, width, height, ZelImageColorDepth_8, free);
  ZelImage_retain(image);
  return image;
}

// Luminance takes one byte a pixel, so the buffer is width × height with no factor of four. The
// caller owes one release.
ZelImage luminanceImage(unsigned int width, unsigned int height, unsigned char value) {
  void *pixels = malloc(static_cast<size_t>(width) * height);
  memset(pixels, value, static_cast<size_t>(width) * height);
  ZelImage image = ZelImage_makeFromBuffer(pixels, GL_LUMINANCE, width, height, ZelImageColorDepth_8, free);
  ZelImage_retain(image);
  return image;
}

// Two rows of two pixels: bottom row red, green; top row blue, white; all opaque.
std::vector<unsigned char> quadrants() {
  return {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
}

// A failed read gives an empty vector, so a comparison with expected bytes fails instead of
// reading through null. A 2×2 image gives 2 × 2 × 4 = 16 bytes.
std::vector<unsigned char> bgraOf(ZelImage image) {
  const unsigned char *read = ZelImage_getBuffer(image, GL_BGRA);
  if (!read)
    return {};
  return {read, read + image->pixelsWide * image->pixelsHigh * 4};
}

// The texture comes from the pool inside a GL context, and its name leaves the lambda through the
// captured variable. No pixels are uploaded; the tests use this image as one that cannot be read
// as BGRA.
ZelImage depthImage(unsigned short size) {
  unsigned int texture = 0;
  ZelGlContext_perform([&](ZelGlContext context) {
    texture =
        ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_DEPTH_COMPONENT, size, size, GL_DEPTH_COMPONENT, nullptr);
  });
  ZelImage image = ZelImage_make(texture, GL_DEPTH_COMPONENT, size, size);
  ZelImage_retain(image);
  return image;
}

} // namespace

TEST(ImageCopies, aColourImageIsFilledWithTheColour) {
  // A zero width yields null, not an image without pixels.
  EXPECT_EQ(ZelImage_makeColorImage(ZelColor{1, 0, 0, 1}, 0, 4), nullptr);
  ZelImage red = ZelImage_makeColorImage(ZelColor{1, 0, 0, 1}, 3, 2);
  ASSERT_NE(red, nullptr);
  ZelImage_retain(red);
  EXPECT_EQ(red->pixelsWide, 3u);
  EXPECT_EQ(red->pixelsHigh, 2u);
  EXPECT_EQ(red->scaleFactor, 1.f);
  std::vector<unsigned char> expected;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
// GCC 12 at -O3 sees the first insert write into the empty vector's zero-sized storage, which
// insert grows first: a false -Wstringop-overflow.
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
  // One opaque red pixel in BGRA order for each of the 3 × 2 = 6 pixels.
  for (int i = 0; i < 6; ++i)
    expected.insert(expected.end(), {0, 0, 255, 255});
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  EXPECT_EQ(bgraOf(red), expected);
  ZelImage_release(red);
}

TEST(ImageCopies, aCopyKeepsPixelsSizeAndScale) {
  ZelImage source = bgraImage(2, 2, quadrants());
  source->scaleFactor = 2;
  // A width and height of 0 mean the source's own size.
  ZelImage copy = ZelImage_makeCopy(source, false, 0, 0, false);
  ASSERT_NE(copy, nullptr);
  ZelImage_retain(copy);
  // The copy has a texture of its own, yet compares equal below because equality goes by pixels.
  EXPECT_NE(copy->glTextureName, source->glTextureName);
  EXPECT_EQ(copy->scaleFactor, 2.f);
  EXPECT_EQ(bgraOf(copy), quadrants());
  EXPECT_TRUE(ZelImage_areEqual(copy, source));
  ZelImage_release(copy);

  ZelImage flipped = ZelImage_makeCopy(source, true, 0, 0, false);
  ZelImage_retain(flipped);
  auto q = quadrants();
  // A row is 2 pixels × 4 bytes = 8 bytes, so exchanging the two halves of the buffer gives the
  // vertically flipped image.
  std::vector<unsigned char> swapped(q.begin() + 8, q.end());
  swapped.insert(swapped.end(), q.begin(), q.begin() + 8);
  EXPECT_EQ(bgraOf(flipped), swapped);
  ZelImage_release(flipped);

  // Each dimension falls back separately: width becomes 4 while the height of 0 keeps the source's
  // 2.
  ZelImage larger = ZelImage_makeCopy(source, false, 4, 0, true);
  ZelImage_retain(larger);
  EXPECT_EQ(larger->pixelsWide, 4u);
  EXPECT_EQ(larger->pixelsHigh, 2u);
  EXPECT_EQ(larger->glInternalFormat, (unsigned)GL_RGBA); // forced alpha keeps an alpha channel
  ZelImage_release(larger);
  EXPECT_EQ(ZelImage_makeCopy(nullptr, false, 0, 0, false), nullptr);
  ZelImage_release(source);
}

TEST(ImageCopies, rectangleCopiesAndCopiesOfRectangles) {
  ZelImage source = bgraImage(2, 2, quadrants());
  source->scaleFactor = 3;
  ZelImage rectangle = ZelImage_makeGlTextureRectangleCopy(source);
  ASSERT_NE(rectangle, nullptr);
  ZelImage_retain(rectangle);
  EXPECT_EQ(rectangle->glTextureTarget, (unsigned long)GL_TEXTURE_RECTANGLE);
  EXPECT_EQ(rectangle->glInternalFormat, source->glInternalFormat);
  // A rectangle copy starts at scale 1 even though the source has 3, whereas ZelImage_makeCopy
  // carries the scale over.
  EXPECT_EQ(rectangle->scaleFactor, 1.f);
  EXPECT_EQ(bgraOf(rectangle), quadrants());

  // A scale of 2 differs from both the default 1 and the source's 3, so the check on the copy
  // shows where its scale came from.
  rectangle->scaleFactor = 2;
  ZelImage back = ZelImage_makeCopy(rectangle, false, 0, 0, true);
  ASSERT_NE(back, nullptr);
  ZelImage_retain(back);
  EXPECT_EQ(back->glTextureTarget, (unsigned long)GL_TEXTURE_2D);
  EXPECT_EQ(back->scaleFactor, 2.f);
  EXPECT_EQ(bgraOf(back), quadrants());
  ZelImage_release(back);
  ZelImage_release(rectangle);
  ZelImage_release(source);
}

TEST(ImageCopies, equalityWithinTolerance) {
  // The two images differ in one byte, the first pixel's red: 30 against 32. A tolerance of 1
  // therefore rejects them and 2 accepts them, so the limit itself is allowed.
  ZelImage a = bgraImage(2, 1, {10, 20, 30, 255, 40, 50, 60, 255});
  ZelImage b = bgraImage(2, 1, {10, 20, 32, 255, 40, 50, 60, 255});
  ZelImage wide = bgraImage(4, 1, std::vector<unsigned char>(16, 0));
  EXPECT_TRUE(ZelImage_areEqual(nullptr, nullptr));
  EXPECT_FALSE(ZelImage_areEqual(a, nullptr));
  EXPECT_FALSE(ZelImage_areEqual(nullptr, a));
  // Images of different sizes are unequal whatever their pixels.
  EXPECT_FALSE(ZelImage_areEqual(a, wide));
  EXPECT_TRUE(ZelImage_areEqual(a, a));
  EXPECT_FALSE(ZelImage_areEqual(a, b));
  EXPECT_FALSE(ZelImage_areEqualWithinTolerance(a, b, 1));
  EXPECT_TRUE(ZelImage_areEqualWithinTolerance(a, b, 2));
  ZelImage_release(a);
  ZelImage_release(b);
  ZelImage_release(wide);
}

TEST(ImageCopies, aOneChannelImageMatchesEachColourChannel) {
  ZelImage gray = luminanceImage(2, 2, 100);
  ZelImage colour = bgraImage(
      2, 2, std::vector<unsigned char>{100, 100, 100, 255, 100, 100, 100, 255, 100, 100, 100, 255, 100, 100, 100, 255});
  // Just the first pixel's red differs, 130 against 100. That is enough to make the image unequal
  // to the gray one, whose single value has to match blue, green and red alike.
  ZelImage tinted = bgraImage(
      2, 2, std::vector<unsigned char>{100, 100, 130, 255, 100, 100, 100, 255, 100, 100, 100, 255, 100, 100, 100, 255});
  EXPECT_TRUE(ZelImage_areEqual(gray, colour));
  EXPECT_TRUE(ZelImage_areEqual(colour, gray));
  EXPECT_FALSE(ZelImage_areEqual(tinted, gray));
  ZelImage_release(gray);
  ZelImage_release(colour);
  ZelImage_release(tinted);
}

TEST(ImageCopies, sharedTexturesAreEqualUnreadAndUnreadableCopiesAreUnequal) {
  ZelImage depth = depthImage(4);
  // A second record around the same texture name, which lets equality be decided without reading
  // pixels.
  ZelImage sameTexture = ZelImage_make(depth->glTextureName, GL_DEPTH_COMPONENT, 4, 4);
  ZelImage_retain(sameTexture);
  EXPECT_TRUE(ZelImage_areEqual(depth, sameTexture)); // a depth image cannot even be read as BGRA
  ZelImage other = bgraImage(4, 4, std::vector<unsigned char>(64, 0));
  EXPECT_FALSE(ZelImage_areEqual(depth, other));
  EXPECT_FALSE(ZelImage_areEqual(other, depth));
  // An image that cannot be read counts as neither empty nor dark, even at threshold 255, which no
  // byte value could exceed.
  EXPECT_FALSE(ZelImage_isEmpty(depth));
  EXPECT_FALSE(ZelImage_isBlackOrTransparent(depth, 255));
  ZelImage_release(other);
  ZelImage_release(sameTexture);
  ZelImage_release(depth);
}

TEST(ImageCopies, orderBySizeWithNullLast) {
  ZelImage_struct small{}, wide{}, tall{};
  small.pixelsWide = 2, small.pixelsHigh = 2;
  wide.pixelsWide = 3, wide.pixelsHigh = 1;
  tall.pixelsWide = 2, tall.pixelsHigh = 5;
  // Width is compared first, not area: small has 4 pixels and wide has 3, yet small comes first.
  // Equal widths fall back to height, so 2×2 precedes 2×5.
  EXPECT_TRUE(ZelImage_isLessThan(&small, &wide));
  EXPECT_FALSE(ZelImage_isLessThan(&wide, &small));
  EXPECT_TRUE(ZelImage_isLessThan(&small, &tall));
  EXPECT_TRUE(ZelImage_isLessThan(&small, nullptr));
  EXPECT_FALSE(ZelImage_isLessThan(nullptr, &small));
  EXPECT_FALSE(ZelImage_isLessThan(nullptr, nullptr));
  // Nothing is less than itself, null included, as sorting requires of a strict order.
  EXPECT_FALSE(ZelImage_isLessThan(&small, &small));
}

TEST(ImageCopies, summaries) {
  EXPECT_EQ(ZelTest_take(ZelImage_getSummary(nullptr)), "No image");
  ZelImage image = bgraImage(2, 1, std::vector<unsigned char>(8, 0));
  image->scaleFactor = 1.5;
  // The image was made from GL_BGRA bytes, but the summary gives the texture's internal format,
  // GL_RGBA.
  EXPECT_EQ(ZelTest_take(ZelImage_getSummary(image)),
            "<div>2×1 pixels @ 1.5x</div><div>RGBA, each channel 8-bit unsigned integer</div><div>OpenGL: "
            "GL_TEXTURE_2D, GL_RGBA, ID " +
                std::to_string(image->glTextureName) + "</div>");
  ZelImage_release(image);
  // A zeroed record on the stack is enough here, as the summary needs just its fields. GL_R8 is a
  // format it has no description for.
  ZelImage_struct odd{};
  odd.glInternalFormat = GL_R8;
  odd.glTextureTarget = GL_TEXTURE_RECTANGLE;
  EXPECT_NE(ZelTest_take(ZelImage_getSummary(&odd)).find("<div>(unknown)</div><div>OpenGL: GL_TEXTURE_RECTANGLE"),
            std::string::npos);
}

TEST(ImageCopies, emptinessAndDarkness) {
  // Null counts as empty but not as black, so the two checks are not interchangeable for a missing
  // image.
  EXPECT_TRUE(ZelImage_isEmpty(nullptr));
  EXPECT_FALSE(ZelImage_isBlackOrTransparent(nullptr, 10));
  // Emptiness looks at alpha alone: colour bytes of 50 do not matter while alpha is 0, and below a
  // single alpha of 1 makes the image non-empty.
  ZelImage clear = bgraImage(2, 1, {50, 50, 50, 0, 0, 0, 0, 0});
  EXPECT_TRUE(ZelImage_isEmpty(clear));
  ZelImage_release(clear);
  ZelImage faint = bgraImage(2, 1, {0, 0, 0, 0, 0, 0, 0, 1});
  EXPECT_FALSE(ZelImage_isEmpty(faint));
  ZelImage_release(faint);
  // Dark means every red byte at or below the threshold (this driver's luminance is red).
  ZelImage dark = bgraImage(2, 1, {200, 0, 8, 255, 0, 0, 5, 255});
  // The red bytes are 8 and 5, so threshold 8 passes and 7 fails on the first pixel. Its blue of
  // 200 plays no part.
  EXPECT_TRUE(ZelImage_isBlackOrTransparent(dark, 8));
  EXPECT_FALSE(ZelImage_isBlackOrTransparent(dark, 7));
  ZelImage_release(dark);
}
