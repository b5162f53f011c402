/*
 * Parses JSON text and produces malloc'ed strings for the operations that the value types share.
 */
#include "ZelTypeFamily.h"

ZelJsonPtr ZelTypeFamily_parse(const char *string) {
  if (!string)
    return nullptr;
  return ZelJsonPtr(json_tokener_parse(string));
}

char *ZelTypeFamily_getStringAndRelease(json_object *js) {
  // The printed text belongs to the object, so it is copied before owned releases the object on
  // return.
  ZelJsonPtr owned(js);
  // json-c prints no object as "null" itself.
  return ZelTypeFamily_copy(json_object_to_json_string_ext(owned.get(), 0));
}

char *ZelTypeFamily_copy(const char *string) {
  return string ? strdup(string) : nullptr;
}
