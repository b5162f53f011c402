// Integer: a signed 64-bit whole number, a plain value, with the numeric helpers other types
// and the lists build on (list minimum, maximum and average, wrapping, random draws, range
// tests, hexadecimal digits).
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef int64_t ZelInteger;

// --- Type family ---

// No object gives 0; a JSON integer gives its value; any other object is read through its
// text (json_object_get_string: a number's JSON text, a string's characters) with strtold,
// truncated toward zero, so "1.9" gives 1, "1e3" 1000, "12abc" 12 and true or a word 0.
// Values beyond the 64-bit range saturate at the nearest end; NaN gives 0.
ZelInteger ZelInteger_makeFromJson(struct json_object *js);

// A new JSON 64-bit integer; the caller releases it with json_object_put.
struct json_object *ZelInteger_getJson(const ZelInteger value);

// A malloc'ed decimal text ("-12"); the caller frees it.
char *ZelInteger_getSummary(const ZelInteger value);

// makeFromJson of the parsed text; text that is not JSON gives 0.
ZelInteger ZelInteger_makeFromString(const char *string);

// The decimal JSON text, malloc'ed; the caller frees it.
char *ZelInteger_getString(const ZelInteger value);

// Plain values: these do nothing.
void ZelInteger_retain(const ZelInteger value);
void ZelInteger_release(const ZelInteger value);

// Plain signed comparisons.
bool ZelInteger_areEqual(const ZelInteger a, const ZelInteger b);
bool ZelInteger_isLessThan(const ZelInteger a, const ZelInteger b);
// The same order, inlined where one sort compares millions of times (the list sort does):
// ZelInteger_isLessThan answers from it.
static inline bool ZelInteger_isLessThanInline(const ZelInteger a, const ZelInteger b) {
  return a < b;
}
#define ZelInteger_HAS_INLINE_ORDER 1

// --- Lists (borrowed, never changed; the null list counts as empty) ---

// The smallest (largest) item, the first of equal ones; *position (may be null) receives its
// 1-based position. An empty list gives 0 at position 0.
ZelInteger ZelInteger_minList(ZelList_ZelInteger list, uint64_t *position);
ZelInteger ZelInteger_maxList(ZelList_ZelInteger list, uint64_t *position);

// The 64-bit sum of the items divided by the count, truncated toward zero; empty gives 0.
ZelInteger ZelInteger_average(ZelList_ZelInteger list);

// Whether largest - smallest <= tolerance; fewer than 2 items give true.
bool ZelInteger_areEqualListWithinTolerance(ZelList_ZelInteger list, const ZelInteger tolerance);

// --- Ranges ---

// minimum <= value <= maximum; the bounds are not reordered.
bool ZelInteger_isWithinRange(const ZelInteger value, const ZelInteger minimum, const ZelInteger maximum);

// The value congruent to the input modulo the range's width within [low, high], the bounds
// given in either order (bounds 0 and 9: 10 gives 0, -1 gives 9).
ZelInteger ZelInteger_wrap(const ZelInteger value, const ZelInteger bound1, const ZelInteger bound2);

// --- Random numbers ---

// A uniformly random integer between the bounds (either order), both included, from the
// system's arc4random; equal bounds give the bound without drawing. Any range of 64-bit
// integers is drawn from uniformly, the full one included.
ZelInteger ZelInteger_random(const ZelInteger bound1, const ZelInteger bound2);

// Seeds a caller-held jrand48 state: word 0 = seed bits 0-15, word 1 = 16-31, word 2 = 32-47.
void ZelInteger_setRandomState(unsigned short state[3], const uint64_t seed);

// Like ZelInteger_random, drawn from the caller's state, which advances. Ranges of up to 2^31
// values take one jrand48 draw per try; wider ones take two, so they stay uniform too.
ZelInteger ZelInteger_randomWithState(unsigned short state[3], const ZelInteger bound1, const ZelInteger bound2);

// --- Hexadecimal digits ---

// 0-9 for '0'-'9', 10-15 for 'A'-'F' and 'a'-'f', 0 for every other byte.
ZelInteger ZelInteger_makeFromHexByte(const char byte);

extern const char *const ZelInteger__moduleDetails;

#ifdef __cplusplus
}
#endif
