// Coordinate unit: whether a size or position is in points, pixels or the scene's own
// coordinates (the viewport spans -1 to 1 horizontally, y up).
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef enum ZelCoordinateUnit : uint32_t {
  ZelCoordinateUnit_Points = 0,
  ZelCoordinateUnit_Pixels = 1,
  ZelCoordinateUnit_Zel = 2,
} ZelCoordinateUnit;

// The JSON strings "pixels" and "zel" give 1 and 2; anything else gives points.
ZelCoordinateUnit ZelCoordinateUnit_makeFromJson(struct json_object *js);

// A new JSON string of the value's name (the fallback's name outside the table); the caller
// releases it with json_object_put.
struct json_object *ZelCoordinateUnit_getJson(const ZelCoordinateUnit value);

// A malloc'ed display name (the fallback's outside the table); the caller frees it.
char *ZelCoordinateUnit_getSummary(const ZelCoordinateUnit value);

// makeFromJson of the parsed text, so a quoted name gives its value.
ZelCoordinateUnit ZelCoordinateUnit_makeFromString(const char *string);

// The quoted JSON name, malloc'ed; the caller frees it.
char *ZelCoordinateUnit_getString(const ZelCoordinateUnit value);

// Plain values: these do nothing.
void ZelCoordinateUnit_retain(const ZelCoordinateUnit value);
void ZelCoordinateUnit_release(const ZelCoordinateUnit value);

// Numeric equality; order by value as an unsigned number.
bool ZelCoordinateUnit_areEqual(const ZelCoordinateUnit a, const ZelCoordinateUnit b);
bool ZelCoordinateUnit_isLessThan(const ZelCoordinateUnit a, const ZelCoordinateUnit b);

// A new list (registered, no references yet) of points, pixels, zel.
ZelList_ZelCoordinateUnit ZelCoordinateUnit_getAllowedValues(void);

extern const char *const ZelCoordinateUnit__moduleDetails;

#ifdef __cplusplus
}
#endif
