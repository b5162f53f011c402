/*
 * Converts blend modes between numbers, JSON names and display texts, by way of one constant
 * table. Reading turns text into JSON and then into a number, with two extra spellings tried ahead
 * of the table; writing looks up the name and wraps it as JSON, which the string form then prints.
 * The functions are written out here because they treat old spellings and out-of-range values in
 * their own way; only the list of allowed values comes from a macro.
 */
#include "ZelBlendMode.h"

#include "ZelList_ZelBlendMode.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(
    ZelBlendMode,
    R"({ "title" : "Blend Mode", "description" : "How a layer's colour combines with the colours below it.", )"
    R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelList_ZelBlendMode" ] })");

namespace {

constexpr ZelEnumRow<ZelBlendMode> rows[] = {
    {ZelBlendMode_Normal, "normal", "Normal — Alpha"},
    {ZelBlendMode_Multiply, "multiply", "Multiply — b•f"},
    {ZelBlendMode_DarkerComponents, "darker-components", "Darker Components — min(b,f)"},
    {ZelBlendMode_DarkerColor, "darker-color", "Darker Color — min(b,f)"},
    {ZelBlendMode_LinearBurn, "linear-burn", "Linear Burn — b+f-1"},
    {ZelBlendMode_ColorBurn, "color-burn", "Color Burn — 1-(1-b)/f"},
    {ZelBlendMode_Screen, "screen", "Screen — 1-(1-b)•(1-f)"},
    {ZelBlendMode_LighterComponents, "lighter-components", "Lighter Components — max(b,f)"},
    {ZelBlendMode_LighterColor, "lighter-color", "Lighter Color — max(b,f)"},
    {ZelBlendMode_LinearDodge, "linear-dodge", "Linear Dodge (Add) — b+f"},
    {ZelBlendMode_ColorDodge, "color-dodge", "Color Dodge — b/(1-f)"},
    {ZelBlendMode_Overlay, "overlay", "Overlay"},
    {ZelBlendMode_SoftLight, "soft-light", "Soft Light"},
    {ZelBlendMode_HardLight, "hard-light", "Hard Light"},
    {ZelBlendMode_VividLight, "vivid-light", "Vivid Light"},
    {ZelBlendMode_LinearLight, "linear-light", "Linear Light"},
    {ZelBlendMode_PinLight, "pin-light", "Pin Light"},
    {ZelBlendMode_HardMix, "hard-mix", "Hard Mix"},
    {ZelBlendMode_Difference, "difference", "Difference — abs(b-f)"},
    {ZelBlendMode_Exclusion, "exclusion", "Exclusion — b+f-2•b•f"},
    {ZelBlendMode_Subtract, "subtract", "Subtract — b-f"},
    {ZelBlendMode_Divide, "divide", "Divide — b/f"},
    {ZelBlendMode_Hue, "hue", "Hue"},
    {ZelBlendMode_Saturation, "saturation", "Saturation"},
    {ZelBlendMode_Color, "color", "Color"},
    {ZelBlendMode_Luminosity, "luminosity", "Luminosity"},
    {ZelBlendMode_Power, "power", "Power — b^f"},
};
constexpr ZelEnumTable table(rows, ZelBlendMode_Normal);
// The lookups below test a value only against the row count, which works just while the values run
// from 0 without gaps: 27 rows stand for 0 to 26.
static_assert(table.isDense());

// A new mode needs an entry here as well as a row above; the assertion covers the table only.
constexpr ZelBlendMode allowed[] = {
    ZelBlendMode_Normal,
    ZelBlendMode_Multiply,
    ZelBlendMode_DarkerComponents,
    ZelBlendMode_DarkerColor,
    ZelBlendMode_LinearBurn,
    ZelBlendMode_ColorBurn,
    ZelBlendMode_Screen,
    ZelBlendMode_LighterComponents,
    ZelBlendMode_LighterColor,
    ZelBlendMode_LinearDodge,
    ZelBlendMode_ColorDodge,
    ZelBlendMode_Overlay,
    ZelBlendMode_SoftLight,
    ZelBlendMode_HardLight,
    ZelBlendMode_VividLight,
    ZelBlendMode_LinearLight,
    ZelBlendMode_PinLight,
    ZelBlendMode_HardMix,
    ZelBlendMode_Difference,
    ZelBlendMode_Exclusion,
    ZelBlendMode_Subtract,
    ZelBlendMode_Divide,
    ZelBlendMode_Hue,
    ZelBlendMode_Saturation,
    ZelBlendMode_Color,
    ZelBlendMode_Luminosity,
    ZelBlendMode_Power,
};

// Values outside the table write "" rather than the fallback's name, so a bad value shows as bad.
const char *jsonNameOf(ZelBlendMode value) {
  // The enum is unsigned, so one upper bound is enough: 26 gives "power", while 27 stops here and
  // never reaches rowOf.
  return value < table.size() ? table.rowOf(value).jsonName : "";
}
const char *summaryOf(ZelBlendMode value) {
  return value < table.size() ? table.rowOf(value).summary : "";
}

} // namespace

extern "C" {

ZelBlendMode ZelBlendMode_makeFromJson(json_object *js) {
  // The type is checked first because json-c would turn a number or an object into text too. The
  // name belongs to js and is not freed here.
  if (js && json_object_get_type(js) == json_type_string) {
    // Singular spellings written by older compositions.
    const char *name = json_object_get_string(js);
    // The table's name ends in "s", so without this test the singular form would miss and be read
    // as Normal.
    if (strcmp(name, "darker-component") == 0)
      return ZelBlendMode_DarkerComponents;
    if (strcmp(name, "lighter-component") == 0)
      return ZelBlendMode_LighterComponents;
  }
  // Null, non-string and unknown names also end up here and get the table's fallback, Normal.
  return table.makeFromJson(js);
}

json_object *ZelBlendMode_getJson(const ZelBlendMode value) {
  return json_object_new_string(jsonNameOf(value));
}

char *ZelBlendMode_getSummary(const ZelBlendMode value) {
  // The summary is a string constant, and the caller frees what it gets, so it must be given a
  // copy.
  return ZelTypeFamily_copy(summaryOf(value));
}

ZelBlendMode ZelBlendMode_makeFromString(const char *string) {
  // Passing this module's own reader keeps the singular spellings working for text as well.
  return ZelTypeFamily_makeFromString(string, ZelBlendMode_makeFromJson);
}

char *ZelBlendMode_getString(const ZelBlendMode value) {
  return ZelTypeFamily_getString(ZelBlendMode_getJson, value);
}

void ZelBlendMode_retain(const ZelBlendMode) {}
void ZelBlendMode_release(const ZelBlendMode) {}

} // extern "C"

ZEL_ENUMERATION_ALLOWED_VALUES(ZelBlendMode, allowed)
