/*
 * Provides the value functions of a pointer interaction: the in-place update, JSON and text
 * conversion, equality and ordering. The string forms go through the JSON forms, and reading JSON
 * overwrites a default interaction field by field. Equality and ordering look at different fields:
 * ordering ignores the pressed state and the origin, so two unequal interactions can still be
 * equivalent in a sort.
 */
#include "ZelInteraction.h"

#include <json-c/json.h>

#include <cmath>
#include <cstdlib>

#include "ZelInteractionUpdate.h"
#include "ZelLog.h"
#include "ZelReal.h"
#include "ZelText.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(
    ZelInteraction,
    R"({ "title" : "UI Interaction", "description" : "Stores information about a UI device's input.", "keywords" : [ "gui" ], "version" : "1.0.0", "dependencies" : [ "ZelBoolean", "ZelList_ZelInteraction", "ZelReal", "ZelText", "ZelUuid", "ZelPoint2d", "ZelInteractionType" ] })");

namespace {

// Each call draws a new UUID, so reading the same JSON twice without a "uuid" member gives two
// different UUIDs.
ZelInteraction makeNew() {
  ZelInteraction i{};
  i.uuid = ZelUuid_make();
  i.position = {0, 0};
  i.isPressed = false;
  i.type = ZelInteractionType_None;
  i.origin = {0, 0};
  i.timestamp = -1;
  i.clickCount = 0;
  return i;
}

// A strict weak order on doubles: NaN after every number, all NaNs equivalent.
bool isBefore(double a, double b) {
  // Tested first so that two NaNs are not before each other. A plain a < b would make NaN
  // equivalent to every number, which breaks the transitivity that sorting needs.
  if (std::isnan(a))
    return false;
  return std::isnan(b) || a < b;
}

} // namespace

extern "C" {

bool ZelInteraction_update(const bool isPressed, ZelInteraction *interaction, const ZelPoint2d position) {
  if (!interaction) {
    ZEL_LOG("No interaction to update.");
    return false;
  }
  // The clock is passed as a callable because the update reads it only where time matters; a move
  // with the button up reads no time.
  return zel::updateInteraction(isPressed, *interaction, position, [] { return ZelLogGetTime(); });
}

double ZelMouseUtility_getDoubleClickInterval(void) {
  return zel::interactionDoubleClickInterval;
}

ZelInteraction ZelInteraction_makeFromJson(json_object *js) {
  ZelInteraction i = makeNew();
  json_object *member = nullptr;
  // When js is null or not an object, each of these lookups fails and the default interaction is
  // returned unchanged.
  if (json_object_object_get_ex(js, "uuid", &member))
    i.uuid = ZelUuid_makeFromJson(member);
  if (json_object_object_get_ex(js, "position", &member))
    i.position = ZelPoint2d_makeFromJson(member);
  if (json_object_object_get_ex(js, "isPressed", &member))
    i.isPressed = json_object_get_boolean(member);
  if (json_object_object_get_ex(js, "type", &member))
    i.type = ZelInteractionType_makeFromJson(member);
  if (json_object_object_get_ex(js, "origin", &member))
    i.origin = ZelPoint2d_makeFromJson(member);
  // An explicit JSON null counts as present, so it gives a timestamp of 0 here, not the default
  // -1.
  if (json_object_object_get_ex(js, "timestamp", &member))
    i.timestamp = json_object_get_double(member);
  if (json_object_object_get_ex(js, "clickCount", &member))
    i.clickCount = ZelInteger_makeFromJson(member);
  return i;
}

json_object *ZelInteraction_getJson(const ZelInteraction value) {
  json_object *js = json_object_new_object();
  // Adding a member hands its reference to js, so releasing js releases the members too.
  json_object_object_add(js, "uuid", ZelUuid_getJson(value.uuid));
  json_object_object_add(js, "position", ZelPoint2d_getJson(value.position));
  json_object_object_add(js, "isPressed", json_object_new_boolean(value.isPressed));
  json_object_object_add(js, "type", ZelInteractionType_getJson(value.type));
  json_object_object_add(js, "origin", ZelPoint2d_getJson(value.origin));
  json_object_object_add(js, "timestamp", json_object_new_double(value.timestamp));
  json_object_object_add(js, "clickCount", json_object_new_int64(value.clickCount));
  return js;
}

char *ZelInteraction_getSummary(const ZelInteraction value) {
  char *type = ZelInteractionType_getSummary(value.type);
  char *summary = ZelText_format(
      "<div>Type: %s</div><div>Position: %.2f, %.2f</div><div>Is Pressed: %s</div><div>Click Count: %lli</div>",
      type ? type : "", double(value.position.x), double(value.position.y), value.isPressed ? "Yes" : "No",
      static_cast<long long>(value.clickCount));
  // The type's name is an allocated copy that the formatting above reads, so it is freed only
  // afterwards.
  free(type);
  return summary;
}

ZelInteraction ZelInteraction_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelInteraction_makeFromJson);
}

char *ZelInteraction_getString(const ZelInteraction value) {
  return ZelTypeFamily_getStringAndRelease(ZelInteraction_getJson(value));
}

void ZelInteraction_retain(const ZelInteraction) {}
void ZelInteraction_release(const ZelInteraction) {}

bool ZelInteraction_areEqual(const ZelInteraction a, const ZelInteraction b) {
  return ZelPoint2d_areEqual(a.position, b.position) && a.isPressed == b.isPressed && a.type == b.type &&
         ZelPoint2d_areEqual(a.origin, b.origin) && ZelReal_areEqual(a.timestamp, b.timestamp);
}

bool ZelInteraction_isLessThan(const ZelInteraction a, const ZelInteraction b) {
  const double ka[4] = {a.timestamp, a.position.x, a.position.y, static_cast<double>(a.type)};
  const double kb[4] = {b.timestamp, b.position.x, b.position.y, static_cast<double>(b.type)};
  for (int i = 0; i < 4; ++i) {
    // The first key that differs decides. With timestamps 2 and 2 and x values 5 and 3, the first
    // round settles nothing, and the second returns false without looking at y or the type.
    if (isBefore(ka[i], kb[i]))
      return true;
    if (isBefore(kb[i], ka[i]))
      return false;
  }
  return false;
}

} // extern "C"
