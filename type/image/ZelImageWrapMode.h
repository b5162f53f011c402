// Image wrap mode: what a texture shows outside its 0..1 coordinates.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef enum ZelImageWrapMode : uint32_t {
  ZelImageWrapMode_None = 0,           // "none": transparent outside (GL_CLAMP_TO_BORDER)
  ZelImageWrapMode_ClampEdge = 1,      // "clamp": GL_CLAMP_TO_EDGE
  ZelImageWrapMode_Repeat = 2,         // "repeat": GL_REPEAT
  ZelImageWrapMode_MirroredRepeat = 3, // "mirror": GL_MIRRORED_REPEAT
} ZelImageWrapMode;

// The JSON strings "none", "clamp", "repeat", "mirror" give their values; anything else 0.
ZelImageWrapMode ZelImageWrapMode_makeFromJson(struct json_object *js);

// A new JSON string of the value's name; "" for a value above 3. The caller releases it.
struct json_object *ZelImageWrapMode_getJson(const ZelImageWrapMode value);

// A malloc'ed display name ("None", "Clamp Edge", "Repeat", "Mirror Repeat"; "" above 3);
// the caller frees it.
char *ZelImageWrapMode_getSummary(const ZelImageWrapMode value);

ZelImageWrapMode ZelImageWrapMode_makeFromString(const char *string);

// The quoted JSON text, malloc'ed; the caller frees it.
char *ZelImageWrapMode_getString(const ZelImageWrapMode value);

// Plain values: these do nothing.
void ZelImageWrapMode_retain(const ZelImageWrapMode value);
void ZelImageWrapMode_release(const ZelImageWrapMode value);

// A new list (registered, no references yet) of 0, 1, 2, 3.
ZelList_ZelImageWrapMode ZelImageWrapMode_getAllowedValues(void);

extern const char *const ZelImageWrapMode__moduleDetails;

#ifdef __cplusplus
}
#endif
