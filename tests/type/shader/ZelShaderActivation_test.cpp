/*
 * Checks how a shader gets from source text to a running program. First the image macros in the
 * source are rewritten for the kind of texture each image uniform holds, then compile problems are
 * collected, and finally shaders are activated and rendered into tiny images whose pixels show
 * which uniform values arrived. Rewriting needs the shader locked, and GL calls run inside
 * ZelGlContext_perform. Each ZelShader_activate is paired with ZelShader_deactivate, which also
 * unbinds the textures. A ZelTestHolder keeps the images, lists and shaders alive for the length
 * of a test.
 */
#include "ZelImageCopies.h"
#include "ZelShaderActivation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ZelGlContext.h"
#include "ZelGlTestSupport.h"
#include "ZelImageRenderer.h"
#include "ZelList_ZelPoint3d.h"
#include "ZelList_ZelReal.h"
#include "ZelShader.h"
#include "ZelShaderIssues.h"

namespace {

ZelImage solidImage(ZelTestHolder &hold, ZelTestPixel pixel, unsigned int size = 4) {
  return hold.keep(ZelTest_makeImage(size, size, [=](unsigned, unsigned) { return pixel; }));
}

// Rewrites a fragment source and returns it as a string. The shader stays locked during the call
// because the rewriting reads its uniforms and records texture targets in them. The returned C
// string is owned here and freed once copied.
std::string rewritten(ZelShader shader, const char *source, ZelShaderIssues *issues) {
  ZelShader_lock(shader);
  char *text = ZelShader_replaceImageMacros(shader, source, ZelShaderIssues::Fragment, issues);
  ZelShader_unlock(shader);
  std::string result = text;
  free(text);
  return result;
}

// The order of the members matters: shader is made through hold, so hold must be declared first.
// The issues add up over the calls within one test.
class ImageMacros : public ::testing::Test {
protected:
  ZelTestHolder hold;
  ZelShader shader = hold.keep(ZelShader_make("macros"));
  ZelShaderIssues issues;
};

TEST_F(ImageMacros, SamplingMacrosFollowTheImageTarget) {
  ZelImage image = solidImage(hold, {255, 0, 0, 255});
  ZelImage rectangle = hold.keep(ZelImage_makeGlTextureRectangleCopy(image));
  ASSERT_NE(rectangle, nullptr);
  // The image declaration is written as a comment because its GLSL type is not known yet.
  // Rewriting removes the slashes and puts in sampler2D or sampler2DRect. IMG_PIXEL also gains the
  // rectangle, size and flip uniforms named after the image.
  const char *source = "//uniform ZelImage tex\nvec4 c = IMG_PIXEL(tex, pos);";
  const struct {
    ZelImage image;
    const char *expected;
  } cases[] = {
      {nullptr,
       "uniform sampler2D tex\nvec4 c = VVSAMPLER_2DBYPIXEL(tex, _tex_imgRect, _tex_imgSize, _tex_flip, pos);"},
      {image, "uniform sampler2D tex\nvec4 c = VVSAMPLER_2DBYPIXEL(tex, _tex_imgRect, _tex_imgSize, _tex_flip, pos);"},
      {rectangle,
       "uniform sampler2DRect tex\nvec4 c = VVSAMPLER_2DRECTBYPIXEL(tex, _tex_imgRect, _tex_imgSize, _tex_flip, pos);"},
  };
  for (const auto &c : cases) {
    // Setting the uniform again replaces its image, so a single uniform goes through the three
    // cases. A null image is treated as a 2D texture.
    ZelShader_setUniform_ZelImage(shader, "tex", c.image);
    EXPECT_EQ(rewritten(shader, source, &issues), c.expected);
  }
  // Rewriting notes the target it chose, here the one from the last case. An image with another
  // target can then be recognised as needing a new program.
  EXPECT_EQ(shader->uniforms[0].compiledTextureTarget, (unsigned int)GL_TEXTURE_RECTANGLE);
  EXPECT_TRUE(issues.isEmpty());
}

TEST_F(ImageMacros, OtherMacros) {
  // No uniform is set in this test, so the images count as 2D. The space before a bracket is kept.
  // IMG_SIZE does not sample and leaves the declaration commented out. In the last case "tex" must
  // match as a whole name, or the declaration of "texture" would be changed too.
  const struct {
    const char *source;
    const char *expected;
  } cases[] = {
      {"//uniform ZelImage tex\nIMG_THIS_NORM_PIXEL(tex)", "uniform sampler2D tex\ntexture2D(tex, isf_FragNormCoord)"},
      {"//uniform ZelImage tex\nIMG_THIS_PIXEL(tex)", "uniform sampler2D tex\ntexture2D(tex, isf_FragNormCoord)"},
      {"//uniform ZelImage tex\nIMG_NORM_PIXEL (tex, uv)",
       "uniform sampler2D tex\nVVSAMPLER_2DBYNORM (tex, _tex_imgRect, _tex_imgSize, _tex_flip, uv)"},
      {"//uniform ZelImage tex\nvec2 s = IMG_SIZE(tex);", "//uniform ZelImage tex\nvec2 s = _tex_imgSize;"},
      {"int n = LIST_LENGTH(values);", "int n = _values_length;"},
      {"//uniform ZelImage texture\n//uniform ZelImage tex\nIMG_THIS_PIXEL(tex)",
       "//uniform ZelImage texture\nuniform sampler2D tex\ntexture2D(tex, isf_FragNormCoord)"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(rewritten(shader, c.source, &issues), c.expected);
  EXPECT_TRUE(issues.isEmpty());
}

TEST_F(ImageMacros, ProblemsAreReported) {
  // A call that cannot be parsed comes back unchanged, with an issue recorded instead. The third
  // source is well formed but names an image that is neither declared nor set.
  EXPECT_EQ(rewritten(shader, "IMG_PIXEL tex, pos)", &issues), "IMG_PIXEL tex, pos)");
  EXPECT_EQ(rewritten(shader, "IMG_THIS_PIXEL(tex", &issues), "IMG_THIS_PIXEL(tex");
  rewritten(shader, "IMG_THIS_PIXEL(other)", &issues);
  const auto found = issues.issues();
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].message, "Syntax error in IMG_PIXEL: expected '('.");
  EXPECT_EQ(found[0].line, ZelShaderIssues::NoLine);
  EXPECT_EQ(found[0].stage, ZelShaderIssues::Fragment);
  EXPECT_EQ(found[1].message, "Syntax error in IMG_THIS_PIXEL: expected '('.");
  EXPECT_EQ(found[2].message, "Unknown image \"other\".");
}

TEST(ShaderUpload, CompileErrorsReachTheIssuesCollector) {
  ZelTestHolder hold;
  ZelShader shader = hold.keep(ZelShader_make("broken"));
  // Only the fragment source is given. It uses a name that was never declared, so GLSL must reject
  // it.
  ZelShader_addSource(shader, ZelMesh_IndividualTriangles, nullptr, nullptr,
                      "#version 120\nvoid main()\n{\n\tgl_FragColor = undeclared;\n}\n");
  ZelShaderIssues issues;
  // Starts as true so that the check below passes only if the callback ran and stored a failure.
  bool uploaded = true;
  ZelGlContext_perform([&](ZelGlContext context) {
    uploaded = ZelShader_upload(shader, ZelMesh_IndividualTriangles, context, &issues);
  });
  EXPECT_FALSE(uploaded);
  ASSERT_FALSE(issues.isEmpty());
  EXPECT_EQ(issues.issues()[0].stage, ZelShaderIssues::Fragment);
  EXPECT_EQ(ZelImageRenderer_render(shader, 2, 2, ZelImageColorDepth_8), nullptr) << "no program, no image";
}

// Every uniform kind reaches GL: the fragment writes what it received into the colour.
TEST(ShaderActivation, UniformsOfEachKindReachTheProgram) {
  ZelTestHolder hold;
  ZelShader shader = hold.keep(ZelShader_make("kinds"));
  // The left and right halves of the image show different uniforms, so two pixels cover them all.
  // The picture is multiplied by 0: it has to be sampled to stay an active uniform, but adds
  // nothing to the colour.
  ZelShader_addSource(shader, ZelMesh_IndividualTriangles, nullptr, nullptr, R"(#version 120
varying vec2 fragmentTextureCoordinate;
uniform bool flag;
uniform int number;
uniform float real;
uniform vec2 p2;
uniform vec3 p3;
uniform vec4 p4;
uniform vec4 tint;
uniform mat2 m2;
uniform mat4 m4;
uniform float reals[3];
uniform int _reals_length;
uniform vec3 points[2];
uniform sampler2D picture;
void main()
{
	float r = fragmentTextureCoordinate.x < 0.5 ? (flag ? float(number) / 255. : 0.) : real;
	float g = fragmentTextureCoordinate.x < 0.5 ? p2.y + p3.z : p4.w + m2[1][0];
	float b = fragmentTextureCoordinate.x < 0.5 ? reals[2] * float(_reals_length) : points[1].y + m4[3][0];
	gl_FragColor = vec4(r, g, b, 1.) * tint.a + texture2D(picture, vec2(0.5)) * 0.;
}
)");
  ZelShader_setUniform_ZelBoolean(shader, "flag", 1);
  ZelShader_setUniform_ZelInteger(shader, "number", 0x100000000 + 51); // only the low 32 bits count
  ZelShader_setUniform_ZelReal(shader, "real", 0.6);
  ZelShader_setUniform_ZelPoint2d(shader, "p2", ZelPoint2d{0, 0.1f});
  ZelShader_setUniform_ZelPoint3d(shader, "p3", ZelPoint3d{0, 0, 0.1f});
  ZelShader_setUniform_ZelPoint4d(shader, "p4", ZelPoint4d{0, 0, 0, 0.3f});
  ZelShader_setUniform_ZelColor(shader, "tint", ZelColor{1, 1, 1, 1});
  // The matrix buffers are registered with free as their release function, so the uniform can hold
  // them like other counted values. They are stored column by column: m2[1][0] is at 1 * 2 + 0 =
  // 2, and m4[3][0] at 3 * 4 + 0 = 12.
  auto m2 = static_cast<float *>(calloc(4, sizeof(float)));
  ZelRegister(m2, free);
  m2[2] = 0.1f; // column 1, row 0
  ZelShader_setUniform_mat2(shader, "m2", m2);
  auto m4 = static_cast<float *>(calloc(16, sizeof(float)));
  ZelRegister(m4, free);
  m4[12] = 0.2f; // column 3, row 0
  ZelShader_setUniform_mat4(shader, "m4", m4);
  ZelList_ZelReal reals = hold.keep(ZelListCreate_ZelReal());
  for (double value : {0.0, 0.0, 0.2})
    ZelListAppendValue_ZelReal(reals, value);
  // The shader also reads _reals_length, which the test never sets: passing a list supplies its
  // length, 3 here.
  ZelShader_setUniform_ZelList_ZelReal(shader, "reals", reals);
  ZelList_ZelPoint3d points = hold.keep(ZelListCreate_ZelPoint3d());
  ZelListAppendValue_ZelPoint3d(points, ZelPoint3d{0, 0, 0});
  ZelListAppendValue_ZelPoint3d(points, ZelPoint3d{0, 0.4f, 0});
  ZelShader_setUniform_ZelList_ZelPoint3d(shader, "points", points);
  ZelShader_setUniform_ZelImage(shader, "picture", nullptr);
  // The program has no uniform of this name. Activation has to skip it and still succeed.
  ZelShader_setUniform_ZelReal(shader, "absent", 1);

  ZelImage image = hold.keep(ZelImageRenderer_render(shader, 4, 1, ZelImageColorDepth_8));
  ASSERT_NE(image, nullptr);
  // Pixel centres lie at 0.125 and 0.875, one in each half. On the left, red is 51 / 255, green
  // 0.1 + 0.1 = 0.2 (51) and blue 0.2 * 3 = 0.6 (153). On the right, red is 0.6 (153), green 0.3 +
  // 0.1 = 0.4 (102) and blue 0.4 + 0.2 = 0.6 (153).
  const ZelTestPixel left = ZelTest_pixel(image, 0, 0), right = ZelTest_pixel(image, 3, 0);
  EXPECT_NEAR(left.r, 51, 1);
  EXPECT_NEAR(left.g, 51, 1);
  EXPECT_NEAR(left.b, 153, 1);
  EXPECT_NEAR(right.r, 153, 1);
  EXPECT_NEAR(right.g, 102, 1);
  EXPECT_NEAR(right.b, 153, 1);
}

TEST(ShaderActivation, FrameIndexCountsActivations) {
  ZelTestHolder hold;
  ZelShader shader = hold.keep(ZelShader_make("frames"));
  ZelShader_addSource(
      shader, ZelMesh_IndividualTriangles, nullptr, nullptr,
      "#version 120\nuniform int FRAMEINDEX;\nuniform float TIMEDELTA;\n"
      "void main() { gl_FragColor = vec4(float(FRAMEINDEX) / 255., TIMEDELTA > 0. ? 1. : 0., 0., 1.); }\n");
  // FRAMEINDEX is the number of earlier activations, so the first frame sees 0 and the count is 3
  // after three renders. TIMEDELTA must be above 0 even on the first frame, when there is no
  // earlier one to measure from.
  for (int frame = 0; frame < 3; ++frame) {
    ZelImage image = hold.keep(ZelImageRenderer_render(shader, 1, 1, ZelImageColorDepth_8));
    EXPECT_EQ(ZelTest_pixel(image, 0, 0).r, frame);
    EXPECT_EQ(ZelTest_pixel(image, 0, 0).g, 255);
  }
  EXPECT_EQ(shader->activationCount, 3u);
}

// A program linked for a 2D image is rewritten and linked again once the uniform holds a
// rectangle image, and then samples it.
TEST(ShaderActivation, ChangingAnImagesTargetRecompiles) {
  ZelTestHolder hold;
  // The two images have different colours, so the rendered pixel tells which one was sampled.
  ZelImage flat = solidImage(hold, {0, 0, 255, 255});
  ZelImage rectangle = hold.keep(ZelImage_makeGlTextureRectangleCopy(solidImage(hold, {255, 0, 0, 255})));
  ASSERT_NE(rectangle, nullptr);
  ZelShader shader = hold.keep(ZelShader_make("retarget"));
  // The source declares the three companion uniforms itself, since rewriting the macro only
  // inserts their names.
  ZelShader_addSource(shader, ZelMesh_IndividualTriangles, nullptr, nullptr,
                      "#version 120\nvarying vec2 fragmentTextureCoordinate;\n//uniform ZelImage picture;\n"
                      "uniform vec4 _picture_imgRect;\nuniform vec2 _picture_imgSize;\nuniform bool _picture_flip;\n"
                      "void main() { gl_FragColor = IMG_NORM_PIXEL(picture, fragmentTextureCoordinate); }\n");
  ZelShader_setUniform_ZelImage(shader, "picture", flat);
  ZelImage first = hold.keep(ZelImageRenderer_render(shader, 2, 2, ZelImageColorDepth_8));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ZelTest_pixel(first, 1, 1).b, 255);
  // Nothing but the uniform changes here; the render that follows has to notice the new target by
  // itself.
  ZelShader_setUniform_ZelImage(shader, "picture", rectangle);
  ZelImage second = hold.keep(ZelImageRenderer_render(shader, 2, 2, ZelImageColorDepth_8));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ZelTest_pixel(second, 1, 1).r, 255);
  EXPECT_EQ(ZelTest_pixel(second, 1, 1).b, 0);
}

