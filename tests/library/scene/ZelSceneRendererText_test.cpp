#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ZelGlContext.h"
#include "ZelHeap.h"
#include "ZelImageTextCache.h"
#include "ZelSceneRenderer.h"
#include "ZelSceneText.h"
#include "ZelTextTestSupport.h"

namespace {

// The frame's alpha channel, rows from the top.
struct Alpha {
  unsigned int width = 0, height = 0;
  std::vector<unsigned char> bgra;
  int at(unsigned int x, unsigned int y) const { return bgra[4 * ((height - 1 - y) * width + x) + 3]; }
};

Alpha renderText(ZelSceneObject text, unsigned int width, unsigned int height, float backingScaleFactor = 1) {
  ZelSceneRenderer renderer = ZelSceneRenderer_make(backingScaleFactor);
  ZelRetain(renderer);
  ZelSceneRenderer_regenerateProjectionMatrix(renderer, width, height);
  ZelSceneRenderer_setRootSceneObject(renderer, text);
  ZelImage image = nullptr;
  ZelSceneRenderer_renderToImage(renderer, &image, ZelImageColorDepth_8, ZelMultisample_4, nullptr, false);
  Alpha frame;
  if (image) {
    ZelRetainGuard hold(image);
    frame.width = width;
    frame.height = height;
    frame.bgra.resize(4 * width * height);
    ZelGlContext_perform([&](ZelGlContext) {
      glBindTexture(GL_TEXTURE_2D, image->glTextureName);
      glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, frame.bgra.data());
      glBindTexture(GL_TEXTURE_2D, 0);
    });
  }
  ZelRelease(renderer);
  return frame;
}

// The box of the pixels with ink; empty (right < left) without any.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Box inkOf(const Alpha &frame) {
  Box box;
  for (unsigned int y = 0; y < frame.height; ++y)
    for (unsigned int x = 0; x < frame.width; ++x)
      if (frame.at(x, y) > 32) {
        box.left = std::min(box.left, static_cast<int>(x));
        box.right = std::max(box.right, static_cast<int>(x));
        box.top = std::min(box.top, static_cast<int>(y));
        box.bottom = std::max(box.bottom, static_cast<int>(y));
      }
  return box;
}

// Ends the text-image cache after each test, as the composition's end does, so that no cache
// timer outlives the test program's objects.
class SceneRendererText : public ::testing::Test {
protected:
  void TearDown() override { ZelImageTextCache_fini(); }
};

ZelFont font(double size) {
  return ZelFont_make(nullptr, size, false, ZelColor{1, 1, 1, 1}, ZelHorizontalAlignment_Left, 1, 1);
}

TEST_F(SceneRendererText, aTextObjectsInkLiesInsideItsAnchorBox) {
  ZelText text = ZelText_make("Hello");
  ZelRetainGuard holdText(text);
  const ZelRectangle size = ZelImage_getTextRectangle(text, font(24), 1, 1, 0, INFINITY);
  ASSERT_GT(size.size.x, 10);
  const struct {
    const char *what;
    ZelAnchor anchor;
    double left, top; // the box's top-left corner, in sizes of the box from the frame's centre
  } cases[] = {{"center", 5, -0.5, -0.5}, {"left-top", 0, 0, 0}, {"right-bottom", 2 | (2 << 2), -1, -1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ZelSceneObject object = ZelSceneText_make(text, font(24), false, INFINITY, c.anchor);
    ZelRetainGuard hold(object);
    const Alpha frame = renderText(object, 256, 128);
    ASSERT_EQ(frame.width, 256u);
    const Box ink = inkOf(frame);
    ASSERT_GE(ink.right, ink.left) << "no ink";
    const double boxLeft = 128 + c.left * size.size.x, boxTop = 64 + c.top * size.size.y;
    EXPECT_GE(ink.left, boxLeft - 2);
    EXPECT_LE(ink.right, boxLeft + size.size.x + 2);
    EXPECT_GE(ink.top, boxTop - 2);
    EXPECT_LE(ink.bottom, boxTop + size.size.y + 2);
  }
}

// A fractional backing scale draws the text that much larger and keeps it at its anchor: the
// anchor box is laid out at the same scale as the image.
TEST_F(SceneRendererText, aFractionalBackingScaleKeepsTheTextAtItsAnchor) {
  ZelText text = ZelText_make("Hello");
  ZelRetainGuard holdText(text);
  const ZelRectangle size = ZelImage_getTextRectangle(text, font(24), 1, 1, 0, INFINITY);
  for (float scale : {1.5f, 1.25f, 0.5f}) {
    SCOPED_TRACE(scale);
    // Anchored at its left-top corner, at the frame's centre.
    ZelSceneObject object = ZelSceneText_make(text, font(24), false, INFINITY, 0);
    ZelRetainGuard hold(object);
    const auto width = static_cast<unsigned int>(256 * scale), height = static_cast<unsigned int>(128 * scale);
    const Box ink = inkOf(renderText(object, width, height, scale));
    ASSERT_GE(ink.right, ink.left) << "no ink";
    const double boxLeft = width / 2.0, boxTop = height / 2.0;
    EXPECT_GE(ink.left, boxLeft - 2);
    EXPECT_LE(ink.right, boxLeft + size.size.x * scale + 2);
    EXPECT_GT(ink.right, boxLeft + size.size.x * scale * 0.9)
        << "ink right " << ink.right - boxLeft << " of " << size.size.x * scale;
    EXPECT_GE(ink.top, boxTop - 2);
    EXPECT_LE(ink.bottom, boxTop + size.size.y * scale + 2);
  }
}

TEST_F(SceneRendererText, textThatScalesWithTheSceneGrowsWithTheViewport) {
  ZelText text = ZelText_make("Hello");
  ZelRetainGuard holdText(text);
  int widths[2];
  for (int i = 0; i < 2; ++i) {
    ZelSceneObject object = ZelSceneText_make(text, font(12), true, INFINITY, 5);
    ZelRetainGuard hold(object);
    const unsigned int width = i == 0 ? 256 : 512;
    const Box ink = inkOf(renderText(object, width, width / 2));
    ASSERT_GE(ink.right, ink.left) << "no ink at width " << width;
    widths[i] = ink.right - ink.left;
  }
  EXPECT_NEAR(widths[1], 2 * widths[0], 4);
}

// A window dragged down to a pixel draws its texts at a tiny fraction of a pixel each.
TEST_F(SceneRendererText, textThatScalesWithTheSceneDrawsInViewportsDownToOnePixel) {
  ZelText text = ZelText_make("Click to enter text");
  ZelRetainGuard holdText(text);
  const unsigned int sides[] = {20, 7, 5, 3, 2, 1};
  for (unsigned int side : sides) {
    SCOPED_TRACE(side);
    for (bool scales : {true, false}) {
      ZelSceneObject object = ZelSceneText_make(text, font(scales ? 24 : 0.01), scales, INFINITY, 5);
      ZelRetainGuard hold(object);
      const Alpha frame = renderText(object, side, side);
      EXPECT_EQ(frame.width, side);
      EXPECT_EQ(frame.height, side);
    }
  }
}

} // namespace
