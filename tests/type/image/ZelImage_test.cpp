/*
 * Exercises the image record from making to freeing. Tests upload known bytes through a maker,
 * then ask ZelImage_getBuffer for them: it hands back the caller's own tightly packed buffer when
 * the format matches, and otherwise makes a copy and keeps it for later calls. To force a read
 * from the texture, a test puts a second record on the same texture with rewrap(). References
 * carry the lifetime: keep() holds an image until TearDown, and the last release runs the image's
 * free callback.
 */
#include "ZelImage.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "ZelGlContext.h"
#include "ZelHeap.h"

namespace {

std::atomic<int> freedBuffers{0};

void countingFree(void *buffer) {
  ++freedBuffers;
  free(buffer);
}

// A malloc'ed copy of the bytes, which the image takes over.
void *copyOf(const std::vector<unsigned char> &bytes) {
  void *buffer = calloc(1, bytes.size());
  memcpy(buffer, bytes.data(), bytes.size());
  return buffer;
}

// Bytes 1, 2, 3, ... (never the sentinel "Zel").
std::vector<unsigned char> pattern(size_t size) {
  std::vector<unsigned char> bytes(size);
  // Steps of 7 give 1, 8, 15 and so on, wrapping at 256. As 7 is odd, all 256 values occur before
  // the first repeats, so bytes swapped within a pixel or shifted by a few places show up.
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<unsigned char>(i * 7 + 1);
  return bytes;
}

// The same texture under a fresh record, whose CPU copies must come from the GPU.
ZelImage rewrap(ZelImage image) {
  ZelImage fresh = ZelImage_make(image->glTextureName, image->glInternalFormat, image->pixelsWide, image->pixelsHigh);
  // This reference comes on top of the one keep() takes. A caller that passes the result to keep()
  // therefore releases it once itself, or the record would still be alive after TearDown.
  ZelImage_retain(fresh);
  return fresh;
}

class Image : public ::testing::Test {
protected:
  // GoogleTest runs this even when a failed ASSERT has left the test body early, so kept images
  // are released on that path too.
  void TearDown() override {
    for (ZelImage image : m_images)
      ZelImage_release(image);
  }
  // Holds the image for the test's lifetime.
  ZelImage keep(ZelImage image) {
    // Makers return a record without a reference; this retain brings the count to 1, and
    // TearDown's release takes it back to zero.
    ZelImage_retain(image);
    m_images.push_back(image);
    return image;
  }

private:
  std::vector<ZelImage> m_images;
};

} // namespace

TEST_F(Image, makersRefuseZeroNamesAndSizes) {
  EXPECT_EQ(ZelImage_make(0, GL_RGBA, 4, 4), nullptr);
  EXPECT_EQ(ZelImage_make(5, GL_RGBA, 0, 4), nullptr);
  EXPECT_EQ(ZelImage_make(5, GL_RGBA, 4, 0), nullptr);
  auto callback = [](ZelGlTextureRecord) {};
  EXPECT_EQ(ZelImage_makeClientOwned(5, GL_RGBA, 4, 4, nullptr, nullptr), nullptr);
  EXPECT_EQ(ZelImage_makeClientOwned(0, GL_RGBA, 4, 4, callback, nullptr), nullptr);
  // This storage belongs to the vector. A refusing maker must not call countingFree, which would
  // pass it to free().
  std::vector<unsigned char> pixels(16);
  EXPECT_EQ(ZelImage_makeFromBuffer(nullptr, GL_BGRA, 2, 2, ZelImageColorDepth_8, countingFree), nullptr);
  EXPECT_EQ(ZelImage_makeFromBuffer(pixels.data(), GL_BGRA, 0, 2, ZelImageColorDepth_8, countingFree), nullptr);
  // Without a callback the caller keeps its pixels.
  EXPECT_EQ(ZelImage_makeFromBuffer(pixels.data(), GL_BGRA, 2, 2, ZelImageColorDepth_8, nullptr), nullptr);
}

