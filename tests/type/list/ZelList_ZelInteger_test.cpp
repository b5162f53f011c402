// Lists of integers: plain elements; text forms and the reordering operations.
#include <gtest/gtest.h>

#include "ZelGuard.h"

#include "ZelTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZelList_ZelInteger.h"

namespace {

// Gives the list 1, 2, ..., n, so that a value equals its starting position. The list is returned
// without being retained, and callers hand it to a ZelHeld.
ZelList_ZelInteger makeRange(int64_t n) {
  ZelList_ZelInteger list = ZelListCreate_ZelInteger();
  for (int64_t i = 1; i <= n; ++i)
    ZelListAppendValue_ZelInteger(list, i);
  return list;
}

// Copies the elements out, so the result outlives the list. An empty list has null data and a
// count of 0, which gives an empty range.
std::vector<int64_t> values(ZelList_ZelInteger list) {
  const ZelInteger *d = ZelListGetData_ZelInteger(list);
  return std::vector<int64_t>(d, d + ZelListGetCount_ZelInteger(list));
}

TEST(IntegerList, StringFormIsCompactJson) {
  ZelHeld<ZelList_ZelInteger> list(makeRange(3));
  EXPECT_EQ(ZelTest_take(ZelList_ZelInteger_getString(list)), "[1,2,3]");
  // Elements that aren't numbers become 0 but keep their place, and a fraction is cut off: 5.9
  // gives 5.
  ZelHeld<ZelList_ZelInteger> read(ZelList_ZelInteger_makeFromString("[4, \"x\", null, 5.9]"));
  EXPECT_EQ(values(read), (std::vector<int64_t>{4, 0, 0, 5}));
  ZelHeld<ZelList_ZelInteger> fromEmpty(ZelList_ZelInteger_makeFromString("[]"));
  EXPECT_EQ(ZelTest_take(ZelList_ZelInteger_getString(fromEmpty)), "[]");
  // The text "null" gives the null handle, whereas "[]" above gives a real list without elements.
  EXPECT_EQ(ZelList_ZelInteger_makeFromString("null"), nullptr);
}

TEST(IntegerList, SummaryListsTheValues) {
  ZelHeld<ZelList_ZelInteger> list(makeRange(3));
  EXPECT_EQ(ZelTest_take(ZelList_ZelInteger_getSummary(list)),
            "List containing 3 items: <ul><li>1</li><li>2</li><li>3</li></ul>");
}

TEST(IntegerList, SummaryShowsTwentyItemsAtMost) {
  // The two sizes lie on either side of the limit: 20 items are shown without an ellipsis, and
  // with 21 the last one is replaced by it.
  for (int64_t n : {20, 21}) {
    ZelHeld<ZelList_ZelInteger> list(makeRange(n));
    const std::string summary = ZelTest_take(ZelList_ZelInteger_getSummary(list));
    EXPECT_NE(summary.find("<li>20</li>"), std::string::npos) << n;
    EXPECT_EQ(summary.find("<li>21</li>"), std::string::npos) << n;
    EXPECT_EQ(summary.find("\u2026") != std::string::npos, n == 21) << n;
  }
}

// Reads from an empty or null list don't fail at any of these indices; they give the integer
// default, 0.
TEST(IntegerList, EmptyListsReadAsZero) {
  ZelHeld<ZelList_ZelInteger> empty(ZelListCreate_ZelInteger());
  EXPECT_EQ(ZelListGetValue_ZelInteger(empty, 1), 0);
  EXPECT_EQ(ZelListGetValue_ZelInteger(nullptr, 7), 0);
  EXPECT_EQ(ZelListGetCount_ZelInteger(nullptr), 0u);
  EXPECT_EQ(ZelListGetData_ZelInteger(nullptr), nullptr);
  EXPECT_EQ(ZelListGetData_ZelInteger(empty), nullptr);
}

TEST(IntegerList, ShuffleWithoutChaosChangesNothing) {
  // NaN is neither above nor below zero, so a check for chaos <= 0 alone would let it through.
  for (double chaos : {0.0, -1.0, static_cast<double>(NAN)}) {
    ZelHeld<ZelList_ZelInteger> list(makeRange(10));
    ZelListShuffle_ZelInteger(list, chaos);
    // The temporary ZelHeld lives to the end of the full expression, so its values are copied
    // before the list goes.
    EXPECT_EQ(values(list), values(ZelHeld<ZelList_ZelInteger>(makeRange(10)))) << chaos;
  }
  ZelListShuffle_ZelInteger(nullptr, 1);
}

TEST(IntegerList, ShuffleKeepsTheElements) {
  // A chaos above 1 is accepted too and must still give a permutation.
  for (double chaos : {0.5, 1.0, 2.0}) {
    ZelHeld<ZelList_ZelInteger> list(makeRange(50));
    ZelListShuffle_ZelInteger(list, chaos);
    std::vector<int64_t> v = values(list);
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, values(ZelHeld<ZelList_ZelInteger>(makeRange(50)))) << chaos;
  }
}