// The module remembers which program it last made current and skips glUseProgram when that has not
// changed. Code that calls glUseProgram directly must call ZelShader_resetContext afterwards, or
// the next activation sets its uniforms while the wrong program is current.
TEST(ShaderActivation, TheCurrentProgramIsSwitchedOnlyWhenItChanges) {
  ZelTestHolder hold;
  ZelShader shader = hold.keep(ZelShader_makeUnlitColorShader(ZelColor{1, 0, 0, 1}));
  ZelGlContext_perform([&](ZelGlContext context) {
    ZelGlProgram program{0, nullptr};
    ASSERT_TRUE(ZelShader_activate(shader, ZelMesh_IndividualTriangles, context, &program));
    ZelShader_deactivate(shader, ZelMesh_IndividualTriangles, context);
    glUseProgram(0); // someone else changes the program without telling the shader module
    ASSERT_TRUE(ZelShader_activate(shader, ZelMesh_IndividualTriangles, context, &program));
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0) << "the module believes its program is still current";
    ZelShader_deactivate(shader, ZelMesh_IndividualTriangles, context);
    // Setting uniforms without a current program raises GL errors. They are drained here so that
    // later checks do not find them.
    while (glGetError() != GL_NO_ERROR) {
      // its uniforms went nowhere: no program was current
    }
    // Makes the module forget its remembered program, so the next activation calls glUseProgram
    // again.
    ZelShader_resetContext(context);
    ASSERT_TRUE(ZelShader_activate(shader, ZelMesh_IndividualTriangles, context, &program));
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, (GLint)program.programName);
    ZelShader_deactivate(shader, ZelMesh_IndividualTriangles, context);
  });
}

