/*
 * Checks the JSON forms of an image and the ways back from them. The in-process form holds a
 * pointer and resolves to the same record while that image lives; the colour form describes a
 * plain fill; the interprocess form names a surface that another process can look up. The
 * interprocess form is also resolved into a client's rectangle texture, a texture obtained from a
 * callback, and a bound framebuffer. Most tests start from the same 2×2 image, which must stay
 * retained until its forms have been resolved, and compare pixels with quadrants().
 */
#include "ZelImage.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "ZelTestSupport.h"
#include <json-c/json.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ZelGlContext.h"
#include "ZelHeap.h"
#include "ZelImageForms.h"
#include "ZelSurface.h"

// POSIX leaves this declaration to the program. It is the null-terminated array of this process's
// variables, copied below for the child.
extern char **environ;

namespace {

// Two rows of two opaque pixels, BGRA, bottom row first: red, green; blue, white.
std::vector<unsigned char> quadrants() {
  return {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
}

// Returns the image with one reference, which the caller must release. The heap copy of the bytes
// is disposed of through the free passed with it.
ZelImage makeQuadrants() {
  const auto bytes = quadrants();
  void *pixels = calloc(1, bytes.size());
  memcpy(pixels, bytes.data(), bytes.size());
  ZelImage image = ZelImage_makeFromBuffer(pixels, GL_BGRA, 2, 2, ZelImageColorDepth_8, free);
  ZelImage_retain(image);
  return image;
}

// An unreadable image gives an empty vector, which cannot match the expected bytes.
std::vector<unsigned char> bgraOf(ZelImage image) {
  const unsigned char *read = ZelImage_getBuffer(image, GL_BGRA);
  if (!read)
    return {};
  return {read, read + image->pixelsWide * image->pixelsHigh * 4};
}

// The BGRA pixels of a rectangle texture.
std::vector<unsigned char> pixelsOfRectangle(unsigned int texture, unsigned int width, unsigned int height) {
  // glGetTexImage writes through a bare pointer, so the vector has its full size first: 2 × 2 × 4
  // = 16 bytes for the small images.
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  ZelGlContext_perform([&](ZelGlContext) {
    glBindTexture(GL_TEXTURE_RECTANGLE, texture);
    glGetTexImage(GL_TEXTURE_RECTANGLE, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_RECTANGLE, 0);
  });
  return pixels;
}

unsigned int makeRectangleTexture(unsigned long width, unsigned long height) {
  unsigned int texture = 0;
  ZelGlContext_perform([&](ZelGlContext) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_RECTANGLE, texture);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The null pointer reserves storage without filling it, so the colours checked later have to
    // come from the resolve call. Level 0 is the one level a rectangle texture has.
    glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                 GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_RECTANGLE, 0);
  });
  return texture;
}

// Deleting a texture needs a current GL context, hence the trip through ZelGlContext_perform.
void deleteTexture(unsigned int texture) {
  ZelGlContext_perform([&](ZelGlContext) { glDeleteTextures(1, &texture); });
}

// The caller owns the result and must put it. An ASSERT cannot be used in a function that returns
// a value, so a null is reported here and the test goes on unless it asserts for itself.
json_object *interprocessFormOf(ZelImage image) {
  json_object *js = ZelImage_getInterprocessJson(image);
  EXPECT_NE(js, nullptr);
  return js;
}

} // namespace

