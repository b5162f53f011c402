// Colour: four floats r, g, b, a, straight (not premultiplied) alpha, nominally 0 to 1 each.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

// Values outside 0-1 are valid and kept; only the conversions that say so clamp.
typedef struct ZelColor {
  float r;
  float g;
  float b;
  float a;
} ZelColor;

// --- Type family ---

// Starts from opaque black and reads: an array [r, g, b(, a)]; a string "#RGB", "#RGBA",
// "#RRGGBB" or "#RRGGBBAA" (non-hex characters count as 0; other lengths give opaque black);
// any other string as "r, g, b, a" (channels it doesn't supply keep 0, alpha 1); otherwise an
// object's "r", "g", "b", "a" members, each read as a real.
ZelColor ZelColor_makeFromJson(struct json_object *js);

// A new object {"r", "g", "b", "a"} (reals' JSON); the caller releases it with json_object_put.
struct json_object *ZelColor_getJson(const ZelColor value);

// A malloc'ed HTML table: a swatch, the normalised and 8-bit channels, and the hex text; the
// caller frees it.
char *ZelColor_getSummary(const ZelColor value);

// A malloc'ed one-line HTML text: a swatch in the colour (alpha ignored) and the four channels
// with two decimals; the caller frees it.
char *ZelColor_getShortSummary(const ZelColor value);

ZelColor ZelColor_makeFromString(const char *string);

// The compact JSON text, malloc'ed; the caller frees it.
char *ZelColor_getString(const ZelColor value);

// Plain values: these do nothing.
void ZelColor_retain(const ZelColor value);
void ZelColor_release(const ZelColor value);

// Every channel equal by ZelReal_areEqual (within 0.00001, NaN never).
bool ZelColor_areEqual(const ZelColor a, const ZelColor b);

// Whether every channel differs by at most the tolerance; a NaN difference gives false.
bool ZelColor_areEqualWithinTolerance(const ZelColor a, const ZelColor b, const float tolerance);

// Lexicographic over r, g, b, a with float comparisons (NaN ties).
bool ZelColor_isLessThan(const ZelColor a, const ZelColor b);

// --- Conversions ---

// A new text (registered, no references yet) "#rrggbb", or "#rrggbbaa" with alpha, from the
// 8-bit channel values (clamped, truncated), lower-case digits.
ZelText ZelColor_getHex(const ZelColor color, const bool includeAlpha);

// The colour of hue, saturation and lightness (all 0-1; the hue wraps) and alpha.
ZelColor ZelColor_makeWithHSLA(const double hue, const double saturation, const double lightness, const double alpha);

// Fills each non-null place with the colour's hue, saturation, lightness (0-1) and alpha.
void ZelColor_getHSLA(const ZelColor color, double *hue, double *saturation, double *lightness, double *alpha);

// The HSL lightness, (min + max of r, g, b) / 2; alpha is not used.
double ZelColor_getLightness(const ZelColor color);

// Brightness kinds: 0 Rec. 601 luma, 1 Rec. 709 on gamma-2.2 values, 2 HSL lightness, 3 mean,
// 4 maximum, 5 minimum, 6 red, 7 green, 8 blue (each of the channels multiplied by alpha),
// 9 and above the alpha itself.
double ZelColor_brightness(const ZelColor color, const uint32_t kind);

// --- Lists (borrowed, never changed) ---

// The mean colour with r, g, b weighted by alpha and alpha the mean alpha; a total alpha below
// 0.00001 (an empty or null list included) gives (0, 0, 0, 0).
ZelColor ZelColor_average(ZelList_ZelColor colors);

// Whether every alpha is at least 1; an empty or null list gives false.
bool ZelColor_areAllOpaque(ZelList_ZelColor colors);

extern const char *const ZelColor__moduleDetails;

#ifdef __cplusplus
}
#endif
