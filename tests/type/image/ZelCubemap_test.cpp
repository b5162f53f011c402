/*
 * Checks that a cubemap returns its six faces in argument order, holds one reference to each image
 * it is given, and comes back from its JSON text. The JSON nests the in-process form of the
 * images, so reading it yields the same image records, and those must still be alive at that
 * moment. Null faces and a null cubemap are accepted too.
 */
#include "ZelCubemap.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "ZelTestSupport.h"
#include <json-c/json.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ZelHeap.h"
#include "ZelImageForms.h"

namespace {

// The zeroed buffer holds four bytes a pixel and comes from calloc because free is passed along to
// dispose of it. The image is returned unretained, so a test retains it before releasing it.
ZelImage makeImage(unsigned int width, unsigned int height) {
  void *pixels = calloc(1, static_cast<size_t>(width) * height * 4);
  return ZelImage_makeFromBuffer(pixels, GL_BGRA, width, height, ZelImageColorDepth_8, free);
}

} // namespace

TEST(Cubemap, emptyFacesGiveNullJsonAndZeroSizes) {
  ZelCubemap cubemap = ZelCubemap_makeFromImages(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  ZelCubemap_retain(cubemap);
  EXPECT_EQ(ZelTest_take(ZelCubemap_getString(cubemap)),
            "{\"front\":null,\"left\":null,\"right\":null,\"back\":null,\"top\":null,\"bottom\":null}");
  EXPECT_EQ(ZelTest_take(ZelCubemap_getSummary(cubemap)),
            "<table><tr><th>Front</th><td>0×0</td></tr><tr><th>Left</th><td>0×0</td></tr><tr><th>Right</th>"
            "<td>0×0</td></tr><tr><th>Back</th><td>0×0</td></tr><tr><th>Top</th><td>0×0</td></tr><tr><th>Bottom</th>"
            "<td>0×0</td></tr></table>");
  ZelCubemap_release(cubemap);
  EXPECT_EQ(ZelCubemap_getFront(nullptr), nullptr);
  EXPECT_EQ(ZelTest_take(ZelCubemap_getString(nullptr)), "null");
}

TEST(Cubemap, holdsOneReferenceToEachImage) {
  ZelImage faces[6];
  for (unsigned int i = 0; i < 6; ++i) {
    // Widths run from 1 to 6, so a mixed-up face shows in the summary: faces[3] alone is 4×2.
    faces[i] = makeImage(i + 1, 2);
    ZelImage_retain(faces[i]);
  }
  ZelCubemap cubemap = ZelCubemap_makeFromImages(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]);
  ZelCubemap_retain(cubemap);
  // One reference is the loop's, the other the cubemap's.
  EXPECT_EQ(ZelHeap_getReferenceCount(faces[3]), 2);
  EXPECT_EQ(ZelCubemap_getFront(cubemap), faces[0]);
  EXPECT_EQ(ZelCubemap_getLeft(cubemap), faces[1]);
  EXPECT_EQ(ZelCubemap_getRight(cubemap), faces[2]);
  EXPECT_EQ(ZelCubemap_getBack(cubemap), faces[3]);
  EXPECT_EQ(ZelCubemap_getTop(cubemap), faces[4]);
  EXPECT_EQ(ZelCubemap_getBottom(cubemap), faces[5]);
  EXPECT_NE(ZelTest_take(ZelCubemap_getSummary(cubemap)).find("<th>Back</th><td>4×2</td>"), std::string::npos);

  // The JSON form nests each image's in-process form and reads back to the same images.
  char *text = ZelCubemap_getString(cubemap);
  ZelCubemap copy = ZelCubemap_makeFromString(text);
  free(text);
  ZelCubemap_retain(copy);
  EXPECT_EQ(ZelCubemap_getTop(copy), faces[4]);
  ZelCubemap_release(copy);

  ZelCubemap_release(cubemap);
  for (ZelImage face : faces) {
    // The count returns to 1 only if the cubemap and its copy both gave back what they took.
    EXPECT_EQ(ZelHeap_getReferenceCount(face), 1);
    ZelImage_release(face);
  }
}

TEST(Cubemap, jsonWithOnlyTheTopLeavesTheOtherFacesEmpty) {
  ZelImage top = makeImage(3, 3);
  ZelImage_retain(top);
  char *topText = ZelImage_getString(top);
  const std::string text = std::string("{\"top\":") + topText + "}";
  // The text is the caller's to free once it is copied into the string.
  free(topText);
  ZelCubemap cubemap = ZelCubemap_makeFromString(text.c_str());
  ZelCubemap_retain(cubemap);
  EXPECT_EQ(ZelCubemap_getTop(cubemap), top);
  EXPECT_EQ(ZelCubemap_getFront(cubemap), nullptr);
  EXPECT_EQ(ZelCubemap_getBottom(cubemap), nullptr);
  ZelCubemap_release(cubemap);
  ZelImage_release(top);
}