// One thread makes images, publishes their pointer texts and drops them; the other reads the
// texts back at another size, which reads the image's fields. The reader never sees a freed
// image (the address sanitizer fails the run if it does): it gets the image or null.
TEST(ImageForms, aPointerTextReadWhileItsImageIsReleasedNeverReadsAFreedImage) {
  constexpr int rounds = 300;
  // A slot for one text. Ownership travels with the pointer: the thread that exchanges it out must
  // put it.
  std::atomic<json_object *> published{nullptr};
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done.load()) {
      // Taking the text and emptying the slot is one atomic step, so both threads can never hold
      // the same text.
      json_object *js = published.exchange(nullptr);
      if (!js)
        continue;
      // 3×1 differs from the image's 2×2, so a live image leads to a new record built from its
      // fields rather than to the image itself. That makes the reader touch memory the other
      // thread may be releasing.
      ZelImage resized = ZelImage_makeFromJsonWithDimensions(js, 3, 1);
      if (resized) {
        EXPECT_EQ(resized->pixelsWide, 3u);
        // The new record arrives unretained, and this pair disposes of it.
        ZelImage_retain(resized);
        ZelImage_release(resized);
      }
      json_object_put(js);
    }
  });
  // Made ahead, so that the releases follow each other as fast as the reader resolves.
  std::vector<ZelImage> images;
  for (int i = 0; i < rounds; ++i)
    images.push_back(makeQuadrants());
  for (ZelImage image : images) {
    json_object *old = published.exchange(ZelImage_getJson(image));
    if (old)
      json_object_put(old);
    // Wait until the reader has taken the text, so that the release below coincides with the
    // reader's lookup. Releasing earlier would mostly test addresses that are already dead.
    while (published.load())
      std::this_thread::yield();
    ZelImage_release(image);
  }
  // Set once the last text has been taken. The reader finishes that round, sees the flag and
  // leaves its loop, and the join makes it safe to empty the slot from this thread.
  done = true;
  reader.join();
  if (json_object *left = published.exchange(nullptr))
    json_object_put(left);
}

TEST(ImageForms, theInProcessTextNamesTheSameRecordWithoutRetainingIt) {
  ZelImage image = makeQuadrants();
  const std::string text = ZelTest_take(ZelImage_getString(image));
  EXPECT_EQ(text.rfind("{\"pointer\":", 0), 0u);
  EXPECT_EQ(ZelImage_makeFromString(text.c_str()), image);
  // Still the single reference from makeQuadrants: resolving a text adds none, so a caller that
  // keeps the image has to retain it.
  EXPECT_EQ(ZelHeap_getReferenceCount(image), 1);
  EXPECT_EQ(ZelImage_getJson(nullptr), nullptr);
  EXPECT_EQ(ZelTest_take(ZelImage_getString(nullptr)), "null");
  EXPECT_EQ(ZelImage_getInterprocessJson(nullptr), nullptr);

  json_object *js = ZelImage_getJson(image);
  // Asking for the size the image already has returns the same record. Another size gives a new
  // record that shares the texture and differs in its pixel dimensions.
  EXPECT_EQ(ZelImage_makeFromJsonWithDimensions(js, 2, 2), image);
  ZelImage resized = ZelImage_makeFromJsonWithDimensions(js, 4, 1);
  ASSERT_NE(resized, nullptr);
  EXPECT_NE(resized, image);
  EXPECT_EQ(resized->glTextureName, image->glTextureName);
  EXPECT_EQ(resized->pixelsWide, 4u);
  EXPECT_EQ(resized->pixelsHigh, 1u);
  ZelImage_retain(resized);
  ZelImage_release(resized);
  json_object_put(js);

  ZelImage_release(image);
  // The address no longer holds an image.
  EXPECT_EQ(ZelImage_makeFromString(text.c_str()), nullptr);
}

TEST(ImageForms, addressesThatAreNoLiveImageGiveNull) {
  ZelImage image = makeQuadrants();
  // An address 16 bytes past the start of a live image. Being close to an image is not enough; the
  // address must be that of the record itself.
  const std::string mesh = "{\"pointer\":" + std::to_string(reinterpret_cast<intptr_t>(image) + 16) + "}";
  for (const char *text : {"{\"pointer\":4096}", "{\"pointer\":0}", "{\"pointer\":\"x\"}", mesh.c_str()})
    EXPECT_EQ(ZelImage_makeFromString(text), nullptr) << text;
  ZelImage_release(image);
}

TEST(ImageForms, malformedFormsGiveNull) {
  // In turn: a zero width, no width at all, a size with nothing to fill it from, an empty object,
  // and texts that are not objects.
  for (const char *text : {"{\"pixelsWide\":0,\"pixelsHigh\":2,\"color\":{\"r\":1,\"g\":0,\"b\":0,\"a\":1}}",
                           "{\"pixelsHigh\":2,\"color\":{\"r\":1,\"g\":0,\"b\":0,\"a\":1}}",
                           "{\"pixelsWide\":2,\"pixelsHigh\":2}", "{}", "null", "12", "not json"})
    EXPECT_EQ(ZelImage_makeFromString(text), nullptr) << text;
  EXPECT_EQ(ZelImage_makeFromJson(nullptr), nullptr);
}

