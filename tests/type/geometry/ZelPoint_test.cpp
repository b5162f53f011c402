/*
 * Tests the 2D, 3D and 4D points side by side: reading and writing JSON, comparison, range checks,
 * list statistics and random values. Several cases single out where the types differ, such as a
 * boolean as a member, equal infinities, and NaN in the output. The 2D lists are built by list2d
 * and kept by a Held2d until the test ends. Non-finite inputs come from the two constants below.
 */
#include <gtest/gtest.h>

#include "ZelGuard.h"
#include "ZelTestSupport.h"
#include <json-c/json.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "ZelInteger.h"
#include "ZelList_ZelPoint2d.h"
#include "ZelList_ZelPoint3d.h"
#include "ZelList_ZelPoint4d.h"
#include "ZelPoint2d.h"
#include "ZelPoint3d.h"
#include "ZelPoint4d.h"

namespace {

const float inf = std::numeric_limits<float>::infinity();
const float nanValue = std::numeric_limits<float>::quiet_NaN();

// The caller owns the returned list; the tests pass it straight into a Held2d.
ZelList_ZelPoint2d list2d(std::initializer_list<ZelPoint2d> items) {
  ZelList_ZelPoint2d l = ZelListCreate_ZelPoint2d();
  for (const ZelPoint2d &p : items)
    ZelListAppendValue_ZelPoint2d(l, p);
  return l;
}
using Held2d = ZelHeld<ZelList_ZelPoint2d>;

} // namespace

TEST(ZelPoint2d, readsArraysStringsAndObjects) {
  // A missing component reads as 0 and extra array items are dropped. A bare number carries no
  // coordinates, so 5 does not become x.
  struct Case {
    const char *text;
    float x, y;
  } cases[] = {
      {"[1]", 1, 0},
      {"[]", 0, 0},
      {"[1, 2, 3]", 1, 2},
      {"\"1,2\"", 1, 2},
      {"\"1, 2\"", 1, 2},
      {"\"1 ,2\"", 1, 0}, // the comma must follow the number
      {"\"7\"", 7, 0},
      {"{\"X\": 1, \"y\": 2}", 1, 2},
      {"{\"x\": 3, \"X\": 4}", 3, 0}, // the lower-case key wins
      {"{\"x\": \"2.5\"}", 2.5f, 0},
      {"{\"x\": true}", 0, 0}, // members are reals: a boolean is 0
      {"5", 0, 0},
      {"true", 0, 0},
      {"hello", 0, 0},
      {"", 0, 0},
  };
  for (const Case &c : cases) {
    ZelPoint2d p = ZelPoint2d_makeFromString(c.text);
    EXPECT_EQ(p.x, c.x) << c.text;
    EXPECT_EQ(p.y, c.y) << c.text;
  }
  ZelPoint2d none = ZelPoint2d_makeFromString(nullptr);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
  EXPECT_EQ(ZelPoint2d_makeFromString("{\"x\": \"inf\"}").x, inf);
  EXPECT_TRUE(std::isnan(ZelPoint2d_makeFromString("{\"y\": \"nan\"}").y));
}

TEST(ZelPoint3d, readsObjectMembersAsPlainNumbers) {
  // The 3D reader takes true as 1 where the 2D reader gives 0, so the two member rules are not
  // interchangeable.
  EXPECT_EQ(ZelPoint3d_makeFromString("{\"x\": true}").x, 1);
  ZelPoint3d p = ZelPoint3d_makeFromString("{\"X\": 1, \"y\": 2, \"Z\": 3}");
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 2);
  EXPECT_EQ(p.z, 3);
  ZelPoint3d s = ZelPoint3d_makeFromString("\"1, 2\"");
  EXPECT_EQ(s.x, 1);
  EXPECT_EQ(s.y, 2);
  EXPECT_EQ(s.z, 0);
}

TEST(ZelPoint4d, readsAllFourComponents) {
  ZelPoint4d a = ZelPoint4d_makeFromString("[1, 2, 3, 4, 5]");
  ZelPoint4d s = ZelPoint4d_makeFromString("\"1, 2, 3, 4\"");
  ZelPoint4d o = ZelPoint4d_makeFromString("{\"W\": \"-inf\", \"z\": 3}");
  EXPECT_EQ(a.w, 4);
  EXPECT_EQ(s.z, 3);
  EXPECT_EQ(s.w, 4);
  EXPECT_EQ(o.z, 3);
  EXPECT_EQ(o.w, -inf);
}

