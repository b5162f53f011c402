// Date-time: a point in time as seconds since 2001-01-01 00:00:00 UTC, split into and built from
// local calendar parts, parsed from and formatted to text, compared and rounded to units.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"
#include "ZelText.h"
#include "ZelTimeUnit.h"

#ifdef __cplusplus
extern "C" {
#endif

// The module's metadata, a JSON text.
extern const char *const ZelTime__moduleDetails;

struct json_object;

// Seconds since 2001-01-01 00:00:00 UTC (Unix time less 978,307,200); NaN is an unknown time.
typedef double ZelTime;

// --- Type family ---

// The JSON value read as a double (json-c's conversion): no object gives 0.
ZelTime ZelTime_makeFromJson(struct json_object *js);

// A new JSON double the caller releases with json_object_put.
struct json_object *ZelTime_getJson(const ZelTime value);

// A malloc'ed "YYYY-MM-DD hh:mm:ss.ss" in local time, or "Unknown"; the caller frees it.
char *ZelTime_getSummary(const ZelTime value);

ZelTime ZelTime_makeFromString(const char *string);

// The JSON text, malloc'ed; the caller frees it.
char *ZelTime_getString(const ZelTime value);

// Plain values: these do nothing.
void ZelTime_retain(const ZelTime value);
void ZelTime_release(const ZelTime value);

// Exact equality (NaN equals nothing).
bool ZelTime_areEqual(const ZelTime a, const ZelTime b);

// a < b; false whenever NaN is involved.
bool ZelTime_isLessThan(const ZelTime a, const ZelTime b);
// The same order, inlined where one sort compares millions of times (the list sort does):
// ZelTime_isLessThan answers from it.
static inline bool ZelTime_isLessThanInline(const ZelTime a, const ZelTime b) {
  return a < b;
}
#define ZelTime_HAS_INLINE_ORDER 1

// --- Making and splitting ---

// Now, from the system clock, to the microsecond.
ZelTime ZelTime_getCurrent(void);

// The time of the given local calendar fields; out-of-range fields roll over (month 13 is
// January of the next year). The fraction of second is kept.
ZelTime ZelTime_make(int64_t year, int64_t month, int64_t dayOfMonth, int64_t hour, int64_t minute, double second);

// Splits the time into local calendar fields: the full year, day of the year (1-366), month
// (1-12), day of the month, ISO 8601 week number, weekday (0 Sunday to 6 Saturday), hour,
// minute and second with its fraction. Every out-parameter may be null. False, with nothing
// written, when the time can't be split (NaN, out of range).
bool ZelTime_getComponents(const ZelTime time, int64_t *year, int64_t *dayOfYear, int64_t *month, int64_t *dayOfMonth,
                           int64_t *week, int32_t *weekday, int64_t *hour, int64_t *minute, double *second);

// Divisible by 4, and not by 100 unless by 400.
bool ZelTime_isLeapYear(const int64_t year);

// --- Comparing ---

// Whether every time lies within tolerance × the unit's seconds of the earliest one. An empty
// or null list is true; a NaN among the times is false. times is borrowed.
bool ZelTime_areEqualWithinTolerance(ZelList_ZelTime times, const double tolerance, const ZelTimeUnit toleranceUnit);

// The same on the times of day, counting a span across midnight as within.
bool ZelTime_areTimesOfDayEqualWithinTolerance(ZelList_ZelTime times, const double tolerance,
                                               const ZelTimeUnit toleranceUnit);

// The time modulo 86,400 seconds (negative for times before 2001).
ZelTime ZelTime_removeDate(const ZelTime time);

// Whether a's time of day comes before b's, in a day that begins at startOfDay's time of day.
bool ZelTime_isTimeOfDayLessThan(const ZelTime a, const ZelTime b, const ZelTime startOfDay);

// --- Parsing: NaN when the text is null, empty or fits none of the forms. A time-zone suffix
// ("Z", "+hhmm", "+hh:mm", "GMT", "UTC") is honoured; without one the text is local time. ---

// "Mon, 02 Jan 2006 15:04:05 -0700" and "Mon, 02 Jan 2006 15:04 GMT".
ZelTime ZelTime_makeFromRFC822(const char *text);

// "2006-01-02T15:04:05Z", "2006-01-02 15:04:05Z", and the same with "+00:00".
ZelTime ZelTime_makeFromISO8601(const char *text);

// Any of the formats of ZelTime_format in the user's locale, with four- or two-digit years.
ZelTime ZelTime_makeFromUnknownFormat(const char *text);

// --- Rounding and formatting ---

// The time rounded to a unit by method (0 to the nearest, 1 down, 2 up) in local calendar
// terms; an unknown unit or method gives the time unchanged; NaN when it can't be split.
ZelTime ZelTime_round(const ZelTime time, const ZelTimeUnit unit, const int32_t method);

// A new text (count 0) of the time in format 0-11 in the user's current locale:
// 0 "%Y-%m-%d %H:%M:%SZ" (in UTC); 1 date + 12-hour time; 2 date + 24-hour time;
// 3 "%b %e, %Y" + 12-hour; 4 "%b %e, %Y" + 24-hour; 5 "%A, %B %e, %Y" + 12-hour;
// 6 "%A, %B %e, %Y" + 24-hour; 7 date; 8 "%b %e, %Y"; 9 "%A, %B %e, %Y"; 10 12-hour time;
// 11 24-hour time (dates and times in the locale's forms, in local time).
// Null for another format number or a time that can't be split.
ZelText ZelTime_format(const ZelTime time, const int32_t format);

// The same in the locale named by localeIdentifier ("de_DE", "en_US@calendar=..."); an unknown
// or null identifier falls back to C.UTF-8, then C.
ZelText ZelTime_formatWithLocale(const ZelTime time, const int32_t format, const char *localeIdentifier);

#ifdef __cplusplus
}
#endif