TEST(ImageForms, theColourFormKeepsItsOwnSizeAndScale) {
  json_object *js = json_tokener_parse(
      "{\"pixelsWide\":3,\"pixelsHigh\":2,\"scaleFactor\":2,\"color\":{\"r\":0,\"g\":0,\"b\":1,\"a\":1}}");
  // The asked 8×8 has no effect on this form, and the 3×2 in the text stands. The text's
  // scaleFactor of 2 is not taken over either: the image has scale 1.
  ZelImage image = ZelImage_makeFromJsonWithDimensions(js, 8, 8);
  json_object_put(js);
  ASSERT_NE(image, nullptr);
  ZelImage_retain(image);
  EXPECT_EQ(image->pixelsWide, 3u);
  EXPECT_EQ(image->pixelsHigh, 2u);
  EXPECT_EQ(image->scaleFactor, 1.f);
  const auto pixels = bgraOf(image);
  // 3 × 2 × 4 = 24 bytes. This must stop the test on failure, because the next check reads the
  // first four bytes.
  ASSERT_EQ(pixels.size(), 24u);
  EXPECT_EQ(std::vector<unsigned char>(pixels.begin(), pixels.begin() + 4),
            (std::vector<unsigned char>{255, 0, 0, 255}));
  ZelImage_release(image);
}

TEST(ImageForms, theInterprocessFormComesBackWithItsSizeScaleAndPixels) {
  ZelImage image = makeQuadrants();
  // Differs from the usual 1, so the scale seen by the receiver must have travelled in the form.
  image->scaleFactor = 2;
  json_object *js = interprocessFormOf(image);
  ASSERT_NE(js, nullptr);
  // Flag 0 is json-c's plain style without spaces, which the exact substrings below rely on. The
  // characters belong to js, so they are copied.
  const std::string text = json_object_to_json_string_ext(js, 0);
  EXPECT_EQ(text.find("{\"ioSurface\":"), 0u);
  EXPECT_NE(text.find(",\"pixelsWide\":2,\"pixelsHigh\":2,\"scaleFactor\":2"), std::string::npos) << text;

  ZelImage received = ZelImage_makeFromJson(js);
  ASSERT_NE(received, nullptr);
  ZelImage_retain(received);
  EXPECT_EQ(received->pixelsWide, 2u);
  EXPECT_EQ(received->pixelsHigh, 2u);
  EXPECT_EQ(received->scaleFactor, 2.f);
  EXPECT_EQ(bgraOf(received), quadrants());
  ZelImage_release(received);

  json_object *member = nullptr;
  // The member is borrowed from js and is not put separately. The surface found by its ID is a
  // reference of the test's own, released below.
  json_object_object_get_ex(js, "ioSurface", &member);
  ZelSurface surface = ZelSurface_lookup(static_cast<uint32_t>(json_object_get_int64(member)));
  EXPECT_TRUE(ZelSurface_isConsumed(surface)); // the receiver signalled it
  ZelSurface_release(surface);
  json_object_put(js);
  ZelImage_release(image);
}

TEST(ImageForms, anAskedSizeRendersTheSurfaceAtThatSize) {
  ZelImage image = makeQuadrants();
  json_object *js = interprocessFormOf(image);
  // Unlike the colour form, a surface follows the asked size: 4×6 here, though the form says 2×2.
  ZelImage received = ZelImage_makeFromJsonWithDimensions(js, 4, 6);
  ASSERT_NE(received, nullptr);
  ZelImage_retain(received);
  EXPECT_EQ(received->pixelsWide, 4u);
  EXPECT_EQ(received->pixelsHigh, 6u);
  ZelImage_release(received);
  json_object_put(js);
  ZelImage_release(image);
}

TEST(ImageForms, aSurfaceThatIsGoneGivesNull) {
  // Capturing has to begin before the call that logs, and fetching the text ends it.
  testing::internal::CaptureStderr();
  EXPECT_EQ(ZelImage_makeFromString("{\"ioSurface\":123456789,\"pixelsWide\":2,\"pixelsHigh\":2,\"scaleFactor\":1}"),
            nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Error: IOSurfaceLookup(123456789) failed."),
            std::string::npos);
}

