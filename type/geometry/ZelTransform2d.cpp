/*
 * Builds 2D transforms, applies them to points and converts them to and from JSON and text. Points
 * are transformed by widening the value to a 3D transform, so the matrix arithmetic is not
 * repeated here. The string functions are thin layers over the JSON pair, which therefore settles
 * the text form. An identity is written as a bare string rather than an object, and the reader
 * maps whatever is not an object back to the identity, so the two must change together.
 */
#include "ZelTransform2d.h"

#include <json-c/json.h>

#include <cmath>
#include <cstring>

#include "ZelText.h"
#include "ZelTransform.h"
#include "ZelTypeFamily.h"

namespace {

// Items 0 and 1 of an array member; missing items 0, an absent member the fallback.
ZelPoint2d readPair(json_object *js, const char *key, ZelPoint2d fallback) {
  // The member is borrowed from js, so it is not put here.
  json_object *member = nullptr;
  if (!json_object_object_get_ex(js, key, &member))
    return fallback;
  // The fallback covers only an absent key: a "scale" that is present but not an array gives (0,
  // 0), not (1, 1).
  float v[2] = {0, 0};
  if (json_object_is_type(member, json_type_array)) {
    const size_t length = json_object_array_length(member);
    // Items past the second are ignored, and [3] gives (3, 0).
    for (size_t i = 0; i < 2 && i < length; ++i)
      v[i] = static_cast<float>(json_object_get_double(json_object_array_get_idx(member, i)));
  }
  return {v[0], v[1]};
}

// The array takes ownership of each number added, and the caller owns the array.
json_object *jsonPair(const ZelPoint2d &p) {
  json_object *array = json_object_new_array();
  json_object_array_add(array, json_object_new_double(p.x));
  json_object_array_add(array, json_object_new_double(p.y));
  return array;
}

// The angle is not reduced by whole turns, so a rotation of 2 pi does not count as identity. A NaN
// in a field fails its comparison and also gives false.
bool isIdentity(const ZelTransform2d &t) {
  return std::fabs(t.translation.x) < 0.00001f && std::fabs(t.translation.y) < 0.00001f &&
         std::fabs(t.scale.x - 1) < 0.00001f && std::fabs(t.scale.y - 1) < 0.00001f && std::fabs(t.rotation) < 0.00001;
}

} // namespace

ZEL_MODULE_DETAILS(ZelTransform2d,
                   "{ \"title\" : \"2D Transform\", \"description\" : \"A 2D transformation (scale, rotation, "
                   "translation).\", \"keywords\" : [ ], \"version\" : \"1.0.0\", \"dependencies\" : [ "
                   "\"ZelPoint2d\", \"ZelReal\", \"ZelText\", \"ZelTransform\", ] }");

extern "C" {

ZelTransform2d ZelTransform2d_makeIdentity(void) {
  return ZelTransform2d{{0, 0}, 0, {1, 1}};
}

ZelTransform2d ZelTransform2d_make(const ZelPoint2d translation, const double rotation, const ZelPoint2d scale) {
  return ZelTransform2d{translation, rotation, scale};
}

// With scale (2, 1), rotation pi/2 and translation (10, 0), the point (1, 0) becomes (2, 0), then
// (0, 2), then (10, 2).
ZelPoint2d ZelTransform2d_transform_ZelPoint2d(const ZelTransform2d transform, const ZelPoint2d point) {
  return ZelTransform_transform_ZelPoint2d(ZelTransform_makeFrom2d(transform), point);
}

ZelPoint3d ZelTransform2d_transform_ZelPoint3d(const ZelTransform2d transform, const ZelPoint3d point) {
  return ZelTransform_transform_ZelPoint3d(ZelTransform_makeFrom2d(transform), point);
}

ZelTransform2d ZelTransform2d_makeFromJson(json_object *js) {
  if (!json_object_is_type(js, json_type_object))
    return ZelTransform2d_makeIdentity();
  json_object *rotation = nullptr;
  const double angle = json_object_object_get_ex(js, "rotation", &rotation) ? json_object_get_double(rotation) : 0;
  return ZelTransform2d{readPair(js, "translation", {0, 0}), angle, readPair(js, "scale", {1, 1})};
}

json_object *ZelTransform2d_getJson(const ZelTransform2d value) {
  // Differences within the tolerance are lost here: a scale of 1.000005 reads back as exactly 1.
  if (isIdentity(value))
    return json_object_new_string("identity");
  json_object *js = json_object_new_object();
  // js takes over each added value, so one put on js frees the whole tree.
  json_object_object_add(js, "translation", jsonPair(value.translation));
  json_object_object_add(js, "rotation", json_object_new_double(value.rotation));
  json_object_object_add(js, "scale", jsonPair(value.scale));
  return js;
}

char *ZelTransform2d_getSummary(const ZelTransform2d value) {
  // The fixed text is duplicated so that the caller can free the result in both cases.
  if (isIdentity(value))
    return strdup("identity transform (no change)");
  return ZelText_format("<div>translation (%g, %g)</div><div>rotation %g\u00b0</div><div>scale (%g, %g)</div>",
                        double(value.translation.x), double(value.translation.y),
                        value.rotation * 180 / 3.141592653589793, double(value.scale.x), double(value.scale.y));
}

ZelTransform2d ZelTransform2d_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelTransform2d_makeFromJson);
}

char *ZelTransform2d_getString(const ZelTransform2d value) {
  return ZelTypeFamily_getStringAndRelease(ZelTransform2d_getJson(value));
}

void ZelTransform2d_retain(const ZelTransform2d) {}
void ZelTransform2d_release(const ZelTransform2d) {}

} // extern "C"