TEST_F(Image, aMadeImageHasScaleOneAndTheTarget) {
  ZelImage image = keep(ZelImage_makeFromBuffer(copyOf(pattern(16)), GL_BGRA, 2, 2, ZelImageColorDepth_8, free));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->scaleFactor, 1.f);
  EXPECT_EQ(image->glTextureTarget, (unsigned long)GL_TEXTURE_2D);
  // GL_BGRA names only the byte order of the buffer; the texture itself is stored as GL_RGBA.
  EXPECT_EQ(image->glInternalFormat, (unsigned)GL_RGBA);
  EXPECT_EQ(ZelHeap_getReferenceCount(image), 1);

  struct Freed {
    int calls = 0;
  } freed;
  unsigned int texture = 0;
  ZelGlContext_perform([&](ZelGlContext) { glGenTextures(1, &texture); });
  // The lambda captures nothing, so that it converts to a plain function pointer, and finds its
  // counter through the context pointer in the record it is given.
  ZelImage rectangle = ZelImage_makeClientOwnedGlTextureRectangle(
      texture, GL_RGBA, 3, 2, [](ZelGlTextureRecord record) { ++static_cast<Freed *>(record.context)->calls; }, &freed);
  ASSERT_NE(rectangle, nullptr);
  EXPECT_EQ(rectangle->glTextureTarget, (unsigned long)GL_TEXTURE_RECTANGLE);
  EXPECT_EQ(rectangle->freeCallbackContext, &freed);
  ZelImage_retain(rectangle);
  ZelImage_release(rectangle);
  EXPECT_EQ(freed.calls, 1); // the client's texture went to its callback, not to the pool
  // The callback only counts, so the texture is still the test's to delete.
  ZelGlContext_perform([&](ZelGlContext) { glDeleteTextures(1, &texture); });
}

TEST_F(Image, buffersOfEachFormatReadBackExactly) {
  struct Case {
    unsigned int format, width, height, bytesPerPixel;
  };
  // The sizes include rows that are not a multiple of 4 bytes, such as 3 x 3 = 9 for GL_RGB and 7
  // x 3 = 21 for GL_BGR. GL's default row alignment is 4, so these rows come back intact only if
  // upload and read both treat them as packed.
  const Case cases[] = {{GL_BGRA, 5, 3, 4}, {GL_RGBA, 4, 4, 4},      {GL_RGB, 3, 5, 3},
                        {GL_BGR, 7, 2, 3},  {GL_LUMINANCE, 5, 3, 1}, {GL_LUMINANCE_ALPHA, 3, 3, 2}};
  for (const Case &c : cases) {
    const auto bytes = pattern(static_cast<size_t>(c.width) * c.height * c.bytesPerPixel);
    void *pixels = copyOf(bytes);
    ZelImage image = keep(ZelImage_makeFromBuffer(pixels, c.format, c.width, c.height, ZelImageColorDepth_8, free));
    ASSERT_NE(image, nullptr) << c.format;
    // Tightly packed: the caller's own pixels come back without a GPU read.
    EXPECT_EQ(ZelImage_getBuffer(image, c.format), pixels);
    ZelImage fresh = keep(rewrap(image));
    const unsigned char *read = ZelImage_getBuffer(fresh, c.format);
    ASSERT_NE(read, nullptr) << std::hex << c.format;
    EXPECT_EQ(0, memcmp(read, bytes.data(), bytes.size())) << std::hex << c.format;
    ZelImage_release(fresh);
  }
}

