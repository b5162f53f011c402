/*
 * Checks the double-precision number type: JSON and text conversion, tolerant equality, list
 * statistics, wrapping and random draws. NaN, the infinities and negative zero run through the
 * tests, because ordinary comparison treats them specially. RealList holds one reference to a list
 * for the length of a test, and the seeded draws take the same three-word state that
 * ZelInteger_setRandomState fills.
 */
#include "ZelHeap.h"
#include "ZelInteger.h"
#include "ZelList_ZelReal.h"
#include "ZelReal.h"

#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
// NaN is unequal even to itself, so results that should be NaN are tested with std::isnan and not
// with EXPECT_EQ.
const double nan = std::nan("");

class RealList {
public:
  explicit RealList(const std::vector<double> &items) : m_list(ZelListCreate_ZelReal()) {
    // Balanced by the release in the destructor; a copy would release the same reference again,
    // which is why copying is deleted.
    ZelRetain(m_list);
    for (double item : items)
      ZelListAppendValue_ZelReal(m_list, item);
  }
  ~RealList() { ZelRelease(m_list); }
  RealList(const RealList &) = delete;
  RealList &operator=(const RealList &) = delete;
  ZelList_ZelReal get() const { return m_list; }

private:
  ZelList_ZelReal m_list;
};

// Quoted text may be a number, a number with a tail or a word for infinity, whereas JSON booleans
// and arrays give 0.
TEST(ZelReal, ReadsNumbersWordsAndNumericTexts) {
  const struct {
    const char *text;
    double value;
  } cases[] = {
      {"1.5", 1.5},       {"-2", -2},
      {"3", 3},           {"\"2.25\"", 2.25},
      {"\"-inf\"", -inf}, {"\"inf\"", inf},
      {"true", 0},        {"false", 0},
      {"word", 0},        {"", 0},
      {"null", 0},        {"\"12abc\"", 12},
      {"1e3", 1000},      {"1.5kg", 1.5},
      {"[2]", 0},         {"9007199254740993", 9007199254740992.0}, // a JSON integer converts to the nearest double
  };
  for (const auto &c : cases)
    EXPECT_EQ(ZelReal_makeFromString(c.text), c.value) << c.text;
  EXPECT_TRUE(std::isnan(ZelReal_makeFromString("\"nan\"")));
  EXPECT_EQ(ZelReal_makeFromJson(nullptr), 0);
}

// JSON has no literal for NaN or infinity, so they are written as quoted words that the reader
// understands.
TEST(ZelReal, WritesNonFiniteValuesAsQuotedWords) {
  EXPECT_EQ(ZelTest_take(ZelReal_getString(nan)), "\"nan\"");
  EXPECT_EQ(ZelTest_take(ZelReal_getString(inf)), "\"inf\"");
  EXPECT_EQ(ZelTest_take(ZelReal_getString(-inf)), "\"-inf\"");
  EXPECT_EQ(ZelTest_take(ZelReal_getString(1.5)), "1.5");
  EXPECT_EQ(ZelTest_take(ZelReal_getString(2.0)), "2.0");
  // Exact equality demands that the text carry enough digits to restore the same double, even for
  // 1/3 and the limits of the range.
  for (double v : {0.0, 0.1, -1e300, 1.0 / 3.0, DBL_MIN, DBL_MAX, inf, -inf})
    EXPECT_EQ(ZelReal_makeFromString(ZelTest_take(ZelReal_getString(v)).c_str()), v) << v;
}

TEST(ZelReal, SummaryShowsElevenSignificantDigits) {
  EXPECT_EQ(ZelTest_take(ZelReal_getSummary(1.0 / 3.0)), "0.33333333333");
  EXPECT_EQ(ZelTest_take(ZelReal_getSummary(2)), "2");
  EXPECT_EQ(ZelTest_take(ZelReal_getSummary(1e20)), "1e+20");
  EXPECT_EQ(ZelTest_take(ZelReal_getSummary(nan)), "nan");
  EXPECT_EQ(ZelTest_take(ZelReal_getSummary(-inf)), "-inf");
}

