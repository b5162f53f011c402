// Mouse button: which button a mouse listener listens for.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef enum ZelMouseButton : uint32_t {
  ZelMouseButton_Left = 0,
  ZelMouseButton_Middle = 1,
  ZelMouseButton_Right = 2,
  ZelMouseButton_Any = 3,
} ZelMouseButton;

// The JSON strings "left", "middle", "right", "any" give their button; anything else, no
// object included, gives left (0).
ZelMouseButton ZelMouseButton_makeFromJson(struct json_object *js);

// A new JSON string of the button's name; the empty string for values outside the four. The
// caller releases it.
struct json_object *ZelMouseButton_getJson(const ZelMouseButton value);

// A malloc'ed "Left", "Middle", "Right", "Any", or the empty text for any other value; the
// caller frees it.
char *ZelMouseButton_getSummary(const ZelMouseButton value);

ZelMouseButton ZelMouseButton_makeFromString(const char *string);
// The quoted JSON name, malloc'ed; the caller frees it.
char *ZelMouseButton_getString(const ZelMouseButton value);

// Plain values: these do nothing.
void ZelMouseButton_retain(const ZelMouseButton value);
void ZelMouseButton_release(const ZelMouseButton value);

// A new list (registered, no references yet) of 0, 1, 2, 3.
ZelList_ZelMouseButton ZelMouseButton_getAllowedValues(void);

extern const char *const ZelMouseButton__moduleDetails;

#ifdef __cplusplus
}
#endif
