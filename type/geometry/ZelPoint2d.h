// 2D point: a plain value of two floats, for positions, sizes and directions in the plane.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef struct ZelPoint2d {
  float x;
  float y;
} ZelPoint2d;

// --- Type family ---

// Reads an array [x, y], a string "x, y", or an object with "x"/"X" and "y"/"Y" members
// (each read as a real, so "nan", "inf" and "-inf" work). Missing or unreadable components
// are 0; no object, a number or a boolean give (0, 0).
ZelPoint2d ZelPoint2d_makeFromJson(struct json_object *js);

// A new object {"x", "y"} (reals' JSON: non-finite values as words); the caller releases it
// with json_object_put.
struct json_object *ZelPoint2d_getJson(const ZelPoint2d value);

// A malloc'ed "%g, %g"; the caller frees it.
char *ZelPoint2d_getSummary(const ZelPoint2d value);

// makeFromJson of the parsed text; text that is not JSON gives (0, 0).
ZelPoint2d ZelPoint2d_makeFromString(const char *string);

// The compact JSON text, malloc'ed; the caller frees it.
char *ZelPoint2d_getString(const ZelPoint2d value);

// Plain values: these do nothing.
void ZelPoint2d_retain(const ZelPoint2d value);
void ZelPoint2d_release(const ZelPoint2d value);

// Both components differ by less than 0.00001 (in float, strictly). A NaN or infinite
// component makes the points unequal, even to themselves.
bool ZelPoint2d_areEqual(const ZelPoint2d a, const ZelPoint2d b);

// Lexicographic over x, then y.
bool ZelPoint2d_isLessThan(const ZelPoint2d a, const ZelPoint2d b);

// --- Ranges and lists (lists are borrowed and never changed) ---

// Whether minimum <= value <= maximum in every component; any NaN gives false.
bool ZelPoint2d_isWithinRange(const ZelPoint2d value, const ZelPoint2d minimum, const ZelPoint2d maximum);

// Whether each component's spread over the list is at most the tolerance's component.
// Fewer than 2 items give true. NaN items are passed over.
bool ZelPoint2d_areEqualListWithinTolerance(ZelList_ZelPoint2d list, const ZelPoint2d tolerance);

// The least (greatest) item by isLessThan, the first of equal ones; its 1-based position goes
// to *position (may be null). An empty or null list gives (0, 0) at position 0.
ZelPoint2d ZelPoint2d_minList(ZelList_ZelPoint2d list, uint64_t *position);
ZelPoint2d ZelPoint2d_maxList(ZelList_ZelPoint2d list, uint64_t *position);

// The component-wise mean; an empty or null list gives (0, 0).
ZelPoint2d ZelPoint2d_average(ZelList_ZelPoint2d list);

// Each component a random real between the bounds' components (either order).
ZelPoint2d ZelPoint2d_random(const ZelPoint2d minimum, const ZelPoint2d maximum);

// The same, drawn from the caller's jrand48 state, which advances.
ZelPoint2d ZelPoint2d_randomWithState(unsigned short state[3], const ZelPoint2d minimum, const ZelPoint2d maximum);

extern const char *const ZelPoint2d__moduleDetails;

#ifdef __cplusplus
}
#endif