TEST(ShaderActivation, ImagesTakeTextureUnitsInOrder) {
  ZelTestHolder hold;
  ZelImage b = solidImage(hold, {255, 0, 0, 255});
  ZelImage c = solidImage(hold, {0, 255, 0, 255});
  ZelShader shader = hold.keep(ZelShader_make("units"));
  ZelShader_addSource(shader, ZelMesh_IndividualTriangles, nullptr, nullptr,
                      "#version 120\nuniform sampler2D a;\nuniform sampler2D b;\nuniform sampler2D c;\n"
                      "uniform sampler2D perlinTexture;\nvoid main() { gl_FragColor = texture2D(a, vec2(0.)) + "
                      "texture2D(b, vec2(0.)) + texture2D(c, vec2(0.)) + texture2D(perlinTexture, vec2(0.)); }\n");
  // A null image still takes a unit, with texture 0 bound. If it were skipped, b and c would move
  // down to units 0 and 1.
  ZelShader_setUniform_ZelImage(shader, "a", nullptr);
  ZelShader_setUniform_ZelImage(shader, "b", b);
  ZelShader_setUniform_ZelImage(shader, "c", c);
  ZelGlContext_perform([&](ZelGlContext context) {
    ZelGlProgram program{0, nullptr};
    ASSERT_TRUE(ZelShader_activate(shader, ZelMesh_IndividualTriangles, context, &program));
    // The table is filled after activation, when ZelShader_perlinTexture has its value. That
    // texture is never set as a uniform here; activation supplies it on the unit after the
    // shader's own images.
    const struct {
      const char *name;
      GLint unit;
      GLuint texture;
    } expected[] = {{"a", 0, 0},
                    {"b", 1, b->glTextureName},
                    {"c", 2, c->glTextureName},
                    {"perlinTexture", 3, ZelShader_perlinTexture}};
    for (const auto &e : expected) {
      GLint unit = -1, bound = -1;
      glGetUniformiv(program.programName, ZelGlProgram_getUniformLocation(program, e.name), &unit);
      // GL reports the binding of the active unit only, so the unit has to be selected before the
      // query.
      glActiveTexture(GL_TEXTURE0 + e.unit);
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
      EXPECT_EQ(unit, e.unit) << e.name;
      EXPECT_EQ((GLuint)bound, e.texture) << e.name;
    }
    // Without this check, a texture that was never created would pass above, because 0 would match
    // 0.
    EXPECT_NE(ZelShader_perlinTexture, 0u);
    ZelShader_deactivate(shader, ZelMesh_IndividualTriangles, context);
    // Deactivation has to unbind the textures, or later drawing could still sample them. Unit 0 is
    // left out because it held texture 0 from the start.
    for (GLint unit : {1, 2, 3}) {
      GLint bound = -1;
      glActiveTexture(GL_TEXTURE0 + unit);
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
      EXPECT_EQ(bound, 0) << unit;
    }
    // The queries above moved the active unit, so it is set back to 0 for code that expects GL's
    // initial state.
    glActiveTexture(GL_TEXTURE0);
  });
}

} // namespace
