/*
 * Tests the 2D transform, which holds a translation, a rotation in radians and a scale. Transforms
 * are read from JSON, written back, summarised and applied to points. Anything unreadable becomes
 * the identity, and a transform close enough to the identity is written as that one word. Angles
 * appear in degrees only in the summary.
 */
#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <cstdlib>
#include <string>

#include "ZelTransform2d.h"

namespace {

const double pi = 3.141592653589793;

} // namespace

TEST(ZelTransform2d, readsJson) {
  // A missing scale is (1, 1), but a scale array that is present has its missing items read as 0,
  // so [2] gives (2, 0).
  struct Case {
    const char *text;
    float tx, ty;
    double rotation;
    float sx, sy;
  } cases[] = {
      {"{\"rotation\": 1}", 0, 0, 1, 1, 1},
      {"{\"scale\": [2]}", 0, 0, 0, 2, 0},
      {"{\"translation\": [3, 4, 5], \"rotation\": \"0.5\"}", 3, 4, 0.5, 1, 1},
      {"{\"translation\": \"3, 4\"}", 0, 0, 0, 1, 1}, // not an array: items missing
      {"{}", 0, 0, 0, 1, 1},
      {"\"identity\"", 0, 0, 0, 1, 1},
      {"[1, 2]", 0, 0, 0, 1, 1},
      {"nonsense", 0, 0, 0, 1, 1},
  };
  for (const Case &c : cases) {
    ZelTransform2d t = ZelTransform2d_makeFromString(c.text);
    EXPECT_EQ(t.translation.x, c.tx) << c.text;
    EXPECT_EQ(t.translation.y, c.ty) << c.text;
    EXPECT_EQ(t.rotation, c.rotation) << c.text;
    EXPECT_EQ(t.scale.x, c.sx) << c.text;
    EXPECT_EQ(t.scale.y, c.sy) << c.text;
  }
}

TEST(ZelTransform2d, writesJsonWithoutRoundingSmallValues) {
  EXPECT_EQ(ZelTest_take(ZelTransform2d_getString(ZelTransform2d_makeIdentity())), "\"identity\"");
  // The identity check has a tolerance that a rotation of 0.000001 passes. Once a transform is not
  // the identity, its small values are written unrounded; the digits below are those of the float
  // 0.0000001f widened to double.
  EXPECT_EQ(ZelTest_take(ZelTransform2d_getString(ZelTransform2d_make({0, 0}, 0.000001, {1, 1}))), "\"identity\"");
  const std::string small = ZelTest_take(ZelTransform2d_getString(ZelTransform2d_make({0.0000001f, 1}, 0, {1, 1})));
  EXPECT_EQ(small.rfind("{\"translation\":[1.0000000116860974e-07,1.0],\"rotation\":0.0,\"scale\":[1.0,1.0]}", 0), 0u)
      << small;
  ZelTransform2d t = ZelTransform2d_make({1, -2}, 0.75, {3, 0.5f});
  ZelTransform2d back = ZelTransform2d_makeFromString(ZelTest_take(ZelTransform2d_getString(t)).c_str());
  EXPECT_EQ(back.translation.y, -2);
  EXPECT_EQ(back.rotation, 0.75);
  EXPECT_EQ(back.scale.y, 0.5f);
}

TEST(ZelTransform2d, summaries) {
  EXPECT_EQ(ZelTest_take(ZelTransform2d_getSummary(ZelTransform2d_makeIdentity())), "identity transform (no change)");
  EXPECT_EQ(ZelTest_take(ZelTransform2d_getSummary(ZelTransform2d_make({1, 2}, pi / 2, {3, 4}))),
            "<div>translation (1, 2)</div><div>rotation 90\u00b0</div><div>scale (3, 4)</div>");
}

TEST(ZelTransform2d, scalesThenRotatesThenTranslates) {
  const ZelTransform2d t = ZelTransform2d_make({0, 0}, pi / 2, {2, 1});
  // (1, 0) is scaled to (2, 0) and then turned a quarter to (0, 2). Rotating first would give (0,
  // 1), which the x scale of 2 leaves unchanged.
  ZelPoint2d a = ZelTransform2d_transform_ZelPoint2d(t, {1, 0});
  ZelPoint2d b = ZelTransform2d_transform_ZelPoint2d(t, {0, 1});
  EXPECT_NEAR(a.x, 0, 1e-6);
  EXPECT_NEAR(a.y, 2, 1e-6);
  EXPECT_NEAR(b.x, -1, 1e-6);
  EXPECT_NEAR(b.y, 0, 1e-6);
  // The same point is moved on by (5, 6) to (5, 8), and z passes through untouched.
  ZelPoint3d c = ZelTransform2d_transform_ZelPoint3d(ZelTransform2d_make({5, 6}, pi / 2, {2, 1}), {1, 0, 7});
  EXPECT_NEAR(c.x, 5, 1e-5);
  EXPECT_NEAR(c.y, 8, 1e-5);
  EXPECT_EQ(c.z, 7);
}
