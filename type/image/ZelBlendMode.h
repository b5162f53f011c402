// Blend mode: how a layer's colour f combines with the colour b below it. The drawing itself
// belongs to the scene renderer; this module only names the modes.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef enum ZelBlendMode : uint32_t {
  ZelBlendMode_Normal = 0,
  ZelBlendMode_Multiply = 1,
  ZelBlendMode_DarkerComponents = 2,
  ZelBlendMode_DarkerColor = 3,
  ZelBlendMode_LinearBurn = 4,
  ZelBlendMode_ColorBurn = 5,
  ZelBlendMode_Screen = 6,
  ZelBlendMode_LighterComponents = 7,
  ZelBlendMode_LighterColor = 8,
  ZelBlendMode_LinearDodge = 9,
  ZelBlendMode_ColorDodge = 10,
  ZelBlendMode_Overlay = 11,
  ZelBlendMode_SoftLight = 12,
  ZelBlendMode_HardLight = 13,
  ZelBlendMode_VividLight = 14,
  ZelBlendMode_LinearLight = 15,
  ZelBlendMode_PinLight = 16,
  ZelBlendMode_HardMix = 17,
  ZelBlendMode_Difference = 18,
  ZelBlendMode_Exclusion = 19,
  ZelBlendMode_Subtract = 20,
  ZelBlendMode_Divide = 21,
  ZelBlendMode_Hue = 22,
  ZelBlendMode_Saturation = 23,
  ZelBlendMode_Color = 24,
  ZelBlendMode_Luminosity = 25,
  ZelBlendMode_Power = 26,
} ZelBlendMode;

// A JSON string naming a mode ("normal" ... "power") gives it; "darker-component" and
// "lighter-component" are read as 2 and 7 too. Anything else gives 0 (normal).
ZelBlendMode ZelBlendMode_makeFromJson(struct json_object *js);

// A new JSON string of the mode's name; "" above 26. The caller releases it.
struct json_object *ZelBlendMode_getJson(const ZelBlendMode value);

// A malloc'ed display name such as "Multiply — b•f" (UTF-8); "" above 26. The caller frees it.
char *ZelBlendMode_getSummary(const ZelBlendMode value);

ZelBlendMode ZelBlendMode_makeFromString(const char *string);

// The quoted JSON text, malloc'ed; the caller frees it.
char *ZelBlendMode_getString(const ZelBlendMode value);

// Plain values: these do nothing.
void ZelBlendMode_retain(const ZelBlendMode value);
void ZelBlendMode_release(const ZelBlendMode value);

// A new list (registered, no references yet) of 0 to 26 in order.
ZelList_ZelBlendMode ZelBlendMode_getAllowedValues(void);

extern const char *const ZelBlendMode__moduleDetails;

#ifdef __cplusplus
}
#endif