// Run in a second process by the test below: receives the image named by the environment.
TEST(ImageFormsChild, receiveFromAnotherProcess) {
  // The variable is set by the parent test for its child. In an ordinary run it is absent and the
  // test skips itself.
  const char *text = getenv("BRISQUEL_TEST_INTERPROCESS_IMAGE");
  if (!text)
    GTEST_SKIP() << "run by ImageForms.theInterprocessFormCrossesProcesses";
  ZelImage received = ZelImage_makeFromString(text);
  ASSERT_NE(received, nullptr);
  ZelImage_retain(received);
  EXPECT_EQ(received->scaleFactor, 2.f);
  EXPECT_EQ(bgraOf(received), quadrants());
  ZelImage_release(received);
}

TEST(ImageForms, theInterprocessFormCrossesProcesses) {
  ZelImage image = makeQuadrants();
  image->scaleFactor = 2;
  const std::string text = ZelTest_take(ZelImage_getInterprocessString(image));
  // The environment array points into this string, so it must live until the spawn call returns.
  const std::string variable = "BRISQUEL_TEST_INTERPROCESS_IMAGE=" + text;
  std::vector<char *> environment;
  for (char **e = environ; *e; ++e)
    environment.push_back(*e);
  environment.push_back(const_cast<char *>(variable.c_str()));
  // posix_spawn finds the end of the array by this null.
  environment.push_back(nullptr);
  char self[] = "/proc/self/exe";
  // The child is this same test program. The filter confines it to the receiving test, which also
  // keeps it from spawning a child in turn.
  char filter[] = "--gtest_filter=ImageFormsChild.*";
  char *arguments[] = {self, filter, nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments, environment.data()), 0);
  int status = 0;
  // The image stays retained until the child has finished, since the child draws from its surface.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A failed check in the child makes its test program exit with a nonzero status. The exit status
  // has meaning only after a normal exit, so that is tested first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the receiving process failed";

  json_object *js = json_tokener_parse(text.c_str());
  json_object *member = nullptr;
  json_object_object_get_ex(js, "ioSurface", &member);
  ZelSurface surface = ZelSurface_lookup(static_cast<uint32_t>(json_object_get_int64(member)));
  // This process never resolved the form, so the mark was set by the child and is visible across
  // processes.
  EXPECT_TRUE(ZelSurface_isConsumed(surface));
  ZelSurface_release(surface);
  json_object_put(js);
  ZelImage_release(image);
}

TEST(ImageForms, aClientTextureOfTheSameSizeReceivesThePixels) {
  ZelImage image = makeQuadrants();
  json_object *js = interprocessFormOf(image);
  // Texture name 0 is refused, and the surface argument may be null.
  EXPECT_FALSE(ZelImage_resolveInterprocessJsonUsingClientTexture(js, 0, 2, 2, nullptr));
  const unsigned int texture = makeRectangleTexture(2, 2);
  ZelSurface surface = nullptr;
  EXPECT_TRUE(ZelImage_resolveInterprocessJsonUsingClientTexture(js, texture, 2, 2, &surface));
  EXPECT_NE(surface, nullptr);
  // The surface handed out through the pointer is the caller's to release.
  ZelSurface_release(surface);
  EXPECT_EQ(pixelsOfRectangle(texture, 2, 2), quadrants());
  deleteTexture(texture);
  json_object_put(js);
  ZelImage_release(image);
}

