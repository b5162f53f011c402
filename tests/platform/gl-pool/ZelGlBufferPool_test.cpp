/*
 * Checks the pool that hands out GL buffers by type and byte size, and the counter of video memory
 * in use. A buffer comes out of use without a reference; retain and release then count its
 * holders, and the release that reaches zero makes it available to the next request of the same
 * type and size. Release must be given the type and size the buffer was asked for with. The
 * counter covers the whole process, so the tests compare it with an earlier reading instead of a
 * fixed number.
 */
#include "ZelGlBufferPool.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "ZelGlContext.h"
#include "ZelGlMemory.h"

namespace {

// The size can only be asked of a bound buffer, so the caller's binding is saved and put back. A
// result of -1 means the query wrote nothing.
GLint bufferSize(GLenum target, GLuint name) {
  GLint previous = 0, size = -1;
  glGetIntegerv(target == GL_ARRAY_BUFFER ? GL_ARRAY_BUFFER_BINDING : GL_ELEMENT_ARRAY_BUFFER_BINDING, &previous);
  glBindBuffer(target, name);
  glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
  glBindBuffer(target, (GLuint)previous);
  return size;
}

} // namespace

TEST(BufferPool, buffersHaveTheAskedStorageAndAreReusedAfterRelease) {
  struct Case {
    int type;
    GLenum target;
    unsigned long bytes;
  };
  // A request for 0 bytes is valid too: it gives a real name with empty storage and adds nothing
  // to the memory counter.
  const Case cases[] = {{0, GL_ARRAY_BUFFER, 128},
                        {1, GL_ELEMENT_ARRAY_BUFFER, 36},
                        {1, GL_ELEMENT_ARRAY_BUFFER, 0},
                        {0, GL_ARRAY_BUFFER, 0}};
  ZelGlContext_perform([&](ZelGlContext context) {
    for (const Case &c : cases) {
      const int64_t before = ZelGlPool_getVRAMInUse();
      GLuint name = ZelGlPool_use(context, c.type, c.bytes);
      ASSERT_NE(name, 0u) << c.bytes;
      EXPECT_EQ(bufferSize(c.target, name), (GLint)c.bytes);
      EXPECT_EQ(ZelGlPool_getVRAMInUse() - before, (int64_t)c.bytes);
      ZelGlPool_retain(name);
      ZelGlPool_retain(name);
      // Two retains less one release leave one reference, so the next request must get another
      // buffer. Only the second release frees this one for reuse.
      ZelGlPool_release(c.type, c.bytes, name);
      GLuint whileHeld = ZelGlPool_use(context, c.type, c.bytes);
      EXPECT_NE(whileHeld, name);
      ZelGlPool_release(c.type, c.bytes, name);
      EXPECT_EQ(ZelGlPool_use(context, c.type, c.bytes), name);
      // Getting a buffer from use doesn't count as holding it, so each one is retained once before
      // the release that returns it to the pool.
      ZelGlPool_retain(name);
      ZelGlPool_release(c.type, c.bytes, name);
      ZelGlPool_retain(whileHeld);
      ZelGlPool_release(c.type, c.bytes, whileHeld);
    }
  });
}

TEST(BufferPool, makingAnElementBufferKeepsTheBoundVertexArraysElements) {
  ZelGlContext_perform([](ZelGlContext context) {
    GLuint vao = 0, elements = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &elements);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
    // The element buffer binding belongs to the bound vertex array. If the pool bound its new
    // buffer there and left it, this vertex array would draw with the wrong indices.
    GLuint pooled = ZelGlPool_use(context, 1, 4000);
    GLint bound = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ((GLuint)bound, elements);
    EXPECT_NE(pooled, elements);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &elements);
    ZelGlPool_retain(pooled);
    ZelGlPool_release(1, 4000, pooled);
  });
}

TEST(BufferPool, badRequestsGiveZeroAndBadReleasesAreHarmless) {
  ZelGlContext_perform([](ZelGlContext context) {
    testing::internal::CaptureStderr();
    // The pool knows types 0 and 1 only. An unknown type or a missing context gives 0, which is
    // never a buffer name.
    EXPECT_EQ(ZelGlPool_use(context, 2, 16), 0u);
    EXPECT_EQ(ZelGlPool_use(nullptr, 0, 16), 0u);
    GLuint name = ZelGlPool_use(context, 0, 24);
    ZelGlPool_release(0, 24, name); // never retained
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no references"), std::string::npos) << log;
    // The count stays at 0 after the surplus release. At -1, the next retain would bring it only
    // to 0 and the buffer would look free while held.
    EXPECT_EQ(ZelGlPool_getReferenceCount(name), 0);
    ZelGlPool_retain(name);
    ZelGlPool_release(0, 24, name);
  });
}

TEST(VramAccounting, addsAndSubtracts) {
  const int64_t before = ZelGlPool_getVRAMInUse();
  ZelGlPool_logVRAMAllocated(96);
  ZelGlPool_logVRAMAllocated(24);
  ZelGlPool_logVRAMFreed(24);
  // 96 + 24 - 24 leaves 96 above the starting value.
  EXPECT_EQ(ZelGlPool_getVRAMInUse() - before, 96);
  ZelGlPool_logVRAMFreed(96);
  EXPECT_EQ(ZelGlPool_getVRAMInUse(), before);
}