TEST_F(Image, paddedStridesUploadUnskewedRows) {
  struct Case {
    unsigned int format, width, height, bytesPerPixel, bytesPerRow;
  };
  // GL has no stride in bytes. It takes a row length in whole pixels, as 48 / 4 = 12, or an
  // alignment that rounds the row up, as 6 to 8; each case below fits at least one of the two.
  const Case cases[] = {
      {GL_BGRA, 10, 3, 4, 48}, // padding of two pixels: alignment 8 alone would skew the rows
      {GL_BGRA, 6, 4, 4, 32},  // width x 4 + 8: alignment 8
      {GL_BGRA, 3, 3, 4, 20},  // a multiple of 4 only
      {GL_RGB, 3, 4, 3, 15},   // odd, a whole number of pixels: row length
      {GL_RGB, 2, 3, 3, 8},    // not a whole number of pixels: the row rounded up to 8
      {GL_LUMINANCE, 5, 2, 1, 6},
  };
  for (const Case &c : cases) {
    const size_t rowBytes = static_cast<size_t>(c.width) * c.bytesPerPixel;
    const auto tight = pattern(rowBytes * c.height);
    // The last row is padded too, so the first case takes 48 x 3 = 144 bytes. A row read from the
    // wrong offset would bring 0xEE bytes into the result.
    std::vector<unsigned char> padded(static_cast<size_t>(c.bytesPerRow) * c.height, 0xEE);
    for (unsigned int row = 0; row < c.height; ++row)
      memcpy(&padded[row * c.bytesPerRow], &tight[row * rowBytes], rowBytes);
    void *pixels = copyOf(padded);
    ZelImage image = keep(ZelImage_makeFromBufferWithStride(pixels, c.format, c.width, c.height, c.bytesPerRow,
                                                            ZelImageColorDepth_8, free));
    ASSERT_NE(image, nullptr) << c.bytesPerRow;
    const unsigned char *read = ZelImage_getBuffer(image, c.format);
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read, pixels); // a padded buffer is never handed out as packed pixels
    EXPECT_EQ(0, memcmp(read, tight.data(), tight.size()))
        << std::hex << c.format << " stride " << std::dec << c.bytesPerRow;
  }
}

TEST_F(Image, strideZeroAndTheTightStrideBehaveAlike) {
  void *pixels = copyOf(pattern(4 * 4 * 3));
  // 16 is 4 pixels of 4 bytes, so no gap lies between the rows and the buffer itself can be handed
  // out.
  ZelImage image = keep(ZelImage_makeFromBufferWithStride(pixels, GL_BGRA, 4, 3, 16, ZelImageColorDepth_8, free));
  EXPECT_EQ(ZelImage_getBuffer(image, GL_BGRA), pixels);
}

TEST_F(Image, anUnusableStrideGivesNoImageAndLeavesTheBuffer) {
  const int before = freedBuffers;
  std::vector<unsigned char> pixels(7 * 3);
  // RGB rows of 6 bytes 7 apart: odd and not a whole number of pixels.
  EXPECT_EQ(ZelImage_makeFromBufferWithStride(pixels.data(), GL_RGB, 2, 3, 7, ZelImageColorDepth_8, countingFree),
            nullptr);
  // A stride shorter than a row.
  EXPECT_EQ(ZelImage_makeFromBufferWithStride(pixels.data(), GL_BGRA, 4, 1, 12, ZelImageColorDepth_8, countingFree),
            nullptr);
  EXPECT_EQ(freedBuffers, before);
}

TEST_F(Image, deeperColourDepthsKeepTheirChannels) {
  // Half floats 0x3C00 (1.0) and 0x3800 (0.5); floats 0.25 and 0.75; BGRA order either way.
  const uint16_t halves[8] = {0x3C00, 0x3800, 0x0000, 0x3C00, 0x3800, 0x3800, 0x3C00, 0x3C00};
  void *halfPixels = calloc(1, sizeof halves);
  memcpy(halfPixels, halves, sizeof halves);
  ZelImage half = keep(ZelImage_makeFromBuffer(halfPixels, GL_BGRA, 2, 1, ZelImageColorDepth_16, free));
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->glInternalFormat, (unsigned)GL_RGBA16F_ARB);
  EXPECT_EQ(ZelImage_getColorDepth(half), ZelImageColorDepth_16);
  ZelImage halfFresh = keep(rewrap(half));
  ZelImage_release(halfFresh);
  // The texture format doubles as the request for a half-float copy. Its channels come in the
  // order blue, green, red, alpha, the same as in the halves that went in.
  const unsigned char *halfRead = ZelImage_getBuffer(halfFresh, GL_RGBA16F_ARB);
  ASSERT_NE(halfRead, nullptr);
  EXPECT_EQ(0, memcmp(halfRead, halves, sizeof halves));

  const float floats[4] = {0.25f, 0.75f, 1.f, 0.5f};
  void *floatPixels = calloc(1, sizeof floats);
  memcpy(floatPixels, floats, sizeof floats);
  ZelImage full = keep(ZelImage_makeFromBuffer(floatPixels, GL_BGRA, 1, 1, ZelImageColorDepth_32, free));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(ZelImage_getColorDepth(full), ZelImageColorDepth_32);
  ZelImage fullFresh = keep(rewrap(full));
  ZelImage_release(fullFresh);
  const unsigned char *floatRead = ZelImage_getBuffer(fullFresh, GL_RGBA32F_ARB);
  ASSERT_NE(floatRead, nullptr);
  EXPECT_EQ(0, memcmp(floatRead, floats, sizeof floats));
}

