/*
 * Converts wrap modes to and from JSON names and display names through one table whose row
 * positions are the enum values. Reading goes through the table, which falls back to none, while
 * writing goes through two local lookups that give empty text above 3. A bad value such as 7
 * therefore writes "" and reads back as none.
 */
#include "ZelImageWrapMode.h"

#include "ZelList_ZelImageWrapMode.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelImageWrapMode,
                   R"({ "title" : "Image Wrap Mode", "description" : "What a texture shows outside its edges.", )"
                   R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelList_ZelImageWrapMode" ] })");

namespace {

constexpr ZelEnumRow<ZelImageWrapMode> rows[] = {
    {ZelImageWrapMode_None, "none", "None"},
    {ZelImageWrapMode_ClampEdge, "clamp", "Clamp Edge"},
    {ZelImageWrapMode_Repeat, "repeat", "Repeat"},
    {ZelImageWrapMode_MirroredRepeat, "mirror", "Mirror Repeat"},
};
constexpr ZelEnumTable table(rows, ZelImageWrapMode_None);
// The lookups below use the value itself as the row position, so each row must sit at the index
// equal to its value.
static_assert(table.isDense());

constexpr ZelImageWrapMode allowed[] = {ZelImageWrapMode_None, ZelImageWrapMode_ClampEdge, ZelImageWrapMode_Repeat,
                                        ZelImageWrapMode_MirroredRepeat};

// Values outside the table write "" rather than the fallback's name, so a bad value shows as bad.
const char *jsonNameOf(ZelImageWrapMode value) {
  // The enum's underlying type is unsigned, so this one comparison covers the whole range: 3 finds
  // its row, 4 gives "".
  return value < table.size() ? table.rowOf(value).jsonName : "";
}
const char *summaryOf(ZelImageWrapMode value) {
  return value < table.size() ? table.rowOf(value).summary : "";
}

} // namespace

extern "C" {

ZelImageWrapMode ZelImageWrapMode_makeFromJson(json_object *js) {
  return table.makeFromJson(js);
}

json_object *ZelImageWrapMode_getJson(const ZelImageWrapMode value) {
  return json_object_new_string(jsonNameOf(value));
}

char *ZelImageWrapMode_getSummary(const ZelImageWrapMode value) {
  return ZelTypeFamily_copy(summaryOf(value));
}

ZelImageWrapMode ZelImageWrapMode_makeFromString(const char *string) {
  return table.makeFromString(string);
}

char *ZelImageWrapMode_getString(const ZelImageWrapMode value) {
  // Uses this module's own JSON function, so a bad value gives a quoted empty string here too.
  return ZelTypeFamily_getString(ZelImageWrapMode_getJson, value);
}

void ZelImageWrapMode_retain(const ZelImageWrapMode) {}
void ZelImageWrapMode_release(const ZelImageWrapMode) {}

} // extern "C"

ZEL_ENUMERATION_ALLOWED_VALUES(ZelImageWrapMode, allowed)
