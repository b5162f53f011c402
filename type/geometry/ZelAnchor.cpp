/*
 * Packs a horizontal and a vertical alignment into one integer and converts it to and from JSON,
 * display text and a geometric offset. Reading turns each word or member into an alignment through
 * that type's own makeFromJson, then ZelAnchor_make combines the two. Writing goes the other way:
 * the two getters split the value and the alignment types supply the names. Comparisons and
 * getters mask the value to its low four bits, so stray higher bits have no effect.
 */
#include "ZelAnchor.h"

#include "ZelList_ZelAnchor.h"
#include "ZelText.h"
#include "ZelTypeFamily.h"

#include <cstdio>

ZEL_MODULE_DETAILS(ZelAnchor, R"({ "title" : "Anchor", "description" : "Horizontal + Vertical alignment.", )"
                              R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelList_ZelAnchor", )"
                              R"("ZelHorizontalAlignment", "ZelText", "ZelVerticalAlignment" ] })");

namespace {

// Reads one word as its alignment type's JSON string would be read.
template <typename MakeFromJson> auto alignmentNamed(const char *word, MakeFromJson makeFromJson) {
  ZelJsonPtr js(json_object_new_string(word));
  return makeFromJson(js.get());
}

template <typename MakeFromJson, typename Alignment>
Alignment memberOr(json_object *js, const char *key, MakeFromJson makeFromJson, Alignment absent) {
  // A key that is present goes through makeFromJson even when its value is null or an unknown
  // name, so a horizontal member then gives left. Only a missing key, or js not being an object,
  // gives absent.
  json_object *member = nullptr;
  if (js && json_object_get_type(js) == json_type_object && json_object_object_get_ex(js, key, &member))
    return makeFromJson(member);
  return absent;
}

// Leaves out 3, 7 and everything from 11 up, where one of the bit pairs would be 3 or higher bits
// would be set.
constexpr ZelAnchor allowed[] = {0, 1, 2, 4, 5, 6, 8, 9, 10};

} // namespace

extern "C" ZelAnchor ZelAnchor_makeFromJson(json_object *js) {
  if (js && json_object_get_type(js) == json_type_string) {
    // Six letters, the length of "center" and "bottom", plus the terminating NUL. Both start empty
    // because sscanf leaves a buffer untouched when its word does not match.
    char horizontal[7] = "";
    char vertical[7] = "";
    // "right-bottom" fills both words and gives 2 + 4 x 2 = 10. "centered-top" stops after
    // "center", as the next character is not a dash, so vertical stays empty.
    sscanf(json_object_get_string(js), "%6[a-z]-%6[a-z]", horizontal, vertical);
    return ZelAnchor_make(alignmentNamed(horizontal, ZelHorizontalAlignment_makeFromJson),
                          alignmentNamed(vertical, ZelVerticalAlignment_makeFromJson));
  }
  return ZelAnchor_make(
      memberOr(js, "horizontalAlignment", ZelHorizontalAlignment_makeFromJson, ZelHorizontalAlignment_Center),
      memberOr(js, "verticalAlignment", ZelVerticalAlignment_makeFromJson, ZelVerticalAlignment_Center));
}

extern "C" json_object *ZelAnchor_getJson(const ZelAnchor value) {
  ZelJsonPtr horizontal(ZelHorizontalAlignment_getJson(ZelAnchor_getHorizontal(value)));
  ZelJsonPtr vertical(ZelVerticalAlignment_getJson(ZelAnchor_getVertical(value)));
  // The two names are borrowed from horizontal and vertical, which must stay alive until the text
  // is formatted.
  char *text =
      ZelText_format("%s-%s", json_object_get_string(horizontal.get()), json_object_get_string(vertical.get()));
  json_object *js = json_object_new_string(text ? text : "");
  // json_object_new_string has made its own copy, so the text can go.
  free(text);
  return js;
}

extern "C" char *ZelAnchor_getSummary(const ZelAnchor value) {
  // Compared on the low four bits, so 21 (16 + 5) is also "Center".
  if (ZelAnchor_areEqual(value, ZelAnchor_makeCentered()))
    return ZelTypeFamily_copy("Center");
  char *horizontal = ZelHorizontalAlignment_getSummary(ZelAnchor_getHorizontal(value));
  char *vertical = ZelVerticalAlignment_getSummary(ZelAnchor_getVertical(value));
  char *summary = ZelText_format("%s %s", vertical ? vertical : "", horizontal ? horizontal : "");
  free(horizontal);
  free(vertical);
  return summary;
}

extern "C" ZelAnchor ZelAnchor_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelAnchor_makeFromJson);
}

extern "C" char *ZelAnchor_getString(const ZelAnchor value) {
  return ZelTypeFamily_getString(ZelAnchor_getJson, value);
}

extern "C" void ZelAnchor_retain(const ZelAnchor) {}

extern "C" void ZelAnchor_release(const ZelAnchor) {}

extern "C" bool ZelAnchor_areEqual(const ZelAnchor a, const ZelAnchor b) {
  return (a & 15) == (b & 15);
}

extern "C" bool ZelAnchor_isLessThan(const ZelAnchor a, const ZelAnchor b) {
  // Vertical weighs four times as much, so right-top (2) sorts before left-center (4).
  return (a & 15) < (b & 15);
}

extern "C" ZelList_ZelAnchor ZelAnchor_getAllowedValues(void) {
  return ZelTypeFamily_makeList(
      [] { return ZelListCreate_ZelAnchor(); },
      [](ZelList_ZelAnchor list, ZelAnchor value) { ZelListAppendValue_ZelAnchor(list, value); }, allowed);
}

extern "C" ZelAnchor ZelAnchor_make(ZelHorizontalAlignment horizontal, ZelVerticalAlignment vertical) {
  // Each part must be 0 to 3 for the halves to stay separate: a horizontal 4 would read back as
  // left with vertical 1.
  return static_cast<ZelAnchor>(horizontal) + 4 * static_cast<ZelAnchor>(vertical);
}

extern "C" ZelAnchor ZelAnchor_makeCentered(void) {
  return ZelAnchor_make(ZelHorizontalAlignment_Center, ZelVerticalAlignment_Center);
}

extern "C" ZelHorizontalAlignment ZelAnchor_getHorizontal(const ZelAnchor anchor) {
  return static_cast<ZelHorizontalAlignment>(anchor & 3);
}

extern "C" ZelVerticalAlignment ZelAnchor_getVertical(const ZelAnchor anchor) {
  // For 9, 9 >> 2 is 2 (bottom), while the low pair 9 & 3 is 1 (center).
  return static_cast<ZelVerticalAlignment>((anchor >> 2) & 3);
}

extern "C" ZelPoint2d ZelAnchor_getOffset(const ZelAnchor anchor) {
  // Four entries each, because a masked pair can be 3 and must still index inside the table.
  constexpr float x[] = {0.5f, 0.0f, -0.5f, -0.5f};
  constexpr float y[] = {-0.5f, 0.0f, 0.5f, 0.5f};
  return ZelPoint2d{x[anchor & 3], y[(anchor >> 2) & 3]};
}
