/*
 * Checks the GL texture pool from the outside: what state a texture has when handed out, when the
 * same one is handed out again, and what bad input gives. The GL work runs inside
 * ZelGlContext_perform, which supplies the context that ZelGlTexturePool_use needs. A texture
 * comes back either straight through disuse or through the last ZelGlTexture_release after one or
 * more retains. Both ways back name the target, format and size it was asked for with, as a later
 * use is matched by these. The tests name no pool of their own, so they work with differing keys
 * and give back what they took.
 */
#include "ZelGlTexturePool.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "ZelGlContext.h"
#include "ZelGlTestDrawing.h"

namespace {

// Reads from whatever texture is bound to target, so it must follow a use or glBindTexture of the
// texture meant.
GLint parameter(GLenum target, GLenum name) {
  GLint value = 0;
  glGetTexParameteriv(target, name, &value);
  return value;
}

GLint levelParameter(GLenum target, GLenum name) {
  GLint value = 0;
  glGetTexLevelParameteriv(target, 0, name, &value);
  return value;
}

// Handed to ZelGlTexture_retain as the callback's context pointer, so it must outlive the last
// release of that texture.
struct FreedTexture {
  int calls = 0;
  ZelGlTextureRecord record{};
};

// Counts its calls as well as keeping the record, so a test can tell one call at the last release
// from one call per release.
void rememberFreed(ZelGlTextureRecord texture) {
  auto *freed = static_cast<FreedTexture *>(texture.context);
  ++freed->calls;
  freed->record = texture;
}

} // namespace

