/*
 * Exercises surfaces, pixel buffers in shared memory that are found by id, from creation through
 * lookup to the last release, and then their transfer to and from GL textures. A lookup maps the
 * same segment a second time, so pixels and the consumed flag written through one handle are seen
 * through the other. Every handle from create or lookup holds a reference that the test releases.
 * The GL tests do their work inside a callback that receives the context.
 */
#include "ZelSurface.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "ZelGlContext.h"

namespace {

// The segment name a surface of this id has; tests use it to plant impostors.
std::string segmentName(uint32_t id) {
  char name[64];
  snprintf(name, sizeof name, "/brisquel-surface-%u-%08x", (unsigned int)geteuid(), id);
  return name;
}

// Gives neighbouring bytes different values, so shifted or swapped rows show up in a comparison.
// Since 7 is odd, the values repeat only after 256 bytes, and the largest surface filled here has
// 7 * 5 * 4 = 140.
void fill(ZelSurface surface, uint8_t seed) {
  auto *pixels = static_cast<uint8_t *>(ZelSurface_getBaseAddress(surface));
  const uint32_t bytes = ZelSurface_getBytesPerRow(surface) * ZelSurface_getHeight(surface);
  for (uint32_t i = 0; i < bytes; ++i)
    pixels[i] = (uint8_t)(seed + i * 7);
}

} // namespace

TEST(Surface, isMadeWithAnIdAndFoundByIt) {
  ZelSurface made = ZelSurface_create(5, 3);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(ZelSurface_getId(made), 0u);
  EXPECT_EQ(ZelSurface_getWidth(made), 5u);
  EXPECT_EQ(ZelSurface_getHeight(made), 3u);
  // Four bytes a pixel and no padding: 5 * 4 = 20 a row, and 60 for the three rows compared below.
  EXPECT_EQ(ZelSurface_getBytesPerRow(made), 20u);
  EXPECT_EQ(ZelSurface_getProducerPid(made), (int32_t)getpid());
  ASSERT_EQ(ZelSurface_lock(made), 0);
  fill(made, 3);
  ASSERT_EQ(ZelSurface_unlock(made), 0);

  ZelSurface found = ZelSurface_lookup(ZelSurface_getId(made));
  ASSERT_NE(found, nullptr);
  EXPECT_NE(ZelSurface_getBaseAddress(found), ZelSurface_getBaseAddress(made)); // a mapping of its own
  EXPECT_EQ(ZelSurface_getWidth(found), 5u);
  EXPECT_EQ(memcmp(ZelSurface_getBaseAddress(found), ZelSurface_getBaseAddress(made), 60), 0);
  ZelSurface_release(found);
  ZelSurface_release(made);
}

TEST(Surface, nameGoesWithTheProducersLastReference) {
  ZelSurface made = ZelSurface_create(2, 2);
  const uint32_t id = ZelSurface_getId(made);
  // This makes two references on the producer's handle. The first release leaves one, so the name
  // can still be looked up; the second removes it, although the consumer's handle is still open.
  ZelSurface_retain(made);
  ZelSurface_release(made);
  ZelSurface found = ZelSurface_lookup(id);
  ASSERT_NE(found, nullptr);
  ZelSurface_release(made);
  EXPECT_EQ(ZelSurface_lookup(id), nullptr);
  // A consumer that still holds the surface keeps reading it.
  EXPECT_EQ(ZelSurface_getWidth(found), 2u);
  ZelSurface_release(found);
}

// Refusals come back as values: null for a surface or address, 0 for an id, nonzero for a lock. A
// null handle is accepted by each call made here, so callers may pass on a failed create or
// lookup.
TEST(Surface, badRequestsGiveNull) {
  EXPECT_EQ(ZelSurface_create(0, 4), nullptr);
  EXPECT_EQ(ZelSurface_create(4, 0), nullptr);
  EXPECT_EQ(ZelSurface_create(100000, 4), nullptr);
  EXPECT_EQ(ZelSurface_lookup(0), nullptr);
  EXPECT_EQ(ZelSurface_getBaseAddress(nullptr), nullptr);
  EXPECT_EQ(ZelSurface_getId(nullptr), 0u);
  EXPECT_NE(ZelSurface_lock(nullptr), 0);
  ZelSurface_release(nullptr);
  EXPECT_FALSE(ZelSurface_isConsumed(nullptr));
}

