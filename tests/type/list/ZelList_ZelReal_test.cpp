// Lists of reals: plain elements whose order is not a strict weak order (NaN).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ZelList_ZelReal.h"

namespace {

// Comparisons with NaN are false, so no sorted order can be demanded. The test checks the content
// instead: the count, the number of NaNs and the sum of the finite values.
TEST(RealList, SortingWithNaNKeepsEveryElement) {
  ZelList_ZelReal list = ZelListCreate_ZelReal();
  ZelList_ZelReal_retain(list);
  const double input[] = {3, NAN, 1, NAN, 2, -INFINITY, NAN, 0.5, INFINITY, 1};
  for (double v : input)
    ZelListAppendValue_ZelReal(list, v);
  ZelListSort_ZelReal(list);
  ASSERT_EQ(ZelListGetCount_ZelReal(list), std::size(input));
  int nans = 0;
  double sum = 0;
  for (uint64_t i = 1; i <= ZelListGetCount_ZelReal(list); ++i) {
    const double v = ZelListGetValue_ZelReal(list, i);
    if (std::isnan(v))
      ++nans;
    else if (std::isfinite(v))
      sum += v;
  }
  EXPECT_EQ(nans, 3);
  EXPECT_DOUBLE_EQ(sum, 7.5);
  ZelList_ZelReal_release(list);
}

// NaN compares with nothing, and -0 equals 0, so where they land depends on the sort's steps:
// the order recorded here is the one the list sort has always given.
TEST(RealList, SortingUnorderedValuesKeepsItsRecordedOrder) {
  ZelList_ZelReal list = ZelListCreate_ZelReal();
  ZelList_ZelReal_retain(list);
  const double input[] = {3, NAN, -0.0, 1, 0.0, NAN, 2, -INFINITY, -0.0, 5,    4,  NAN, 0.5, INFINITY, 0.0,
                          1, 9,   -3,   8, 7,   NAN, 6, -2,        0.0,  -0.0, 11, 10,  12,  14,       13};
  for (double v : input)
    ZelListAppendValue_ZelReal(list, v);
  ZelListSort_ZelReal(list);
  std::string order;
  for (uint64_t i = 1; i <= ZelListGetCount_ZelReal(list); ++i) {
    const double v = ZelListGetValue_ZelReal(list, i);
    char text[32];
    // The %g form writes the sign of a negative zero, so 0 and -0 can be told apart in the string
    // although they compare equal.
    snprintf(text, sizeof text, "%g ", v);
    order += text;
  }
  // The result isn't ascending: -3 comes after 2 and a nan, since no comparison with the NaN shows
  // it to be out of place. A sort that compares in other steps could keep every element and still
  // fail here.
  EXPECT_EQ(order, "-inf -2 0 -0 -0 0 0 -0 1 2 nan -3 0.5 1 3 9 inf nan 4 5 6 7 8 nan nan 10 11 12 13 14 ");
  ZelList_ZelReal_release(list);
}

TEST(RealList, EmptyListReadsAsZero) {
  ZelList_ZelReal list = ZelListCreate_ZelReal();
  ZelList_ZelReal_retain(list);
  EXPECT_EQ(ZelListGetValue_ZelReal(list, 1), 0.0);
  ZelList_ZelReal_release(list);
}

TEST(RealList, ExpandingFillsWithZeros) {
  ZelList_ZelReal list = ZelListCreate_ZelReal();
  ZelList_ZelReal_retain(list);
  // With expansion on, setting position 3 of an empty list makes the list three long. Positions 1
  // and 2 get the default value of a real.
  ZelListSetValue_ZelReal(list, 2.5, 3, true);
  EXPECT_EQ(ZelListGetCount_ZelReal(list), 3u);
  EXPECT_EQ(ZelListGetValue_ZelReal(list, 1), 0.0);
  EXPECT_EQ(ZelListGetValue_ZelReal(list, 2), 0.0);
  EXPECT_EQ(ZelListGetValue_ZelReal(list, 3), 2.5);
  ZelList_ZelReal_release(list);
}

} // namespace
