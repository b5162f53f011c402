/*
 * Maps interaction types to their JSON names and display names through one table in value order.
 * The JSON and string functions hand straight over to the table, with none as the fallback, while
 * the display name checks the range first. The value 12 therefore has the JSON name "none" but an
 * empty display name.
 */
#include "ZelInteractionType.h"

#include "ZelList_ZelInteractionType.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(
    ZelInteractionType,
    R"({ "title" : "Interaction Type", "version" : "1.0.0", "dependencies" : [ "ZelList_ZelInteractionType" ] })");

namespace {

constexpr ZelEnumRow<ZelInteractionType> rows[] = {
    {ZelInteractionType_None, "none", "None"},
    {ZelInteractionType_Move, "move", "Move"},
    {ZelInteractionType_Press, "press", "Press"},
    {ZelInteractionType_Release, "release", "Release"},
    {ZelInteractionType_Click, "click", "Click"},
    {ZelInteractionType_DragStart, "dragStart", "DragStart"},
    {ZelInteractionType_Drag, "drag", "Drag"},
    {ZelInteractionType_DragFinish, "dragFinish", "DragFinish"},
    {ZelInteractionType_Canceled, "canceled", "Canceled"},
};
constexpr ZelEnumTable table(rows, ZelInteractionType_None);
// A type's value is also its row position, so rows must stay in enum order.
static_assert(table.isDense());

// Kept separately from the rows: a new type must be added to both, or it would convert but be
// absent from the allowed values.
constexpr ZelInteractionType allowed[] = {
    ZelInteractionType_None,    ZelInteractionType_Move,       ZelInteractionType_Press,
    ZelInteractionType_Release, ZelInteractionType_Click,      ZelInteractionType_DragStart,
    ZelInteractionType_Drag,    ZelInteractionType_DragFinish, ZelInteractionType_Canceled,
};

} // namespace

extern "C" {

ZelInteractionType ZelInteractionType_makeFromJson(json_object *js) {
  return table.makeFromJson(js);
}
json_object *ZelInteractionType_getJson(const ZelInteractionType value) {
  return table.getJson(value);
}

// Unlike the other enumerations, a value outside the table shows as nothing rather than "None".
char *ZelInteractionType_getSummary(const ZelInteractionType value) {
  // This enum has no fixed underlying type and may be signed. The cast turns -1 into 4294967295,
  // so negative values fail the same single check.
  if (static_cast<uint32_t>(value) >= table.size())
    return ZelTypeFamily_copy("");
  return table.getSummary(value);
}

ZelInteractionType ZelInteractionType_makeFromString(const char *string) {
  return table.makeFromString(string);
}
char *ZelInteractionType_getString(const ZelInteractionType value) {
  return table.getString(value);
}
void ZelInteractionType_retain(const ZelInteractionType) {}
void ZelInteractionType_release(const ZelInteractionType) {}
bool ZelInteractionType_areEqual(const ZelInteractionType a, const ZelInteractionType b) {
  // Compares raw values, so 12 and 0 differ although both write "none".
  return a == b;
}

} // extern "C"

ZEL_ENUMERATION_ALLOWED_VALUES(ZelInteractionType, allowed)
