/*
 * Converts a four-float color to and from JSON, text, hex and HSL, and compares, measures and
 * averages colors. Reading starts from opaque black and overwrites the channels it finds, so
 * partial input still gives a whole color. The hex text and both HTML summaries share one
 * conversion to 8-bit values, so they agree on rounding, while JSON and the HSL results are not
 * cut to 8 bits. Colors are passed by value and hold no references; the list functions only read
 * the items they are given.
 */
#include "ZelColor.h"

#include <json-c/json.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ZelHeap.h"
#include "ZelInteger.h"
#include "ZelList_ZelColor.h"
#include "ZelReal.h"
#include "ZelTypeFamily.h"

namespace {

constexpr ZelColor opaqueBlack{0, 0, 0, 1};

// The 8-bit value of a channel: clamped, then scaled and truncated; NaN gives 0.
int eightBit(float channel) {
  if (channel >= 1)
    return 255;
  // Truncation means 0.5 becomes 127, from 127.5, and only 1 or more gives 255. NaN fails both
  // tests.
  if (channel > 0)
    return static_cast<int>(static_cast<double>(channel) * 255.0);
  return 0;
}

double hexDigit(char c) {
  return static_cast<double>(ZelInteger_makeFromHexByte(c));
}

ZelColor fromHex(const char *s) {
  switch (strlen(s)) {
  case 4:
    // One digit divided by 15 equals the same digit doubled and divided by 255: 8/15 is 136/255,
    // so "#888" matches "#888888".
    return {static_cast<float>(hexDigit(s[1]) / 15), static_cast<float>(hexDigit(s[2]) / 15),
            static_cast<float>(hexDigit(s[3]) / 15), 1};
  case 5:
    return {static_cast<float>(hexDigit(s[1]) / 15), static_cast<float>(hexDigit(s[2]) / 15),
            static_cast<float>(hexDigit(s[3]) / 15), static_cast<float>(hexDigit(s[4]) / 15)};
  case 7:
  case 9: {
    // Joins two digits into one byte: "80" gives 8 * 16 + 0 = 128, then 128/255, about 0.502.
    auto pair = [s](int i) { return static_cast<float>((hexDigit(s[i]) * 16 + hexDigit(s[i + 1])) / 255); };
    return {pair(1), pair(3), pair(5), strlen(s) == 9 ? pair(7) : 1.0f};
  }
  default:
    return opaqueBlack;
  }
}

// Follows one channel around the color wheel, with t in turns: it rises from p to q in the first
// sixth, stays at q until one half, falls back to p by two thirds and stays there. Only one turn
// is added or taken off, so t must lie between -1 and 2.
float hueToChannel(float p, float q, float t) {
  if (t < 0)
    t += 1;
  if (t > 1)
    t -= 1;
  if (t < 1.0f / 6.0f)
    return p + (q - p) * 6 * t;
  if (t < 0.5f)
    return q;
  if (t < 2.0f / 3.0f)
    return p + (q - p) * (2.0f / 3.0f - t) * 6;
  return p;
}

float clampUnit(double v) {
  if (!(v > 0))
    return 0; // NaN included
  return v > 1 ? 1.0f : static_cast<float>(v);
}

} // namespace

ZEL_MODULE_DETAILS(
    ZelColor,
    "{ \"title\" : \"Color\", \"description\" : \"A color, with component values specifying red, green, blue, and "
    "alpha (opacity).\", \"keywords\" : [ \"rgba\" ], \"version\" : \"1.0.0\", "
    "\"dependencies\" : [ \"ZelList_ZelColor\", \"ZelReal\", \"ZelText\" ] }");

