/*
 * Offers theme objects to C callers as handles: each function turns a handle back into its
 * ZelUiThemeBase and calls the virtual method there, with an answer of its own for a null theme.
 * Themes read from JSON come through the serializable registry and are checked to be themes before
 * a handle is given out. Looking up a theme for one kind of widget uses the same path to build a
 * default when the given theme has none.
 */
#include "ZelUiTheme.h"

#include <json-c/json.h>

#include <cstring>
#include <string>

#include "ZelGuard.h"
#include "ZelUiThemeBase.h"
#include "ZelUiThemeGroup.h"

extern "C" const char *const ZelUiTheme__moduleDetails =
    R"({ "title" : "UI Theme", "description" : "A visual style for UI widgets.", "keywords" : [ ], )"
    R"("version" : "1.0.0", "dependencies" : [ "ZelRenderedLayers", "ZelSerializable", "ZelUiThemeGroup", )"
    R"("ZelUiThemeButtonRounded", "ZelUiThemeTextFieldRounded", "ZelUiThemeToggleRounded", )"
    R"("ZelUiThemeSliderRounded", "ZelList_ZelUiTheme" ] })";

// A prefix test on the class name: kind "ZelUiThemeButton" matches "ZelUiThemeButtonRounded", and
// an empty kind matches every theme.
bool ZelUiThemeBase::isOfKind(const char *kind) const {
  return getType().compare(0, strlen(kind), kind) == 0;
}

bool ZelUiThemeBase::typeIsLessThan(const ZelSerializable &other) const {
  // std::string compares as unsigned bytes, the shorter of two with a common prefix first.
  return getType() < other.getType();
}

namespace {

ZelUiTheme handleOf(ZelSerializable *object) {
  // Only theme classes register with the serializable registry.
  auto *theme = dynamic_cast<ZelUiThemeBase *>(object);
  // A new object has no references, so taking one and dropping it at once makes the heap free an
  // object that is not a theme.
  if (!theme && object)
    ZelRetainGuard discard(object);
  return theme ? theme->handle() : nullptr;
}

} // namespace

extern "C" ZelUiTheme ZelUiTheme_makeFromJson(json_object *js) {
  return handleOf(ZelSerializable::makeFromJson(js));
}

extern "C" json_object *ZelUiTheme_getJson(const ZelUiTheme theme) {
  return theme ? ZelUiThemeBase::fromHandle(theme)->getJson() : nullptr;
}

extern "C" ZelUiTheme ZelUiTheme_makeFromString(const char *string) {
  if (!string)
    return nullptr;
  ZelJsonPtr js(json_tokener_parse(string));
  return ZelUiTheme_makeFromJson(js.get());
}

extern "C" char *ZelUiTheme_getString(const ZelUiTheme theme) {
  // A null theme gives a null js, which json-c prints as "null". The printed text belongs to js,
  // hence the copy before js is released.
  ZelJsonPtr js(ZelUiTheme_getJson(theme));
  return strdup(json_object_to_json_string_ext(js.get(), JSON_C_TO_STRING_PLAIN));
}

extern "C" char *ZelUiTheme_getSummary(const ZelUiTheme theme) {
  return theme ? ZelUiThemeBase::fromHandle(theme)->getSummary() : strdup("No theme");
}

extern "C" bool ZelUiTheme_areEqual(const ZelUiTheme a, const ZelUiTheme b) {
  if (a && b)
    return *ZelUiThemeBase::fromHandle(a) == *ZelUiThemeBase::fromHandle(b);
  return !a && !b;
}

// Null sorts after every theme, and two nulls are not less than each other.
extern "C" bool ZelUiTheme_isLessThan(const ZelUiTheme a, const ZelUiTheme b) {
  if (a && b)
    return *ZelUiThemeBase::fromHandle(a) < *ZelUiThemeBase::fromHandle(b);
  return a && !b;
}

extern "C" void ZelUiTheme_retain(const ZelUiTheme theme) {
  ZelRetain(theme);
}

extern "C" void ZelUiTheme_release(const ZelUiTheme theme) {
  ZelRelease(theme);
}

extern "C" ZelUiTheme ZelUiTheme_makeGroup(ZelList_ZelUiTheme elements) {
  return (new ZelUiThemeGroup(elements))->handle();
}

// Tries the theme itself, then a group's elements, then a new default. The first two results are
// existing objects and the last has no references yet, so a caller that keeps the result must
// retain it. The theme's own name is tested first, so a kind that prefixes the group's class name
// returns the group.
extern "C" ZelUiTheme ZelUiTheme_getSpecificTheme(const ZelUiTheme theme, const char *kind) {
  if (!kind)
    return nullptr;
  if (theme) {
    const ZelUiThemeBase *base = ZelUiThemeBase::fromHandle(theme);
    if (base->isOfKind(kind))
      return theme;
    if (const auto *group = dynamic_cast<const ZelUiThemeGroup *>(base))
      if (ZelUiThemeBase *element = group->findElement(kind))
        return element->handle();
  }
  // Kind "ZelUiThemeButton" asks the registry for "ZelUiThemeButtonRounded", passing its factory
  // an object with no key but "type"; an unregistered name gives null. The added string is owned
  // by js and goes with it.
  ZelJsonPtr js(json_object_new_object());
  json_object_object_add(js.get(), "type", json_object_new_string((std::string(kind) + "Rounded").c_str()));
  return ZelUiTheme_makeFromJson(js.get());
}
