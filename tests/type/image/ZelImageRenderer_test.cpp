/*
 * Renders shaders through the image renderer and checks the size, internal format, scale factor,
 * orientation and pixels of the result. A test gives its shaders and images to a ZelTestHolder and
 * reads single pixels with ZelTest_pixel. The renderer's shared GL objects outlast a single render
 * and serve later tests too, until the callbacks gathered in finiCallbacks run. Only the last test
 * runs them, so it sees both the clean-up and the first render after it.
 */
#include "ZelImageRenderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "ZelGlContext.h"
#include "ZelGlTestSupport.h"
#include "ZelIoSurfacePool.h"
#include "ZelShader.h"

// The runtime's hook for composition-end callbacks, standing in for the runtime: the
// application shell finds it by name (the test is linked -rdynamic), and "ending the
// composition" runs what was registered.
static std::vector<void (*)(void)> finiCallbacks;

// The C linkage keeps the name unmangled, which a lookup by name needs. The first argument is
// ignored: callbacks go into one list whatever the caller passes.
extern "C" void zelAddCompositionFiniCallback(void *, void (*callback)(void)) {
  finiCallbacks.push_back(callback);
}

namespace {

void endComposition() {
  std::vector<void (*)(void)> callbacks;
  // Emptying the shared list before the calls keeps the loop valid if a callback registers another
  // one, and lets the next composition start its count from zero.
  callbacks.swap(finiCallbacks);
  for (auto callback : callbacks)
    callback();
}

const ZelColor kRed = {1, 0, 0, 1};

TEST(ImageRenderer, SizesAndFormats) {
  ZelTestHolder hold;
  ZelShader opaque = hold.keep(ZelShader_makeUnlitColorShader(kRed));
  ZelShader translucent = hold.keep(ZelShader_makeUnlitColorShader(ZelColor{1, 0, 0, 0.5f}));
  EXPECT_EQ(ZelImageRenderer_render(opaque, 0, 4, ZelImageColorDepth_8), nullptr);
  EXPECT_EQ(ZelImageRenderer_render(opaque, 4, 0, ZelImageColorDepth_8), nullptr);
  EXPECT_EQ(ZelImageRenderer_make(), nullptr);
  ZelImage one = hold.keep(ZelImageRenderer_draw(nullptr, opaque, 1, 1, ZelImageColorDepth_8));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->pixelsWide, 1u);
  EXPECT_EQ(one->pixelsHigh, 1u);
  // The shader's opacity chooses between three and four channels, the depth between 8-bit and
  // half-float storage.
  const struct {
    ZelShader shader;
    ZelImageColorDepth depth;
    unsigned int internalFormat;
  } cases[] = {
      {opaque, ZelImageColorDepth_8, GL_RGB},
      {opaque, ZelImageColorDepth_16, GL_RGB16F_ARB},
      {translucent, ZelImageColorDepth_8, GL_RGBA},
      {translucent, ZelImageColorDepth_16, GL_RGBA16F_ARB},
  };
  for (const auto &c : cases) {
    ZelImage image = hold.keep(ZelImageRenderer_render(c.shader, 3, 2, c.depth));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->glInternalFormat, c.internalFormat);
  }
  ZelImage half = hold.keep(ZelImageRenderer_render(translucent, 2, 2, ZelImageColorDepth_8));
  // Colours come out premultiplied: red 1 times alpha 0.5 is 0.5, and 0.5 x 255 = 127.5, so both
  // channels read 128 give or take 1.
  EXPECT_NEAR(ZelTest_pixel(half, 0, 0).r, 128, 1);
  EXPECT_NEAR(ZelTest_pixel(half, 0, 0).a, 128, 1);
}

TEST(ImageRenderer, TheResultTakesTheFirstImagesScaleFactor) {
  ZelTestHolder hold;
  ZelImage source = hold.keep(ZelTest_makeImage(2, 2, [](unsigned, unsigned) { return ZelTestPixel{0, 255, 0, 255}; }));
  // Differs from the default of 1, so the 2 found on the result can only have come from this
  // image.
  source->scaleFactor = 2;
  ZelImage image = hold.keep(
      ZelImageRenderer_render(hold.keep(ZelShader_makeUnlitImageShader(source, 1)), 4, 4, ZelImageColorDepth_8));
  ASSERT_NE(image, nullptr);
  EXPECT_FLOAT_EQ(image->scaleFactor, 2);
  EXPECT_EQ(ZelTest_pixel(image, 3, 3).g, 255);
  ZelImage plain =
      hold.keep(ZelImageRenderer_render(hold.keep(ZelShader_makeUnlitColorShader(kRed)), 4, 4, ZelImageColorDepth_8));
  EXPECT_FLOAT_EQ(plain->scaleFactor, 1);
}