// The cases vary what a pool could get wrong: a float format, sides that are no powers of two, the
// rectangle target with its own binding query, and a depth format.
TEST(TexturePool, allocatedTexturesHaveTheAskedStorageAndSamplingState) {
  struct Case {
    GLenum target, internalFormat, format;
    unsigned short width, height;
  };
  const Case cases[] = {
      {GL_TEXTURE_2D, GL_RGBA, GL_BGRA, 16, 8},
      {GL_TEXTURE_2D, 0x881A /* GL_RGBA16F_ARB */, GL_BGRA, 3, 5},
      {GL_TEXTURE_RECTANGLE, GL_RGBA8, GL_BGRA, 33, 17},
      {GL_TEXTURE_2D, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, 8, 8},
  };
  ZelGlContext_perform([&](ZelGlContext context) {
    for (const Case &c : cases) {
      GLuint name = ZelGlTexturePool_use(context, 1, c.target, c.internalFormat, c.width, c.height, c.format, nullptr);
      ASSERT_NE(name, 0u);
      GLint bound = 0;
      // The binding is queried under another name than the target. The check comes first because
      // the size and sampling queries below read the bound texture, not name.
      glGetIntegerv(c.target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_RECTANGLE, &bound);
      EXPECT_EQ((GLuint)bound, name);
      EXPECT_EQ(levelParameter(c.target, GL_TEXTURE_WIDTH), c.width);
      EXPECT_EQ(levelParameter(c.target, GL_TEXTURE_HEIGHT), c.height);
      // Only level 0 is given storage, so a minifying filter that needs mipmaps would leave a 2D
      // texture incomplete.
      EXPECT_EQ(parameter(c.target, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
      EXPECT_EQ(parameter(c.target, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
      EXPECT_EQ(parameter(c.target, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
      EXPECT_EQ(parameter(c.target, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
      ZelGlTexturePool_disuse(1, c.target, c.internalFormat, c.width, c.height, name);
    }
  });
}

TEST(TexturePool, releasedTextureIsReusedForTheSameKeyWithItsSamplingStateReset) {
  ZelGlContext_perform([](ZelGlContext context) {
    GLuint first = ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_RGBA, 21, 13, GL_BGRA, nullptr);
    // Sampling state belongs to the texture object and would travel with it through the pool.
    // These two calls spoil it on purpose; they reach first because use left it bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    // The count goes 0, 1, 0, and the drop to zero is what returns the texture to the pool.
    ZelGlTexture_retain(first, nullptr, nullptr);
    ZelGlTexture_release(1, GL_TEXTURE_2D, GL_RGBA, 21, 13, first);

    // Asked while the 21x13 texture lies free: one pixel more in height must already count as
    // another key.
    GLuint otherSize = ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_RGBA, 21, 14, GL_BGRA, nullptr);
    EXPECT_NE(otherSize, first);
    GLuint again = ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_RGBA, 21, 13, GL_BGRA, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    ZelGlTexturePool_disuse(1, GL_TEXTURE_2D, GL_RGBA, 21, 14, otherSize);
    ZelGlTexturePool_disuse(1, GL_TEXTURE_2D, GL_RGBA, 21, 13, again);
  });
}

TEST(TexturePool, aTextureRetainedTwiceNeedsTwoReleases) {
  ZelGlContext_perform([](ZelGlContext context) {
    GLuint name = ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_RGBA, 9, 9, GL_BGRA, nullptr);
    ZelGlTexture_retain(name, nullptr, nullptr);
    ZelGlTexture_retain(name, nullptr, nullptr);
    // A retain without a callback still counts. The release below takes the count from 2 to 1, so
    // the texture is still held when the next use asks for the same key.
    EXPECT_EQ(ZelGlTexture_getReferenceCount(name), 2);
    ZelGlTexture_release(1, GL_TEXTURE_2D, GL_RGBA, 9, 9, name);
    GLuint whileHeld = ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_RGBA, 9, 9, GL_BGRA, nullptr);
    EXPECT_NE(whileHeld, name);
    ZelGlTexture_release(1, GL_TEXTURE_2D, GL_RGBA, 9, 9, name);
    EXPECT_EQ(ZelGlTexture_getReferenceCount(name), 0);
    ZelGlTexturePool_disuse(1, GL_TEXTURE_2D, GL_RGBA, 9, 9, whileHeld);
    // Both textures are free now, and neither is given back between the two uses, so the pair must
    // come out again. Which comes first is left open.
    GLuint a = ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_RGBA, 9, 9, GL_BGRA, nullptr);
    GLuint b = ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_RGBA, 9, 9, GL_BGRA, nullptr);
    EXPECT_TRUE((a == name && b == whileHeld) || (a == whileHeld && b == name));
    ZelGlTexturePool_disuse(1, GL_TEXTURE_2D, GL_RGBA, 9, 9, a);
    ZelGlTexturePool_disuse(1, GL_TEXTURE_2D, GL_RGBA, 9, 9, b);
  });
}

TEST(TexturePool, releasingWithoutAReferenceIsLoggedAndHarmless) {
  ZelGlContext_perform([](ZelGlContext context) {
    GLuint name = ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_RGBA, 6, 6, GL_BGRA, nullptr);
    // Captured so that the message can be searched for.
    testing::internal::CaptureStderr();
    // A use takes no reference, so the count is 0 here. The release must leave it at 0 rather than
    // go to -1, and the texture can still be given back by disuse.
    ZelGlTexture_release(1, GL_TEXTURE_2D, GL_RGBA, 6, 6, name);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no references"), std::string::npos);
    EXPECT_EQ(ZelGlTexture_getReferenceCount(name), 0);
    ZelGlTexturePool_disuse(1, GL_TEXTURE_2D, GL_RGBA, 6, 6, name);
  });
}

TEST(TexturePool, aTextureRetainedWithACallbackGoesToItAndNotBackToThePool) {
  FreedTexture freed;
  ZelGlContext_perform([&](ZelGlContext context) {
    GLuint name = ZelGlTexturePool_use(context, 1, GL_TEXTURE_RECTANGLE, GL_RGBA8, 12, 7, GL_BGRA, nullptr);
    // Only this retain names a callback. The second one passes null and must not wipe it out.
    ZelGlTexture_retain(name, rememberFreed, &freed);
    ZelGlTexture_retain(name, nullptr, nullptr);
    ZelGlTexture_release(1, GL_TEXTURE_RECTANGLE, GL_RGBA8, 12, 7, name);
    // The count went from 2 to 1, which is not yet the end.
    EXPECT_EQ(freed.calls, 0);
    // A release under another size (a re-wrapped image) still reports the real size.
    ZelGlTexture_release(1, GL_TEXTURE_RECTANGLE, GL_RGBA8, 6, 3, name);
    ASSERT_EQ(freed.calls, 1);
    EXPECT_EQ(freed.record.name, name);
    EXPECT_EQ(freed.record.internalFormat, (unsigned int)GL_RGBA8);
    EXPECT_EQ(freed.record.target, (unsigned int)GL_TEXTURE_RECTANGLE);
    EXPECT_EQ(freed.record.width, 12u);
    EXPECT_EQ(freed.record.height, 7u);

    // The texture now belongs to the callback's owner, so the same key must give another one.
    GLuint next = ZelGlTexturePool_use(context, 1, GL_TEXTURE_RECTANGLE, GL_RGBA8, 12, 7, GL_BGRA, nullptr);
    EXPECT_NE(next, name);
    // The callback's owner may give it back; then it is reused.
    ZelGlTexturePool_disuse(1, GL_TEXTURE_RECTANGLE, GL_RGBA8, 12, 7, name);
    // With next still in use, name is the one just given back under this key.
    EXPECT_EQ(ZelGlTexturePool_use(context, 1, GL_TEXTURE_RECTANGLE, GL_RGBA8, 12, 7, GL_BGRA, nullptr), name);
    ZelGlTexturePool_disuse(1, GL_TEXTURE_RECTANGLE, GL_RGBA8, 12, 7, name);
    ZelGlTexturePool_disuse(1, GL_TEXTURE_RECTANGLE, GL_RGBA8, 12, 7, next);
  });
}

// The retains happen inside perform, but each release runs on a thread of its own with no perform
// around it.
TEST(TexturePool, releasesFromOtherThreadsOutsidePerformReachThePool) {
  std::vector<GLuint> names;
  ZelGlContext_perform([&](ZelGlContext context) {
    for (int i = 0; i < 8; ++i) {
      names.push_back(ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_RGBA, 30, 31, GL_BGRA, nullptr));
      ZelGlTexture_retain(names.back(), nullptr, nullptr);
    }
  });
  std::vector<std::thread> threads;
  for (GLuint name : names)
    threads.emplace_back([name] { ZelGlTexture_release(1, GL_TEXTURE_2D, GL_RGBA, 30, 31, name); });
  // Joining first makes sure that all eight releases have been made before the pool is asked
  // again.
  for (std::thread &thread : threads)
    thread.join();
  ZelGlContext_perform([&](ZelGlContext context) {
    std::vector<GLuint> again;
    for (size_t i = 0; i < names.size(); ++i)
      again.push_back(ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_RGBA, 30, 31, GL_BGRA, nullptr));
    // The threads may release in any order, so the names are compared as sorted lists. All eight
    // are held at once, so equal lists mean that every texture came back, and once only.
    std::sort(names.begin(), names.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, names);
    for (GLuint name : again)
      ZelGlTexturePool_disuse(1, GL_TEXTURE_2D, GL_RGBA, 30, 31, name);
  });
}

