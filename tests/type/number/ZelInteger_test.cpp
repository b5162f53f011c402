/*
 * Checks reading, writing, comparing, list statistics, wrapping and random draws of 64-bit signed
 * integers, with the weight on the ends of the range, where plain arithmetic would overflow. Lists
 * are built through IntegerList, which holds one reference for the length of a test. Seeded draws
 * work on a caller-owned state of three 16-bit words, and two states set from the same seed must
 * be advanced in step to stay equal.
 */
#include "ZelHeap.h"
#include "ZelInteger.h"
#include "ZelList_ZelInteger.h"

#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int64_t largest = std::numeric_limits<int64_t>::max();
constexpr int64_t smallest = std::numeric_limits<int64_t>::min();

// A list of integers, released when the test is done.
class IntegerList {
public:
  explicit IntegerList(const std::vector<int64_t> &items) : m_list(ZelListCreate_ZelInteger()) {
    // The constructor's retain pairs with the destructor's release. Copying is deleted because two
    // holders of one retain would release the list twice.
    ZelRetain(m_list);
    for (int64_t item : items)
      ZelListAppendValue_ZelInteger(m_list, item);
  }
  ~IntegerList() { ZelRelease(m_list); }
  IntegerList(const IntegerList &) = delete;
  IntegerList &operator=(const IntegerList &) = delete;
  // Lends the list without a new reference, so the pointer is good only while this object lives.
  ZelList_ZelInteger get() const { return m_list; }

private:
  ZelList_ZelInteger m_list;
};

// Quoted text is read as far as it is numeric, including hexadecimal after blanks, while JSON
// booleans and arrays give 0 instead of being converted.
TEST(ZelInteger, ReadsNumbersAndTextsTruncatingTowardZero) {
  const struct {
    const char *text;
    int64_t value;
  } cases[] = {
      {"42", 42},
      {"-7", -7},
      {"1.9", 1},
      {"-2.7", -2},
      {"1e3", 1000},
      {"\"12abc\"", 12},
      {"\"  0x1f\"", 31},
      {"\"-3.99\"", -3},
      {"true", 0},
      {"false", 0},
      {"word", 0},
      {"", 0},
      {"null", 0},
      {"[5]", 0},
      {"9223372036854775807", largest},
      {"-9223372036854775808", smallest},
      {"1e30", largest}, // beyond the range saturates
      {"-1e30", smallest},
      {"\"nan\"", 0},
      {"12 34", 12}, // json-c ignores trailing text
  };
  for (const auto &c : cases)
    EXPECT_EQ(ZelInteger_makeFromString(c.text), c.value) << c.text;
  EXPECT_EQ(ZelInteger_makeFromJson(nullptr), 0);
  EXPECT_EQ(ZelInteger_makeFromString(nullptr), 0);
}

TEST(ZelInteger, WritesDecimalDigits) {
  EXPECT_EQ(ZelTest_take(ZelInteger_getString(0)), "0");
  EXPECT_EQ(ZelTest_take(ZelInteger_getString(-12)), "-12");
  EXPECT_EQ(ZelTest_take(ZelInteger_getString(largest)), "9223372036854775807");
  EXPECT_EQ(ZelTest_take(ZelInteger_getSummary(smallest)), "-9223372036854775808");
  // The largest value has no exact double, so it survives the round trip only if its digits are
  // read as an integer.
  for (int64_t v : {int64_t(0), int64_t(1), int64_t(-1), largest, smallest, int64_t(1) << 53})
    EXPECT_EQ(ZelInteger_makeFromString(ZelTest_take(ZelInteger_getString(v)).c_str()), v);
}

TEST(ZelInteger, ComparesAsSignedNumbers) {
  EXPECT_TRUE(ZelInteger_areEqual(5, 5));
  EXPECT_FALSE(ZelInteger_areEqual(5, -5));
  EXPECT_TRUE(ZelInteger_isLessThan(-1, 0));
  EXPECT_FALSE(ZelInteger_isLessThan(3, 3));
  EXPECT_TRUE(ZelInteger_isLessThan(smallest, largest));
}

