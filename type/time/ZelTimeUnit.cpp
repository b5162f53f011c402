/*
 * Backs the time units with constant tables: one row per unit holding its JSON name and display
 * name, and a parallel array of nominal lengths. The family macros work from the name table and
 * the list of allowed values, while the length lookup and the comparisons are written out by hand.
 * A unit's numeric value doubles as its index into the lengths, so the enumeration, the rows and
 * the lengths have to stay in the same order.
 */
#include "ZelTimeUnit.h"

#include "ZelList_ZelTimeUnit.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelTimeUnit,
                   R"({ "title" : "Time Unit", "description" : "A delineation of time.", )"
                   R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelList_ZelTimeUnit" ] })");

namespace {

constexpr ZelEnumRow<ZelTimeUnit> rows[] = {
    {ZelTimeUnit_Millennium, "millennium", "Millennium"},
    {ZelTimeUnit_Century, "century", "Century"},
    {ZelTimeUnit_Decade, "decade", "Decade"},
    {ZelTimeUnit_Year, "year", "Year"},
    {ZelTimeUnit_Quarter, "quarter", "Quarter"},
    {ZelTimeUnit_Month, "month", "Month"},
    {ZelTimeUnit_WeekSunday, "week-sunday", "Week (Sunday–Saturday)"},
    {ZelTimeUnit_WeekMonday, "week-monday", "Week (Monday–Sunday)"},
    {ZelTimeUnit_Day, "day", "Day"},
    {ZelTimeUnit_Hour, "hour", "Hour"},
    {ZelTimeUnit_HalfHour, "half-hour", "Half Hour"},
    {ZelTimeUnit_QuarterHour, "quarter-hour", "Quarter Hour"},
    {ZelTimeUnit_Minute, "minute", "Minute"},
    {ZelTimeUnit_Second, "second", "Second"},
};
constexpr ZelEnumTable table(rows, ZelTimeUnit_Millennium);
static_assert(table.isDense());

constexpr ZelTimeUnit allowed[] = {
    ZelTimeUnit_Millennium, ZelTimeUnit_Century,     ZelTimeUnit_Decade,     ZelTimeUnit_Year,   ZelTimeUnit_Quarter,
    ZelTimeUnit_Month,      ZelTimeUnit_WeekSunday,  ZelTimeUnit_WeekMonday, ZelTimeUnit_Day,    ZelTimeUnit_Hour,
    ZelTimeUnit_HalfHour,   ZelTimeUnit_QuarterHour, ZelTimeUnit_Minute,     ZelTimeUnit_Second,
};

// Nominal lengths in value order: a year of 365 days, a month of 30, and a quarter of three
// such months.
constexpr int64_t seconds[] = {31536000000, 3153600000, 315360000, 31536000, 7776000, 2592000, 604800,
                               604800,      86400,      3600,      1800,     900,     60,      1};
// A unit added without a length stops the build here. Only the counts are compared, so the order
// is up to whoever edits the array.
static_assert(sizeof seconds / sizeof seconds[0] == table.size());

} // namespace

ZEL_ENUMERATION_FAMILY(ZelTimeUnit, table)
ZEL_ENUMERATION_ALLOWED_VALUES(ZelTimeUnit, allowed)

extern "C" {

int64_t ZelTimeUnit_getSeconds(const ZelTimeUnit unit) {
  // The unsigned cast lets one comparison reject values on both sides: -1 becomes 4294967295 and
  // gives 1, while Quarter, value 4, gives 7776000.
  auto index = static_cast<uint32_t>(unit);
  return index < table.size() ? seconds[index] : 1;
}

bool ZelTimeUnit_areEqual(const ZelTimeUnit a, const ZelTimeUnit b) {
  return a == b;
}

// Longer units have smaller values; a shorter unit sorts first.
bool ZelTimeUnit_isLessThan(const ZelTimeUnit a, const ZelTimeUnit b) {
  // Day (8) is less than Month (5) because 8 > 5. The two weeks have equal lengths but still
  // differ in order: WeekMonday (7) comes before WeekSunday (6).
  return a > b;
}

} // extern "C"
