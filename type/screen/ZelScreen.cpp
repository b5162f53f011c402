/*
 * Converts a screen value to and from JSON, describes it as text, and compares and orders such
 * values. The string forms are built on the JSON ones: ZelScreen_makeFromString and
 * ZelScreen_getString pass the JSON functions to shared helpers. Reading produces an unrealised
 * selector, and writing keeps just the members that the kind needs. The record travels by value,
 * so retaining or releasing it affects its name alone.
 */
#include "ZelScreen.h"

#include <cstring>

#include "ZelInteger.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelScreen,
                   R"({ "title" : "Screen", "description" : "Information about a display screen.", )"
                   R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelBoolean", "ZelInteger", )"
                   R"("ZelPoint2d", "ZelScreenCommon", "ZelText" ] })");

namespace {

// The position of each name must equal its ZelScreenType number, because reading casts the index
// to the kind and writing uses the kind as the index. "match-id" is at index 3, the value of
// ZelScreenType_MatchId.
constexpr const char *typeNames[] = {"active", "primary", "secondary", "match-id", "match-name"};
constexpr std::size_t typeCount = sizeof(typeNames) / sizeof(typeNames[0]);

ZelScreenType typeFromJson(json_object *js) {
  // The type is tested first because json-c would turn a number or an object into text instead of
  // refusing it. A member present with a JSON null arrives here as a null pointer.
  if (!js || json_object_get_type(js) != json_type_string)
    return ZelScreenType_Active;
  const char *name = json_object_get_string(js);
  for (std::size_t i = 0; i < typeCount; ++i)
    if (std::strcmp(typeNames[i], name) == 0)
      return static_cast<ZelScreenType>(i);
  return ZelScreenType_Active;
}

} // namespace

extern "C" ZelScreen ZelScreen_makeFromJson(json_object *js) {
  ZelScreen screen{};
  screen.type = ZelScreenType_Active;
  screen.id = -1;
  screen.displayMask = -1;
  json_object *member = nullptr;
  // Every lookup below depends on this flag, so null or non-object JSON falls through to the
  // defaults, including the empty name.
  const bool isObject = js && json_object_get_type(js) == json_type_object;
  if (isObject && json_object_object_get_ex(js, "type", &member))
    screen.type = typeFromJson(member);
  if (isObject && json_object_object_get_ex(js, "id", &member))
    screen.id = ZelInteger_makeFromJson(member);
  if (isObject && json_object_object_get_ex(js, "name", &member))
    screen.name = ZelText_makeFromJson(member);
  else
    screen.name = ZelText_make("");
  return screen;
}

extern "C" json_object *ZelScreen_getJson(const ZelScreen value) {
  json_object *js = json_object_new_object();
  // A negative kind cannot occur after this unsigned conversion, so one upper bound check is
  // enough to guard the table.
  const auto index = static_cast<std::size_t>(value.type);
  json_object_object_add(js, "type", json_object_new_string(index < typeCount ? typeNames[index] : typeNames[0]));
  if (value.type == ZelScreenType_MatchId)
    json_object_object_add(js, "id", ZelInteger_getJson(value.id));
  else if (value.type == ZelScreenType_MatchName)
    json_object_object_add(js, "name", ZelText_getJson(value.name));
  return js;
}

extern "C" char *ZelScreen_getSummary(const ZelScreen value) {
  // A null name (the secondary placeholder is one) prints as the empty text.
  const char *name = value.name ? value.name : "";
  // This test comes before the switch because a realised value carries the match-id kind and would
  // otherwise be described as a selector.
  if (value.isRealized)
    return ZelText_format("<div>Screen \"%s\"</div><div>%lld x %lld points</div><div>%lld x %lld DPI</div>", name,
                          static_cast<long long>(value.width), static_cast<long long>(value.height),
                          static_cast<long long>(value.dpiHorizontal), static_cast<long long>(value.dpiVertical));
  switch (value.type) {
  case ZelScreenType_Active:
    return ZelTypeFamily_copy("The screen with the active window.");
  case ZelScreenType_Primary:
    return ZelTypeFamily_copy("The primary screen (with the menu bar).");
  case ZelScreenType_Secondary:
    return ZelTypeFamily_copy("A secondary screen.");
  case ZelScreenType_MatchId:
    return ZelText_format("Screen #%lld", static_cast<long long>(value.id));
  case ZelScreenType_MatchName:
    return ZelText_format("The first screen whose name contains \"%s\"", name);
  }
  // Reached when the kind matches none of the cases above.
  return ZelTypeFamily_copy("Unknown");
}

extern "C" ZelScreen ZelScreen_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelScreen_makeFromJson);
}

extern "C" char *ZelScreen_getString(const ZelScreen value) {
  return ZelTypeFamily_getString(ZelScreen_getJson, value);
}

extern "C" void ZelScreen_retain(const ZelScreen value) {
  ZelText_retain(value.name);
}

extern "C" void ZelScreen_release(const ZelScreen value) {
  ZelText_release(value.name);
}

extern "C" bool ZelScreen_areEqual(const ZelScreen a, const ZelScreen b) {
  return a.id == b.id && ZelText_areEqual(a.name, b.name) && a.isRealized == b.isRealized &&
         ZelPoint2d_areEqual(a.topLeft, b.topLeft) && a.width == b.width && a.height == b.height &&
         a.dpiHorizontal == b.dpiHorizontal && a.dpiVertical == b.dpiVertical;
}

extern "C" bool ZelScreen_isLessThan(const ZelScreen a, const ZelScreen b) {
  // Selectors that have no id share -1, so neither of two such values is less than the other.
  return a.id < b.id;
}
