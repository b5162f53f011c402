// 4D point: a plain value of four floats (positions, quaternions, vertex data).
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef struct ZelPoint4d {
  float x;
  float y;
  float z;
  float w;
} ZelPoint4d;

// --- Type family ---

// Reads an array [x, y, z, w], a string "x, y, z, w", or an object with lower- or upper-case
// "x", "y", "z" and "w" members
// (each read as a real, so "nan", "inf" and "-inf" work). Missing or unreadable components
// are 0; no object, a number or a boolean give zero.
ZelPoint4d ZelPoint4d_makeFromJson(struct json_object *js);

// A new object {"x", "y", "z", "w"} (reals' JSON: non-finite values as words); the caller releases it
// with json_object_put.
struct json_object *ZelPoint4d_getJson(const ZelPoint4d value);

// A malloc'ed "%g, %g, %g, %g"; the caller frees it.
char *ZelPoint4d_getSummary(const ZelPoint4d value);

// makeFromJson of the parsed text; text that is not JSON gives zero.
ZelPoint4d ZelPoint4d_makeFromString(const char *string);

// The compact JSON text, malloc'ed; the caller frees it.
char *ZelPoint4d_getString(const ZelPoint4d value);

// Plain values: these do nothing.
void ZelPoint4d_retain(const ZelPoint4d value);
void ZelPoint4d_release(const ZelPoint4d value);

// Every component pair equal by ZelReal_areEqual: within 0.00001, infinities only to
// themselves, NaN never.
bool ZelPoint4d_areEqual(const ZelPoint4d a, const ZelPoint4d b);

// Lexicographic over x, y, z, w.
bool ZelPoint4d_isLessThan(const ZelPoint4d a, const ZelPoint4d b);

// --- Ranges and lists (lists are borrowed and never changed) ---

// Whether minimum <= value <= maximum in every component; any NaN gives false.
bool ZelPoint4d_isWithinRange(const ZelPoint4d value, const ZelPoint4d minimum, const ZelPoint4d maximum);

// Whether each component's spread over the list is at most the tolerance's component.
// Fewer than 2 items give true. NaN items are passed over.
bool ZelPoint4d_areEqualListWithinTolerance(ZelList_ZelPoint4d list, const ZelPoint4d tolerance);

// The least (greatest) item by isLessThan, the first of equal ones; its 1-based position goes
// to *position (may be null). An empty or null list gives zero at position 0.
ZelPoint4d ZelPoint4d_minList(ZelList_ZelPoint4d list, uint64_t *position);
ZelPoint4d ZelPoint4d_maxList(ZelList_ZelPoint4d list, uint64_t *position);

// The component-wise mean; an empty or null list gives zero.
ZelPoint4d ZelPoint4d_average(ZelList_ZelPoint4d list);

// Each component a random real between the bounds' components (either order).
ZelPoint4d ZelPoint4d_random(const ZelPoint4d minimum, const ZelPoint4d maximum);

// The same, drawn from the caller's jrand48 state, which advances.
ZelPoint4d ZelPoint4d_randomWithState(unsigned short state[3], const ZelPoint4d minimum, const ZelPoint4d maximum);

extern const char *const ZelPoint4d__moduleDetails;

#ifdef __cplusplus
}
#endif
