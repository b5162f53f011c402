// A theme class whose state is one record of values described by a field table: the JSON form,
// equality, ordering and the holding of fonts, for every theme class built this way. Derived
// classes give the record type, the table (Derived::fields), the defaults (Derived::defaults(),
// font names as plain strings), the class's type name (Derived::type) and its summary.
#pragma once

#include <json-c/json.h>

#include <cstring>

#include "ZelSerializable.h"
#include "ZelUiThemeFields.h"

template <class Derived, class Base, class Values> class ZelUiThemeFieldTheme : public Base {
public:
  // Registered with the heap, no references; the fonts' names are retained.
  explicit ZelUiThemeFieldTheme(const Values &values) : m_values(values) {
    ZelUiThemeFields_retain(Derived::fields, &m_values);
  }
  ~ZelUiThemeFieldTheme() override { ZelUiThemeFields_release(Derived::fields, &m_values); }

  // Every key of the table from the JSON object, absent keys at their defaults.
  static ZelSerializable *makeFromJson(struct json_object *json) {
    const Values defaults = Derived::defaults();
    Values values;
    ZelUiThemeFields_read(Derived::fields, json, &defaults, &values);
    return new Derived(values);
  }

  struct json_object *getJson() const override {
    json_object *js = Base::getJson();
    ZelUiThemeFields_write(Derived::fields, &m_values, js);
    return js;
  }
  bool operator==(const ZelSerializable &other) const override {
    const auto *same = dynamic_cast<const Derived *>(&other);
    return same && ZelUiThemeFields_areEqual(Derived::fields, &m_values, &same->m_values);
  }
  bool operator<(const ZelSerializable &other) const override {
    if (const auto *same = dynamic_cast<const Derived *>(&other))
      return ZelUiThemeFields_isLessThan(Derived::fields, &m_values, &same->m_values);
    return this->typeIsLessThan(other);
  }

  const Values &values() const { return m_values; }

private:
  Values m_values;
};
