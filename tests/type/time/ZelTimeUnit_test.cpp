/*
 * Checks that the time units keep their JSON name, label and length in seconds, and that a JSON
 * name reads back to the same unit. The text calls return C strings that the caller frees, so they
 * pass through one helper that copies and frees them. Bad input must end in a fixed fallback, and
 * the list of allowed values must hold the units in numeric order.
 */
#include <gtest/gtest.h>
#include <json-c/json.h>
#include <stdlib.h>

#include <string>

#include "ZelHeap.h"
#include "ZelList_ZelTimeUnit.h"
#include "ZelTimeUnit.h"

namespace {

std::string taken(char *text) {
  std::string s = text;
  free(text);
  return s;
}

TEST(TimeUnit, namesLengthsAndOrder) {
  const struct {
    ZelTimeUnit unit;
    const char *json;
    const char *summary;
    // Calendar units have a fixed length here: a month is 30 days (2592000), a quarter 90, a year
    // 365, and a millennium 1000 such years.
    int64_t seconds;
  } cases[] = {
      {ZelTimeUnit_Millennium, "\"millennium\"", "Millennium", 31536000000},
      {ZelTimeUnit_Year, "\"year\"", "Year", 31536000},
      {ZelTimeUnit_Quarter, "\"quarter\"", "Quarter", 7776000},
      {ZelTimeUnit_Month, "\"month\"", "Month", 2592000},
      {ZelTimeUnit_WeekSunday, "\"week-sunday\"", "Week (Sunday–Saturday)", 604800},
      {ZelTimeUnit_WeekMonday, "\"week-monday\"", "Week (Monday–Sunday)", 604800},
      {ZelTimeUnit_HalfHour, "\"half-hour\"", "Half Hour", 1800},
      {ZelTimeUnit_QuarterHour, "\"quarter-hour\"", "Quarter Hour", 900},
      {ZelTimeUnit_Second, "\"second\"", "Second", 1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(taken(ZelTimeUnit_getString(c.unit)), c.json);
    EXPECT_EQ(taken(ZelTimeUnit_getSummary(c.unit)), c.summary);
    EXPECT_EQ(ZelTimeUnit_getSeconds(c.unit), c.seconds) << c.json;
    EXPECT_EQ(ZelTimeUnit_makeFromString(c.json), c.unit) << c.json;
  }
}

TEST(TimeUnit, unknownValuesFallBackToMillennium) {
  EXPECT_EQ(ZelTimeUnit_makeFromString("\"fortnight\""), ZelTimeUnit_Millennium);
  EXPECT_EQ(ZelTimeUnit_makeFromString("\"Second\""), ZelTimeUnit_Millennium);
  // A bare number is not a name, so 13 does not select the unit with that value.
  EXPECT_EQ(ZelTimeUnit_makeFromString("13"), ZelTimeUnit_Millennium);
  EXPECT_EQ(ZelTimeUnit_makeFromJson(nullptr), ZelTimeUnit_Millennium);
  EXPECT_EQ(taken(ZelTimeUnit_getString(static_cast<ZelTimeUnit>(14))), "\"millennium\"");
  // Out of range, the length falls back to 1, not to the length of the millennium that the name
  // falls back to.
  EXPECT_EQ(ZelTimeUnit_getSeconds(static_cast<ZelTimeUnit>(14)), 1);
  EXPECT_EQ(ZelTimeUnit_getSeconds(static_cast<ZelTimeUnit>(-1)), 1);
}

TEST(TimeUnit, shorterUnitsAreLess) {
  EXPECT_TRUE(ZelTimeUnit_isLessThan(ZelTimeUnit_Second, ZelTimeUnit_Minute));
  EXPECT_FALSE(ZelTimeUnit_isLessThan(ZelTimeUnit_Minute, ZelTimeUnit_Second));
  EXPECT_FALSE(ZelTimeUnit_isLessThan(ZelTimeUnit_Day, ZelTimeUnit_Day));
  EXPECT_TRUE(ZelTimeUnit_areEqual(ZelTimeUnit_Day, ZelTimeUnit_Day));
}

TEST(TimeUnit, offersEveryUnitInOrder) {
  ZelList_ZelTimeUnit list = ZelTimeUnit_getAllowedValues();
  ZelRetain(list);
  ASSERT_EQ(ZelListGetCount_ZelTimeUnit(list), 14u);
  // List positions start at 1 while unit values start at 0, hence i - 1.
  for (uint64_t i = 1; i <= 14; ++i)
    EXPECT_EQ(ZelListGetValue_ZelTimeUnit(list, i), static_cast<ZelTimeUnit>(i - 1));
  ZelRelease(list);
}

} // namespace
