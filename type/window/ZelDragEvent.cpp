/*
 * Builds, converts and compares drag events, which are plain values holding a position and a
 * handle to a list of URLs. JSON reading ends in ZelDragEvent_make, and the text forms go through
 * the JSON functions. None of the makers retains the list, so whoever keeps an event calls
 * ZelDragEvent_retain and later ZelDragEvent_release.
 */
#include "ZelDragEvent.h"

#include <string>

#include "ZelList_ZelUrl.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(
    ZelDragEvent,
    R"({ "title" : "Drag Event", "description" : "Information about an in-progress or completed file drag.", )"
    R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelPoint2d", "ZelList_ZelUrl" ] })");

extern "C" ZelDragEvent ZelDragEvent_make(ZelList_ZelUrl urls, ZelPoint2d position) {
  ZelDragEvent event{};
  event.position = position;
  event.urls = urls;
  return event;
}

extern "C" ZelDragEvent ZelDragEvent_makeFromJson(json_object *js) {
  ZelPoint2d position{0, 0};
  ZelList_ZelUrl urls = nullptr;
  json_object *member = nullptr;
  if (js && json_object_get_type(js) == json_type_object) {
    // Each lookup only lends member, which still belongs to js, so it is not put here.
    if (json_object_object_get_ex(js, "position", &member))
      position = ZelPoint2d_makeFromJson(member);
    if (json_object_object_get_ex(js, "urls", &member))
      urls = ZelList_ZelUrl_makeFromJson(member);
  }
  return ZelDragEvent_make(urls, position);
}

extern "C" json_object *ZelDragEvent_getJson(const ZelDragEvent value) {
  json_object *js = json_object_new_object();
  json_object_object_add(js, "position", ZelPoint2d_getJson(value.position));
  // Leaving the key out lets a null list read back as null.
  if (value.urls)
    json_object_object_add(js, "urls", ZelList_ZelUrl_getJson(value.urls));
  return js;
}

extern "C" char *ZelDragEvent_getSummary(const ZelDragEvent value) {
  std::unique_ptr<char, decltype(&free)> urls(ZelList_ZelUrl_getSummary(value.urls), &free);
  char numbers[64];
  // %g prints at most 13 characters, as in -1.23457e-308, so the longest text is 13 + 1 + 13 + 4
  // plus the terminator, 32 of the 64 bytes.
  snprintf(numbers, sizeof numbers, "%g,%g<br>", value.position.x, value.position.y);
  return ZelTypeFamily_copy((numbers + std::string(urls ? urls.get() : "")).c_str());
}

extern "C" ZelDragEvent ZelDragEvent_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelDragEvent_makeFromJson);
}

extern "C" char *ZelDragEvent_getString(const ZelDragEvent value) {
  return ZelTypeFamily_getString(ZelDragEvent_getJson, value);
}

extern "C" void ZelDragEvent_retain(const ZelDragEvent value) {
  ZelList_ZelUrl_retain(value.urls);
}

extern "C" void ZelDragEvent_release(const ZelDragEvent value) {
  ZelList_ZelUrl_release(value.urls);
}

extern "C" bool ZelDragEvent_areEqual(const ZelDragEvent a, const ZelDragEvent b) {
  return ZelPoint2d_areEqual(a.position, b.position) && ZelList_ZelUrl_areEqual(a.urls, b.urls);
}

extern "C" bool ZelDragEvent_isLessThan(const ZelDragEvent a, const ZelDragEvent b) {
  if (ZelPoint2d_isLessThan(a.position, b.position))
    return true;
  // The reverse test is needed to tell a greater position from an equal one; the lists decide only
  // when neither position is less.
  if (ZelPoint2d_isLessThan(b.position, a.position))
    return false;
  return ZelList_ZelUrl_isLessThan(a.urls, b.urls);
}