TEST(ZelPoint, writesJsonAndSummaries) {
  // JSON has no literal for non-finite numbers, so the 2D writer quotes them, and its reader
  // accepts such strings. The 3D writer emits a bare NaN instead.
  EXPECT_EQ(ZelTest_take(ZelPoint2d_getString({nanValue, 0})), "{\"x\":\"nan\",\"y\":0.0}");
  EXPECT_EQ(ZelTest_take(ZelPoint2d_getString({1, -inf})), "{\"x\":1.0,\"y\":\"-inf\"}");
  EXPECT_EQ(ZelTest_take(ZelPoint3d_getString({nanValue, 0, 1})), "{\"x\":NaN,\"y\":0.0,\"z\":1.0}");
  EXPECT_EQ(ZelTest_take(ZelPoint4d_getString({1, 2, 3, inf})), "{\"x\":1.0,\"y\":2.0,\"z\":3.0,\"w\":\"inf\"}");
  EXPECT_EQ(ZelTest_take(ZelPoint2d_getSummary({1, 2.5f})), "1, 2.5");
  EXPECT_EQ(ZelTest_take(ZelPoint3d_getSummary({1, 2, -3})), "1, 2, -3");
  EXPECT_EQ(ZelTest_take(ZelPoint4d_getSummary({0.25f, 0, 0, 1e9f})), "0.25, 0, 0, 1e+09");

  ZelPoint2d back = ZelPoint2d_makeFromString(ZelTest_take(ZelPoint2d_getString({1.5f, -2})).c_str());
  EXPECT_EQ(back.x, 1.5f);
  EXPECT_EQ(back.y, -2);
}

TEST(ZelPoint, equalityAtTheToleranceEdgeAndWithNonFiniteValues) {
  // The tolerance lies between 0.000009 and 0.00002. Since inf - inf is NaN and no ordered
  // comparison with NaN holds, a rule based on the difference alone calls two equal infinities
  // unequal, as the 2D rule does; the 3D and 4D rules accept them.
  struct Case {
    float ax, bx;
    bool equal2d, equal3d;
  } cases[] = {
      {0, 0.000009f, true, true}, {0, 0.00002f, false, false},
      {1, 1, true, true},         {inf, inf, false, true}, // 2D points use their own strict rule
      {inf, -inf, false, false},  {nanValue, nanValue, false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ZelPoint2d_areEqual({c.ax, 0}, {c.bx, 0}), c.equal2d) << c.ax << " " << c.bx;
    EXPECT_EQ(ZelPoint3d_areEqual({c.ax, 0, 0}, {c.bx, 0, 0}), c.equal3d) << c.ax << " " << c.bx;
    EXPECT_EQ(ZelPoint4d_areEqual({0, 0, 0, c.ax}, {0, 0, 0, c.bx}), c.equal3d) << c.ax << " " << c.bx;
  }
}

TEST(ZelPoint, ordersLexicographically) {
  EXPECT_TRUE(ZelPoint2d_isLessThan({1, 5}, {2, 0}));
  EXPECT_FALSE(ZelPoint2d_isLessThan({2, 0}, {1, 5}));
  EXPECT_FALSE(ZelPoint2d_isLessThan({1, 1}, {1, 1}));
  EXPECT_TRUE(ZelPoint2d_isLessThan({1, 0}, {1, 1}));
  EXPECT_TRUE(ZelPoint3d_isLessThan({1, 1, 0}, {1, 1, 2}));
  EXPECT_TRUE(ZelPoint4d_isLessThan({1, 1, 1, -1}, {1, 1, 1, 0}));
  EXPECT_FALSE(ZelPoint4d_isLessThan({1, 1, 1, 1}, {1, 1, 1, 1}));
}

TEST(ZelPoint, rangeTestsKeepTheBoundsAsGiven) {
  EXPECT_TRUE(ZelPoint2d_isWithinRange({0.5f, 1}, {0, 0}, {1, 1}));
  EXPECT_FALSE(ZelPoint2d_isWithinRange({0.5f, 1.5f}, {0, 0}, {1, 1}));
  // Reversed bounds are not swapped: 0.5 is not at least 1, so the check fails. The bounds
  // themselves count as inside.
  EXPECT_FALSE(ZelPoint2d_isWithinRange({0.5f, 0.5f}, {1, 1}, {0, 0}));
  EXPECT_FALSE(ZelPoint3d_isWithinRange({0, 0, nanValue}, {-1, -1, -1}, {1, 1, 1}));
  EXPECT_TRUE(ZelPoint4d_isWithinRange({1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}));
}

