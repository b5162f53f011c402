// UI theme group: themes for several kinds of widget, in order. The group retains its list
// (which may be absent) for its whole life.
#pragma once

#include "ZelUiThemeBase.h"

class ZelUiThemeGroup : public ZelUiThemeBase {
public:
  // Registered with the heap, no references; the list is retained.
  explicit ZelUiThemeGroup(ZelList_ZelUiTheme elements);
  ~ZelUiThemeGroup() override;

  static const char *const type;
  // "elements" read as a list of themes; an absent key gives a group with no list.
  static ZelSerializable *makeFromJson(struct json_object *json);

  struct json_object *getJson() const override;
  char *getSummary() const override;
  bool operator==(const ZelSerializable &other) const override;
  bool operator<(const ZelSerializable &other) const override;

  // The first element whose class name begins with kind (groups among the elements are not
  // searched), borrowed; null when none does.
  ZelUiThemeBase *findElement(const char *kind) const;

  ZelList_ZelUiTheme elements() const { return m_elements; }

private:
  ZelList_ZelUiTheme m_elements;
};
