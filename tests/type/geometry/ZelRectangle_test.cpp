/*
 * Tests rectangles that are stored as a centre and a size, so an edge lies half a size away from
 * the centre. The cases cover JSON and summary text, the point test, intersection, union and
 * comparison. An intersection without overlap comes back with a zero centre and a zero size, so
 * that result has to be read as empty.
 */
#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <cstdlib>
#include <string>

#include "ZelRectangle.h"

namespace {

void expectRectangle(const ZelRectangle &r, float cx, float cy, float w, float h) {
  EXPECT_FLOAT_EQ(r.center.x, cx);
  EXPECT_FLOAT_EQ(r.center.y, cy);
  EXPECT_FLOAT_EQ(r.size.x, w);
  EXPECT_FLOAT_EQ(r.size.y, h);
}

const ZelRectangle zero{{0, 0}, {0, 0}};

} // namespace

TEST(ZelRectangle, jsonAndSummary) {
  const ZelRectangle r{{1, 2}, {4, 3}};
  EXPECT_EQ(ZelTest_take(ZelRectangle_getString(r)),
            "{\"center\":{\"x\":1.0,\"y\":2.0},\"size\":{\"x\":4.0,\"y\":3.0}}");
  EXPECT_EQ(ZelTest_take(ZelRectangle_getSummary(r)), "4\u00d73 @ 1,2");
  expectRectangle(ZelRectangle_makeFromString(ZelTest_take(ZelRectangle_getString(r)).c_str()), 1, 2, 4, 3);
  expectRectangle(ZelRectangle_makeFromString("{\"size\": [5, 6]}"), 0, 0, 5, 6);
  expectRectangle(ZelRectangle_makeFromString("7"), 0, 0, 0, 0);
  expectRectangle(ZelRectangle_makeFromString(nullptr), 0, 0, 0, 0);
}

TEST(ZelRectangle, pointInsideIncludesTheEdges) {
  const ZelRectangle unit{{0, 0}, {1, 1}};
  // The unit rectangle spans -0.5 to 0.5 on both axes. The edge has no tolerance, so 0.50001 is
  // already outside.
  struct Case {
    ZelPoint2d point;
    bool inside;
  } cases[] = {
      {{0, 0}, true}, {{0.5f, -0.5f}, true}, {{-0.5f, 0.5f}, true}, {{0.50001f, 0}, false}, {{0, -0.6f}, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ZelRectangle_isPointInside(unit, c.point), c.inside) << c.point.x << ", " << c.point.y;
}

TEST(ZelRectangle, intersectionNeedsARealOverlap) {
  const ZelRectangle unit{{0, 0}, {1, 1}};
  expectRectangle(ZelRectangle_intersection(unit, {{1, 0}, {1, 1}}), 0, 0, 0, 0); // touching edges
  // Centres 0.999995 apart leave an overlap of 0.000005, which counts as none. At 0.5 apart the
  // shared strip runs from 0 to 0.5 in x, giving centre 0.25 and width 0.5.
  expectRectangle(ZelRectangle_intersection(unit, {{0.999995f, 0}, {1, 1}}), 0, 0, 0, 0);
  expectRectangle(ZelRectangle_intersection(unit, {{0, 3}, {1, 1}}), 0, 0, 0, 0);
  expectRectangle(ZelRectangle_intersection(unit, {{0.5f, 0}, {1, 1}}), 0.25f, 0, 0.5f, 1);
  expectRectangle(ZelRectangle_intersection({{0, 0}, {4, 4}}, {{1, 1}, {1, 1}}), 1, 1, 1, 1);
}

TEST(ZelRectangle, unionCountsAZeroRectangleAsAPoint) {
  // The first rectangle spans 1.5 to 2.5 on both axes. Taking in the origin stretches that to 0 to
  // 2.5, so the centre is 1.25 and the size 2.5.
  expectRectangle(ZelRectangle_union({{2, 2}, {1, 1}}, zero), 1.25f, 1.25f, 2.5f, 2.5f);
  expectRectangle(ZelRectangle_union({{-1, 0}, {2, 2}}, {{1, 0}, {2, 2}}), 0, 0, 4, 2);
}

TEST(ZelRectangle, comparesCentresThenSizes) {
  EXPECT_TRUE(ZelRectangle_areEqual({{1, 1}, {2, 2}}, {{1.000005f, 1}, {2, 2}}));
  EXPECT_FALSE(ZelRectangle_areEqual({{1, 1}, {2, 2}}, {{1, 1}, {2, 2.1f}}));
  EXPECT_TRUE(ZelRectangle_isLessThan({{0, 5}, {9, 9}}, {{1, 0}, {0, 0}}));
  EXPECT_TRUE(ZelRectangle_isLessThan({{1, 1}, {1, 1}}, {{1, 1}, {2, 0}}));
  EXPECT_FALSE(ZelRectangle_isLessThan({{1, 1}, {1, 1}}, {{1, 1}, {1, 1}}));
}
