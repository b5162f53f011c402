/*
 * Checks times held as a double of seconds since 2001-01-01 00:00:00 UTC: parsing, building from
 * calendar parts, splitting, rounding, comparing and formatting. Tests that depend on local time
 * run inside a scope object that sets TZ and puts it back, some of them once for each of three
 * zones. Expected values are plain second counts or times built with ZelTime_make in the same
 * zone, so both sides shift together. NaN stands for an unknown time.
 */
#include <gtest/gtest.h>
#include <json-c/json.h>
#include <math.h>
#include <stdlib.h>
#include <time.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "ZelHeap.h"
#include "ZelList_ZelTime.h"
#include "ZelTime.h"

namespace {

// Runs a test in a given time zone and locale environment, restoring both afterwards.
class ZoneScope {
public:
  explicit ZoneScope(const char *zone) {
    // The value is copied into a string because the setenv below may overwrite or move what getenv
    // points to. An unset TZ leaves m_previous empty, so the destructor can unset it again instead
    // of setting an empty zone.
    const char *tz = getenv("TZ");
    if (tz)
      m_previous = tz;
    setenv("TZ", zone, 1);
    // Makes the C library read the new TZ; localtime_r need not do so by itself.
    tzset();
  }
  ~ZoneScope() {
    if (m_previous)
      setenv("TZ", m_previous->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

private:
  std::optional<std::string> m_previous;
};

// Holds one reference to a text. Copying is deleted because a copy would release the text a second
// time without having retained it.
class Owned {
public:
  explicit Owned(ZelText text) : m_text(text) { ZelRetain(m_text); }
  ~Owned() { ZelRelease(m_text); }
  Owned(const Owned &) = delete;
  Owned &operator=(const Owned &) = delete;
  // Copies the characters, so the result outlives the reference. Null becomes nullopt, which keeps
  // no text apart from empty text.
  std::optional<std::string> value() const { return m_text ? std::optional<std::string>(m_text) : std::nullopt; }

private:
  ZelText m_text;
};

std::string summaryOf(ZelTime time) {
  char *summary = ZelTime_getSummary(time);
  std::string s = summary;
  free(summary);
  return s;
}

constexpr const char *kZones[] = {"UTC", "America/New_York", "Europe/Berlin"};

TEST(TimeParsing, honoursTheTimeZoneInTheText) {
  const struct {
    ZelTime (*parse)(const char *);
    const char *text;
    // Seconds from the start of 2001 in UTC. 2001-07-01 is 181 days in, and 181 * 86400 =
    // 15638400. An offset is subtracted: midnight at +0100 is 23:00 UTC the day before, so -3600,
    // and midnight at -0530 is 05:30 UTC, so 19800.
    ZelTime expected;
  } cases[] = {
      {ZelTime_makeFromISO8601, "2001-01-01 00:00:00Z", 0},
      {ZelTime_makeFromISO8601, "2001-01-01T00:00:00Z", 0},
      {ZelTime_makeFromISO8601, "2001-01-01T01:00:00+00:00", 3600},
      {ZelTime_makeFromISO8601, "2001-07-01 12:00:00Z  ", 15638400 + 43200},
      {ZelTime_makeFromRFC822, "Mon, 01 Jan 2001 00:00:00 +0100", -3600},
      {ZelTime_makeFromRFC822, "Mon, 01 Jan 2001 00:00:00 -0530", 19800},
      {ZelTime_makeFromRFC822, "Sun, 01 Jul 2001 12:00:00 +02:00", 15638400 + 36000},
      {ZelTime_makeFromRFC822, "Mon, 01 Jan 2001 00:00 GMT", 0},
      {ZelTime_makeFromRFC822, "Mon, 01 Jan 2001 00:00 UT", 0},
      {ZelTime_makeFromRFC822, "Mon, 01 Jan 2001 00:00 EST", 18000},
      {ZelTime_makeFromUnknownFormat, "2001-01-01 00:00:00Z", 0},
  };
  for (const char *zone : kZones) {
    ZoneScope scope(zone);
    for (const auto &c : cases)
      EXPECT_EQ(c.parse(c.text), c.expected) << c.text << " in " << zone;
  }
}

TEST(TimeParsing, givesNanForWhatFitsNoPattern) {
  ZoneScope scope("UTC");
  // Trailing spaces pass in the table above, but a trailing letter or a date without a time does
  // not. The cast gives the braced list one element type.
  for (const char *text : {(const char *)nullptr, "", "2001-01-01 00:00:00Zx", "2001-01-01", "yesterday"}) {
    EXPECT_TRUE(isnan(ZelTime_makeFromISO8601(text))) << (text ? text : "null");
    EXPECT_TRUE(isnan(ZelTime_makeFromRFC822(text))) << (text ? text : "null");
  }
  EXPECT_TRUE(isnan(ZelTime_makeFromUnknownFormat("")));
  EXPECT_TRUE(isnan(ZelTime_makeFromUnknownFormat("not a date")));
}

TEST(TimeParsing, localFormsAreLocalTimeIncludingSummerTime) {
  setenv("LC_ALL", "C", 1);
  for (const char *zone : kZones) {
    ZoneScope scope(zone);
    // A time of day alone is that time on 1999-12-31 (day 0 of January 2000).
    EXPECT_EQ(ZelTime_makeFromUnknownFormat("13:45:10"), ZelTime_make(1999, 12, 31, 13, 45, 10)) << zone;
    EXPECT_EQ(ZelTime_makeFromUnknownFormat("07/15/21 13:45:10"), ZelTime_make(2021, 7, 15, 13, 45, 10)) << zone;
    EXPECT_EQ(ZelTime_makeFromUnknownFormat("Jul 15, 2021"), ZelTime_make(2021, 7, 15, 0, 0, 0)) << zone;
    // What a local format writes reads back as the same time, in summer and winter.
    for (ZelTime t : {ZelTime_make(2021, 7, 15, 13, 45, 10), ZelTime_make(2021, 1, 15, 1, 2, 3)}) {
      // Format 2 must carry the date and the time down to the second, or t would not come back
      // exactly.
      Owned text(ZelTime_formatWithLocale(t, 2, "C"));
      ASSERT_TRUE(text.value());
      EXPECT_EQ(ZelTime_makeFromUnknownFormat(text.value()->c_str()), t) << *text.value() << " in " << zone;
    }
  }
  unsetenv("LC_ALL");
}

TEST(TimeMaking, buildsLocalTimesAndRollsOver) {
  {
    ZoneScope scope("UTC");
    EXPECT_EQ(ZelTime_make(2001, 1, 1, 0, 0, 0), 0);
    EXPECT_EQ(ZelTime_make(2001, 1, 1, 0, 0, 1.25), 1.25);
    // 1969-12-31 is one day before the Unix epoch, which is itself 978307200 seconds before 2001.
    EXPECT_EQ(ZelTime_make(1969, 12, 31, 0, 0, 0), -86400 - 978307200);
    EXPECT_EQ(ZelTime_make(2001, 1, 1, 0, 60, 0), 3600);
  }
  {
    ZoneScope scope("Europe/Berlin");
    EXPECT_EQ(ZelTime_make(2001, 1, 1, 0, 0, 0), -3600);
    EXPECT_EQ(ZelTime_make(2001, 7, 1, 0, 0, 0), 15638400 - 7200);
  }
  for (const char *zone : kZones) {
    ZoneScope scope(zone);
    // Month 13 becomes January of the next year. February 30 in the leap year 2020 is one day past
    // the 29th, so March 1; in 2021 the 29th is already past the end.
    EXPECT_EQ(ZelTime_make(2020, 13, 1, 0, 0, 0.5), ZelTime_make(2021, 1, 1, 0, 0, 0.5)) << zone;
    EXPECT_EQ(ZelTime_make(2020, 2, 30, 0, 0, 0), ZelTime_make(2020, 3, 1, 0, 0, 0)) << zone;
    EXPECT_EQ(ZelTime_make(2021, 2, 29, 0, 0, 0), ZelTime_make(2021, 3, 1, 0, 0, 0)) << zone;
  }
}

TEST(TimeComponents, splitsInLocalTime) {
  ZoneScope scope("UTC");
  const struct {
    ZelTime time;
    // Day of year, month and day count from 1, and weekday counts from Sunday as 0. Weeks match
    // ISO 8601, where they start on Monday: Sunday 2000-12-31 is still in week 52 and Monday
    // 2001-01-01 opens week 1.
    int64_t year, dayOfYear, month, day, week;
    int32_t weekday;
    int64_t hour, minute;
    double second;
  } cases[] = {
      {0, 2001, 1, 1, 1, 1, 1, 0, 0, 0},
      // Fractions before 2001 belong to the second before: 2000-12-31 23:59:59.5.
      {-0.5, 2000, 366, 12, 31, 52, 0, 23, 59, 59.5},
      {ZelTime_make(2020, 2, 29, 13, 14, 15.75), 2020, 60, 2, 29, 9, 6, 13, 14, 15.75},
  };
  for (const auto &c : cases) {
    int64_t year, dayOfYear, month, day, week, hour, minute;
    int32_t weekday;
    double second;
    // A failed call would leave the variables uninitialised, so the test stops here instead of
    // reading them.
    ASSERT_TRUE(
        ZelTime_getComponents(c.time, &year, &dayOfYear, &month, &day, &week, &weekday, &hour, &minute, &second));
    EXPECT_EQ(year, c.year) << c.time;
    EXPECT_EQ(dayOfYear, c.dayOfYear) << c.time;
    EXPECT_EQ(month, c.month) << c.time;
    EXPECT_EQ(day, c.day) << c.time;
    EXPECT_EQ(week, c.week) << c.time;
    EXPECT_EQ(weekday, c.weekday) << c.time;
    EXPECT_EQ(hour, c.hour) << c.time;
    EXPECT_EQ(minute, c.minute) << c.time;
    EXPECT_DOUBLE_EQ(second, c.second) << c.time;
  }
  EXPECT_TRUE(
      ZelTime_getComponents(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  // The marker 7 shows that a failed split writes nothing, for NaN as for a value too large for a
  // calendar date.
  int64_t year = 7;
  EXPECT_FALSE(
      ZelTime_getComponents(NAN, &year, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(
      ZelTime_getComponents(1e300, &year, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(year, 7);
}

TEST(TimeFamily, summaryJsonAndComparisons) {
  ZoneScope scope("UTC");
  EXPECT_EQ(summaryOf(0), "2001-01-01 00:00:00.00");
  EXPECT_EQ(summaryOf(61.5), "2001-01-01 00:01:01.50");
  EXPECT_EQ(summaryOf(NAN), "Unknown");

  // Missing JSON gives 0, the start of 2001, not the NaN that the text parsers give for null.
  EXPECT_EQ(ZelTime_makeFromJson(nullptr), 0);
  EXPECT_EQ(ZelTime_makeFromString("12.5"), 12.5);
  char *text = ZelTime_getString(1.5);
  EXPECT_STREQ(text, "1.5");
  free(text);

  EXPECT_TRUE(ZelTime_areEqual(1, 1));
  EXPECT_FALSE(ZelTime_areEqual(NAN, NAN));
  EXPECT_TRUE(ZelTime_isLessThan(1, 2));
  EXPECT_FALSE(ZelTime_isLessThan(NAN, 2));
  EXPECT_FALSE(ZelTime_isLessThan(1, NAN));

  ZelTime now = ZelTime_getCurrent();
  // The two clocks are read one after the other and time() drops the fraction, so a small gap has
  // to pass.
  EXPECT_NEAR(now, static_cast<double>(::time(nullptr)) - 978307200, 2);
}

TEST(TimeLeapYears, followTheGregorianRule) {
  // 1900 and 2100 divide by 100 but not by 400, so they are common years, while 2000 is a leap
  // year.
  for (auto [year, leap] : {std::pair{1900, false}, {2000, true}, {2024, true}, {2023, false}, {2100, false}})
    EXPECT_EQ(ZelTime_isLeapYear(year), leap) << year;
}

// Calendar parts kept unconverted, so that time() builds the value in the zone set at the moment
// of the call. Ready-made ZelTime values would be fixed to the zone in force when the table was
// built.
struct Instant {
  int64_t year, month, day, hour, minute;
  double second;
  ZelTime time() const { return ZelTime_make(year, month, day, hour, minute, second); }
};

// For long units, nearest goes by calendar numbers: 2020-07-01 is 182 of 366 days in, short of
// half, yet goes to 2021, and a decade goes down from 2015 but up from 2016. Within weeks, days
// and shorter units down to the minute, a tie goes down: 12:00 to 00:00, 10:07:30 to 10:00. Up
// leaves a time already on a boundary alone, but even half a second past it counts.
TEST(TimeRounding, roundsToCalendarUnits) {
  enum { nearest, down, up };
  const struct {
    Instant from;
    ZelTimeUnit unit;
    int32_t method;
    Instant to;
  } cases[] = {
      {{2020, 7, 1, 0, 0, 0}, ZelTimeUnit_Year, nearest, {2021, 1, 1, 0, 0, 0}},
      {{2020, 7, 1, 0, 0, 0}, ZelTimeUnit_Year, down, {2020, 1, 1, 0, 0, 0}},
      {{2020, 7, 1, 0, 0, 0}, ZelTimeUnit_Year, up, {2021, 1, 1, 0, 0, 0}},
      {{2020, 1, 1, 0, 0, 0}, ZelTimeUnit_Year, up, {2020, 1, 1, 0, 0, 0}},
      {{2015, 6, 1, 0, 0, 0}, ZelTimeUnit_Decade, nearest, {2010, 1, 1, 0, 0, 0}},
      {{2016, 6, 1, 0, 0, 0}, ZelTimeUnit_Decade, nearest, {2020, 1, 1, 0, 0, 0}},
      {{2001, 1, 1, 0, 0, 0}, ZelTimeUnit_Century, up, {2100, 1, 1, 0, 0, 0}},
      {{2000, 1, 1, 0, 0, 0}, ZelTimeUnit_Millennium, up, {2000, 1, 1, 0, 0, 0}},
      {{2020, 3, 15, 0, 0, 0}, ZelTimeUnit_Quarter, nearest, {2020, 4, 1, 0, 0, 0}},
      {{2020, 2, 15, 0, 0, 0}, ZelTimeUnit_Quarter, nearest, {2020, 1, 1, 0, 0, 0}},
      {{2020, 11, 10, 0, 0, 0}, ZelTimeUnit_Quarter, up, {2021, 1, 1, 0, 0, 0}},
      // Month ends and a leap day.
      {{2020, 1, 31, 12, 0, 0}, ZelTimeUnit_Month, up, {2020, 2, 1, 0, 0, 0}},
      {{2021, 12, 20, 0, 0, 0}, ZelTimeUnit_Month, nearest, {2022, 1, 1, 0, 0, 0}},
      {{2020, 2, 29, 13, 0, 0}, ZelTimeUnit_Day, nearest, {2020, 3, 1, 0, 0, 0}},
      {{2020, 2, 29, 13, 0, 0}, ZelTimeUnit_Day, down, {2020, 2, 29, 0, 0, 0}},
      {{2020, 2, 28, 0, 0, 1}, ZelTimeUnit_Day, up, {2020, 2, 29, 0, 0, 0}},
      {{2020, 2, 29, 12, 0, 0}, ZelTimeUnit_Day, nearest, {2020, 2, 29, 0, 0, 0}},
      // 2020-03-01 is a Sunday.
      {{2020, 3, 1, 0, 0, 0}, ZelTimeUnit_WeekSunday, up, {2020, 3, 1, 0, 0, 0}},
      {{2020, 3, 4, 12, 0, 0}, ZelTimeUnit_WeekSunday, nearest, {2020, 3, 1, 0, 0, 0}},
      {{2020, 3, 5, 0, 0, 0}, ZelTimeUnit_WeekSunday, nearest, {2020, 3, 8, 0, 0, 0}},
      {{2020, 2, 29, 0, 0, 0}, ZelTimeUnit_WeekSunday, up, {2020, 3, 1, 0, 0, 0}},
      {{2020, 3, 8, 0, 0, 0}, ZelTimeUnit_WeekMonday, nearest, {2020, 3, 9, 0, 0, 0}},
      {{2020, 3, 5, 0, 0, 0}, ZelTimeUnit_WeekMonday, down, {2020, 3, 2, 0, 0, 0}},
      {{2020, 3, 2, 0, 0, 0}, ZelTimeUnit_WeekMonday, up, {2020, 3, 2, 0, 0, 0}},
      {{2020, 3, 1, 10, 31, 0}, ZelTimeUnit_Hour, nearest, {2020, 3, 1, 11, 0, 0}},
      {{2020, 3, 1, 23, 0, 1}, ZelTimeUnit_Hour, up, {2020, 3, 2, 0, 0, 0}},
      {{2020, 3, 1, 10, 16, 0}, ZelTimeUnit_HalfHour, nearest, {2020, 3, 1, 10, 30, 0}},
      {{2020, 3, 1, 10, 7, 30}, ZelTimeUnit_QuarterHour, nearest, {2020, 3, 1, 10, 0, 0}},
      {{2020, 3, 1, 10, 8, 0}, ZelTimeUnit_QuarterHour, nearest, {2020, 3, 1, 10, 15, 0}},
      {{2020, 3, 1, 10, 15, 0.5}, ZelTimeUnit_QuarterHour, up, {2020, 3, 1, 10, 30, 0}},
      {{2020, 3, 1, 10, 0, 31}, ZelTimeUnit_Minute, nearest, {2020, 3, 1, 10, 1, 0}},
      {{2020, 3, 1, 10, 0, 30}, ZelTimeUnit_Minute, nearest, {2020, 3, 1, 10, 0, 0}},
      {{2020, 3, 1, 10, 0, 0.25}, ZelTimeUnit_Minute, up, {2020, 3, 1, 10, 1, 0}},
  };
  // Rounding must follow the calendar and not add fixed seconds. In New York 2020-03-08 has 23
  // hours, so Monday 2020-03-09 starts 82800 seconds after it, not 86400.
  for (const char *zone : kZones) {
    ZoneScope scope(zone);
    for (const auto &c : cases)
      EXPECT_EQ(ZelTime_round(c.from.time(), c.unit, c.method), c.to.time())
          << summaryOf(c.from.time()) << " unit " << c.unit << " method " << c.method << " in " << zone;
  }
}

TEST(TimeRounding, secondsRoundTheValueItself) {
  // For seconds a tie goes away from zero: 1.5 to 2 and -1.5 to -2. Down means towards minus
  // infinity, so -1.5 gives -2 there too. No zone is set because only the number counts.
  const struct {
    ZelTime time;
    int32_t method;
    ZelTime expected;
  } cases[] = {{1.5, 0, 2}, {-1.5, 0, -2}, {-1.5, 1, -2}, {1.2, 2, 2}, {1.2, 1, 1}};
  for (const auto &c : cases)
    EXPECT_EQ(ZelTime_round(c.time, ZelTimeUnit_Second, c.method), c.expected) << c.time;
}

TEST(TimeRounding, unknownUnitsAndMethodsChangeNothing) {
  EXPECT_EQ(ZelTime_round(100.5, static_cast<ZelTimeUnit>(99), 0), 100.5);
  EXPECT_EQ(ZelTime_round(100.5, ZelTimeUnit_Day, 5), 100.5);
  EXPECT_TRUE(isnan(ZelTime_round(NAN, ZelTimeUnit_Day, 0)));
}

// Returns the list without retaining it; the caller takes a reference before use and releases it
// at the end.
ZelList_ZelTime listOf(std::initializer_list<ZelTime> times) {
  ZelList_ZelTime list = ZelListCreate_ZelTime();
  for (ZelTime t : times)
    ZelListAppendValue_ZelTime(list, t);
  return list;
}

TEST(TimeTolerance, comparesWithTheEarliestTime) {
  const struct {
    std::initializer_list<ZelTime> times;
    // Counted in units and measured from the earliest time, wherever it stands in the list: {59,
    // 0, 30} is measured from 0. An empty or null list counts as equal, a list with NaN does not.
    double tolerance;
    ZelTimeUnit unit;
    bool equal;
    // Times of day wrap at midnight: 86399 and 86401 become 86399 and 1, which are 2 seconds apart
    // and within the 5 allowed. Three more days between them break plain equality but not this
    // one.
    bool timesOfDayEqual;
  } cases[] = {
      {{0, 59}, 1, ZelTimeUnit_Minute, true, true},
      {{0, 61}, 1, ZelTimeUnit_Minute, false, false},
      {{59, 0, 30}, 1, ZelTimeUnit_Minute, true, true},
      {{0, NAN}, 1, ZelTimeUnit_Day, false, false},
      {{}, 0, ZelTimeUnit_Second, true, true},
      // One second before and after midnight: days apart, but close as times of day.
      {{86399, 86401}, 5, ZelTimeUnit_Second, true, true},
      {{86399, 86401 + 86400 * 3}, 5, ZelTimeUnit_Second, false, true},
  };
  for (const auto &c : cases) {
    ZelList_ZelTime list = listOf(c.times);
    ZelRetain(list);
    EXPECT_EQ(ZelTime_areEqualWithinTolerance(list, c.tolerance, c.unit), c.equal);
    EXPECT_EQ(ZelTime_areTimesOfDayEqualWithinTolerance(list, c.tolerance, c.unit), c.timesOfDayEqual);
    ZelRelease(list);
  }
  EXPECT_TRUE(ZelTime_areEqualWithinTolerance(nullptr, 1, ZelTimeUnit_Second));
  EXPECT_TRUE(ZelTime_areTimesOfDayEqualWithinTolerance(nullptr, 1, ZelTimeUnit_Second));
}

TEST(TimeOfDay, removesTheDateAndOrdersFromTheStartOfDay) {
  // Works on the raw seconds, as fmod does: 90000 - 86400 = 3600, and a negative time keeps its
  // sign.
  EXPECT_EQ(ZelTime_removeDate(90000), 3600);
  EXPECT_EQ(ZelTime_removeDate(-3600), -3600);
  const struct {
    ZelTime a, b, startOfDay;
    // Both times count from startOfDay and wrap at 86400. With a start of 5400, 3600 is 84600
    // seconds into the day and 7200 only 1800, so 7200 comes first. A time before 2001 counts by
    // its place in its day: -80000 is 6400.
    bool less;
  } cases[] = {
      {3600, 7200, 0, true},
      {3600, 7200, 5400, false},
      {7200 + 86400 * 5, 3600, 5400, true},
      // Before 2001: a is 01:46:40 on a day, b 05:33:20; with the day starting 02:46:40, b comes first.
      {-80000, 20000, 10000, false},
      {20000, -80000, 10000, true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ZelTime_isTimeOfDayLessThan(c.a, c.b, c.startOfDay), c.less) << c.a << " " << c.b;
}

TEST(TimeFormatting, writesTheNumberedFormsInALocale) {
  ZoneScope scope("America/New_York");
  ZelTime march5 = ZelTime_make(2001, 3, 5, 14, 7, 9);
  const struct {
    ZelTime time;
    int32_t format;
    const char *locale;
    // nullopt means that no text came back, as for an unknown format number or a NaN time. Days
    // below 10 are padded with a space, and the suffix @calendar=gregorian changes nothing.
    std::optional<std::string> expected;
  } cases[] = {
      // Format 0 is written in UTC, whatever the local zone.
      {0, 0, "en_US", "2001-01-01 00:00:00Z"},
      {march5, 0, "C", "2001-03-05 19:07:09Z"},
      {march5, 7, "C", "03/05/01"},
      {march5, 8, "C", "Mar  5, 2001"},
      {march5, 9, "C", "Monday, March  5, 2001"},
      {march5, 10, "C", "02:07:09 PM"},
      {march5, 11, "C", "14:07:09"},
      {march5, 8, "de_DE", "Mär  5, 2001"},
      {march5, 8, "de_DE@calendar=gregorian", "Mär  5, 2001"},
      {march5, 9, "de_DE", "Montag, März  5, 2001"},
      {march5, 11, "de_DE", "14:07:09"},
      // Unknown identifiers fall back to the C forms.
      {march5, 8, "xx_YY", "Mar  5, 2001"},
      {march5, 8, nullptr, "Mar  5, 2001"},
      {march5, 12, "C", std::nullopt},
      {march5, -1, "C", std::nullopt},
      {NAN, 7, "C", std::nullopt},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Owned(ZelTime_formatWithLocale(c.time, c.format, c.locale)).value(), c.expected)
        << c.format << " " << (c.locale ? c.locale : "null");

  // Without a locale argument, the language comes from the environment.
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  EXPECT_EQ(Owned(ZelTime_format(march5, 8)).value(), "Mär  5, 2001");
  unsetenv("LC_ALL");
}

} // namespace
