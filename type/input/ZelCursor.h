// Cursor: the mouse cursor a window shows over its content.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef enum ZelCursor : uint32_t {
  ZelCursor_None = 0,
  ZelCursor_Pointer = 1,
  ZelCursor_Crosshair = 2,
  ZelCursor_HandOpen = 3,
  ZelCursor_HandClosed = 4,
  ZelCursor_IBeam = 5,
  ZelCursor_Circle = 6,
} ZelCursor;

// The JSON strings "pointer", "crosshair", "hand-open", "hand-closed", "i-beam", "circle" give
// their cursor; anything else, no object included, gives none (0).
ZelCursor ZelCursor_makeFromJson(struct json_object *js);

// A new JSON string of the cursor's name; "none" for 0 and for values outside the seven. The
// caller releases it.
struct json_object *ZelCursor_getJson(const ZelCursor value);

// A malloc'ed "Pointer", "Crosshair", "Hand (open)", "Hand (closed)", "I-beam", "Circle", or
// "No cursor" for any other value; the caller frees it.
char *ZelCursor_getSummary(const ZelCursor value);

ZelCursor ZelCursor_makeFromString(const char *string);
// The quoted JSON name, malloc'ed; the caller frees it.
char *ZelCursor_getString(const ZelCursor value);

// Plain values: these do nothing.
void ZelCursor_retain(const ZelCursor value);
void ZelCursor_release(const ZelCursor value);

// A new list (registered, no references yet) of the values 0 to 6 in order.
ZelList_ZelCursor ZelCursor_getAllowedValues(void);

// True for every value other than none (values outside the table count as populated).
bool ZelCursor_isPopulated(const ZelCursor value);

extern const char *const ZelCursor__moduleDetails;

#ifdef __cplusplus
}
#endif
