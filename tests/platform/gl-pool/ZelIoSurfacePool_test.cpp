/*
 * Checks the pool that pairs surfaces with rectangle textures: what is drawn into the texture must
 * reach the surface's memory, and an entry must be reused only when its surface is free. An entry
 * is taken with use and ended with disuse, whose second argument tells whether the surface was
 * handed on. A handed-on entry waits for ZelIoSurfacePool_signal on its surface, which may come
 * from another process. For that case one test starts this same program again as the consumer and
 * passes it the surface's id in the environment.
 */
#include "ZelIoSurfacePool.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ZelGlContext.h"
#include "ZelGlProgram.h"
#include "ZelGlShader.h"
#include "ZelGlTestDrawing.h"

// POSIX leaves it to the program to declare this variable.
extern char **environ;

namespace {

// The sides differ, so swapped ones show up. The height is even, so half of it is a whole number
// of rows.
constexpr unsigned short kWidth = 64;
constexpr unsigned short kHeight = 32;
// BGRA bytes: the clear colour (opaque blue) and the quad's colour (255, 128, 64 as RGB).
constexpr std::array<uint8_t, 4> kClear = {255, 0, 0, 255};
// Three different colour values, so that any swap of channels changes the bytes.
constexpr std::array<uint8_t, 4> kQuad = {64, 128, 255, 255};

// Renders the quad over the bottom half of the entry's texture.
void renderBottomHalf(ZelGlContext context, unsigned int texture) {
  GLuint vs = ZelGlShader_use(context, GL_VERTEX_SHADER, zeltest::kPassThroughVertex, nullptr);
  GLuint fs = ZelGlShader_use(
      context, GL_FRAGMENT_SHADER,
      "#version 120\nvoid main() { gl_FragColor = vec4(1.0, 128.0 / 255.0, 64.0 / 255.0, 1.0); }\n", nullptr);
  ZelGlProgram program = ZelGlProgram_use(context, "quad", vs, 0, fs, 0, 1, nullptr);
  ASSERT_NE(program.programName, 0u);
  // Stays bound until the function returns, so the clear and the quad both land in the entry's
  // texture.
  zeltest::Framebuffer framebuffer(GL_TEXTURE_RECTANGLE, texture, kWidth, kHeight);
  ASSERT_TRUE(framebuffer.isComplete());
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(program.programName);
  // y from -1 to 0 is the lower half of the viewport: rows 0 to 15 of 32.
  zeltest::drawQuad(program.programName, -1, -1, 1, 0);
  glUseProgram(0);
}

// Whether row y of the surface (row 0 = bottom) is all of one colour.
bool rowIs(ZelSurface surface, uint32_t y, const std::array<uint8_t, 4> &colour) {
  // Steps by the surface's own row length, which need not be width * 4.
  const auto *row =
      static_cast<const uint8_t *>(ZelSurface_getBaseAddress(surface)) + y * ZelSurface_getBytesPerRow(surface);
  for (uint32_t x = 0; x < ZelSurface_getWidth(surface); ++x)
    if (memcmp(row + x * 4, colour.data(), 4) != 0)
      return false;
  return true;
}

// The entry is returned still in use, and the caller must end it. A failed ASSERT leaves only the
// lambda, so null can come back and callers check for it.
ZelIoSurfacePoolEntry renderedEntry(unsigned int *texture = nullptr) {
  ZelIoSurfacePoolEntry entry = nullptr;
  ZelGlContext_perform([&](ZelGlContext context) {
    unsigned int name = 0;
    entry = ZelIoSurfacePool_use(context, kWidth, kHeight, &name);
    ASSERT_NE(entry, nullptr);
    renderBottomHalf(context, name);
    if (texture)
      *texture = name;
  });
  return entry;
}

// Takes an entry in a perform of its own and draws nothing; the texture's name is optional, hence
// the null.
ZelIoSurfacePoolEntry plainEntry(unsigned short width, unsigned short height) {
  ZelIoSurfacePoolEntry entry = nullptr;
  ZelGlContext_perform([&](ZelGlContext context) { entry = ZelIoSurfacePool_use(context, width, height, nullptr); });
  return entry;
}

} // namespace