// Texture coordinate (0, 0) falls on the first row: the output is not flipped.
TEST(ImageRenderer, TheQuadCoversTheViewportUnflipped) {
  ZelTestHolder hold;
  ZelShader shader = hold.keep(ZelShader_make("coordinates"));
  ZelShader_addSource(shader, ZelMesh_IndividualTriangles, nullptr, nullptr,
                      "#version 120\nvarying vec2 fragmentTextureCoordinate;\nuniform float aspectRatio;\n"
                      "uniform vec2 viewportSize;\nvoid main() { gl_FragColor = vec4(fragmentTextureCoordinate, "
                      "aspectRatio / 4., viewportSize.x / 255.); }\n");
  ZelShader_setTransparent(shader, true); // keep the alpha channel that carries the viewport width
  ZelImage image = hold.keep(ZelImageRenderer_render(shader, 8, 4, ZelImageColorDepth_8));
  ASSERT_NE(image, nullptr);
  // Samples lie at pixel centres: on 8 x 4 the first is at (0.5 / 8, 0.5 / 4), about 16 and 32 of
  // 255, and the last at (7.5 / 8, 3.5 / 4), about 239 and 223. A flipped output would swap the
  // green values.
  EXPECT_LT(ZelTest_pixel(image, 0, 0).r, 20);
  EXPECT_LT(ZelTest_pixel(image, 0, 0).g, 40);
  EXPECT_GT(ZelTest_pixel(image, 7, 3).r, 235);
  EXPECT_GT(ZelTest_pixel(image, 7, 3).g, 215);
  EXPECT_NEAR(ZelTest_pixel(image, 0, 0).b, 128, 1) << "aspect ratio 2";
  EXPECT_NEAR(ZelTest_pixel(image, 0, 0).a, 8, 1);
}

TEST(ImageRenderer, RendersIntoSurfacesAndGivenTextures) {
  ZelTestHolder hold;
  ZelShader shader = hold.keep(ZelShader_makeUnlitColorShader(kRed));
  unsigned int internalFormat = 0;
  const unsigned int id =
      ZelImageRenderer_draw_internal(shader, 4, 4, ZelImageColorDepth_8, true, false, 0, &internalFormat);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(internalFormat, (unsigned int)GL_RGB);
  ZelImage target = hold.keep(ZelTest_makeImage(4, 4, [](unsigned, unsigned) { return ZelTestPixel{0, 0, 255, 255}; }));
  EXPECT_EQ(
      ZelImageRenderer_draw_internal(shader, 4, 4, ZelImageColorDepth_8, false, false, target->glTextureName, nullptr),
      target->glTextureName);
  // A fresh record has no CPU copy yet, so the pixel has to come from the texture just drawn into
  // and not from target's blue.
  ZelImage rewrapped = hold.keep(ZelImage_make(target->glTextureName, target->glInternalFormat, 4, 4));
  EXPECT_EQ(ZelTest_pixel(rewrapped, 1, 1).r, 255);
  EXPECT_EQ(ZelImageRenderer_draw_internal(nullptr, 4, 4, ZelImageColorDepth_8, false, false, 0, nullptr), 0u);
}

// The shared objects go when the composition ends and come back for the next one.
TEST(ImageRenderer, ServesACompositionStartedAgainInTheSameProcess) {
  for (int composition = 0; composition < 2; ++composition) {
    SCOPED_TRACE(composition);
    ZelTestHolder hold;
    ZelShader shader = hold.keep(ZelShader_makeUnlitColorShader(composition ? ZelColor{0, 1, 0, 1} : kRed));
    ZelImage image = hold.keep(ZelImageRenderer_render(shader, 4, 4, ZelImageColorDepth_8));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ZelTest_pixel(image, 2, 2).r, composition ? 0 : 255);
    EXPECT_EQ(ZelTest_pixel(image, 2, 2).g, composition ? 255 : 0);
    // Each composition's first render makes the shared objects and registers their clean-up.
    EXPECT_EQ(finiCallbacks.size(), 1u);
    // Runs while hold is still in scope, so the shader and image outlast the shared objects. It
    // also empties the list, which makes the next pass count one callback again, not two.
    endComposition();
  }
}

} // namespace
