// Image sizes beyond the largest texture are refused with a log line and no image; they never
// wrap around to a small texture (65540 is not 4).
#include "ZelImageSize.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <json-c/json.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "ZelColor.h"
#include "ZelGlContext.h"
#include "ZelHeap.h"
#include "ZelImage.h"
#include "ZelImageCopies.h"
#include "ZelImageForms.h"
#include "ZelImageRenderer.h"
#include "ZelShader.h"

namespace {

const ZelColor kRed = {1, 0, 0, 1};

// The image made by make(), or null; its log captured in *log.
template <class Make> ZelImage capture(std::string *log, Make make) {
  testing::internal::CaptureStderr();
  ZelImage image = make();
  *log = testing::internal::GetCapturedStderr();
  if (image)
    ZelImage_retain(image);
  return image;
}

} // namespace

TEST(ImageSize, theLargestSideIsTheContextsMaximumTextureSize) {
  const unsigned long maximum = ZelImageSize_getMaximum();
  EXPECT_GE(maximum, 2048u);
  EXPECT_LE(maximum, 65535u);
  EXPECT_TRUE(ZelImageSize_isAllowed(maximum, 1));
  EXPECT_FALSE(ZelImageSize_isAllowed(maximum + 1, 1));
  EXPECT_FALSE(ZelImageSize_isAllowed(1, 0));
  EXPECT_EQ(ZelImageSize_poolSide(65540), 0) << "never wraps to 4";
  EXPECT_EQ(ZelImageSize_glSide((1ul << 32) + 4), 0);
}

// The first ask of a process can come from a thread that holds the GL context (a render making a
// text image) while another thread asks too and waits for the context: neither waits for ever.
TEST(ImageSize, theFirstAskWhileAnotherThreadHoldsTheContextEnds) {
  std::promise<void> holding;
  std::promise<void> otherAsking;
  auto other = std::async(std::launch::async, [&] {
    holding.get_future().wait();
    otherAsking.set_value();
    return ZelImageSize_getMaximum();
  });
  auto holder = std::async(std::launch::async, [&] {
    unsigned long maximum = 0;
    ZelGlContext_perform([&](ZelGlContext) {
      holding.set_value();
      otherAsking.get_future().wait();
      // Let the other thread reach its wait for the context first.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      maximum = ZelImageSize_getMaximum();
    });
    return maximum;
  });
  if (holder.wait_for(std::chrono::seconds(20)) != std::future_status::ready ||
      other.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "the two threads wait for each other";
    std::_Exit(1);
  }
  EXPECT_GE(holder.get(), 2048u);
  EXPECT_EQ(other.get(), ZelImageSize_getMaximum());
}

TEST(ImageSize, sizesBeyondTheLargestTextureGiveNoImageWhereverTheyComeFrom) {
  const unsigned long beyond = ZelImageSize_getMaximum() + 1;
  const unsigned long wraps = (1ul << 32) + 4;
  ZelShader red = ZelShader_makeUnlitColorShader(kRed);
  ZelRetain(red);
  const struct {
    const char *source;
    unsigned long wide, high;
  } cases[] = {
      {"65540 x 4", 65540, 4},
      {"2^32 + 4 x 4", wraps, 4},
      {"4 x 2^32 + 4", 4, wraps},
      {"just beyond", beyond, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.source);
    std::string log;
    EXPECT_EQ(capture(&log, [&] { return ZelImage_makeColorImage(kRed, c.wide, c.high); }), nullptr);
    EXPECT_NE(log.find("is larger than the largest texture"), std::string::npos) << log;
    EXPECT_EQ(capture(&log, [&] { return ZelImageRenderer_render(red, c.wide, c.high, ZelImageColorDepth_8); }),
              nullptr);
    EXPECT_EQ(capture(&log, [&] { return ZelImage_make(1, GL_RGBA8, c.wide, c.high); }), nullptr);
    if (c.wide <= UINT32_MAX && c.high <= UINT32_MAX && c.wide * c.high <= 65540 * 4) {
      // No image: the buffer stays the caller's, its callback not called.
      void *pixels = calloc(c.wide * c.high, 4);
      static std::atomic<int> callbacks{0};
      callbacks = 0;
      EXPECT_EQ(capture(&log,
                        [&] {
                          return ZelImage_makeFromBuffer(pixels, GL_BGRA, static_cast<unsigned int>(c.wide),
                                                         static_cast<unsigned int>(c.high), ZelImageColorDepth_8,
                                                         [](void *) { ++callbacks; });
                        }),
                nullptr);
      EXPECT_EQ(callbacks, 0);
      free(pixels);
    }
    const std::string json = "{\"pixelsWide\":" + std::to_string(c.wide) + ",\"pixelsHigh\":" + std::to_string(c.high) +
                             ",\"color\":{\"r\":1,\"g\":0,\"b\":0,\"a\":1}}";
    EXPECT_EQ(capture(&log, [&] { return ZelImage_makeFromString(json.c_str()); }), nullptr);
  }
  ZelRelease(red);
}

TEST(ImageSize, theLargestSideItselfStillMakesAnImage) {
  const unsigned long maximum = ZelImageSize_getMaximum();
  std::string log;
  ZelImage image = capture(&log, [&] { return ZelImage_makeColorImage(kRed, maximum, 1); });
  ASSERT_NE(image, nullptr) << log;
  EXPECT_EQ(image->pixelsWide, maximum);
  EXPECT_EQ(image->pixelsHigh, 1u);
  ZelImage_release(image);
}