TEST(ZelInteger, MinimumAndMaximumKeepTheFirstOfEqualItems) {
  IntegerList items({3, 1, 1, 5, 5});
  // 99 is no valid result here, so a position that was not written would show. Positions count
  // from 1, and 0 means that there was no item.
  uint64_t position = 99;
  EXPECT_EQ(ZelInteger_minList(items.get(), &position), 1);
  EXPECT_EQ(position, 2u);
  EXPECT_EQ(ZelInteger_maxList(items.get(), &position), 5);
  EXPECT_EQ(position, 4u);

  IntegerList none({});
  EXPECT_EQ(ZelInteger_minList(none.get(), &position), 0);
  EXPECT_EQ(position, 0u);
  position = 99;
  EXPECT_EQ(ZelInteger_maxList(nullptr, &position), 0);
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(ZelInteger_minList(items.get(), nullptr), 1);
}

TEST(ZelInteger, AverageTruncatesTowardZero) {
  const struct {
    std::vector<int64_t> items;
    int64_t average;
  } cases[] = {
      {{}, 0}, {{1, 2}, 1}, {{-1, -2}, -1}, {{7}, 7}, {{1, 2, 3, 4}, 2},
  };
  for (const auto &c : cases) {
    IntegerList list(c.items);
    EXPECT_EQ(ZelInteger_average(list.get()), c.average);
  }
  EXPECT_EQ(ZelInteger_average(nullptr), 0);
}

TEST(ZelInteger, ListWithinToleranceMeasuresTheSpread) {
  IntegerList spread({4, 1, 3});
  // The spread is 4 - 1 = 3, and a spread equal to the tolerance still passes.
  EXPECT_TRUE(ZelInteger_areEqualListWithinTolerance(spread.get(), 3));
  EXPECT_FALSE(ZelInteger_areEqualListWithinTolerance(spread.get(), 2));
  IntegerList one({9});
  // A single item has nothing to differ from, so it passes even with a negative tolerance.
  EXPECT_TRUE(ZelInteger_areEqualListWithinTolerance(one.get(), -5));
  EXPECT_TRUE(ZelInteger_areEqualListWithinTolerance(nullptr, 0));
  // The true spread, 2^64 - 1, does not fit in 64 signed bits. Wrapped around it would be -1 and
  // pass as small.
  IntegerList extremes({smallest, largest});
  EXPECT_FALSE(ZelInteger_areEqualListWithinTolerance(extremes.get(), largest));
}

TEST(ZelInteger, RangeTestKeepsTheBoundsAsGiven) {
  EXPECT_TRUE(ZelInteger_isWithinRange(5, 0, 10));
  EXPECT_TRUE(ZelInteger_isWithinRange(0, 0, 10));
  EXPECT_TRUE(ZelInteger_isWithinRange(10, 0, 10));
  EXPECT_FALSE(ZelInteger_isWithinRange(11, 0, 10));
  // Swapped bounds are not put in order, so no value lies within them, unlike in wrap and the
  // random draws.
  EXPECT_FALSE(ZelInteger_isWithinRange(5, 10, 0));
}

// Both bounds belong to the range, so 0..9 has 10 values: -1 becomes 9 and -23 becomes -23 + 30 =
// 7. Bounds may come in either order. Over the full range the number of values, 2^64, itself
// overflows 64 bits, and the value must come back unchanged.
TEST(ZelInteger, WrapGivesTheCongruentValueInRange) {
  const struct {
    int64_t value, a, b, wrapped;
  } cases[] = {
      {10, 0, 9, 0},       {-1, 0, 9, 9},      {-10, 0, 9, 0},      {20, 0, 9, 0},
      {-11, 9, 0, 9},      {5, 0, 9, 5},       {23, 0, 9, 3},       {-23, 0, 9, 7},
      {7, 3, 3, 3},        {largest, 0, 9, 7}, {smallest, 0, 9, 2}, {smallest, largest, smallest, smallest},
      {largest, -1, 1, 1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ZelInteger_wrap(c.value, c.a, c.b), c.wrapped) << c.value << " in " << c.a << ".." << c.b;
}

TEST(ZelInteger, RandomDrawsCoverTheRangeInEitherOrder) {
  EXPECT_EQ(ZelInteger_random(7, 7), 7);
  std::set<int64_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const int64_t v = ZelInteger_random(9, 1);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 9);
    seen.insert(v);
  }
  // With 2000 even draws over 9 values, missing one is practically impossible, so this also shows
  // that both ends can be drawn.
  EXPECT_EQ(seen.size(), 9u);
}