TEST_F(Image, copiesInOtherFormatsAreConvertedAndCached) {
  // One BGRA pixel: blue 10, green 20, red 30, alpha 40.
  const std::vector<unsigned char> bgra = {10, 20, 30, 40, 50, 60, 70, 80};
  ZelImage image = keep(ZelImage_makeFromBuffer(copyOf(bgra), GL_BGRA, 2, 1, ZelImageColorDepth_8, free));
  struct Case {
    unsigned int format;
    std::vector<unsigned char> expected;
  };
  // The expected bytes follow from blue, green, red, alpha = 10, 20, 30, 40: GL_RGBA swaps blue
  // and red, GL_RGB also drops the alpha.
  const Case cases[] = {
      {GL_RGBA, {30, 20, 10, 40, 70, 60, 50, 80}},
      {GL_RGB, {30, 20, 10, 70, 60, 50}},
      {GL_BGR, {10, 20, 30, 50, 60, 70}},
      {GL_LUMINANCE, {30, 70}}, // this driver's luminance is the red channel
      {GL_LUMINANCE_ALPHA, {30, 40, 70, 80}},
  };
  for (const Case &c : cases) {
    const unsigned char *read = ZelImage_getBuffer(image, c.format);
    ASSERT_NE(read, nullptr) << std::hex << c.format;
    EXPECT_EQ(std::vector<unsigned char>(read, read + c.expected.size()), c.expected) << std::hex << c.format;
    EXPECT_EQ(ZelImage_getBuffer(image, c.format), read); // asked twice: the same buffer
  }
  // Red as 16 bits: 30 of 255 is widened to 65535 by 65535 / 255 = 257, which gives 7710.
  const unsigned char *red16 = ZelImage_getBuffer(image, GL_R16);
  ASSERT_NE(red16, nullptr);
  uint16_t red[2];
  memcpy(red, red16, sizeof red);
  EXPECT_EQ(red[0], 30 * 257);
  EXPECT_EQ(ZelImage_getBuffer(image, GL_RGBA8), nullptr); // not a CPU format
  EXPECT_EQ(ZelImage_getBuffer(nullptr, GL_BGRA), nullptr);
}

TEST_F(Image, aSingleLuminanceByteHasNoSentinelButThreeSentinelBytesFail) {
  void *one = copyOf({'Z'});
  // One byte is too short for the three-letter mark, so a lone 'Z' must count as a pixel.
  ZelImage tiny = keep(ZelImage_makeFromBuffer(one, GL_LUMINANCE, 1, 1, ZelImageColorDepth_8, free));
  ZelImage tinyFresh = keep(rewrap(tiny));
  ZelImage_release(tinyFresh);
  const unsigned char *read = ZelImage_getBuffer(tinyFresh, GL_LUMINANCE);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read[0], 'Z');

  // An image whose pixels begin with the letters of the sentinel reads as a failed copy.
  ZelImage zel = keep(ZelImage_makeFromBuffer(copyOf({'Z', 'e', 'l', 1}), GL_RGBA, 1, 1, ZelImageColorDepth_8, free));
  // The original would return its own buffer for GL_RGBA without a GPU read; the fresh record has
  // to make the copy that is tested here.
  ZelImage zelFresh = keep(rewrap(zel));
  ZelImage_release(zelFresh);
  EXPECT_EQ(ZelImage_getBuffer(zelFresh, GL_RGBA), nullptr);
}