TEST(SurfacePool, anEntryHasARectangleTextureOfItsSize) {
  ZelGlContext_perform([](ZelGlContext context) {
    unsigned int texture = 0;
    ZelIoSurfacePoolEntry entry = ZelIoSurfacePool_use(context, 40, 30, &texture);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(texture, 0u);
    EXPECT_EQ(ZelIoSurfacePool_getTexture(entry), texture);
    EXPECT_EQ(ZelIoSurfacePool_getWidth(entry), 40);
    EXPECT_EQ(ZelIoSurfacePool_getHeight(entry), 30);
    GLint bound = 0, width = 0;
    // Like the texture pool, use leaves the entry's texture bound, and the width query below
    // relies on it.
    glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE, &bound);
    EXPECT_EQ((unsigned int)bound, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 40);
    ZelSurface surface = ZelIoSurfacePool_getIOSurfaceRef(entry);
    EXPECT_EQ(ZelSurface_getWidth(surface), 40u);
    EXPECT_EQ(ZelIoSurfacePool_getId(entry), ZelSurface_getId(surface));
    ZelIoSurfacePool_disuse(entry, false);
  });
  // A zero side gives no entry. The calls after it accept null in an entry's place and answer 0,
  // null or nothing.
  EXPECT_EQ(plainEntry(0, 4), nullptr);
  EXPECT_EQ(ZelIoSurfacePool_getId(nullptr), 0u);
  EXPECT_EQ(ZelIoSurfacePool_getIOSurfaceRef(nullptr), nullptr);
  ZelIoSurfacePool_disuse(nullptr, true);
}

// Row 15 must be the quad's and row 16 the clear colour, so a copy that is upside down or one row
// off fails.
TEST(SurfacePool, renderedPixelsReachTheSurfaceExactlyBottomRowFirst) {
  ZelIoSurfacePoolEntry entry = renderedEntry();
  ASSERT_NE(entry, nullptr);
  // Asked for outside perform: the pool copies the frame first.
  ZelSurface surface = ZelIoSurfacePool_getIOSurfaceRef(entry);
  for (uint32_t y = 0; y < kHeight; ++y)
    EXPECT_TRUE(rowIs(surface, y, y < kHeight / 2 ? kQuad : kClear)) << "row " << y;
  ZelIoSurfacePool_disuse(entry, false);
}

TEST(SurfacePool, anEntryGivenBackPlainlyIsReusedAtOnce) {
  ZelIoSurfacePoolEntry first = plainEntry(20, 10);
  ZelIoSurfacePool_disuse(first, false);
  ZelIoSurfacePoolEntry second = plainEntry(20, 10);
  EXPECT_EQ(second, first);
  ZelIoSurfacePool_disuse(second, false);
}

TEST(SurfacePool, aHandedOnSurfaceIsNotReusedBeforeItsSignal) {
  ZelIoSurfacePoolEntry first = plainEntry(24, 12);
  // Fetched while the entry is still held, as the signal below needs the surface after the entry
  // is given up.
  ZelSurface surface = ZelIoSurfacePool_getIOSurfaceRef(first);
  ZelIoSurfacePool_disuse(first, true);
  ZelIoSurfacePoolEntry second = plainEntry(24, 12);
  EXPECT_NE(second, first);
  // Given back plainly, so after the signal two entries of this size are free, and the next two
  // uses must return both, in either order.
  ZelIoSurfacePool_disuse(second, false);
  ZelIoSurfacePool_signal(surface);
  ZelIoSurfacePoolEntry third = plainEntry(24, 12);
  ZelIoSurfacePoolEntry fourth = plainEntry(24, 12);
  EXPECT_TRUE((third == first && fourth == second) || (third == second && fourth == first));
  ZelIoSurfacePool_disuse(third, false);
  ZelIoSurfacePool_disuse(fourth, false);
}

