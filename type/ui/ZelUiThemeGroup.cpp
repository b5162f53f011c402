/*
 * Bundles themes for several widget kinds and finds the one that fits a given kind. The reference
 * to the list taken in the constructor is given back in the destructor. JSON, equality and order
 * are left to the list's own functions, so the list decides how its elements count in them.
 */
#include "ZelUiThemeGroup.h"

#include <json-c/json.h>

#include <cstring>

#include "ZelList_ZelUiTheme.h"

extern "C" const char *const ZelUiThemeGroup__moduleDetails = R"({ "title" : "UI Theme Group", })";

const char *const ZelUiThemeGroup::type = "ZelUiThemeGroup";

ZelUiThemeGroup::ZelUiThemeGroup(ZelList_ZelUiTheme elements) : m_elements(elements) {
  ZelList_ZelUiTheme_retain(m_elements);
}

ZelUiThemeGroup::~ZelUiThemeGroup() {
  ZelList_ZelUiTheme_release(m_elements);
}

ZelSerializable *ZelUiThemeGroup::makeFromJson(json_object *json) {
  json_object *elements = nullptr;
  if (!json_object_object_get_ex(json, "elements", &elements))
    return new ZelUiThemeGroup(nullptr);
  return new ZelUiThemeGroup(ZelList_ZelUiTheme_makeFromJson(elements));
}

json_object *ZelUiThemeGroup::getJson() const {
  json_object *js = ZelUiThemeBase::getJson();
  // A group without a list still writes the key, with JSON null as its value.
  json_object_object_add(js, "elements", m_elements ? ZelList_ZelUiTheme_getJson(m_elements) : nullptr);
  return js;
}

char *ZelUiThemeGroup::getSummary() const {
  return strdup("Widget Theme Group");
}

bool ZelUiThemeGroup::operator==(const ZelSerializable &other) const {
  const auto *group = dynamic_cast<const ZelUiThemeGroup *>(&other);
  return group && ZelList_ZelUiTheme_areEqual(m_elements, group->m_elements);
}

bool ZelUiThemeGroup::operator<(const ZelSerializable &other) const {
  if (const auto *group = dynamic_cast<const ZelUiThemeGroup *>(&other))
    return ZelList_ZelUiTheme_isLessThan(m_elements, group->m_elements);
  return typeIsLessThan(other);
}

ZelUiThemeBase *ZelUiThemeGroup::findElement(const char *kind) const {
  const uint64_t count = ZelListGetCount_ZelUiTheme(m_elements);
  // List positions start at 1: with three elements, i runs 1, 2, 3, and the first match in that
  // order wins.
  for (uint64_t i = 1; i <= count; ++i) {
    ZelUiTheme element = ZelListGetValue_ZelUiTheme(m_elements, i);
    // Null is a valid theme value, so an element may be null and has to be skipped before isOfKind
    // is called on it.
    if (!element)
      continue;
    ZelUiThemeBase *theme = ZelUiThemeBase::fromHandle(element);
    if (theme->isOfKind(kind))
      return theme;
  }
  return nullptr;
}