TEST(ImageForms, aClientTextureOfAnotherSizeReceivesThePixelsStretched) {
  ZelImage image = makeQuadrants();
  json_object *js = interprocessFormOf(image);
  const unsigned int texture = makeRectangleTexture(4, 4);
  EXPECT_TRUE(ZelImage_resolveInterprocessJsonUsingClientTexture(js, texture, 4, 4, nullptr));
  const auto pixels = pixelsOfRectangle(texture, 4, 4);
  // Cuts one pixel out of rows four pixels wide: (3, 0) starts at byte (0 × 4 + 3) × 4 = 12.
  auto pixel = [&](int x, int y) {
    return std::vector<unsigned char>(&pixels[(y * 4 + x) * 4], &pixels[(y * 4 + x) * 4 + 4]);
  };
  const auto q = quadrants();
  // Just the corners are compared. They keep the colour of the nearest source pixel, while the
  // pixels between them may be blended by the stretching.
  EXPECT_EQ(pixel(0, 0), std::vector<unsigned char>(q.begin(), q.begin() + 4));
  EXPECT_EQ(pixel(3, 0), std::vector<unsigned char>(q.begin() + 4, q.begin() + 8));
  EXPECT_EQ(pixel(0, 3), std::vector<unsigned char>(q.begin() + 8, q.begin() + 12));
  EXPECT_EQ(pixel(3, 3), std::vector<unsigned char>(q.begin() + 12, q.end()));
  deleteTexture(texture);
  json_object_put(js);
  ZelImage_release(image);
}

TEST(ImageForms, aTextureProviderIsAskedForTheFormsSize) {
  ZelImage image = makeQuadrants();
  json_object *js = interprocessFormOf(image);
  struct Asked {
    unsigned long width = 0, height = 0;
    unsigned int texture = 0;
  } asked;
  // The lambda captures nothing, so it converts to a plain function pointer. What it needs to
  // record arrives through the context pointer instead.
  auto provider = [](unsigned long width, unsigned long height, void *context) {
    auto *a = static_cast<Asked *>(context);
    a->width = width, a->height = height;
    a->texture = makeRectangleTexture(width, height);
    return a->texture;
  };
  unsigned long width = 0, height = 0;
  ZelSurface surface = nullptr;
  const unsigned int texture =
      ZelImage_resolveInterprocessJsonUsingTextureProvider(js, provider, &asked, &width, &height, &surface);
  // The name returned is the one the provider made, so the texture remains the caller's to delete.
  EXPECT_EQ(texture, asked.texture);
  EXPECT_EQ(asked.width, 2u);
  EXPECT_EQ(height, 2u);
  EXPECT_NE(surface, nullptr);
  ZelSurface_release(surface);
  EXPECT_EQ(pixelsOfRectangle(texture, 2, 2), quadrants());
  deleteTexture(texture);

  // Without an ioSurface member there is nothing to draw, and the result is texture name 0.
  json_object *noSurface = json_tokener_parse("{\"pixelsWide\":2,\"pixelsHigh\":2}");
  EXPECT_EQ(ZelImage_resolveInterprocessJsonUsingTextureProvider(noSurface, provider, &asked, &width, &height, nullptr),
            0u);
  json_object_put(noSurface);
  json_object_put(js);
  ZelImage_release(image);
}

TEST(ImageForms, theSurfaceIsDrawnOntoTheBoundFramebuffer) {
  ZelImage image = makeQuadrants();
  json_object *js = interprocessFormOf(image);
  for (bool flip : {false, true}) {
    // A fresh texture for each direction, so the flipped pass cannot succeed on pixels left by the
    // first.
    const unsigned int texture = makeRectangleTexture(2, 2);
    bool drawn = false;
    ZelGlContext_perform([&](ZelGlContext context) {
      GLuint framebuffer = 0;
      glGenFramebuffers(1, &framebuffer);
      // The drawing goes to whichever framebuffer is bound, so binding, attaching and setting the
      // viewport come first, in the same context.
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE, texture, 0);
      glViewport(0, 0, 2, 2);
      drawn = ZelImage_resolveInterprocessJsonOntoFramebuffer(js, context, flip, true);
      // Unbinding and deleting the framebuffer leaves the texture with the drawn pixels, which are
      // read back below.
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDeleteFramebuffers(1, &framebuffer);
    });
    EXPECT_TRUE(drawn);
    auto expected = quadrants();
    // Rotating by 8 bytes, one row of two pixels, swaps bottom and top: blue, white, then red,
    // green.
    if (flip)
      std::rotate(expected.begin(), expected.begin() + 8, expected.end());
    EXPECT_EQ(pixelsOfRectangle(texture, 2, 2), expected) << "flip " << flip;
    deleteTexture(texture);
  }
  json_object_put(js);
  ZelImage_release(image);
}
