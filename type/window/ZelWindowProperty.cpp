/*
 * Converts a window property between its record, JSON and summary forms. The type field drives
 * everything: the JSON reader sets it from the first key it recognizes, and the writer and the
 * summary switch on it to choose which fields to use. The value functions of the field types do
 * the actual conversion. Reading takes no references, so a keeper of the record retains it, which
 * covers the title and the screen together.
 */
#include "ZelWindowProperty.h"

#include <string>

#include "ZelBoolean.h"
#include "ZelHeap.h"
#include "ZelInteger.h"
#include "ZelList_ZelWindowProperty.h"
#include "ZelReal.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(
    ZelWindowProperty,
    R"({ "title" : "Window Property", "description" : "A setting to apply to a window.", )"
    R"("keywords" : [ ], "version" : "1.0.0", )"
    R"("dependencies" : [ "ZelCoordinateUnit", "ZelCursor", "ZelInteraction", "ZelScreen", "ZelText" ] })");

namespace {

// Gives a borrowed value that js still owns. Null stands both for an absent key and for a key
// whose value is JSON null; has() tells the two apart.
json_object *member(json_object *js, const char *name) {
  json_object *value = nullptr;
  return json_object_object_get_ex(js, name, &value) ? value : nullptr;
}

// True for a key with the value JSON null too, so {"title": null} still selects a title property.
// json-c accepts a null output pointer when only presence matters.
bool has(json_object *js, const char *name) {
  return json_object_object_get_ex(js, name, nullptr);
}

// Takes ownership of a malloc'ed text: copies it into a string and frees the original. Null gives
// an empty string, so the result can go straight into a format.
std::string take(char *text) {
  std::string result = text ? text : "";
  free(text);
  return result;
}

std::string format(const char *pattern, auto... arguments) {
  int length = snprintf(nullptr, 0, pattern, arguments...);
  std::string out(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  snprintf(out.data(), out.size() + 1, pattern, arguments...);
  return out;
}

} // namespace

extern "C" ZelWindowProperty ZelWindowProperty_makeFromJson(json_object *js) {
  ZelWindowProperty property{};
  // Zeroing alone would leave type 0, which is the title kind, so "none" has to be set explicitly
  // before any return.
  property.type = ZelWindowProperty_None;
  if (!js || json_object_get_type(js) != json_type_object)
    return property;
  // Read before the kind is known, so every object gets a unit, although only position and size
  // write it back.
  property.unit = has(js, "unit") ? ZelCoordinateUnit_makeFromJson(member(js, "unit")) : ZelCoordinateUnit_Points;
  if (has(js, "title")) {
    // The order of this chain settles objects with several keys: {"width": 800, "title": "A"}
    // becomes a title property and its width is ignored.
    property.type = ZelWindowProperty_Title;
    property.title = ZelText_makeFromJson(member(js, "title"));
  } else if (has(js, "fullScreen")) {
    property.type = ZelWindowProperty_FullScreen;
    property.fullScreen = ZelBoolean_makeFromJson(member(js, "fullScreen"));
    if (has(js, "screen"))
      property.screen = ZelScreen_makeFromJson(member(js, "screen"));
  } else if (has(js, "left")) {
    // "left" alone selects a position, with top 0 when it is absent: {"left": 10} gives (10, 0),
    // while {"top": 20} matches no kind.
    property.type = ZelWindowProperty_Position;
    property.left = ZelInteger_makeFromJson(member(js, "left"));
    property.top = has(js, "top") ? ZelInteger_makeFromJson(member(js, "top")) : 0;
  } else if (has(js, "width")) {
    // Works as for the position: {"width": 800} gives 800x0, and "height" alone selects nothing.
    property.type = ZelWindowProperty_Size;
    property.width = ZelInteger_makeFromJson(member(js, "width"));
    property.height = has(js, "height") ? ZelInteger_makeFromJson(member(js, "height")) : 0;
  } else if (has(js, "aspectRatio")) {
    property.type = ZelWindowProperty_AspectRatio;
    property.aspectRatio = ZelReal_makeFromJson(member(js, "aspectRatio"));
  } else if (has(js, "aspectRatioReset")) {
    // The key's presence is enough; its value is not read.
    property.type = ZelWindowProperty_AspectRatioReset;
  } else if (has(js, "resizable")) {
    property.type = ZelWindowProperty_Resizable;
    property.resizable = ZelBoolean_makeFromJson(member(js, "resizable"));
  } else if (has(js, "cursor")) {
    property.type = ZelWindowProperty_Cursor;
    property.cursor = ZelCursor_makeFromJson(member(js, "cursor"));
  } else if (has(js, "interaction")) {
    property.type = ZelWindowProperty_Interaction;
    property.interaction = ZelInteraction_makeFromJson(member(js, "interaction"));
  } else if (has(js, "level")) {
    property.type = ZelWindowProperty_Level;
    property.level = static_cast<ZelWindowLevel>(ZelInteger_makeFromJson(member(js, "level")));
  }
  return property;
}

extern "C" json_object *ZelWindowProperty_getJson(const ZelWindowProperty property) {
  json_object *js = json_object_new_object();
  // json_object_object_add takes over the value's reference, so the new values aren't put here and
  // go away with js.
  auto add = [js](const char *name, json_object *value) { json_object_object_add(js, name, value); };
  switch (property.type) {
  case ZelWindowProperty_Title:
    add("title", ZelText_getJson(property.title));
    break;
  case ZelWindowProperty_FullScreen:
    add("fullScreen", ZelBoolean_getJson(property.fullScreen));
    // Written even when the screen is all zero, though the reader also accepts an object without
    // it.
    add("screen", ZelScreen_getJson(property.screen));
    break;
  case ZelWindowProperty_Position:
    add("left", ZelInteger_getJson(property.left));
    add("top", ZelInteger_getJson(property.top));
    add("unit", ZelCoordinateUnit_getJson(property.unit));
    break;
  case ZelWindowProperty_Size:
    add("width", ZelInteger_getJson(property.width));
    add("height", ZelInteger_getJson(property.height));
    add("unit", ZelCoordinateUnit_getJson(property.unit));
    break;
  case ZelWindowProperty_AspectRatio:
    add("aspectRatio", ZelReal_getJson(property.aspectRatio));
    break;
  case ZelWindowProperty_AspectRatioReset:
    // Only a placeholder, since this kind has no field and the reader looks just for the key.
    add("aspectRatioReset", json_object_new_boolean(true));
    break;
  case ZelWindowProperty_Resizable:
    add("resizable", ZelBoolean_getJson(property.resizable));
    break;
  case ZelWindowProperty_Cursor:
    add("cursor", ZelCursor_getJson(property.cursor));
    break;
  case ZelWindowProperty_Interaction:
    add("interaction", ZelInteraction_getJson(property.interaction));
    break;
  case ZelWindowProperty_Level:
    add("level", json_object_new_int64(property.level));
    break;
  // Leaves an empty object, which reads back as a property of no kind.
  default:
    break;
  }
  return js;
}

extern "C" char *ZelWindowProperty_getSummary(const ZelWindowProperty property) {
  std::string summary;
  switch (property.type) {
  case ZelWindowProperty_Title:
    // A null title must not reach %s, whose behaviour for null is undefined.
    summary = format("Change Window Title: \"%s\"", property.title ? property.title : "");
    break;
  case ZelWindowProperty_FullScreen:
    // The temporary string from take() lives until the whole statement ends, so its c_str() stays
    // valid while format runs. The same holds for the unit texts below.
    summary = format("<div>Change to %s</div><div>%s</div>", property.fullScreen ? "Fullscreen" : "Windowed",
                     take(ZelScreen_getSummary(property.screen)).c_str());
    break;
  case ZelWindowProperty_Position:
    // %lld needs long long, and int64_t is plain long on some platforms, hence the casts.
    summary = format("Change Window Position: (%lld, %lld) %s", static_cast<long long>(property.left),
                     static_cast<long long>(property.top), take(ZelCoordinateUnit_getSummary(property.unit)).c_str());
    break;
  case ZelWindowProperty_Size:
    summary =
        format("Change Window Size: %lldx%lld %s", static_cast<long long>(property.width),
               static_cast<long long>(property.height), take(ZelCoordinateUnit_getSummary(property.unit)).c_str());
    break;
  case ZelWindowProperty_AspectRatio:
    // %g keeps six significant digits, so a ratio of 16/9 shows as 1.77778.
    summary = format("Change Window Aspect Ratio: %g", property.aspectRatio);
    break;
  case ZelWindowProperty_AspectRatioReset:
    summary = "Reset Window Aspect Ratio";
    break;
  case ZelWindowProperty_Resizable:
    summary = property.resizable ? "Enable Window Resizing" : "Disable Window Resizing";
    break;
  case ZelWindowProperty_Cursor:
    summary = "Change mouse cursor to " + take(ZelCursor_getSummary(property.cursor));
    break;
  case ZelWindowProperty_Interaction:
    summary = take(ZelInteraction_getSummary(property.interaction));
    break;
  case ZelWindowProperty_Level:
    summary = std::string("Change Window Level: ") + ZelWindowLevel_getLabel(property.level);
    break;
  default:
    summary = "Unknown window property";
    break;
  }
  // The string dies on return, so the caller gets a copy of its own to free.
  return ZelTypeFamily_copy(summary.c_str());
}

extern "C" ZelWindowProperty ZelWindowProperty_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelWindowProperty_makeFromJson);
}

