// Boolean: an unsigned 64-bit truth value, 0 false and anything else true. A plain value;
// operations that make one give 0 or 1.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef uint64_t ZelBoolean;

// A JSON string starting with f, F, n or N gives false ("false", "No"); every other object
// gives json-c's truth value: a boolean its own, a number true when non-zero, a string true
// when not empty, anything else and no object false.
ZelBoolean ZelBoolean_makeFromJson(struct json_object *js);

// A new JSON boolean (any non-zero value is true); the caller releases it.
struct json_object *ZelBoolean_getJson(const ZelBoolean value);

// A malloc'ed "True" or "False"; the caller frees it.
char *ZelBoolean_getSummary(const ZelBoolean value);

// makeFromJson of the parsed text; text that is not JSON gives false.
ZelBoolean ZelBoolean_makeFromString(const char *string);

// "true" or "false", malloc'ed; the caller frees it.
char *ZelBoolean_getString(const ZelBoolean value);

// Plain values: these do nothing.
void ZelBoolean_retain(const ZelBoolean value);
void ZelBoolean_release(const ZelBoolean value);

// The two 64-bit words compared whole (1 and 2 are not equal).
bool ZelBoolean_areEqual(const ZelBoolean a, const ZelBoolean b);

// a is false and b is true.
bool ZelBoolean_isLessThan(const ZelBoolean a, const ZelBoolean b);

// A new list (registered, no references yet) holding false, then true.
ZelList_ZelBoolean ZelBoolean_getAllowedValues(void);

extern const char *const ZelBoolean__moduleDetails;

#ifdef __cplusplus
}
#endif
