/*
 * Checks how scene text is placed by its anchor. An anchor is stored as the shift of a unit quad
 * and read back from that geometry, so a text object needs no separate record of it. For rotated
 * text an extra offset is derived from the transformed corners of the text layout, and the tests
 * rebuild that offset from a layout made with the same font, scale and rotation. The object and
 * plain text forms of the offset query must agree.
 */
#include "ZelImageText.h"
#include "ZelSceneText.h"
#include "ZelTextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZelHeap.h"

namespace {

ZelFont lato(double pointSize) {
  return ZelFont_make(nullptr, pointSize, false, ZelColor{1, 1, 1, 1}, ZelHorizontalAlignment_Left, 1, 1);
}

// An anchor is horizontal + 4 * vertical, with 0, 1, 2 for left, center, right and for top,
// middle, bottom. Anchor 6 is 2 + 4 * 1, right and middle, so vertex 0 lies at (-1, -0.5).
struct QuadCase {
  ZelAnchor anchor;
  float x0, y0; // vertex 0
  // Differs from anchor where a part is 3, which counts as the middle: 3 reads back as 1, and 13 =
  // 1 + 4 * 3 reads back as 5.
  ZelAnchor readBack;
};

TEST(ZelSceneText, QuadIsShiftedSoTheAnchorLiesAtTheOrigin) {
  const QuadCase cases[] = {
      {0, 0, -1, 0},         {1, -0.5f, -1, 1}, {2, -1, -1, 2}, {4, 0, -0.5f, 4},
      {5, -0.5f, -0.5f, 5},  {6, -1, -0.5f, 6}, {8, 0, 0, 8},   {9, -0.5f, 0, 9},
      {10, -1, 0, 10},       {3, -0.5f, -1, 1}, // horizontal 3 counts as center
      {13, -0.5f, -0.5f, 5},
  };
  for (const QuadCase &c : cases) {
    SCOPED_TRACE(c.anchor);
    ZelMesh quad = ZelSceneText_makeAnchoredQuad(c.anchor);
    ASSERT_NE(quad, nullptr);
    ZelRetainGuard holdQuad(quad);
    unsigned int vertices = 0, elementCount = 0;
    float *positions = nullptr, *coordinates = nullptr, *normals = nullptr;
    unsigned int *elements = nullptr;
    ZelMesh_getCPUBuffers(quad, &vertices, &positions, &normals, &coordinates, nullptr, &elementCount, &elements);
    ASSERT_EQ(vertices, 4u);
    EXPECT_EQ(normals, nullptr);
    EXPECT_FLOAT_EQ(positions[0], c.x0);
    EXPECT_FLOAT_EQ(positions[1], c.y0);
    // Positions take three floats per vertex, so vertex 3 starts at 9. Texture coordinates take
    // two, so its first one is at 6.
    EXPECT_FLOAT_EQ(positions[9], c.x0 + 1); // vertex 3
    EXPECT_FLOAT_EQ(positions[10], c.y0 + 1);
    EXPECT_FLOAT_EQ(coordinates[6], 1);
    ASSERT_EQ(elementCount, 6u);
    // Two triangles that share the edge between vertices 1 and 2.
    const unsigned int expected[6] = {2, 0, 1, 1, 3, 2};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(elements[i], expected[i]);
    EXPECT_EQ(ZelSceneText_getAnchorOfQuad(quad), c.readBack);
  }
  // Without a quad the answer is 5, the centre.
  EXPECT_EQ(ZelSceneText_getAnchorOfQuad(nullptr), 5);
}

TEST(ZelSceneText, UnrotatedTextNeedsNoOffset) {
  // These are the nine anchors without a part equal to 3. The quad's own shift already places
  // unrotated text.
  for (ZelAnchor anchor : {0, 1, 2, 4, 5, 6, 8, 9, 10}) {
    const ZelPoint2d offset = ZelSceneText_getAnchorOffsetForText("Click", lato(24), anchor, 1, 0, 1024, 1);
    EXPECT_FLOAT_EQ(offset.x, 0) << anchor;
    EXPECT_FLOAT_EQ(offset.y, 0) << anchor;
  }
}

TEST(ZelSceneText, RotatedTextMovesByItsScaledCorners) {
  const float rotation = 0.4f;
  // Built with scale 2 to match the last argument of the offset calls below; its corners stay in
  // pixels.
  ZelImageTextData layout = ZelImage_getTextImageData("Click", lato(24), 2, 1, rotation, false);
  ZelRetainGuard holdLayout(layout);
  // Pixels become units by 2 / 800, and the minus sign moves the text back by the corner's
  // distance. A corner at (8, 4) would give an offset of (-0.02, 0.01), since y is negated once
  // more.
  const double s = -2.0 / 800;
  const ZelPoint2d *c = layout->transformedCorners;
  const ZelPoint2d leftTop = ZelSceneText_getAnchorOffsetForText("Click", lato(24), 0, 1, rotation, 800, 2);
  EXPECT_FLOAT_EQ(leftTop.x, static_cast<float>(c[0].x * s));
  EXPECT_FLOAT_EQ(leftTop.y, static_cast<float>(-(c[0].y * s)));
  // Rules out a match of two zero offsets.
  EXPECT_TRUE(leftTop.x != 0 || leftTop.y != 0);
  const ZelPoint2d leftBottom = ZelSceneText_getAnchorOffsetForText("Click", lato(24), 8, 1, rotation, 800, 2);
  // Corners 0 and 2 are opposite, as are 1 and 3, so the larger vertical extent of the two
  // diagonals is the height of the rotated text's bounding box.
  const double h = std::max(std::fabs((c[2].y - c[0].y) * s), std::fabs((c[3].y - c[1].y) * s));
  EXPECT_NEAR(leftBottom.x, c[3].x * s, 1e-6);
  EXPECT_NEAR(leftBottom.y, -(c[3].y * s + h), 1e-6);
}

TEST(ZelSceneText, NothingToPlaceGivesNoOffset) {
  const ZelPoint2d empty = ZelSceneText_getAnchorOffsetForText("", lato(24), 0, 1, 0.4f, 800, 2);
  EXPECT_EQ(empty.x, 0);
  EXPECT_EQ(empty.y, 0);
  // A viewport width of 0 would be a divisor in the pixel scale, so it must give a zero offset
  // instead of an infinity or NaN.
  const ZelPoint2d noViewport = ZelSceneText_getAnchorOffsetForText("Click", lato(24), 10, 1, 0.4f, 0, 2);
  EXPECT_EQ(noViewport.x, 0);
  EXPECT_EQ(noViewport.y, 0);
  EXPECT_FALSE(std::isnan(noViewport.x));
}

TEST(ZelSceneText, TextObjectsCarryTheirAnchorInTheirQuad) {
  ZelText text = ZelText_make("Click");
  ZelSceneObject leftTop = ZelSceneText_make(text, lato(24), true, 0.5, 0);
  // The guards keep the objects alive for the queries that follow.
  ZelRetainGuard holdLeftTop(leftTop);
  EXPECT_EQ(ZelSceneObject_getType(leftTop), ZelSceneObjectSubType_Text);
  EXPECT_FLOAT_EQ(ZelSceneObject_getTextWrapWidth(leftTop), 0.5f);
  EXPECT_EQ(ZelSceneText_getAnchor(leftTop), 0);
  ZelSceneObject rightBottom = ZelSceneText_make(text, lato(24), true, INFINITY, 10);
  ZelRetainGuard holdRightBottom(rightBottom);
  EXPECT_EQ(ZelSceneText_getAnchor(rightBottom), 10);

  // Without its quad a text object is centred and needs no offset.
  ZelSceneObject plain = ZelSceneObject_makeText(text, lato(24), true, INFINITY);
  ZelRetainGuard holdPlain(plain);
  EXPECT_EQ(ZelSceneText_getAnchor(plain), 5);
  const ZelPoint2d none = ZelSceneText_getAnchorOffset(plain, 1, 0.4f, 0, 800, 2);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);

  // Both calls use the same anchor, 10, so exact equality is expected, without a tolerance.
  const ZelPoint2d byObject = ZelSceneText_getAnchorOffset(rightBottom, 1, 0.4f, 0, 800, 2);
  const ZelPoint2d byText = ZelSceneText_getAnchorOffsetForText(text, lato(24), 10, 1, 0.4f, 800, 2);
  EXPECT_EQ(byObject.x, byText.x);
  EXPECT_EQ(byObject.y, byText.y);
}

} // namespace