TEST(TexturePool, failureGivesZero) {
  ZelSurface surface = ZelSurface_create(4, 4);
  ZelGlContext_perform([&](ZelGlContext context) {
    // Captured only to keep expected messages out of the test's output; the text is thrown away
    // below.
    testing::internal::CaptureStderr();
    // In turn: no width, no height, a second argument of 7, and a 2 that comes without the surface
    // it fills from.
    EXPECT_EQ(ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_RGBA, 0, 4, GL_BGRA, nullptr), 0u);
    EXPECT_EQ(ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_RGBA, 4, 0, GL_BGRA, nullptr), 0u);
    EXPECT_EQ(ZelGlTexturePool_use(context, 7, GL_TEXTURE_2D, GL_RGBA, 4, 4, GL_BGRA, nullptr), 0u);
    EXPECT_EQ(ZelGlTexturePool_use(context, 2, GL_TEXTURE_RECTANGLE, GL_RGBA, 4, 4, GL_BGRA, nullptr), 0u);
    // The surface is 4x4: a 5x4 texture can't be filled from it.
    EXPECT_EQ(ZelGlTexturePool_use(context, 2, GL_TEXTURE_RECTANGLE, GL_RGBA, 5, 4, GL_BGRA, surface), 0u);
    // Here the internal format is at fault, and then the missing context.
    EXPECT_EQ(ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, 0x1234, 4, 4, GL_BGRA, nullptr), 0u);
    EXPECT_EQ(ZelGlTexturePool_use(nullptr, 1, GL_TEXTURE_2D, GL_RGBA, 4, 4, GL_BGRA, nullptr), 0u);
    testing::internal::GetCapturedStderr();
    // GL keeps an error flag until it is read. A failed use must not leave one behind for the
    // caller's next check to find.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  });
  ZelSurface_release(surface);
}