// With 10 elements, 0.01 comes to a tenth of a position, yet one exchange is still made. The
// partner is drawn at random and may be position 1 itself, which proves nothing, hence the 20
// rounds.
TEST(IntegerList, ASmallChaosMakesOneExchangeWithTheFirstPosition) {
  for (int round = 0; round < 20; ++round) {
    ZelHeld<ZelList_ZelInteger> list(makeRange(10));
    ZelListShuffle_ZelInteger(list, 0.01);
    std::vector<int64_t> v = values(list);
    int moved = 0;
    for (int64_t i = 0; i < 10; ++i)
      moved += v[i] != i + 1;
    if (moved == 0)
      continue; // position 1 drew itself
    EXPECT_EQ(moved, 2);
    EXPECT_NE(v[0], 1);
    // Values equal their starting positions, so v[0] tells where the exchange took place. After a
    // swap with position 4 the list is 4, 2, 3, 1, 5, ...: v[0] is 4 and v[3] is 1.
    EXPECT_EQ(v[v[0] - 1], 1);
  }
}

TEST(IntegerList, ShuffleOfHalfLeavesTheLaterPositionsToTheExchanges) {
  // Positions 1 to 5 are filled at random; an element ends past position 5 only if it was
  // there at the start or was swapped out of positions 1 to 5.
  ZelHeld<ZelList_ZelInteger> list(makeRange(10));
  ZelListShuffle_ZelInteger(list, 0.5);
  std::vector<int64_t> v = values(list);
  // Index 5 is position 6: it may hold 6 or something from 1 to 5. A 7 there would mean that two
  // later positions had been exchanged with each other.
  for (int64_t i = 5; i < 10; ++i)
    EXPECT_TRUE(v[i] == i + 1 || v[i] <= 5) << i;
}

TEST(IntegerList, SortOrdersAscending) {
  ZelHeld<ZelList_ZelInteger> list(ZelListCreate_ZelInteger());
  // Has negative numbers, zero and repeated values; the repeats must survive the sort.
  for (ZelInteger v : {5, -3, 9, 0, 5, 2, -3, 7})
    ZelListAppendValue_ZelInteger(list, v);
  ZelListSort_ZelInteger(list);
  EXPECT_EQ(values(list), (std::vector<int64_t>{-3, -3, 0, 2, 5, 5, 7, 9}));
}

TEST(IntegerList, SortAgreesWithTheStandardSortOnManyShapes) {
  for (int64_t n : {2, 3, 7, 64, 1000}) {
    ZelHeld<ZelList_ZelInteger> list(makeRange(n));
    ZelListShuffle_ZelInteger(list, 1);
    ZelListSort_ZelInteger(list);
    EXPECT_EQ(values(list), values(ZelHeld<ZelList_ZelInteger>(makeRange(n)))) << n;
    // The list is ascending at this point, so reversing it gives the second sort a strictly
    // descending input.
    ZelListReverse_ZelInteger(list);
    ZelListSort_ZelInteger(list);
    EXPECT_EQ(values(list), values(ZelHeld<ZelList_ZelInteger>(makeRange(n)))) << n;
  }
}

TEST(IntegerList, AppendingGrowsWithoutLimitOfSmallSizes) {
  ZelHeld<ZelList_ZelInteger> list(ZelListCreate_ZelInteger());
  for (ZelInteger i = 0; i < 100000; ++i)
    ZelListAppendValue_ZelInteger(list, i);
  EXPECT_EQ(ZelListGetCount_ZelInteger(list), 100000u);
  // Values start at 0 and positions at 1, so the last position holds 99999.
  EXPECT_EQ(ZelListGetValue_ZelInteger(list, 100000), 99999);
}

} // namespace