extern "C" char *ZelWindowProperty_getString(const ZelWindowProperty property) {
  return ZelTypeFamily_getString(ZelWindowProperty_getJson, property);
}

// The title and the screen's name are heap texts: whoever keeps a property (a list, a port)
// holds them through these, so they live exactly as long as the property does.
extern "C" void ZelWindowProperty_retain(const ZelWindowProperty property) {
  // There is no need to look at the type: fields a kind doesn't use are zero, and null texts are
  // ignored. Release must cover the same two fields, or the counts drift apart.
  ZelText_retain(property.title);
  ZelScreen_retain(property.screen);
}

extern "C" void ZelWindowProperty_release(const ZelWindowProperty property) {
  ZelText_release(property.title);
  ZelScreen_release(property.screen);
}

extern "C" ZelList_ZelWindowProperty ZelWindowProperty_getPropertiesWithType(ZelList_ZelWindowProperty list,
                                                                             ZelWindowPropertyType kind) {
  ZelList_ZelWindowProperty matching = ZelListCreate_ZelWindowProperty();
  uint64_t count = ZelListGetCount_ZelWindowProperty(list);
  ZelWindowProperty *properties = ZelListGetData_ZelWindowProperty(list);
  // The raw array counts from 0, unlike the list's 1-based value getter. Properties are copied
  // whole, so the source list is left unchanged.
  for (uint64_t i = 0; i < count; ++i)
    if (properties[i].type == kind)
      ZelListAppendValue_ZelWindowProperty(matching, properties[i]);
  return matching;
}

// The texts are constants, so they must not be freed, unlike the summaries.
extern "C" const char *ZelWindowLevel_getLabel(ZelWindowLevel level) {
  switch (level) {
  case ZelWindowLevel_Background:
    return "Background";
  case ZelWindowLevel_Normal:
    return "Normal";
  case ZelWindowLevel_Floating:
    return "Floating";
  default:
    return "Unknown";
  }
}
