// Time unit: the calendar units from millennium down to second, to round and compare
// date-times with.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// The module's metadata, a JSON text.
extern const char *const ZelTimeUnit__moduleDetails;

struct json_object;

typedef enum {
  ZelTimeUnit_Millennium,
  ZelTimeUnit_Century,
  ZelTimeUnit_Decade,
  ZelTimeUnit_Year,
  ZelTimeUnit_Quarter,
  ZelTimeUnit_Month,
  ZelTimeUnit_WeekSunday,
  ZelTimeUnit_WeekMonday,
  ZelTimeUnit_Day,
  ZelTimeUnit_Hour,
  ZelTimeUnit_HalfHour,
  ZelTimeUnit_QuarterHour,
  ZelTimeUnit_Minute,
  ZelTimeUnit_Second,
} ZelTimeUnit;

// The unit's nominal length in seconds (a year of 365 days, a month and a quarter of 30 and 90
// days); any other value gives 1.
int64_t ZelTimeUnit_getSeconds(const ZelTimeUnit unit);

// --- Type family ---

// A JSON string naming a unit ("millennium" ... "second") gives it; anything else millennium.
ZelTimeUnit ZelTimeUnit_makeFromJson(struct json_object *js);

// A new JSON string of the unit's name (millennium's for a value outside the table); the
// caller releases it with json_object_put.
struct json_object *ZelTimeUnit_getJson(const ZelTimeUnit value);

// A malloc'ed copy of the display name ("Week (Sunday–Saturday)"); the caller frees it.
char *ZelTimeUnit_getSummary(const ZelTimeUnit value);

ZelTimeUnit ZelTimeUnit_makeFromString(const char *string);

// The JSON text (the quoted name), malloc'ed; the caller frees it.
char *ZelTimeUnit_getString(const ZelTimeUnit value);

// A new list (count 0) of every unit, millennium to second.
ZelList_ZelTimeUnit ZelTimeUnit_getAllowedValues(void);

// Plain values: these do nothing.
void ZelTimeUnit_retain(const ZelTimeUnit value);
void ZelTimeUnit_release(const ZelTimeUnit value);

bool ZelTimeUnit_areEqual(const ZelTimeUnit a, const ZelTimeUnit b);

// A shorter unit is less than a longer one: a is less than b when a's value is greater.
bool ZelTimeUnit_isLessThan(const ZelTimeUnit a, const ZelTimeUnit b);

#ifdef __cplusplus
}
#endif
