// Horizontal alignment: left, center or right.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef enum ZelHorizontalAlignment : uint32_t {
  ZelHorizontalAlignment_Left = 0,
  ZelHorizontalAlignment_Center = 1,
  ZelHorizontalAlignment_Right = 2,
} ZelHorizontalAlignment;

// The JSON strings "center" and "right" give 1 and 2; anything else gives left.
ZelHorizontalAlignment ZelHorizontalAlignment_makeFromJson(struct json_object *js);

// A new JSON string of the value's name (the fallback's name outside the table); the caller
// releases it with json_object_put.
struct json_object *ZelHorizontalAlignment_getJson(const ZelHorizontalAlignment value);

// A malloc'ed display name (the fallback's outside the table); the caller frees it.
char *ZelHorizontalAlignment_getSummary(const ZelHorizontalAlignment value);

// makeFromJson of the parsed text, so a quoted name gives its value.
ZelHorizontalAlignment ZelHorizontalAlignment_makeFromString(const char *string);

// The quoted JSON name, malloc'ed; the caller frees it.
char *ZelHorizontalAlignment_getString(const ZelHorizontalAlignment value);

// Plain values: these do nothing.
void ZelHorizontalAlignment_retain(const ZelHorizontalAlignment value);
void ZelHorizontalAlignment_release(const ZelHorizontalAlignment value);

// Numeric equality; order by value as an unsigned number.
bool ZelHorizontalAlignment_areEqual(const ZelHorizontalAlignment a, const ZelHorizontalAlignment b);
bool ZelHorizontalAlignment_isLessThan(const ZelHorizontalAlignment a, const ZelHorizontalAlignment b);

// A new list (registered, no references yet) of left, center, right.
ZelList_ZelHorizontalAlignment ZelHorizontalAlignment_getAllowedValues(void);

extern const char *const ZelHorizontalAlignment__moduleDetails;

#ifdef __cplusplus
}
#endif