TEST(Surface, lookupRefusesSegmentsThatAreNotWellFormedSurfacesOfOurOwn) {
  struct Case {
    const char *what;
    mode_t mode;
    size_t size;
    bool copyHeader; // an otherwise valid header
    uint32_t claimedHeight;
  };
  ZelSurface model = ZelSurface_create(4, 4);
  // The pixels start 4096 bytes into the mapping, so stepping back that far gives the start of the
  // header.
  const auto *modelHeader = static_cast<const uint8_t *>(ZelSurface_getBaseAddress(model)) - 4096;
  const Case cases[] = {
      {"readable by others", 0644, 4096 + 64, true, 4},
      {"too small for a header", 0600, 16, false, 0},
      {"garbage header", 0600, 8192, false, 0},
      {"claims more rows than it holds", 0600, 4096 + 64, true, 4000},
  };
  uint32_t id = 0x7e570000;
  for (const Case &c : cases) {
    // Each impostor has its own id, and so its own segment name.
    ++id;
    const std::string name = segmentName(id);
    // Removes what an aborted run may have left, since O_EXCL would make the open below fail on
    // it.
    shm_unlink(name.c_str());
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, c.mode);
    ASSERT_GE(fd, 0) << c.what;
    // shm_open masks the mode with the umask, which could take away the very read bits the first
    // case needs; fchmod sets them exactly.
    fchmod(fd, c.mode);
    ASSERT_EQ(ftruncate(fd, (off_t)c.size), 0);
    // The 16-byte case is left unmapped and zero-filled, since only its size matters.
    if (c.size >= 4096) {
      auto *bytes = static_cast<uint8_t *>(mmap(nullptr, c.size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
      ASSERT_NE(bytes, MAP_FAILED);
      memset(bytes, 0x5a, c.size);
      if (c.copyHeader) {
        memcpy(bytes, modelHeader, 4096);
        // The header must carry the id being looked up, or the model's id would be a second reason
        // to refuse it and the case would prove nothing.
        memcpy(bytes + 8, &id, 4);
        // In the last case 4000 rows of 16 bytes would need 64000 bytes, but only 64 follow the
        // header. In the first case 4 rows fit exactly, leaving the mode as the only fault.
        memcpy(bytes + 16, &c.claimedHeight, 4);
      }
      munmap(bytes, c.size);
    }
    close(fd);
    EXPECT_EQ(ZelSurface_lookup(id), nullptr) << c.what;
    shm_unlink(name.c_str());
  }
  ZelSurface_release(model);
}

// A new surface counts as consumed. Handing it on through one handle clears that for both, and
// marking it consumed through the other sets it again for both.
TEST(Surface, handOverIsSeenThroughEveryHandle) {
  ZelSurface made = ZelSurface_create(1, 1);
  ZelSurface found = ZelSurface_lookup(ZelSurface_getId(made));
  EXPECT_TRUE(ZelSurface_isConsumed(made));
  ZelSurface_markHandedOn(made);
  EXPECT_FALSE(ZelSurface_isConsumed(found));
  ZelSurface_markConsumed(found);
  EXPECT_TRUE(ZelSurface_isConsumed(made));
  ZelSurface_release(found);
  ZelSurface_release(made);
}

TEST(SurfaceGl, uploadAndReadBackKeepEveryByteAndRow) {
  ZelSurface source = ZelSurface_create(7, 5);
  ZelSurface target = ZelSurface_create(7, 5);
  fill(source, 11);
  ZelGlContext_perform([&](ZelGlContext context) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_RECTANGLE, texture);
    // A failed ASSERT returns from the lambda only, so the surfaces are still released after it.
    ASSERT_EQ(ZelSurface_texImage2D(context, GL_TEXTURE_RECTANGLE, GL_RGBA8, 7, 5, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                                    source, 0),
              ZelSurface_NoError);
    // Row 0 of the surface is GL's row 0 (the bottom row).
    std::vector<uint8_t> direct(7 * 5 * 4);
    // Rows of 7 * 4 = 28 bytes are a multiple of GL's default pack alignment of 4, so no padding
    // is added and the buffer can be compared as a whole.
    glGetTexImage(GL_TEXTURE_RECTANGLE, 0, GL_BGRA, GL_UNSIGNED_BYTE, direct.data());
    EXPECT_EQ(memcmp(direct.data(), ZelSurface_getBaseAddress(source), direct.size()), 0);
    ASSERT_EQ(ZelSurface_readFromTexture(context, GL_TEXTURE_RECTANGLE, target), ZelSurface_NoError);
    EXPECT_EQ(memcmp(ZelSurface_getBaseAddress(target), ZelSurface_getBaseAddress(source), direct.size()), 0);
    glDeleteTextures(1, &texture);
  });
  ZelSurface_release(source);
  ZelSurface_release(target);
}

TEST(SurfaceGl, mismatchedRequestsAreRefusedWithTheirError) {
  ZelSurface surface = ZelSurface_create(4, 4);
  ZelSurface other = ZelSurface_create(3, 4);
  ZelGlContext_perform([&](ZelGlContext context) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    struct Case {
      uint32_t width, height;
      unsigned int format, type;
      ZelSurface surface;
      uint32_t plane;
      int expected;
    };
    // Each refused row differs from a valid request in one respect, so the error code shows which
    // check caught it. The valid row has to stay: it gives the texture the 4x4 size that the
    // read-back check below relies on.
    const Case cases[] = {
        {4, 4, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr, 0, ZelSurface_BadSurface},
        {4, 3, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, surface, 0, ZelSurface_BadSize},
        {4, 4, GL_RGBA, GL_UNSIGNED_BYTE, surface, 0, ZelSurface_BadFormat},
        {4, 4, GL_BGRA, GL_FLOAT, surface, 0, ZelSurface_BadFormat},
        {4, 4, GL_BGRA, GL_UNSIGNED_BYTE, surface, 1, ZelSurface_BadPlane},
        {4, 4, GL_BGRA, GL_UNSIGNED_BYTE, surface, 0, ZelSurface_NoError},
    };
    for (const Case &c : cases)
      EXPECT_EQ(ZelSurface_texImage2D(context, GL_TEXTURE_2D, GL_RGBA8, c.width, c.height, c.format, c.type, c.surface,
                                      c.plane),
                c.expected);
    // The texture is 4x4 now: a 3-wide surface can't receive it.
    EXPECT_EQ(ZelSurface_readFromTexture(context, GL_TEXTURE_2D, other), ZelSurface_BadSize);
    EXPECT_STRNE(ZelSurface_getErrorString(ZelSurface_BadSize), ZelSurface_getErrorString(ZelSurface_NoError));
    glDeleteTextures(1, &texture);
  });
  ZelSurface_release(surface);
  ZelSurface_release(other);
}
