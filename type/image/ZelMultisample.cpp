/*
 * Converts sample counts to and from JSON names and display names by searching a four-row table
 * for the count or the name. Both directions end in off when nothing matches: a count of 3 writes
 * "off", and the name "16" reads as 0. The two comparison functions bypass the table and use the
 * raw numbers, so 3 and 0 are unequal although they write the same text.
 */
#include "ZelMultisample.h"

#include "ZelList_ZelMultisample.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelMultisample,
                   R"({ "title" : "Multisample", "description" : "The number of samples per pixel of a render.", )"
                   R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelList_ZelMultisample" ] })");

namespace {

struct Row {
  ZelMultisample value;
  const char *jsonName;
  const char *summary;
};

// The values are sample counts, not table positions, so the dense table helper does not fit.
constexpr Row rows[] = {
    {ZelMultisample_Off, "off", "Off"},
    {ZelMultisample_2, "2", "2x"},
    {ZelMultisample_4, "4", "4x"},
    {ZelMultisample_8, "8", "8x"},
};

// Any count without a row reads as off.
const Row &rowOf(ZelMultisample value) {
  for (const Row &row : rows)
    if (row.value == value)
      return row;
  // Relies on the off row staying first in the table.
  return rows[0];
}

constexpr ZelMultisample allowed[] = {ZelMultisample_Off, ZelMultisample_2, ZelMultisample_4, ZelMultisample_8};

} // namespace

extern "C" {

ZelMultisample ZelMultisample_makeFromJson(json_object *js) {
  // The type is checked before the text is taken, because json-c would turn the number 4 into the
  // text "4", which would then match a row.
  if (!js || json_object_get_type(js) != json_type_string)
    return ZelMultisample_Off;
  const char *name = json_object_get_string(js);
  for (const Row &row : rows)
    if (strcmp(row.jsonName, name) == 0)
      return row.value;
  return ZelMultisample_Off;
}

json_object *ZelMultisample_getJson(const ZelMultisample value) {
  return json_object_new_string(rowOf(value).jsonName);
}

char *ZelMultisample_getSummary(const ZelMultisample value) {
  return ZelTypeFamily_copy(rowOf(value).summary);
}

ZelMultisample ZelMultisample_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelMultisample_makeFromJson);
}

char *ZelMultisample_getString(const ZelMultisample value) {
  return ZelTypeFamily_getString(ZelMultisample_getJson, value);
}

void ZelMultisample_retain(const ZelMultisample) {}
void ZelMultisample_release(const ZelMultisample) {}

bool ZelMultisample_areEqual(const ZelMultisample a, const ZelMultisample b) {
  return a == b;
}

bool ZelMultisample_isLessThan(const ZelMultisample a, const ZelMultisample b) {
  // Counts without a row are ordered by number as well: 3 sorts between 2 and 4.
  return static_cast<uint32_t>(a) < static_cast<uint32_t>(b);
}

} // extern "C"

ZEL_ENUMERATION_ALLOWED_VALUES(ZelMultisample, allowed)
