/*
 * Draws the ready-made shaders off screen and compares chosen pixels, or reads their stored
 * uniforms back directly. Pixel tests go through expectPixels, which renders a 64 × 64 image of
 * the shader and probes it at texture coordinates. Other tests upload programs for several
 * assembly methods, or inspect the strip image that the gradient setters build. Objects made here
 * are mostly handed to a ZelTestHolder, which keeps a reference to them while the test runs; the
 * default shader is a shared singleton and is not handed over.
 */
#include "ZelImageCopies.h"
#include "ZelShaderBuiltIn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "ZelGlContext.h"
#include "ZelGlTestSupport.h"
#include "ZelImageRenderer.h"
#include "ZelList_ZelColor.h"
#include "ZelShader.h"
#include "ZelShaderIssues.h"

namespace {

const ZelColor kRed = {1, 0, 0, 1};
const ZelColor kBlue = {0, 0, 1, 1};

// Searches by name in the order the uniforms were first set. The result points into the shader's
// own array, so it must not outlive the shader, and it is null for a name that was not set.
const ZelShaderUniform *findUniform(ZelShader shader, const char *name) {
  for (uint32_t i = 0; i < shader->uniformsCount; ++i)
    if (strcmp(shader->uniforms[i].name, name) == 0)
      return &shader->uniforms[i];
  return nullptr;
}

// The list belongs to the caller's holder, so it lives as long as the calling test needs it. No
// colours at all gives a valid empty list, which GradientStrips relies on.
ZelList_ZelColor colorList(ZelTestHolder &hold, std::initializer_list<ZelColor> colors) {
  ZelList_ZelColor list = hold.keep(ZelListCreate_ZelColor());
  for (const ZelColor &color : colors)
    ZelListAppendValue_ZelColor(list, color);
  return list;
}

// A point at texture coordinate (u, v) of a 64 × 64 render.
struct Probe {
  // Fractions of the image's width and height, from 0 up to but not including 1: a value of 1
  // would become pixel 64, one past the last.
  double u, v;
  // Channels are premultiplied: blue at half opacity is {0, 0, 128, 128}, not {0, 0, 255, 128}.
  ZelTestPixel expected;
};

// Shapes are drawn as a blending renderer would, keeping alpha: an opaque colour alone would
// give the image renderer's three-channel output.
void expectPixels(ZelShader shader, std::initializer_list<Probe> probes, int tolerance = 3) {
  ZelTestHolder hold;
  // This changes the caller's shader itself, which stays marked transparent after the helper
  // returns.
  ZelShader_setTransparent(shader, true);
  ZelImage image = hold.keep(ZelImageRenderer_render(shader, 64, 64, ZelImageColorDepth_8));
  // A failed ASSERT returns from this helper only; the calling test carries on with its next
  // shader.
  ASSERT_NE(image, nullptr) << shader->name;
  for (const Probe &probe : probes) {
    // The cast truncates, so 0.99 × 64 = 63.36 reads pixel 63, and 0.5 reads pixel 32.
    const ZelTestPixel p = ZelTest_pixel(image, (unsigned long)(probe.u * 64), (unsigned long)(probe.v * 64));
    // Several probes share the four checks below, so the trace tells which shader and point a
    // failure belongs to.
    SCOPED_TRACE(std::string(shader->name) + " at (" + std::to_string(probe.u) + ", " + std::to_string(probe.v) + ")");
    EXPECT_NEAR(p.r, probe.expected.r, tolerance);
    EXPECT_NEAR(p.g, probe.expected.g, tolerance);
    EXPECT_NEAR(p.b, probe.expected.b, tolerance);
    EXPECT_NEAR(p.a, probe.expected.a, tolerance);
  }
}

const ZelTestPixel kRedPixel = {255, 0, 0, 255}, kBluePixel = {0, 0, 255, 255}, kNothing = {0, 0, 0, 0};

TEST(BuiltInShaders, FlatShapesDrawWhereTheyShould) {
  ZelTestHolder hold;
  expectPixels(hold.keep(ZelShader_makeUnlitColorShader(kRed)), {{0.1, 0.1, kRedPixel}, {0.9, 0.9, kRedPixel}});
  // The circle and the rounded rectangle fill the middle half of the quad.
  ZelShader circle = hold.keep(ZelShader_makeUnlitCircleShader(kRed, 1));
  EXPECT_FLOAT_EQ(circle->objectScale, 0.5f);
  // With a radius of 0.25 around (0.5, 0.5), the point (0.5, 0.7) is 0.2 away and inside. The
  // point (0.3, 0.3) is about 0.28 away: outside the circle although inside its bounding square,
  // so a square would fail here.
  expectPixels(circle, {{0.5, 0.5, kRedPixel}, {0.5, 0.7, kRedPixel}, {0.3, 0.3, kNothing}, {0.02, 0.02, kNothing}});
  ZelShader rectangle = hold.keep(ZelShader_makeUnlitRoundedRectangleShader(kRed, 1, 0.5, 1));
  expectPixels(rectangle, {{0.5, 0.5, kRedPixel},
                           {0.5, 0.27, kRedPixel},
                           {0.72, 0.5, kRedPixel},
                           {0.5, 0.2, kNothing},
                           {0.26, 0.26, kNothing}, // cut off by the rounded corner
                           {0.1, 0.9, kNothing}});
  ZelShader track = hold.keep(ZelShader_makeUnlitRoundedRectangleTrackShader(kBlue, kRed, 1, 0.2, 1, true, 0.5));
  // The split lies at 0.5, the last argument: the second colour, red, takes the side below it and
  // the first colour, blue, the side above. At 0.9 the probe is past the track's end.
  expectPixels(track, {{0.35, 0.5, kRedPixel}, {0.65, 0.5, kBluePixel}, {0.9, 0.5, kNothing}});
  // The same track with the flag turned off splits along v instead of u, with red at the low end.
  ZelShader vertical = hold.keep(ZelShader_makeUnlitRoundedRectangleTrackShader(kBlue, kRed, 1, 0.2, 1, false, 0.5));
  expectPixels(vertical, {{0.5, 0.35, kRedPixel}, {0.5, 0.65, kBluePixel}});
  ZelShader checkmark = hold.keep(ZelShader_makeUnlitCheckmarkShader(kRed, kBlue, 0.02f));
  // The first probe lies on the stroke, which takes the first colour. The other two are well clear
  // of the mark and must stay empty.
  expectPixels(checkmark, {{0.37, 0.3, kRedPixel}, {0.9, 0.2, kNothing}, {0.1, 0.1, kNothing}});
}

TEST(BuiltInShaders, GradientsRunFromFirstToLastColour) {
  ZelTestHolder hold;
  ZelShader linear = hold.keep(ZelShader_makeLinearGradientShader());
  // The quad runs from -1 to 1 across its width, so these two points put the ends of the gradient
  // at its left and right edges.
  ZelShader_setLinearGradientShaderValues(linear, colorList(hold, {kRed, kBlue}), ZelPoint2d{-1, 0}, ZelPoint2d{1, 0},
                                          1, 0);
  // The probes lie just inside the ends, where a little of the other colour may already be mixed
  // in, hence the wider tolerance.
  expectPixels(linear, {{0.01, 0.5, kRedPixel}, {0.99, 0.5, kBluePixel}}, 12);
  // One colour: nothing to step between, and no 0 / 0 in the shader.
  ZelShader single = hold.keep(ZelShader_makeLinearGradientShader());
  ZelShader_setLinearGradientShaderValues(single, colorList(hold, {kRed}), ZelPoint2d{-1, 0}, ZelPoint2d{1, 0}, 1, 0);
  expectPixels(single, {{0.01, 0.5, kRedPixel}, {0.5, 0.5, kRedPixel}, {0.99, 0.5, kRedPixel}});
  ZelShader radial = hold.keep(ZelShader_makeRadialGradientShader());
  // The centre (0, 0) is the middle of the quad and a radius of 1 reaches its side edges, so the
  // last colour is expected near u = 0.99.
  ZelShader_setRadialGradientShaderValues(radial, colorList(hold, {kRed, kBlue}), ZelPoint2d{0, 0}, 1, 64, 64, 0);
  expectPixels(radial, {{0.5, 0.5, kRedPixel}, {0.99, 0.5, kBluePixel}}, 12);
}

TEST(BuiltInShaders, ImageShadersDrawTheImage) {
  ZelTestHolder hold;
  // Bottom half red, top half blue.
  ZelImage image =
      hold.keep(ZelTest_makeImage(8, 8, [](unsigned, unsigned y) { return y < 4 ? kRedPixel : kBluePixel; }));
  // Rectangle textures are a separate OpenGL texture target addressed in pixels rather than 0 to
  // 1, so the shaders for them need their own copy of the image.
  ZelImage rectangle = hold.keep(ZelImage_makeGlTextureRectangleCopy(image));
  ASSERT_NE(rectangle, nullptr);
  // Opacity 0.5 scales colour and alpha alike: 255 × 0.5 = 127.5, which the tolerance covers
  // either way.
  const ZelTestPixel halfBlue = {0, 0, 128, 128};
  expectPixels(hold.keep(ZelShader_makeUnlitImageShader(image, 1)), {{0.5, 0.2, kRedPixel}, {0.5, 0.8, kBluePixel}});
  expectPixels(hold.keep(ZelShader_makeUnlitImageShader(image, 0.5)), {{0.5, 0.8, halfBlue}});
  expectPixels(hold.keep(ZelShader_makeUnlitAlphaPassthruImageShader(image, false)),
               {{0.5, 0.2, kRedPixel}, {0.5, 0.8, kBluePixel}});
  // The flag turns the image upside down: the same two probes now find the colours swapped.
  expectPixels(hold.keep(ZelShader_makeUnlitAlphaPassthruImageShader(image, true)),
               {{0.5, 0.2, kBluePixel}, {0.5, 0.8, kRedPixel}});
  expectPixels(hold.keep(ZelShader_makeGlTextureRectangleShader(rectangle, 1)),
               {{0.5, 0.2, kRedPixel}, {0.5, 0.8, kBluePixel}});
  expectPixels(hold.keep(ZelShader_makeGlTextureRectangleAlphaPassthruShader(rectangle, true)),
               {{0.5, 0.2, kBluePixel}, {0.5, 0.8, kRedPixel}});
  // Makers given a null image return null instead of a shader. For the details shader, one null
  // among its three images is enough.
  EXPECT_EQ(ZelShader_makeGlTextureRectangleShader(nullptr, 1), nullptr);
  EXPECT_EQ(ZelShader_makeLitImageShader(nullptr, 1, kRed, 0.5), nullptr);
  EXPECT_EQ(ZelShader_makeLitImageDetailsShader(image, 1, image, nullptr), nullptr);
}

TEST(BuiltInShaders, SceneShadersCompileForEveryAssembly) {
  ZelTestHolder hold;
  ZelImage image = hold.keep(ZelTest_makeImage(4, 4, [](unsigned, unsigned) { return kRedPixel; }));
  const struct {
    ZelShader shader;
    // Covers lines as well as points: false limits the case to individual triangles.
    bool points;
  } cases[] = {
      {ZelShader_makeDefaultShader(), true},
      {hold.keep(ZelShader_make_ZelColor(kRed)), true},
      {hold.keep(ZelShader_make_ZelImage(image)), true},
      {hold.keep(ZelShader_makeUnlitImageShader(image, 1)), true},
      {hold.keep(ZelShader_makeUnlitColorShader(kRed)), true},
      {hold.keep(ZelShader_makeUnlitCircleShader(kRed, 1)), true},
      {hold.keep(ZelShader_makeLitImageDetailsShader(image, 1, image, image)), true},
      {hold.keep(ZelShader_makeFrostedGlassShader()), true},
      {hold.keep(ZelShader_makeUnlitCheckmarkShader(kRed, kBlue, 0.1f)), false},
  };
  for (const auto &c : cases) {
    for (ZelMesh_ElementAssemblyMethod method :
         {ZelMesh_IndividualTriangles, ZelMesh_IndividualLines, ZelMesh_Points}) {
      if (!c.points && method != ZelMesh_IndividualTriangles)
        continue;
      // Made afresh for each upload, so the text gathered below comes from this shader and method
      // alone.
      ZelShaderIssues issues;
      // Starts false so that the test also fails if the context never runs the callback. The
      // callback captures locals by reference and its result is read straight afterwards, so it
      // has to finish before the call returns.
      bool uploaded = false;
      ZelGlContext_perform(
          [&](ZelGlContext context) { uploaded = ZelShader_upload(c.shader, method, context, &issues); });
      std::string problems;
      for (const auto &issue : issues.issues())
        problems += issue.message + "\n";
      // EXPECT rather than ASSERT lets the remaining combinations run, so one pass reports every
      // failing program with its messages.
      EXPECT_TRUE(uploaded) << c.shader->name << " for method " << method << "\n" << problems;
    }
  }
}

TEST(BuiltInShaders, SceneShadersDraw) {
  ZelTestHolder hold;
  // Lit colour without lights (and, on the renderer's quad, without normals): the fallback
  // light's ambient part keeps it visible and red.
  ZelImage lit =
      hold.keep(ZelImageRenderer_render(hold.keep(ZelShader_make_ZelColor(kRed)), 8, 8, ZelImageColorDepth_8));
  ASSERT_NE(lit, nullptr);
  EXPECT_GT(ZelTest_pixel(lit, 4, 4).r, 50);
  // Equal green and blue mean the fallback light adds no tint of its own, whatever its exact
  // brightness.
  EXPECT_EQ(ZelTest_pixel(lit, 4, 4).b, ZelTest_pixel(lit, 4, 4).g);
  ZelImage checkerboard =
      hold.keep(ZelImageRenderer_render(ZelShader_makeDefaultShader(), 64, 64, ZelImageColorDepth_8));
  ASSERT_NE(checkerboard, nullptr);
  EXPECT_EQ(ZelTest_pixel(checkerboard, 2, 2).a, 255);
  EXPECT_NE(ZelTest_pixel(checkerboard, 2, 2).r, ZelTest_pixel(checkerboard, 10, 2).r) << "neighbouring squares differ";
  ZelShader glass = hold.keep(ZelShader_makeFrostedGlassShader());
  // Checks just that a glass shader with its values set yields an image; its pixels are not
  // compared.
  ZelShader_setFrostedGlassShaderValues(glass, kRed, 1, ZelPoint2d{0, 0}, 0, 0.1, 1, 0, 1, 1, 0.5, 2, 1);
  EXPECT_NE(hold.keep(ZelImageRenderer_render(glass, 8, 8, ZelImageColorDepth_8)), nullptr);
}

TEST(BuiltInShaders, MakersStoreTheirValues) {
  ZelTestHolder hold;
  ZelShader color = hold.keep(ZelShader_make_ZelColor(kRed));
  EXPECT_STREQ(color->name, "Color Shader (Lit)");
  EXPECT_FLOAT_EQ(findUniform(color, "diffuseColor")->value.floats[0], 1);
  // Index 1 is green. It is 1 here although kRed has no green, so the specular colour is not a
  // copy of the diffuse one.
  EXPECT_FLOAT_EQ(findUniform(color, "specularColor")->value.floats[1], 1);
  EXPECT_DOUBLE_EQ(findUniform(color, "specularPower")->value.real, 1 / 0.1001);
  // Sharpness is clamped to 0 to 1: 1.5 is stored as 1, and -2 below as 0.
  EXPECT_DOUBLE_EQ(findUniform(hold.keep(ZelShader_makeUnlitCircleShader(kRed, 1.5)), "sharpness")->value.real, 1);
  EXPECT_DOUBLE_EQ(findUniform(hold.keep(ZelShader_makeUnlitCircleShader(kRed, -2)), "sharpness")->value.real, 0);

  ZelShader radial = hold.keep(ZelShader_makeRadialGradientShader());
  // The negative radius is stored as 0, and the 2 by 1 size gives a vertical scale of 1 / 2 = 0.5.
  ZelShader_setRadialGradientShaderValues(radial, colorList(hold, {kRed, kBlue}), ZelPoint2d{0, 0}, -1, 2, 1, 0);
  EXPECT_FLOAT_EQ(findUniform(radial, "scale")->value.floats[1], 0.5f);
  EXPECT_DOUBLE_EQ(findUniform(radial, "radius")->value.real, 0);

  ZelShader glass = hold.keep(ZelShader_makeFrostedGlassShader());
  // Holds straight after making, before any value is set.
  EXPECT_FALSE(ZelShader_isOpaque(glass));
  ZelShader_setFrostedGlassShaderValues(glass, ZelColor{1, 0.5f, 0, 0.5f}, 2, ZelPoint2d{0, 0}, 0, 1, 0, 5, 0, 0, 0.5,
                                        2, 1);
  EXPECT_EQ(findUniform(glass, "iterations")->value.integer, 1);
  EXPECT_EQ(findUniform(glass, "levels")->value.integer, 1);
  EXPECT_DOUBLE_EQ(findUniform(glass, "chromaticAberration")->value.real, 2);
  // No argument passed above is anywhere near a million, so this value is computed by the setter
  // and not stored as given.
  EXPECT_NEAR(findUniform(glass, "noiseScale")->value.real, 1000000, 1e-6);
  EXPECT_FLOAT_EQ(findUniform(glass, "color")->value.floats[1], 1) << "not premultiplied";
}

TEST(BuiltInShaders, GradientStrips) {
  ZelTestHolder hold;
  ZelShader two = hold.keep(ZelShader_makeLinearGradientShader());
  ZelShader_setLinearGradientShaderValues(two, colorList(hold, {ZelColor{0, 0, 0, 1}, ZelColor{1, 1, 1, 1}}),
                                          ZelPoint2d{-1, 0}, ZelPoint2d{1, 0}, 1, 0);
  // The setter turns the colour list into an image that the shader samples. It is read here while
  // its shader is held and is not given to the holder.
  ZelImage strip = ZelShader_getUniform_ZelImage(two, "gradientStrip");
  ASSERT_NE(strip, nullptr);
  // Two colours give 16 steps plus the closing pixel, 17 in all. The single colour further down
  // gives just 1 pixel, having no steps.
  EXPECT_EQ(strip->pixelsWide, 17u);
  EXPECT_EQ(strip->glInternalFormat, (unsigned int)GL_RGB) << "opaque colours make a three-channel strip";
  EXPECT_EQ(ZelTest_pixel(strip, 0, 0).r, 0);
  // Pixel 8 of 16 is halfway: 0.5 × 255 = 127.5, cut down to 127.
  EXPECT_EQ(ZelTest_pixel(strip, 8, 0).r, 127);
  EXPECT_EQ(ZelTest_pixel(strip, 16, 0).r, 255);
  EXPECT_DOUBLE_EQ(findUniform(two, "stripColorCount")->value.real, 17);

  ZelShader one = hold.keep(ZelShader_makeRadialGradientShader());
  ZelShader_setRadialGradientShaderValues(one, colorList(hold, {ZelColor{1, 0, 0, 0.5f}}), ZelPoint2d{0, 0}, 1, 1, 1,
                                          0);
  ZelImage single = ZelShader_getUniform_ZelImage(one, "gradientStrip");
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->pixelsWide, 1u);
  // The translucent colour keeps its alpha in the strip: 0.5 × 255 = 127.5 becomes 127.
  EXPECT_EQ(ZelTest_pixel(single, 0, 0).a, 127);
  // This counts the colours passed in, whereas stripColorCount above counts pixels of the strip.
  EXPECT_DOUBLE_EQ(findUniform(one, "inputColorCount")->value.real, 1);

  ZelShader none = hold.keep(ZelShader_makeLinearGradientShader());
  ZelShader_setLinearGradientShaderValues(none, colorList(hold, {}), ZelPoint2d{-1, 0}, ZelPoint2d{1, 0}, 1, 0);
  // Zero uniforms also shows that the maker sets none itself: they arrive with the first non-empty
  // colour list.
  EXPECT_EQ(none->uniformsCount, 0u) << "an empty colour list changes nothing";
}

} // namespace
