/*
 * Converts truth values to and from JSON and text, and compares them. Text goes through JSON in
 * both directions, so a rule changed in the JSON reader or writer changes the text forms too. The
 * writer keeps only zero or non-zero, so 2 written and read back becomes 1.
 */
#include "ZelBoolean.h"

#include "ZelList_ZelBoolean.h"
#include "ZelTypeFamily.h"

#include <cctype>

ZEL_MODULE_DETAILS(ZelBoolean, R"({ "title" : "Boolean", "description" : "A boolean (true/false) value.", )"
                               R"("keywords" : [ "true", "false" ], "version" : "1.0.0", )"
                               R"("dependencies" : [ "ZelList_ZelBoolean" ] })");

extern "C" ZelBoolean ZelBoolean_makeFromJson(json_object *js) {
  if (!js)
    return 0;
  if (json_object_get_type(js) == json_type_string) {
    // "false", "no" and their capitalised forms read as false, not as non-empty strings.
    const int first = std::tolower(static_cast<unsigned char>(json_object_get_string(js)[0]));
    // Only the first letter counts, so "none" and "fine" are false as well, while "0" falls
    // through and is true as a non-empty string.
    if (first == 'f' || first == 'n')
      return 0;
  }
  return json_object_get_boolean(js) ? 1 : 0;
}

extern "C" json_object *ZelBoolean_getJson(const ZelBoolean value) {
  return json_object_new_boolean(value != 0);
}

extern "C" char *ZelBoolean_getSummary(const ZelBoolean value) {
  return ZelTypeFamily_copy(value ? "True" : "False");
}

extern "C" ZelBoolean ZelBoolean_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelBoolean_makeFromJson);
}

extern "C" char *ZelBoolean_getString(const ZelBoolean value) {
  return ZelTypeFamily_getString(ZelBoolean_getJson, value);
}

extern "C" void ZelBoolean_retain(const ZelBoolean) {}

extern "C" void ZelBoolean_release(const ZelBoolean) {}

extern "C" bool ZelBoolean_areEqual(const ZelBoolean a, const ZelBoolean b) {
  return a == b;
}

extern "C" bool ZelBoolean_isLessThan(const ZelBoolean a, const ZelBoolean b) {
  // Tests truth rather than size: 1 is not less than 2.
  return !a && b;
}

extern "C" ZelList_ZelBoolean ZelBoolean_getAllowedValues(void) {
  ZelList_ZelBoolean list = ZelListCreate_ZelBoolean();
  ZelListAppendValue_ZelBoolean(list, 0);
  ZelListAppendValue_ZelBoolean(list, 1);
  return list;
}