extern "C" {

ZelColor ZelColor_makeFromJson(json_object *js) {
  ZelColor c = opaqueBlack;
  if (json_object_is_type(js, json_type_array)) {
    float *channels[4] = {&c.r, &c.g, &c.b, &c.a};
    size_t length = json_object_array_length(js);
    // Elements after the fourth are ignored, and missing ones keep their start values: [0.5, 0.25]
    // gives (0.5, 0.25, 0, 1).
    for (size_t i = 0; i < 4 && i < length; ++i)
      *channels[i] = static_cast<float>(json_object_get_double(json_object_array_get_idx(js, i)));
    return c;
  }
  if (json_object_is_type(js, json_type_string)) {
    const char *s = json_object_get_string(js);
    if (s[0] == '#')
      return fromHex(s);
    // sscanf stops at the first part that doesn't match and leaves the later channels untouched,
    // so "0.5, 0.25" also ends as (0.5, 0.25, 0, 1).
    sscanf(s, "%20g, %20g, %20g, %20g", &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  const char *keys[4] = {"r", "g", "b", "a"};
  float *channels[4] = {&c.r, &c.g, &c.b, &c.a};
  for (int i = 0; i < 4; ++i) {
    json_object *member = nullptr;
    if (json_object_object_get_ex(js, keys[i], &member))
      *channels[i] = static_cast<float>(ZelReal_makeFromJson(member));
  }
  return c;
}

json_object *ZelColor_getJson(const ZelColor value) {
  json_object *js = json_object_new_object();
  // Each add hands the member over to js, so releasing js releases all four.
  json_object_object_add(js, "r", ZelReal_getJson(value.r));
  json_object_object_add(js, "g", ZelReal_getJson(value.g));
  json_object_object_add(js, "b", ZelReal_getJson(value.b));
  json_object_object_add(js, "a", ZelReal_getJson(value.a));
  return js;
}

char *ZelColor_getSummary(const ZelColor value) {
  ZelText hex = ZelColor_getHex(value, false);
  // The new text has no references yet, so it is held while the formatter reads it, twice.
  ZelRetainGuard hold(hex);
  return ZelText_format(
      "<style> th,td { text-align: right; } td { font-weight: normal; } .left { text-align: left; } </style> "
      "<table cellspacing=6> <tr> <td class='left'><span "
      "style='background-color:%s;'>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</span></td> <th>Red</th> <th>Green</th> "
      "<th>Blue</th> <th>Alpha</th> </tr> <tr> <th>Normalized:</th> <td>%4.03f</td> <td>%4.03f</td> "
      "<td>%4.03f</td> <td>%4.03f</td> </tr> <tr> <th>8-bit:</th> <td>%d</td> <td>%d</td> <td>%d</td> "
      "<td>%d</td> </tr> <tr> <th>Hex:</th> <td class='left' colspan=4>&nbsp;%s</td> </tr> </table>",
      hex, static_cast<double>(value.r), static_cast<double>(value.g), static_cast<double>(value.b),
      static_cast<double>(value.a), eightBit(value.r), eightBit(value.g), eightBit(value.b), eightBit(value.a), hex);
}

char *ZelColor_getShortSummary(const ZelColor value) {
  return ZelText_format("<span style='background-color:#%02x%02x%02x;'>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</span> "
                        "%4.02f, %4.02f, %4.02f, %4.02f",
                        eightBit(value.r), eightBit(value.g), eightBit(value.b), static_cast<double>(value.r),
                        static_cast<double>(value.g), static_cast<double>(value.b), static_cast<double>(value.a));
}

ZelColor ZelColor_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelColor_makeFromJson);
}

char *ZelColor_getString(const ZelColor value) {
  return ZelTypeFamily_getStringAndRelease(ZelColor_getJson(value));
}

void ZelColor_retain(const ZelColor) {}
void ZelColor_release(const ZelColor) {}

bool ZelColor_areEqual(const ZelColor a, const ZelColor b) {
  return ZelReal_areEqual(a.r, b.r) && ZelReal_areEqual(a.g, b.g) && ZelReal_areEqual(a.b, b.b) &&
         ZelReal_areEqual(a.a, b.a);
}

bool ZelColor_areEqualWithinTolerance(const ZelColor a, const ZelColor b, const float tolerance) {
  // Two equal infinities give false as well, since their difference is NaN.
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance &&
         std::fabs(a.a - b.a) <= tolerance;
}

bool ZelColor_isLessThan(const ZelColor a, const ZelColor b) {
  // The first channel that differs decides: (0.2, 0.9, 0, 1) comes before (0.3, 0.1, 0, 1)
  // whatever follows red.
  const float pa[4] = {a.r, a.g, a.b, a.a}, pb[4] = {b.r, b.g, b.b, b.a};
  for (int i = 0; i < 4; ++i) {
    if (pa[i] < pb[i])
      return true;
    if (pa[i] > pb[i])
      return false;
  }
  return false;
}

ZelText ZelColor_getHex(const ZelColor color, const bool includeAlpha) {
  // The longest text is nine characters and the closing NUL, so it fits.
  char hex[16];
  if (includeAlpha)
    snprintf(hex, sizeof hex, "#%02x%02x%02x%02x", eightBit(color.r), eightBit(color.g), eightBit(color.b),
             eightBit(color.a));
  else
    snprintf(hex, sizeof hex, "#%02x%02x%02x", eightBit(color.r), eightBit(color.g), eightBit(color.b));
  return ZelText_make(hex);
}

ZelColor ZelColor_makeWithHSLA(const double hue, const double saturation, const double lightness, const double alpha) {
  // Nearly no saturation means grey, where hue has no effect. Lightness is not clamped on this
  // path: 1.5 gives 1.5 in r, g and b.
  if (saturation < 0.00001)
    return {static_cast<float>(lightness), static_cast<float>(lightness), static_cast<float>(lightness),
            static_cast<float>(alpha)};
  // Drops whole turns, so a hue of 1.25 acts as 0.25.
  const double h = fmod(hue, 1);
  const float l = clampUnit(lightness), s = clampUnit(saturation);
  // q is the highest channel value and p the lowest, with lightness halfway between. For hue 0,
  // saturation 1 and lightness 0.5, q is 1 and p is 0; red is looked up at 1/3, green at 0 and
  // blue at -1/3, which gives pure red.
  const float q = lightness < 0.5 ? l * (1 + s) : l + s - l * s;
  const float p = 2 * l - q;
  const float third = 1.0f / 3.0f;
  return {hueToChannel(p, q, static_cast<float>(h + third)), hueToChannel(p, q, static_cast<float>(h)),
          hueToChannel(p, q, static_cast<float>(h - third)), static_cast<float>(alpha)};
}

void ZelColor_getHSLA(const ZelColor color, double *hue, double *saturation, double *lightness, double *alpha) {
  const double r = color.r, g = color.g, b = color.b;
  // The channels began as floats, so converting back is exact and the equality tests against
  // color.r and color.g below are reliable.
  const float max = static_cast<float>(fmax(r, fmax(g, b)));
  const float min = static_cast<float>(fmin(r, fmin(g, b)));
  const float l = 0.5f * (max + min);
  double h = l, s = l;
  if (max == min) {
    h = 0;
    s = 0;
  } else {
    const float d = max - min;
    // The divisor is the widest spread possible at this lightness: (1, 0.5, 0.5) has lightness
    // 0.75 and spread 0.5, so saturation is 0.5 / 0.5 = 1.
    s = l > 0.5f ? d / (2 - max - min) : d / (max + min);
    // The largest channel picks the third of the wheel, counted in sixths. When red leads and blue
    // exceeds green, adding 6 avoids a negative hue: (1, 0, 0.5) gives -0.5 + 6 = 5.5, then 5.5 /
    // 6, about 0.917.
    if (max == color.r)
      h = (g - b) / d + (b > g ? 6 : 0);
    else if (max == color.g)
      h = (b - r) / d + 2;
    else
      h = (r - g) / d + 4;
    h /= 6;
  }
  if (hue)
    *hue = h;
  if (saturation)
    *saturation = s;
  if (lightness)
    *lightness = l;
  if (alpha)
    *alpha = color.a;
}

double ZelColor_getLightness(const ZelColor color) {
  // fmaxf and fminf pass over a NaN when the other value is a number, so one NaN channel doesn't
  // spoil the result.
  const float max = fmaxf(color.r, fmaxf(color.g, color.b));
  const float min = fminf(color.r, fminf(color.g, color.b));
  return static_cast<double>(min + max) * 0.5;
}

double ZelColor_brightness(const ZelColor color, const uint32_t kind) {
  if (kind >= 9)
    return color.a;
  // Weighting by alpha makes a fully transparent color count as 0 for finite channels.
  const float r = color.r * color.a, g = color.g * color.a, b = color.b * color.a;
  const float max = fmaxf(r, fmaxf(g, b)), min = fminf(r, fminf(g, b));
  switch (kind) {
  case 0:
    return 0.299 * r + 0.587 * g + 0.114 * b;
  case 1:
    // The last exponent is 1 / 2.2, which undoes the first power. The weights add up to 1, so an
    // opaque grey of 0.5 stays about 0.5.
    return pow(0.2126 * pow(r, 2.2) + 0.7152 * pow(g, 2.2) + 0.0722 * pow(b, 2.2), 0.45454545454545453);
  case 2:
    return (max + min) * 0.5;
  case 3:
    return (r + g + b) / 3;
  case 4:
    return max;
  case 5:
    return min;
  case 6:
    return r;
  case 7:
    return g;
  default:
    return b;
  }
}

ZelColor ZelColor_average(ZelList_ZelColor colors) {
  const ZelColor *items = ZelListGetData_ZelColor(colors);
  const uint64_t count = ZelListGetCount_ZelColor(colors);
  float r = 0, g = 0, b = 0, a = 0;
  for (uint64_t i = 0; i < count; ++i) {
    r += items[i].r * items[i].a;
    g += items[i].g * items[i].a;
    b += items[i].b * items[i].a;
    a += items[i].a;
  }
  // Also prevents a division by zero below, for both the alpha sum and the count.
  if (a < 0.00001f)
    return {0, 0, 0, 0};
  // Opaque red with blue at alpha 0.5 sums to r 1, b 0.5, a 1.5, giving about (0.667, 0, 0.333,
  // 0.75).
  return {r / a, g / a, b / a, a / static_cast<float>(count)};
}

bool ZelColor_areAllOpaque(ZelList_ZelColor colors) {
  const ZelColor *items = ZelListGetData_ZelColor(colors);
  const uint64_t count = ZelListGetCount_ZelColor(colors);
  if (count == 0)
    return false;
  // The negated test makes a NaN alpha count as not opaque; a plain a < 1 would let it through.
  for (uint64_t i = 0; i < count; ++i)
    if (!(items[i].a >= 1))
      return false;
  return true;
}

} // extern "C"
