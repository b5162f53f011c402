/*
 * Gives the list of window properties a second set of names. A description and its list are the
 * same handle, so no conversion or wrapper lies between them, and a reference taken through one
 * name can be given back through the other.
 */
#include "ZelWindowDescription.h"

#include "ZelList_ZelWindowProperty.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelWindowDescription,
                   R"({ "title" : "Window Description", "description" : "Settings to apply to a window.", )"
                   R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelList_ZelWindowProperty" ] })");

extern "C" ZelWindowDescription ZelWindowDescription_makeFromJson(json_object *js) {
  return ZelList_ZelWindowProperty_makeFromJson(js);
}

extern "C" json_object *ZelWindowDescription_getJson(const ZelWindowDescription description) {
  return ZelList_ZelWindowProperty_getJson(description);
}

extern "C" ZelWindowDescription ZelWindowDescription_makeFromString(const char *string) {
  return ZelList_ZelWindowProperty_makeFromString(string);
}

extern "C" char *ZelWindowDescription_getString(const ZelWindowDescription description) {
  return ZelList_ZelWindowProperty_getString(description);
}

extern "C" char *ZelWindowDescription_getSummary(const ZelWindowDescription description) {
  return ZelList_ZelWindowProperty_getSummary(description);
}

extern "C" void ZelWindowDescription_retain(const ZelWindowDescription description) {
  ZelList_ZelWindowProperty_retain(description);
}

extern "C" void ZelWindowDescription_release(const ZelWindowDescription description) {
  ZelList_ZelWindowProperty_release(description);
}

extern "C" ZelWindowDescription ZelWindowDescription_copy(const ZelWindowDescription description) {
  // Null becomes a real empty list here, so that setProperty can append to the copy, which it
  // can't do with a null description.
  return description ? ZelListCopy_ZelWindowProperty(description) : ZelListCreate_ZelWindowProperty();
}

extern "C" void ZelWindowDescription_setProperty(ZelWindowDescription description, const ZelWindowProperty property) {
  // The list changes in place, so whoever holds the same handle sees the new property. Take a copy
  // first when the original has to stay as it is.
  ZelListAppendValue_ZelWindowProperty(description, property);
}

extern "C" ZelList_ZelWindowProperty ZelWindowDescription_getWindowProperties(const ZelWindowDescription description) {
  return description;
}