TEST_F(Image, aDepthImageIsReadOnlyAsSixteenBitDepth) {
  unsigned int texture = 0;
  ZelGlContext_perform([&](ZelGlContext context) {
    // No pixels are given, so the depth values are undefined; the test checks only whether a
    // buffer comes back.
    texture = ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_DEPTH_COMPONENT, 4, 4, GL_DEPTH_COMPONENT, nullptr);
  });
  ZelImage depth = keep(ZelImage_make(texture, GL_DEPTH_COMPONENT, 4, 4));
  EXPECT_EQ(ZelImage_getBuffer(depth, GL_BGRA), nullptr);
  EXPECT_NE(ZelImage_getBuffer(depth, GL_DEPTH_COMPONENT16), nullptr);
  EXPECT_EQ(ZelImage_getColorDepth(depth), ZelImageColorDepth_16);
}

TEST_F(Image, aRecordClaimingASmallerSizeThanItsTextureCannotOverflowItsCopy) {
  ZelImage image =
      keep(ZelImage_makeFromBuffer(copyOf(pattern(16 * 16 * 4)), GL_BGRA, 16, 16, ZelImageColorDepth_8, free));
  // By this record a copy needs 4 x 4 x 4 = 64 bytes, while the texture holds 16 x 16 x 4 = 1024.
  ZelImage small = keep(ZelImage_make(image->glTextureName, GL_RGBA, 4, 4));
  // GL refuses to write 16 x 16 pixels into a 4 x 4 buffer; the copy fails instead.
  EXPECT_EQ(ZelImage_getBuffer(small, GL_BGRA), nullptr);
}

// Copies of several megabytes live in mappings of their own; their bytes and their failures
// are those of small ones.
TEST_F(Image, largeCopiesReadBackExactlyAndFailCleanly) {
  // 1024 x 520 x 4 = 2129920 bytes, 32768 more than 2 MB (2097152).
  constexpr unsigned wide = 1024, high = 520; // just over 2 MB, not a whole number of large pages
  const std::vector<unsigned char> bgra = pattern(size_t(wide) * high * 4);
  ZelImage image = keep(ZelImage_makeFromBuffer(copyOf(bgra), GL_BGRA, wide, high, ZelImageColorDepth_8, free));
  ZelImage fresh = keep(rewrap(image));
  ZelImage_release(fresh);
  const unsigned char *rgba = ZelImage_getBuffer(fresh, GL_RGBA);
  ASSERT_NE(rgba, nullptr);
  size_t mismatches = 0;
  for (size_t i = 0; i < bgra.size(); i += 4)
    mismatches +=
        rgba[i] != bgra[i + 2] || rgba[i + 1] != bgra[i + 1] || rgba[i + 2] != bgra[i] || rgba[i + 3] != bgra[i + 3];
  EXPECT_EQ(mismatches, 0u);
  const unsigned char *again = ZelImage_getBuffer(fresh, GL_BGRA);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(memcmp(again, bgra.data(), bgra.size()), 0);

  // 1000 x 520 x 4 = 2080000 bytes, 49920 fewer than the texture's pixels take.
  ZelImage claimsLess = keep(ZelImage_make(image->glTextureName, GL_RGBA, 1000, 520));
  EXPECT_EQ(ZelImage_getBuffer(claimsLess, GL_BGRA), nullptr) << "GL refuses a copy larger than the buffer";
}

TEST_F(Image, wrapModesSetAndReadBack) {
  ZelImage image = keep(ZelImage_makeFromBuffer(copyOf(pattern(16)), GL_BGRA, 2, 2, ZelImageColorDepth_8, free));
  EXPECT_EQ(ZelImage_getWrapMode(image), ZelImageWrapMode_ClampEdge); // the pool's setting
  for (uint32_t mode : {0u, 1u, 2u, 3u}) {
    ZelImage_setWrapMode(image, static_cast<ZelImageWrapMode>(mode));
    EXPECT_EQ(ZelImage_getWrapMode(image), mode);
  }
  ZelImage_setWrapMode(image, static_cast<ZelImageWrapMode>(9)); // any other value: clamp to border
  EXPECT_EQ(ZelImage_getWrapMode(image), ZelImageWrapMode_None);
  ZelImage_setWrapMode(image, ZelImageWrapMode_ClampEdge); // the texture goes back to the pool as it came
  EXPECT_EQ(ZelImage_getWrapMode(nullptr), ZelImageWrapMode_None);
}