TEST(TexturePool, aSurfaceTextureHoldsTheSurfacesPixels) {
  ZelSurface surface = ZelSurface_create(3, 2);
  auto *pixels = static_cast<uint8_t *>(ZelSurface_getBaseAddress(surface));
  // 3 x 2 pixels of 4 bytes make 24, and the largest value is 23 * 10 = 230, so no two bytes are
  // equal. The rows are taken as 12 bytes each with no gap.
  for (int i = 0; i < 24; ++i)
    pixels[i] = (uint8_t)(i * 10);
  ZelGlContext_perform([&](ZelGlContext context) {
    GLuint name = ZelGlTexturePool_use(context, 2, GL_TEXTURE_RECTANGLE, GL_RGBA, 3, 2, GL_BGRA, surface);
    ASSERT_NE(name, 0u);
    std::vector<uint8_t> read(24);
    // Reads the texture that use left bound, in the surface's own byte order, so that a plain byte
    // comparison also catches swapped channels or rows.
    glGetTexImage(GL_TEXTURE_RECTANGLE, 0, GL_BGRA, GL_UNSIGNED_BYTE, read.data());
    EXPECT_EQ(memcmp(read.data(), pixels, 24), 0);
    ZelGlTexturePool_disuse(2, GL_TEXTURE_RECTANGLE, GL_RGBA, 3, 2, name);
  });
  ZelSurface_release(surface);
}

TEST(TexturePool, aPooledTextureSamplesItsContentsWithoutFurtherSetUp) {
  ZelGlContext_perform([](ZelGlContext context) {
    // A texture without mipmaps samples black under GL's default minifying filter.
    GLuint source = ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_RGBA, 8, 8, GL_BGRA, nullptr);
    std::vector<uint8_t> red(8 * 8 * 4);
    // In BGRA order byte 2 is red and byte 3 alpha, which makes every pixel opaque red.
    for (size_t i = 0; i < red.size(); i += 4) {
      red[i + 2] = 255;
      red[i + 3] = 255;
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_BGRA, GL_UNSIGNED_BYTE, red.data());
    GLuint target = ZelGlTexturePool_use(context, 1, GL_TEXTURE_2D, GL_RGBA, 4, 4, GL_BGRA, nullptr);
    // The use of target bound that one instead. Without this line the shader would sample the
    // texture being drawn into. The sampler uniform is never set and so keeps its initial value,
    // texture unit 0.
    glBindTexture(GL_TEXTURE_2D, source);
    GLuint vs = zeltest::compile(GL_VERTEX_SHADER, zeltest::kPassThroughVertex);
    GLuint fs = zeltest::compile(GL_FRAGMENT_SHADER, "#version 120\n"
                                                     "uniform sampler2D image;\n"
                                                     "varying vec2 fragmentTextureCoordinate;\n"
                                                     "void main() { gl_FragColor = texture2D(image, "
                                                     "fragmentTextureCoordinate); }\n");
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glUseProgram(program);
    {
      // The inner scope ends the framebuffer before target goes back to the pool.
      zeltest::Framebuffer framebuffer(GL_TEXTURE_2D, target, 4, 4);
      ASSERT_TRUE(framebuffer.isComplete());
      zeltest::drawQuad(program);
      // The quad fills the whole viewport, so one inner pixel will do; a texture that can't be
      // sampled would give 0 in red.
      auto pixel = zeltest::readPixel(1, 2);
      EXPECT_EQ(pixel[2], 255);
      EXPECT_EQ(pixel[3], 255);
    }
    glUseProgram(0);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    ZelGlTexturePool_disuse(1, GL_TEXTURE_2D, GL_RGBA, 8, 8, source);
    ZelGlTexturePool_disuse(1, GL_TEXTURE_2D, GL_RGBA, 4, 4, target);
  });
}