TEST(ZelInteger, RandomDrawsSpanRangesWiderThan32Bits) {
  // A range of 2^32 + 1 values: 32-bit arithmetic would collapse it to its low bound.
  std::set<int64_t> seen;
  bool above32 = false;
  for (int i = 0; i < 64; ++i) {
    const int64_t v = ZelInteger_random(0, int64_t(1) << 32);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, int64_t(1) << 32);
    seen.insert(v);
    // The threshold is about half the range, so roughly every second draw passes it, and 64
    // failures in a row are not a realistic chance.
    above32 |= v > int64_t(UINT32_MAX / 2);
  }
  // Leaves room for a few repeated values, so chance does not fail the test.
  EXPECT_GT(seen.size(), 60u);
  EXPECT_TRUE(above32);
  // The full range neither overflows nor sticks to one value.
  std::set<int64_t> full;
  for (int i = 0; i < 16; ++i)
    full.insert(ZelInteger_random(smallest, largest));
  EXPECT_GT(full.size(), 14u);
}

TEST(ZelInteger, SeededStatesRepeatTheirSequence) {
  unsigned short a[3], b[3];
  // The seed's low 48 bits fill the state with the lowest 16 bits first.
  ZelInteger_setRandomState(a, 0x0000123456789abcull);
  EXPECT_EQ(a[0], 0x9abc);
  EXPECT_EQ(a[1], 0x5678);
  EXPECT_EQ(a[2], 0x1234);
  ZelInteger_setRandomState(b, 0x0000123456789abcull);
  std::set<int64_t> seen;
  for (int i = 0; i < 500; ++i) {
    const int64_t v = ZelInteger_randomWithState(a, -3, 3);
    // The second state gets its bounds reversed and must still give the same value, so the order
    // of the bounds has no effect on the sequence.
    EXPECT_EQ(v, ZelInteger_randomWithState(b, 3, -3));
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(ZelInteger_randomWithState(a, 4, 4), 4);
}

TEST(ZelInteger, SeededDrawsOverWideRangesEnd) {
  // Wider than 2^31 values: the single-draw rejection limit would be 0 and never accept.
  unsigned short state[3];
  ZelInteger_setRandomState(state, 42);
  std::set<int64_t> seen;
  for (int i = 0; i < 32; ++i) {
    const int64_t v = ZelInteger_randomWithState(state, 0, int64_t(1) << 40);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, int64_t(1) << 40);
    seen.insert(v);
  }
  EXPECT_GT(seen.size(), 30u);
  seen.clear();
  for (int i = 0; i < 16; ++i)
    seen.insert(ZelInteger_randomWithState(state, smallest, largest));
  EXPECT_GT(seen.size(), 14u);
}

// A byte that is no hex digit gives 0, the same as '0'. '/' and ':' are the ASCII neighbours of
// the digits and catch a range test that is off by one; '\xff' is negative where char is signed.
TEST(ZelInteger, HexDigitsReadInEitherCase) {
  const struct {
    char byte;
    int64_t value;
  } cases[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'F', 15},   {'a', 10}, {'f', 15},
               {'g', 0}, {'G', 0}, {' ', 0},  {'\xff', 0}, {'/', 0},  {':', 0}};
  for (const auto &c : cases)
    EXPECT_EQ(ZelInteger_makeFromHexByte(c.byte), c.value) << c.byte;
}

} // namespace