TEST(ZelPoint2d, minimumAndMaximumKeepTheFirstOfEqualItems) {
  Held2d held{list2d({{1, 1}, {0, 5}, {0, 5}})};
  // Positions count from 1, and 0 means that there was no item. The start value 99 shows that the
  // position is written even for an empty or null list.
  uint64_t position = 99;
  // {0, 5} comes before {1, 1} because x decides first. It stands at positions 2 and 3, and the
  // earlier one is reported.
  ZelPoint2d least = ZelPoint2d_minList(held.get(), &position);
  EXPECT_EQ(least.x, 0);
  EXPECT_EQ(least.y, 5);
  EXPECT_EQ(position, 2u);
  ZelPoint2d most = ZelPoint2d_maxList(held.get(), &position);
  EXPECT_EQ(most.x, 1);
  EXPECT_EQ(most.y, 1);
  EXPECT_EQ(position, 1u);
  EXPECT_EQ(ZelPoint2d_minList(held.get(), nullptr).y, 5);

  Held2d empty{list2d({})};
  position = 99;
  ZelPoint2d none = ZelPoint2d_maxList(empty.get(), &position);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(position, 0u);
  position = 99;
  EXPECT_EQ(ZelPoint2d_minList(nullptr, &position).x, 0);
  EXPECT_EQ(position, 0u);
}

TEST(ZelPoint2d, averageAndSpreadOverAList) {
  Held2d held{list2d({{0, 0}, {2, 4}, {1, 2}})};
  ZelPoint2d mean = ZelPoint2d_average(held.get());
  EXPECT_FLOAT_EQ(mean.x, 1);
  EXPECT_FLOAT_EQ(mean.y, 2);
  EXPECT_EQ(ZelPoint2d_average(nullptr).x, 0);

  // The spread is the largest minus the smallest value on each axis, here 2 and 4, and it may
  // equal the tolerance. A y tolerance of 3.9 is therefore too small.
  EXPECT_TRUE(ZelPoint2d_areEqualListWithinTolerance(held.get(), {2, 4}));
  EXPECT_FALSE(ZelPoint2d_areEqualListWithinTolerance(held.get(), {2, 3.9f}));
  EXPECT_TRUE(ZelPoint2d_areEqualListWithinTolerance(nullptr, {0, 0}));

  // The NaN takes no part in the spread: x is left with the single value 0, while y still spreads
  // by 1 - 0 = 1.
  Held2d withNan{list2d({{0, 0}, {nanValue, 1}})};
  EXPECT_TRUE(ZelPoint2d_areEqualListWithinTolerance(withNan.get(), {0, 1}));
}

TEST(ZelPoint3d, aListOfOneIsWithinAnyToleranceAndItemsLie16BytesApart) {
  ZelHeld<ZelList_ZelPoint3d> held{ZelListCreate_ZelPoint3d()};
  ZelListAppendValue_ZelPoint3d(held.get(), {1, 2, 3});
  // A spread of 0 would not fit a tolerance of -1, so a list of one has to be accepted without
  // that comparison.
  EXPECT_TRUE(ZelPoint3d_areEqualListWithinTolerance(held.get(), {-1, -1, -1}));
  ZelListAppendValue_ZelPoint3d(held.get(), {4, 5, 6});
  // An item takes the room of four floats, so the second one starts at floats[4] and its z is
  // floats[6]. Stepping by three floats would read the wrong values.
  const float *floats = reinterpret_cast<const float *>(ZelListGetData_ZelPoint3d(held.get()));
  EXPECT_EQ(floats[4], 4);
  EXPECT_EQ(floats[6], 6);
  ZelPoint3d mean = ZelPoint3d_average(held.get());
  EXPECT_FLOAT_EQ(mean.z, 4.5f);
}

TEST(ZelPoint, seededRandomPointsRepeatAndStayInBounds) {
  unsigned short a[3], b[3];
  ZelInteger_setRandomState(a, 42);
  ZelInteger_setRandomState(b, 42);
  for (int i = 0; i < 20; ++i) {
    // Both states start from the same seed and are drawn from once per pass; an extra draw from
    // one of them would break the match. Equal bounds, as for w, are allowed.
    ZelPoint4d p = ZelPoint4d_randomWithState(a, {0, -1, 10, 5}, {1, 1, 20, 5});
    ZelPoint4d q = ZelPoint4d_randomWithState(b, {0, -1, 10, 5}, {1, 1, 20, 5});
    EXPECT_EQ(p.x, q.x);
    EXPECT_EQ(p.w, q.w);
    EXPECT_TRUE(ZelPoint4d_isWithinRange(p, {0, -1, 10, 5}, {1, 1, 20, 5}));
    ZelPoint2d r = ZelPoint2d_random({2, 3}, {-2, 3}); // bounds in either order
    EXPECT_TRUE(ZelPoint2d_isWithinRange(r, {-2, 3}, {2, 3}));
  }
}
