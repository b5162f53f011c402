// Multisampling: samples per pixel of a render; 0 is off.
//
// Renders lower a count above the GL context's limit to that limit
// (ZelGlContext_getMaximumSupportedMultisampling; 4 on the software renderer), so 8 may
// render as 4.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef enum ZelMultisample : uint32_t {
  ZelMultisample_Off = 0,
  ZelMultisample_2 = 2,
  ZelMultisample_4 = 4,
  ZelMultisample_8 = 8,
} ZelMultisample;

// The JSON strings "2", "4" and "8" give 2, 4, 8; anything else ("off", "16", a number,
// null) gives 0.
ZelMultisample ZelMultisample_makeFromJson(struct json_object *js);

// A new JSON string "off", "2", "4" or "8"; any value other than 2, 4, 8 gives "off". The
// caller releases it.
struct json_object *ZelMultisample_getJson(const ZelMultisample value);

// A malloc'ed "Off", "2x", "4x" or "8x" (values other than 2, 4, 8: "Off"); the caller frees it.
char *ZelMultisample_getSummary(const ZelMultisample value);

ZelMultisample ZelMultisample_makeFromString(const char *string);

// The quoted JSON text, malloc'ed; the caller frees it.
char *ZelMultisample_getString(const ZelMultisample value);

// Plain values: these do nothing.
void ZelMultisample_retain(const ZelMultisample value);
void ZelMultisample_release(const ZelMultisample value);

// Whether the values are the same.
bool ZelMultisample_areEqual(const ZelMultisample a, const ZelMultisample b);

// The values compared as unsigned numbers.
bool ZelMultisample_isLessThan(const ZelMultisample a, const ZelMultisample b);

// A new list (registered, no references yet) of 0, 2, 4, 8.
ZelList_ZelMultisample ZelMultisample_getAllowedValues(void);

extern const char *const ZelMultisample__moduleDetails;

#ifdef __cplusplus
}
#endif