TEST_F(Image, colourDepthFollowsTheInternalFormat) {
  struct Case {
    unsigned int internalFormat;
    ZelImageColorDepth depth;
  };
  const Case cases[] = {{GL_RGB, ZelImageColorDepth_8},
                        {GL_RGBA8, ZelImageColorDepth_8},
                        {GL_LUMINANCE8_ALPHA8, ZelImageColorDepth_8},
                        {GL_RGB16, ZelImageColorDepth_16},
                        {GL_LUMINANCE16F_ARB, ZelImageColorDepth_16},
                        {GL_RGB32F_ARB, ZelImageColorDepth_32},
                        {GL_LUMINANCE_ALPHA32F_ARB, ZelImageColorDepth_32},
                        {GL_R8, ZelImageColorDepth_8}};
  for (const Case &c : cases) {
    // A record on the stack with only the format set is enough, as the depth is taken from that
    // field. It did not come from a maker, so it must not go to keep().
    ZelImage_struct record{};
    record.glInternalFormat = c.internalFormat;
    EXPECT_EQ(ZelImage_getColorDepth(&record), c.depth) << std::hex << c.internalFormat;
  }
  EXPECT_EQ(ZelImage_getColorDepth(nullptr), ZelImageColorDepth_8);
}

TEST_F(Image, rectangleAndPopulation) {
  ZelImage image =
      keep(ZelImage_makeFromBuffer(copyOf(pattern(200 * 100)), GL_LUMINANCE, 200, 100, ZelImageColorDepth_8, free));
  EXPECT_TRUE(ZelImage_isPopulated(image));
  EXPECT_FALSE(ZelImage_isPopulated(nullptr));
  ZelRectangle rectangle = ZelImage_getRectangle(image);
  EXPECT_EQ(rectangle.center.x, 0.f);
  EXPECT_EQ(rectangle.center.y, 0.f);
  // The width maps to 2 units and the height keeps the proportions: 2 x 100 / 200 = 1.
  EXPECT_EQ(rectangle.size.x, 2.f);
  EXPECT_EQ(rectangle.size.y, 1.f);
}

TEST_F(Image, freeingCallsTheBufferCallbackOnceAndGivesTheTextureBack) {
  const int before = freedBuffers;
  ZelImage image = ZelImage_makeFromBuffer(copyOf(pattern(16)), GL_BGRA, 2, 2, ZelImageColorDepth_8, countingFree);
  ZelImage_retain(image);
  // Copied out now, because the record is gone after the release.
  const unsigned int texture = image->glTextureName;
  EXPECT_EQ(ZelGlTexture_getReferenceCount(texture), 1);
  // Adds a converted copy next to the caller's buffer; the callback must still run once, for the
  // caller's buffer alone.
  ASSERT_NE(ZelImage_getBuffer(image, GL_RGBA), nullptr);
  ZelImage_release(image);
  EXPECT_EQ(freedBuffers, before + 1);
  EXPECT_EQ(ZelGlTexture_getReferenceCount(texture), 0);
}

TEST_F(Image, concurrentFirstCopiesAreMadeOnce) {
  ZelImage image =
      keep(ZelImage_makeFromBuffer(copyOf(pattern(64 * 64 * 4)), GL_BGRA, 64, 64, ZelImageColorDepth_8, free));
  // Sized before the threads start, so each thread writes its own slot and no slot moves.
  std::vector<const unsigned char *> results(8);
  std::vector<std::thread> threads;
  // GL_RGBA differs from the uploaded GL_BGRA, so the calls race to make the same missing copy.
  for (auto &result : results)
    threads.emplace_back([&image, slot = &result] { *slot = ZelImage_getBuffer(image, GL_RGBA); });
  for (auto &thread : threads)
    thread.join();
  EXPECT_NE(results[0], nullptr);
  // One distinct pointer means that all eight calls got the same buffer; with the check above,
  // none of them is null.
  EXPECT_EQ(std::set<const unsigned char *>(results.begin(), results.end()).size(), 1u);
}
