// Real: an IEEE 754 double, a plain value. NaN and both infinities are ordinary values with
// JSON forms of their own. Holds the one real-equality rule that points, colours, transforms
// and interactions compare their components with.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef double ZelReal;

// --- Type family ---

// No object gives 0; a JSON integer or double gives its value; anything else is read through
// its text with atof, so the strings "nan", "inf", "-inf" and numeric strings parse, and a
// boolean gives 0.
ZelReal ZelReal_makeFromJson(struct json_object *js);

// A new JSON double for a finite value, else the JSON string "nan", "inf" or "-inf"; the
// caller releases it with json_object_put.
struct json_object *ZelReal_getJson(const ZelReal value);

// A malloc'ed "%.11g" of the value; the caller frees it.
char *ZelReal_getSummary(const ZelReal value);

// makeFromJson of the parsed text; text that is not JSON gives 0.
ZelReal ZelReal_makeFromString(const char *string);

// The compact JSON text (non-finite values as quoted words), malloc'ed; the caller frees it.
char *ZelReal_getString(const ZelReal value);

// Plain values: these do nothing.
void ZelReal_retain(const ZelReal value);
void ZelReal_release(const ZelReal value);

// False when either is NaN; when either is infinite, a == b; otherwise |a - b| <= 0.00001.
bool ZelReal_areEqual(const ZelReal a, const ZelReal b);

// a < b (NaN is never less, and nothing is less than NaN).
bool ZelReal_isLessThan(const ZelReal a, const ZelReal b);
// The same order, inlined where one sort compares millions of times (the list sort does):
// ZelReal_isLessThan answers from it.
static inline bool ZelReal_isLessThanInline(const ZelReal a, const ZelReal b) {
  return a < b;
}
#define ZelReal_HAS_INLINE_ORDER 1

// --- Lists (borrowed, never changed; the null list counts as empty) ---

// The smallest (largest) item, the first of equal ones, NaN never chosen; *position (may be
// null) receives its 1-based position. An empty list gives 0 at position 0.
ZelReal ZelReal_minList(ZelList_ZelReal list, uint64_t *position);
ZelReal ZelReal_maxList(ZelList_ZelReal list, uint64_t *position);

// The sum of the items in list order divided by the count; empty gives 0.
ZelReal ZelReal_average(ZelList_ZelReal list);

// Whether largest - smallest <= tolerance; fewer than 2 items give true.
bool ZelReal_areEqualListWithinTolerance(ZelList_ZelReal list, const ZelReal tolerance);

// --- Ranges ---

// minimum <= value <= maximum; the bounds are not reordered.
bool ZelReal_isWithinRange(const ZelReal value, const ZelReal minimum, const ZelReal maximum);

// The value wrapped into [minimum, maximum) by fmod, zero given as +0; equal bounds give NaN.
ZelReal ZelReal_wrap(const ZelReal value, const ZelReal minimum, const ZelReal maximum);

// --- Random numbers ---

// A random real between the bounds (either order), both of which can occur, from arc4random.
ZelReal ZelReal_random(const ZelReal minimum, const ZelReal maximum);

// The same drawn from a caller-held jrand48 state (see ZelInteger_setRandomState).
ZelReal ZelReal_randomWithState(unsigned short state[3], const ZelReal minimum, const ZelReal maximum);

extern const char *const ZelReal__moduleDetails;

#ifdef __cplusplus
}
#endif
