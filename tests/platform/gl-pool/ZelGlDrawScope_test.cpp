/*
 * Checks two objects that clean up when they go out of scope: one restores the GL bindings and
 * viewport a draw changed, the other returns the texture drawn into unless it was handed on. Their
 * work is done on leaving the block, so the tests put them in inner braces and look at the GL
 * state right after the closing one. They must end inside perform, while the context is still
 * current. Textures that leave a target through handOn belong to the test, which gives them back
 * itself.
 */
#include "ZelGlDrawScope.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "ZelGlContext.h"

namespace {

// Only for names with a single value: GL would write past this one integer for others, which is
// why the viewport is read into an array of four below.
GLint integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

} // namespace

TEST(GlDrawScope, whatTheDrawBindsIsUndoneOnEveryExit) {
  ZelGlContext_perform([](ZelGlContext context) {
    GLuint framebuffers[2], vertexArrays[2], buffers[2];
    glGenFramebuffers(2, framebuffers);
    glGenVertexArrays(2, vertexArrays);
    glGenBuffers(2, buffers);
    // Index 0 is the caller's state, which must come back; index 1 is what the draw binds.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
    glBindVertexArray(vertexArrays[0]);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glViewport(1, 2, 3, 4);
    GLuint texture =
        ZelGlTexturePool_use(context, ZelGlTexturePool_Allocate, GL_TEXTURE_2D, GL_RGBA, 8, 8, GL_BGRA, nullptr);
    bool cleanedUp = false;
    {
      // Made after the caller's state is bound and before the draw binds anything, since what is
      // bound at this point is what gets restored.
      ZelGlDrawScope scope;
      // This also binds the framebuffer, as the check at the end of the block shows.
      scope.attachColor(framebuffers[1], GL_TEXTURE_2D, texture);
      glBindVertexArray(vertexArrays[1]);
      glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
      glViewport(0, 0, 8, 8);
      // Enabling applies to the vertex array bound at this moment, so it comes after the draw's
      // own array is bound.
      scope.enableAttribute(0);
      scope.atEnd([&] { cleanedUp = true; });
      EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), (GLint)framebuffers[1]);
    }
    EXPECT_TRUE(cleanedUp);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), (GLint)framebuffers[0]);
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), (GLint)vertexArrays[0]);
    EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), (GLint)buffers[0]);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[3], 4);
    // The attribute was turned off in the vertex array it was turned on in.
    glBindVertexArray(vertexArrays[1]);
    // Starts at the opposite of the expected value, so a query that writes nothing can't pass as a
    // disabled attribute.
    GLint enabled = 1;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);
    // The texture is no longer attached to the shared framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
    // A texture left attached would still be reachable through this framebuffer after the pool
    // gives it to someone else.
    GLint attached = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &attached);
    EXPECT_EQ(attached, 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The format and size repeat those of the use call, because the pool files free textures under
    // them.
    ZelGlTexturePool_disuse(ZelGlTexturePool_Allocate, GL_TEXTURE_2D, GL_RGBA, 8, 8, texture);
    glDeleteFramebuffers(2, framebuffers);
    glDeleteVertexArrays(2, vertexArrays);
    glDeleteBuffers(2, buffers);
  });
}

TEST(GlDrawTarget, aPoolTextureNotHandedOnGoesBackToThePool) {
  ZelGlContext_perform([](ZelGlContext context) {
    GLuint first = 0;
    {
      ZelGlDrawTarget target = ZelGlDrawTarget::pooled(context, GL_TEXTURE_2D, GL_RGBA, GL_BGRA, 11, 7);
      first = target.texture();
      ASSERT_NE(first, 0u);
    }
    // Same target, formats and size as the one that just ended, so the pool can answer with the
    // texture that came back.
    ZelGlDrawTarget again = ZelGlDrawTarget::pooled(context, GL_TEXTURE_2D, GL_RGBA, GL_BGRA, 11, 7);
    EXPECT_EQ(again.texture(), first);
    // Handed on, it is the caller's: the pool gives out another one.
    EXPECT_EQ(again.handOn(), first);
    // Holding 0 now, the target has nothing to return when it ends, and the texture outlives it.
    EXPECT_EQ(again.texture(), 0u);
    ZelGlDrawTarget other = ZelGlDrawTarget::pooled(context, GL_TEXTURE_2D, GL_RGBA, GL_BGRA, 11, 7);
    EXPECT_NE(other.texture(), first);
    // The test took over this texture with handOn and so returns it; the other target returns its
    // own.
    ZelGlTexturePool_disuse(ZelGlTexturePool_Allocate, GL_TEXTURE_2D, GL_RGBA, 11, 7, first);
  });
}

TEST(GlDrawTarget, aSurfaceNotHandedOnIsReusedAndAGivenTextureStaysTheCallers) {
  ZelGlContext_perform([](ZelGlContext context) {
    GLuint first = 0;
    {
      ZelGlDrawTarget target = ZelGlDrawTarget::surface(context, 5, 5);
      first = target.texture();
      ASSERT_NE(first, 0u);
      // The caller names no texture target for a surface: it gets a rectangle texture.
      EXPECT_EQ(target.target(), (GLenum)GL_TEXTURE_RECTANGLE);
    }
    {
      ZelGlDrawTarget again = ZelGlDrawTarget::surface(context, 5, 5);
      EXPECT_EQ(again.texture(), first);
    }
    GLuint mine = 0;
    glGenTextures(1, &mine);
    // A generated name becomes a texture only when first bound. Without this, glIsTexture would be
    // false below even if nobody had deleted it.
    glBindTexture(GL_TEXTURE_2D, mine);
    glBindTexture(GL_TEXTURE_2D, 0);
    {
      ZelGlDrawTarget given = ZelGlDrawTarget::given(mine, GL_TEXTURE_2D, 5, 5);
      EXPECT_EQ(given.texture(), mine);
    }
    // A target over a given texture only borrows it, so it still exists and the test deletes it.
    EXPECT_TRUE(glIsTexture(mine));
    glDeleteTextures(1, &mine);
  });
}