TEST(SurfacePool, surfacesNobodySignalsAreDroppedBeyondTheLimit) {
  // Entries left by earlier tests count too, so the limit is checked against this starting number.
  const unsigned int before = ZelIoSurfacePool_getEntryCount();
  std::vector<uint32_t> ids;
  // None of these is signalled, so none can serve the next round and each round needs a new entry.
  // The ids are kept because the entries themselves may be dropped.
  for (int i = 0; i < ZelIoSurfacePool_handOnLimit + 8; ++i) {
    ZelIoSurfacePoolEntry entry = plainEntry(8, 6);
    ASSERT_NE(entry, nullptr);
    ids.push_back(ZelIoSurfacePool_getId(entry));
    ZelIoSurfacePool_disuse(entry, true);
  }
  // The next use drops what is over the limit.
  ZelIoSurfacePoolEntry last = plainEntry(8, 6);
  ZelIoSurfacePool_disuse(last, false);
  // With a limit of L, L + 8 were handed on and at least 8 must go; the 1 is for last, which is
  // free but still in the pool.
  EXPECT_LE(ZelIoSurfacePool_getEntryCount(), before + ZelIoSurfacePool_handOnLimit + 1);
  // The oldest went for good: its id no longer names a surface.
  EXPECT_EQ(ZelSurface_lookup(ids.front()), nullptr);
  // A successful lookup has to be matched by a release.
  ZelSurface newest = ZelSurface_lookup(ids.back());
  EXPECT_NE(newest, nullptr);
  ZelSurface_release(newest);
}

// Run as a separate process by the test below: looks the surface up by id, checks the
// rendered rows and signals it.
TEST(SurfacePoolConsumer, readsAndSignalsTheSurfaceNamedInItsEnvironment) {
  // Unset in an ordinary run of all tests, where this one has nothing to read.
  const char *id = getenv("ZEL_TEST_SURFACE_ID");
  if (!id)
    GTEST_SKIP() << "only run by SurfacePool.aSurfaceRenderedHereIsReadByIdInAnotherProcess";
  ZelSurface surface = ZelSurface_lookup((uint32_t)strtoul(id, nullptr, 10));
  ASSERT_NE(surface, nullptr);
  // Shows that the surface really was made by a different process.
  EXPECT_NE(ZelSurface_getProducerPid(surface), (int32_t)getpid());
  // Checked before reading, since the loop goes through kHeight rows and would run past the end of
  // a shorter surface.
  ASSERT_EQ(ZelSurface_getHeight(surface), kHeight);
  ASSERT_EQ(ZelSurface_lock(surface), 0);
  for (uint32_t y = 0; y < kHeight; ++y)
    EXPECT_TRUE(rowIs(surface, y, y < kHeight / 2 ? kQuad : kClear)) << "row " << y;
  ZelSurface_unlock(surface);
  ZelIoSurfacePool_signal(surface);
  ZelSurface_release(surface);
}

TEST(SurfacePool, aSurfaceRenderedHereIsReadByIdInAnotherProcess) {
  ZelIoSurfacePoolEntry entry = renderedEntry();
  ASSERT_NE(entry, nullptr);
  // The id and the surface are both taken before disuse, after which the entry is no longer ours.
  const uint32_t id = ZelIoSurfacePool_getId(entry);
  ZelSurface surface = ZelIoSurfacePool_getIOSurfaceRef(entry);
  ZelIoSurfacePool_disuse(entry, true);
  EXPECT_FALSE(ZelSurface_isConsumed(surface));

  std::vector<std::string> environment;
  for (char **e = environ; *e; ++e)
    environment.emplace_back(*e);
  environment.push_back("ZEL_TEST_SURFACE_ID=" + std::to_string(id));
  // Filled only once environment is complete: the pointers go into its strings, and a later
  // push_back could move them.
  std::vector<char *> envp;
  for (std::string &e : environment)
    envp.push_back(e.data());
  // The list must end in a null pointer, as argv does below.
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe";
  // Limits the child to the consumer's suite, so it doesn't run this test and start children in
  // turn.
  std::string filter = "--gtest_filter=SurfacePoolConsumer.*";
  char *argv[] = {program.data(), filter.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  // Waits for the child to end, so its signal has been given before the checks below.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // A skipped test also exits with 0; the consumed check below is what shows that the child found
  // the id.
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // The consumer's signal frees the entry for reuse.
  EXPECT_TRUE(ZelSurface_isConsumed(surface));
  // Other tests may have left free entries of this size, so ours need not come first; it has to be
  // among four held at once.
  std::vector<ZelIoSurfacePoolEntry> taken;
  for (int i = 0; i < 4; ++i)
    taken.push_back(plainEntry(kWidth, kHeight));
  EXPECT_NE(std::find(taken.begin(), taken.end(), entry), taken.end());
  for (ZelIoSurfacePoolEntry e : taken)
    ZelIoSurfacePool_disuse(e, false);
}
