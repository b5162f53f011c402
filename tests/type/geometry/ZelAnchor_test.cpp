/*
 * Checks how an anchor is packed, read, written, compared and placed. The low two bits hold the
 * horizontal alignment and the next two the vertical one, so an anchor is horizontal + 4 ×
 * vertical: right (2) and bottom (2) give 2 + 8 = 10. Text enters through the makers and leaves as
 * a JSON name pair or as a summary. Bits above these four are ignored, which the tests show with
 * 21 = 16 + 5, the same anchor as 5.
 */
#include "ZelAnchor.h"
#include "ZelHeap.h"
#include "ZelList_ZelAnchor.h"

#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(ZelAnchor, ReadsNamePairsAndObjects) {
  // Several defaults meet here. Text that yields neither a string nor an object gives the centre,
  // 5. A word that is not a name reads as 0, so middle-center is 0 + 4 = 4. In an object a missing
  // member counts as center, so right alone is 2 + 4 = 6, while a member of the wrong type counts
  // as 0.
  const struct {
    const char *text;
    ZelAnchor anchor;
  } cases[] = {
      {"\"center-center\"", 5},
      {"\"right-bottom\"", 10},
      {"\"left-top\"", 0},
      {"\"center-bottom\"", 9},
      {"\"Center-Center\"", 0}, // capitals are not names
      {"\"right\"", 2},         // a missing vertical word reads as top
      {"\"right-\"", 2},
      {"\"-bottom\"", 0},
      {"\"middle-center\"", 4},
      {"\"centerx-center\"", 1}, // six letters are read; without the hyphen after them no second word
      {"\"\"", 0},
      {"{\"horizontalAlignment\":\"right\"}", 6},
      {"{\"verticalAlignment\":\"top\"}", 1},
      {"{\"horizontalAlignment\":\"left\",\"verticalAlignment\":\"bottom\"}", 8},
      {"{\"horizontalAlignment\":5}", 4},
      {"{}", 5},
      {"3", 5},
      {"null", 5},
      {"", 5},
      {"word", 5},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ZelAnchor_makeFromString(c.text), c.anchor) << c.text;
  EXPECT_EQ(ZelAnchor_makeFromJson(nullptr), 5);
}

TEST(ZelAnchor, WritesNamePairs) {
  // The JSON text puts the horizontal word first, the summary the vertical one. In 15 both pairs
  // hold 3, which has no name, so both words fall back.
  const struct {
    ZelAnchor anchor;
    const char *string;
    const char *summary;
  } cases[] = {
      {5, "\"center-center\"", "Center"},      {0, "\"left-top\"", "Top Left"},
      {1, "\"center-top\"", "Top Center"},     {8, "\"left-bottom\"", "Bottom Left"},
      {6, "\"right-center\"", "Center Right"}, {10, "\"right-bottom\"", "Bottom Right"},
      {21, "\"center-center\"", "Center"}, // bits above 3 are ignored
      {3, "\"left-top\"", "Top Left"},     // the pair value 3 shows the fallback names
      {15, "\"left-top\"", "Top Left"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ZelTest_take(ZelAnchor_getString(c.anchor)), c.string) << c.anchor;
    EXPECT_EQ(ZelTest_take(ZelAnchor_getSummary(c.anchor)), c.summary) << c.anchor;
  }
}

TEST(ZelAnchor, PacksAndUnpacksItsTwoAlignments) {
  const struct {
    ZelHorizontalAlignment horizontal;
    ZelVerticalAlignment vertical;
    ZelAnchor anchor;
  } cases[] = {
      {ZelHorizontalAlignment_Left, ZelVerticalAlignment_Top, 0},
      {ZelHorizontalAlignment_Right, ZelVerticalAlignment_Top, 2},
      {ZelHorizontalAlignment_Center, ZelVerticalAlignment_Center, 5},
      {ZelHorizontalAlignment_Left, ZelVerticalAlignment_Bottom, 8},
      {ZelHorizontalAlignment_Right, ZelVerticalAlignment_Bottom, 10},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ZelAnchor_make(c.horizontal, c.vertical), c.anchor);
    EXPECT_EQ(ZelAnchor_getHorizontal(c.anchor), c.horizontal) << c.anchor;
    EXPECT_EQ(ZelAnchor_getVertical(c.anchor), c.vertical) << c.anchor;
  }
  EXPECT_EQ(ZelAnchor_makeCentered(), 5);
  // Bits above the two alignments are ignored.
  EXPECT_EQ(ZelAnchor_getHorizontal(16 + 6), ZelHorizontalAlignment_Right);
  EXPECT_EQ(ZelAnchor_getVertical(16 + 6), ZelVerticalAlignment_Center);
}

TEST(ZelAnchor, EqualityAndOrderUseTheLowFourBits) {
  EXPECT_TRUE(ZelAnchor_areEqual(5, 21));
  EXPECT_FALSE(ZelAnchor_areEqual(5, 6));
  EXPECT_FALSE(ZelAnchor_isLessThan(5, 21));
  EXPECT_FALSE(ZelAnchor_isLessThan(21, 5));
  EXPECT_TRUE(ZelAnchor_isLessThan(2, 4)); // right-top before left-center: vertical decides first
  EXPECT_TRUE(ZelAnchor_isLessThan(0, 1));

  // A strict weak order: sorting with it is well defined and ends in value order.
  std::vector<ZelAnchor> anchors = {10, 0, 21, 6, 1, 9, 4, 2, 8, 5};
  std::sort(anchors.begin(), anchors.end(), ZelAnchor_isLessThan);
  // std::sort may leave the equivalent 5 and 21 in either order, so the check compares the masked
  // values.
  std::vector<ZelAnchor> low;
  for (ZelAnchor a : anchors)
    low.push_back(a & 15);
  EXPECT_EQ(low, (std::vector<ZelAnchor>{0, 1, 2, 4, 5, 5, 6, 8, 9, 10}));
}

TEST(ZelAnchor, OffsetPointsToTheCentreWithYUp) {
  // The offset leads from the anchor to the centre of a unit box: from left-top it is half a width
  // right and half a height down, (0.5, -0.5). A pair value of 3 counts as the far side here, so
  // 15 gives the same offset as 10 although its text reads left-top.
  const struct {
    ZelAnchor anchor;
    float x, y;
  } cases[] = {
      {0, 0.5f, -0.5f}, {10, -0.5f, 0.5f}, {5, 0, 0}, {1, 0, -0.5f}, {6, -0.5f, 0}, {15, -0.5f, 0.5f},
  };
  for (const auto &c : cases) {
    const ZelPoint2d offset = ZelAnchor_getOffset(c.anchor);
    EXPECT_EQ(offset.x, c.x) << c.anchor;
    EXPECT_EQ(offset.y, c.y) << c.anchor;
  }
}

TEST(ZelAnchor, AllowedValuesAreTheNineAnchors) {
  ZelList_ZelAnchor list = ZelAnchor_getAllowedValues();
  ZelRetainGuard guard(list);
  const ZelAnchor *items = ZelListGetData_ZelAnchor(list);
  // The count is asserted first because items + 9 would run past the end of a shorter list.
  ASSERT_EQ(ZelListGetCount_ZelAnchor(list), 9u);
  EXPECT_EQ(std::vector<ZelAnchor>(items, items + 9), (std::vector<ZelAnchor>{0, 1, 2, 4, 5, 6, 8, 9, 10}));
}

} // namespace
