// Image colour depth: how many bits each colour channel of an image's texture holds.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef enum ZelImageColorDepth : uint32_t {
  ZelImageColorDepth_8 = 0,  // "8bpc"
  ZelImageColorDepth_16 = 1, // "16bpc", half floats
  ZelImageColorDepth_32 = 2, // "32bpc", floats
} ZelImageColorDepth;

// Only the JSON strings "16bpc" and "32bpc" give 1 and 2; anything else (another string, a
// non-string, null) gives 0.
ZelImageColorDepth ZelImageColorDepth_makeFromJson(struct json_object *js);

// A new JSON string: "8bpc", "16bpc", "32bpc"; "" for a value outside the table. The caller
// releases it with json_object_put.
struct json_object *ZelImageColorDepth_getJson(const ZelImageColorDepth value);

// A malloc'ed "%d bits per channel" (0 bits outside the table); the caller frees it.
char *ZelImageColorDepth_getSummary(const ZelImageColorDepth value);

ZelImageColorDepth ZelImageColorDepth_makeFromString(const char *string);

// The quoted JSON text, malloc'ed; the caller frees it.
char *ZelImageColorDepth_getString(const ZelImageColorDepth value);

// Plain values: these do nothing.
void ZelImageColorDepth_retain(const ZelImageColorDepth value);
void ZelImageColorDepth_release(const ZelImageColorDepth value);

// A new list (registered, no references yet) of 0, 1, 2.
ZelList_ZelImageColorDepth ZelImageColorDepth_getAllowedValues(void);

// The GL internal format that stores baseFormat (GL_RGB, GL_BGR, GL_YCBCR_422_APPLE, GL_RGBA,
// GL_BGRA, GL_LUMINANCE, GL_LUMINANCE_ALPHA) at the depth; a depth other than 1 or 2 counts
// as 8 bits. An unknown base format logs and gives GL_RGB.
unsigned int ZelImageColorDepth_getGlInternalFormat(unsigned int baseFormat, ZelImageColorDepth colorDepth);

extern const char *const ZelImageColorDepth__moduleDetails;

#ifdef __cplusplus
}
#endif
