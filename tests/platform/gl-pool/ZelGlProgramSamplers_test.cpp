// Samplers of different types left on one texture unit make every draw fail on Mesa; the
// program cache gives each sampler a unit of its own when it links.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "ZelGlContext.h"
#include "ZelGlProgram.h"
#include "ZelGlShader.h"
#include "ZelGlTestDrawing.h"
#include "ZelGlTexturePool.h"

namespace {

// Rectangle textures are addressed in pixels, so the 0 to 1 coordinate is multiplied by 4 for an
// image 4 wide. The other sampler is multiplied by a uniform that is known only at draw time, so
// it stays active even when that uniform is 0.
const char *kTwoSamplers = "#version 120\n"
                           "uniform sampler2D unsetImage;\n"
                           "uniform sampler2DRect rectangleImage;\n"
                           "uniform float useUnset;\n"
                           "varying vec2 fragmentTextureCoordinate;\n"
                           "void main() {\n"
                           "  vec4 c = texture2DRect(rectangleImage, fragmentTextureCoordinate * vec2(4.0));\n"
                           "  gl_FragColor = c + useUnset * texture2D(unsetImage, fragmentTextureCoordinate);\n"
                           "}\n";

} // namespace

TEST(GlProgramSamplers, everySamplerStartsOnAUnitOfItsOwn) {
  ZelGlContext_perform([](ZelGlContext context) {
    GLuint vs = ZelGlShader_use(context, GL_VERTEX_SHADER, zeltest::kPassThroughVertex, nullptr);
    GLuint fs =
        ZelGlShader_use(context, GL_FRAGMENT_SHADER,
                        "#version 120\nuniform sampler2D a;\nuniform sampler2DRect b;\nuniform sampler2D c[2];\n"
                        "varying vec2 fragmentTextureCoordinate;\n"
                        "void main() { vec2 t = fragmentTextureCoordinate; gl_FragColor = texture2D(a, t) + "
                        "texture2DRect(b, t) + texture2D(c[0], t) + texture2D(c[1], t); }\n",
                        nullptr);
    // The zero between the two shaders means there is no geometry stage.
    ZelGlProgram program = ZelGlProgram_use(context, "units", vs, 0, fs, 0, 1, nullptr);
    ASSERT_NE(program.programName, 0u);
    std::set<GLint> units;
    // Each element of a sampler array needs its own unit, so a, b, c[0] and c[1] take four.
    for (const char *name : {"a", "b", "c[0]", "c[1]"}) {
      GLint unit = -1;
      glGetUniformiv(program.programName, ZelGlProgram_getUniformLocation(program, name), &unit);
      // A set keeps equal units once, so a size of 4 proves that all four differ.
      units.insert(unit);
    }
    EXPECT_EQ(units.size(), 4u);
    // No sampler starts on unit 0, so a caller can bind there and point one sampler at it without
    // clashing with the ones it leaves unset.
    EXPECT_EQ(units.count(0), 0u);
    // Giving defaults does not change the current program behind its user's back.
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
  });
}

TEST(GlProgramSamplers, aRectangleSamplerBesideAnUnset2dSamplerStillDraws) {
  ZelGlContext_perform([](ZelGlContext context) {
    GLuint vs = ZelGlShader_use(context, GL_VERTEX_SHADER, zeltest::kPassThroughVertex, nullptr);
    GLuint fs = ZelGlShader_use(context, GL_FRAGMENT_SHADER, kTwoSamplers, nullptr);
    ZelGlProgram program = ZelGlProgram_use(context, "two samplers", vs, 0, fs, 0, 1, nullptr);
    ASSERT_NE(program.programName, 0u);

    GLuint image = ZelGlTexturePool_use(context, 1, GL_TEXTURE_RECTANGLE, GL_RGBA8, 4, 4, GL_BGRA, nullptr);
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    // The bytes are in the order blue, green, red, alpha, so this fills the image with opaque
    // green of strength 200.
    for (size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i + 1] = 200;
      pixels[i + 3] = 255;
    }
    glTexSubImage2D(GL_TEXTURE_RECTANGLE, 0, 0, 0, 4, 4, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    GLuint target = ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_RGBA, 8, 8, GL_BGRA, nullptr);

    glUseProgram(program.programName);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_RECTANGLE, image);
    // Only this sampler is moved, to unit 0. The 2D one keeps the unit given at linking; if it
    // were on 0 as well, two sampler types would share a unit and the draw would fail with
    // GL_INVALID_OPERATION.
    glUniform1i(ZelGlProgram_getUniformLocation(program, "rectangleImage"), 0);
    glUniform1f(ZelGlProgram_getUniformLocation(program, "useUnset"), 0.0f);
    {
      // The inner block ends the framebuffer before its texture goes back to the pool.
      zeltest::Framebuffer framebuffer(GL_TEXTURE_2D, target, 8, 8);
      ASSERT_TRUE(framebuffer.isComplete());
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
      zeltest::drawQuad(program.programName);
      EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
      // The whole image has one color, so the position read doesn't matter and needs no allowance
      // for flipping or filtering.
      auto pixel = zeltest::readPixel(3, 5);
      EXPECT_EQ(pixel[1], 200);
      EXPECT_EQ(pixel[3], 255);
    }
    glBindTexture(GL_TEXTURE_RECTANGLE, 0);
    glUseProgram(0);
    ZelGlTexturePool_disuse(1, GL_TEXTURE_RECTANGLE, GL_RGBA8, 4, 4, image);
    ZelGlTexturePool_disuse(1, GL_TEXTURE_2D, GL_RGBA, 8, 8, target);
  });
}
