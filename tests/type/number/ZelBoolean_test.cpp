/*
 * Pins down how JSON, text and plain words turn into a boolean and back. The value is a whole
 * number word, so a nonzero value other than 1 can occur, and the tests fix where it counts as
 * true.
 */
#include "ZelBoolean.h"
#include "ZelHeap.h"
#include "ZelList_ZelBoolean.h"

#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <cstdlib>
#include <string>

namespace {

// Quoted text goes by its first letter, so "nope" is false but "0" is true; empty text is false.
// Numbers are false only at zero, and arrays, objects and unreadable text are false.
TEST(ZelBoolean, ReadsWordsByFirstLetterAndOtherJsonByTruth) {
  const struct {
    const char *text;
    ZelBoolean value;
  } cases[] = {
      {"true", 1},  {"false", 0},    {"\"No\"", 0}, {"\"no\"", 0}, {"\"False\"", 0}, {"\"nope\"", 0},  {"\"yes\"", 1},
      {"\"0\"", 1}, {"\"true\"", 1}, {"\"\"", 0},   {"0", 0},      {"1", 1},         {"-3", 1},        {"0.0", 0},
      {"0.5", 1},   {"null", 0},     {"", 0},       {"word", 0},   {"[1]", 0},       {"{\"a\":1}", 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ZelBoolean_makeFromString(c.text), c.value) << c.text;
  EXPECT_EQ(ZelBoolean_makeFromJson(nullptr), 0u);
}

TEST(ZelBoolean, WritesAnyNonZeroWordAsTrue) {
  EXPECT_EQ(ZelTest_take(ZelBoolean_getString(0)), "false");
  EXPECT_EQ(ZelTest_take(ZelBoolean_getString(1)), "true");
  EXPECT_EQ(ZelTest_take(ZelBoolean_getString(2)), "true");
  EXPECT_EQ(ZelTest_take(ZelBoolean_getSummary(0)), "False");
  EXPECT_EQ(ZelTest_take(ZelBoolean_getSummary(7)), "True");
}

TEST(ZelBoolean, ComparesWholeWordsAndOrdersFalseFirst) {
  // Equality compares the numbers, order just their truth: 1 and 2 are unequal, yet neither is
  // less.
  EXPECT_FALSE(ZelBoolean_areEqual(1, 2));
  EXPECT_TRUE(ZelBoolean_areEqual(1, 1));
  EXPECT_TRUE(ZelBoolean_isLessThan(0, 2));
  EXPECT_FALSE(ZelBoolean_isLessThan(1, 2));
  EXPECT_FALSE(ZelBoolean_isLessThan(1, 0));
  EXPECT_FALSE(ZelBoolean_isLessThan(0, 0));
}

TEST(ZelBoolean, AllowedValuesAreFalseThenTrue) {
  ZelList_ZelBoolean list = ZelBoolean_getAllowedValues();
  ZelRetainGuard guard(list);
  ASSERT_EQ(ZelListGetCount_ZelBoolean(list), 2u);
  EXPECT_EQ(ZelListGetData_ZelBoolean(list)[0], 0u);
  EXPECT_EQ(ZelListGetData_ZelBoolean(list)[1], 1u);
}

} // namespace
