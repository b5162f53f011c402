// Vertical alignment: top, center or bottom.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef enum ZelVerticalAlignment : uint32_t {
  ZelVerticalAlignment_Top = 0,
  ZelVerticalAlignment_Center = 1,
  ZelVerticalAlignment_Bottom = 2,
} ZelVerticalAlignment;

// The JSON strings "center" and "bottom" give 1 and 2; anything else gives top.
ZelVerticalAlignment ZelVerticalAlignment_makeFromJson(struct json_object *js);

// A new JSON string of the value's name (the fallback's name outside the table); the caller
// releases it with json_object_put.
struct json_object *ZelVerticalAlignment_getJson(const ZelVerticalAlignment value);

// A malloc'ed display name (the fallback's outside the table); the caller frees it.
char *ZelVerticalAlignment_getSummary(const ZelVerticalAlignment value);

// makeFromJson of the parsed text, so a quoted name gives its value.
ZelVerticalAlignment ZelVerticalAlignment_makeFromString(const char *string);

// The quoted JSON name, malloc'ed; the caller frees it.
char *ZelVerticalAlignment_getString(const ZelVerticalAlignment value);

// Plain values: these do nothing.
void ZelVerticalAlignment_retain(const ZelVerticalAlignment value);
void ZelVerticalAlignment_release(const ZelVerticalAlignment value);

// Numeric equality; order by value as an unsigned number.
bool ZelVerticalAlignment_areEqual(const ZelVerticalAlignment a, const ZelVerticalAlignment b);
bool ZelVerticalAlignment_isLessThan(const ZelVerticalAlignment a, const ZelVerticalAlignment b);

// A new list (registered, no references yet) of top, center, bottom.
ZelList_ZelVerticalAlignment ZelVerticalAlignment_getAllowedValues(void);

extern const char *const ZelVerticalAlignment__moduleDetails;

#ifdef __cplusplus
}
#endif