// A difference of 0.000005 passes and one of 0.00002 does not, so equality is not transitive.
// Equal infinities need a case of their own, since inf - inf is NaN, and infinity must not equal
// even the largest finite value.
TEST(ZelReal, EqualityAllowsTheToleranceButNeverNan) {
  const struct {
    double a, b;
    bool equal;
  } cases[] = {
      {nan, nan, false},  {nan, 1, false},       {1, nan, false},       {inf, inf, true},      {-inf, -inf, true},
      {inf, -inf, false}, {inf, DBL_MAX, false}, {DBL_MAX, inf, false}, {0.5, 0.500005, true}, {0.5, 0.50002, false},
      {0.5, 0.5, true},   {-0.0, 0.0, true},     {1e-6, -1e-6, true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ZelReal_areEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
}

TEST(ZelReal, OrderIsPlainLessThan) {
  EXPECT_TRUE(ZelReal_isLessThan(1, 2));
  EXPECT_FALSE(ZelReal_isLessThan(2, 2));
  // Comparisons with NaN are false both ways, so NaN has no place in the order and a sort must not
  // rely on one.
  EXPECT_FALSE(ZelReal_isLessThan(nan, 1));
  EXPECT_FALSE(ZelReal_isLessThan(1, nan));
  EXPECT_TRUE(ZelReal_isLessThan(-inf, inf));
}

TEST(ZelReal, MinimumAndMaximumPassOverNan) {
  // The NaN is passed over as a candidate but still counts as an item, so the maximum 2 is at
  // position 3.
  RealList items({1, nan, 2});
  uint64_t position = 99;
  EXPECT_EQ(ZelReal_maxList(items.get(), &position), 2);
  EXPECT_EQ(position, 3u);
  EXPECT_EQ(ZelReal_minList(items.get(), &position), 1);
  EXPECT_EQ(position, 1u);
  RealList ties({4, 0.5, 0.5});
  EXPECT_EQ(ZelReal_minList(ties.get(), &position), 0.5);
  EXPECT_EQ(position, 2u);
  EXPECT_EQ(ZelReal_minList(nullptr, &position), 0);
  EXPECT_EQ(position, 0u);
}

TEST(ZelReal, AverageSumsInListOrder) {
  RealList items({1, 2});
  EXPECT_EQ(ZelReal_average(items.get()), 1.5);
  RealList none({});
  EXPECT_EQ(ZelReal_average(none.get()), 0);
  EXPECT_EQ(ZelReal_average(nullptr), 0);
}

TEST(ZelReal, ListWithinToleranceMeasuresTheSpread) {
  RealList items({0.25, 1, 0.5});
  // The spread is 1 - 0.25 = 0.75. These values are exact in binary, so the comparison at the
  // limit is not blurred by rounding.
  EXPECT_TRUE(ZelReal_areEqualListWithinTolerance(items.get(), 0.75));
  EXPECT_FALSE(ZelReal_areEqualListWithinTolerance(items.get(), 0.5));
  RealList one({3});
  EXPECT_TRUE(ZelReal_areEqualListWithinTolerance(one.get(), 0));
}

TEST(ZelReal, RangeTestKeepsTheBoundsAsGiven) {
  EXPECT_TRUE(ZelReal_isWithinRange(0.5, 0, 1));
  EXPECT_TRUE(ZelReal_isWithinRange(1, 0, 1));
  EXPECT_FALSE(ZelReal_isWithinRange(0.5, 1, 0));
  EXPECT_FALSE(ZelReal_isWithinRange(nan, 0, 1));
}

// The maximum lies outside the range and becomes the minimum, unlike in the integer wrap: 1 in
// 0..1 gives 0. Elsewhere whole widths are added or taken away, so -0.25 gives 0.75 and 370 in
// 0..360 gives 10.
TEST(ZelReal, WrapFoldsIntoTheHalfOpenRange) {
  const struct {
    double value, minimum, maximum, wrapped;
  } cases[] = {
      {1, 0, 1, 0}, {-0.25, 0, 1, 0.75}, {2.5, 0, 1, 0.5}, {0.25, 0, 1, 0.25}, {370, 0, 360, 10}, {-1, -2, 2, -1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ZelReal_wrap(c.value, c.minimum, c.maximum), c.wrapped) << c.value;
  const double zero = ZelReal_wrap(-0.0, 0, 1);
  EXPECT_EQ(zero, 0);
  // -0.0 == 0 holds, so the sign bit has to be checked separately to show that negative zero
  // became positive.
  EXPECT_FALSE(std::signbit(zero));
  // A range of width zero has no value to fold into, and the result is NaN.
  EXPECT_TRUE(std::isnan(ZelReal_wrap(0.5, 1, 1)));
}

TEST(ZelReal, RandomDrawsStayBetweenTheBounds) {
  for (int i = 0; i < 1000; ++i) {
    // The bounds are given high to low on purpose; the draw must still fall between them.
    const double v = ZelReal_random(2, -1);
    ASSERT_GE(v, -1);
    ASSERT_LE(v, 2);
  }
}

TEST(ZelReal, SeededStatesRepeatTheirSequence) {
  unsigned short a[3], b[3];
  ZelInteger_setRandomState(a, 7);
  ZelInteger_setRandomState(b, 7);
  for (int i = 0; i < 100; ++i) {
    const double v = ZelReal_randomWithState(a, 0, 10);
    // Both states advance by one draw per pass, so an equal seed must give equal values bit for
    // bit.
    EXPECT_EQ(v, ZelReal_randomWithState(b, 0, 10));
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 10);
  }
}

} // namespace
