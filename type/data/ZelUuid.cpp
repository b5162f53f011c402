/*
 * Turns a 16-byte value into JSON and text and back. The string forms go through the JSON ones, so
 * they round-trip as an array of numbers. The hyphenated summary is output only: given to
 * ZelUuid_makeFromString it yields 16 zero bytes, as it is no JSON array.
 */
#include "ZelUuid.h"

#include "ZelText.h"
#include "ZelTypeFamily.h"

#include <uuid/uuid.h>

ZEL_MODULE_DETAILS(ZelUuid, R"({ "title" : "UUID", "description" : "Universally Unique Identifier.", )"
                            R"("keywords" : [ "guid", "unique", "tag" ], "version" : "1.0.0", )"
                            R"("dependencies" : [ "ZelText", "ZelList_ZelUuid" ] })");

extern "C" ZelUuid ZelUuid_make(void) {
  ZelUuid uuid{};
  // uuid_generate writes exactly 16 bytes, so the array must keep that size.
  uuid_generate(uuid.bytes);
  return uuid;
}

extern "C" ZelUuid ZelUuid_makeFromJson(json_object *js) {
  ZelUuid uuid{};
  if (!js || json_object_get_type(js) != json_type_array)
    return uuid;
  const size_t count = json_object_array_length(js);
  // Short arrays leave the zeroed tail and extra elements are ignored: [1, 256, -1] gives 1, 0,
  // 255, then thirteen zeros.
  for (size_t i = 0; i < sizeof uuid.bytes && i < count; ++i)
    uuid.bytes[i] = static_cast<uint8_t>(json_object_get_int64(json_object_array_get_idx(js, i)) & 0xff);
  return uuid;
}

extern "C" json_object *ZelUuid_getJson(const ZelUuid value) {
  json_object *js = json_object_new_array();
  // The array takes ownership of each added integer, so releasing the array frees them all.
  for (const uint8_t byte : value.bytes)
    json_object_array_add(js, json_object_new_int64(byte));
  return js;
}

extern "C" char *ZelUuid_getSummary(const ZelUuid value) {
  const uint8_t *b = value.bytes;
  // Two digits per byte keep leading zeros (5 prints as 05), so the text is always 36 characters.
  return ZelText_format("%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2], b[3],
                        b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

extern "C" ZelUuid ZelUuid_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelUuid_makeFromJson);
}

extern "C" char *ZelUuid_getString(const ZelUuid value) {
  return ZelTypeFamily_getString(ZelUuid_getJson, value);
}

extern "C" void ZelUuid_retain(const ZelUuid) {}

extern "C" void ZelUuid_release(const ZelUuid) {}
