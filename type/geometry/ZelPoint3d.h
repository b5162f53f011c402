// 3D point: a plain value of three floats held in the room of four, so consecutive points
// in memory (list elements, vertex data) lie 16 bytes apart.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

// The fourth float's room is padding and carries nothing.
typedef struct alignas(16) ZelPoint3d {
  float x;
  float y;
  float z;
} ZelPoint3d;

// --- Type family ---

// Reads an array [x, y, z], a string "x, y, z", or an object with "x"/"X", "y"/"Y" and "z"/"Z"
// members, each read with json-c's number conversion (a boolean gives 1 or 0, a string its
// whole number or 0). Missing or unreadable components are 0; no object, a number or a boolean give zero.
ZelPoint3d ZelPoint3d_makeFromJson(struct json_object *js);

// A new object {"x", "y", "z"} of plain JSON doubles (json-c's own rendering of non-finite
// values); the caller releases it with json_object_put.
struct json_object *ZelPoint3d_getJson(const ZelPoint3d value);

// A malloc'ed "%g, %g, %g"; the caller frees it.
char *ZelPoint3d_getSummary(const ZelPoint3d value);

// makeFromJson of the parsed text; text that is not JSON gives zero.
ZelPoint3d ZelPoint3d_makeFromString(const char *string);

// The compact JSON text, malloc'ed; the caller frees it.
char *ZelPoint3d_getString(const ZelPoint3d value);

// Plain values: these do nothing.
void ZelPoint3d_retain(const ZelPoint3d value);
void ZelPoint3d_release(const ZelPoint3d value);

// Every component pair equal by ZelReal_areEqual: within 0.00001, infinities only to
// themselves, NaN never.
bool ZelPoint3d_areEqual(const ZelPoint3d a, const ZelPoint3d b);

// Lexicographic over x, y, z.
bool ZelPoint3d_isLessThan(const ZelPoint3d a, const ZelPoint3d b);

// --- Ranges and lists (lists are borrowed and never changed) ---

// Whether minimum <= value <= maximum in every component; any NaN gives false.
bool ZelPoint3d_isWithinRange(const ZelPoint3d value, const ZelPoint3d minimum, const ZelPoint3d maximum);

// Whether each component's spread over the list is at most the tolerance's component.
// Fewer than 2 items give true. NaN items are passed over.
bool ZelPoint3d_areEqualListWithinTolerance(ZelList_ZelPoint3d list, const ZelPoint3d tolerance);

// The least (greatest) item by isLessThan, the first of equal ones; its 1-based position goes
// to *position (may be null). An empty or null list gives zero at position 0.
ZelPoint3d ZelPoint3d_minList(ZelList_ZelPoint3d list, uint64_t *position);
ZelPoint3d ZelPoint3d_maxList(ZelList_ZelPoint3d list, uint64_t *position);

// The component-wise mean; an empty or null list gives zero.
ZelPoint3d ZelPoint3d_average(ZelList_ZelPoint3d list);

// Each component a random real between the bounds' components (either order).
ZelPoint3d ZelPoint3d_random(const ZelPoint3d minimum, const ZelPoint3d maximum);

// The same, drawn from the caller's jrand48 state, which advances.
ZelPoint3d ZelPoint3d_randomWithState(unsigned short state[3], const ZelPoint3d minimum, const ZelPoint3d maximum);

extern const char *const ZelPoint3d__moduleDetails;

#ifdef __cplusplus
}
#endif
