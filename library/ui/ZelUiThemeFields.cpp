/*
 * Walks a theme's field table to do one job for each row: find the value at the row's offset, pick
 * the handling for its type, and read, write, compare or hold it. The row's runtime type is first
 * turned into a compile-time one, which then selects that type's own functions. Records are seen
 * as untyped memory, so a table must be used only with the record it was built from. A freshly
 * read record needs a retain, later matched by one release.
 */
#include "ZelUiThemeFields.h"

#include <json-c/json.h>

namespace {

// The row's type must name T: the cast is unchecked, and a mismatch would read a field's bytes as
// another type.
template <class T> const T &at(const void *values, const ZelUiThemeField &f) {
  return *reinterpret_cast<const T *>(static_cast<const char *>(values) + f.offset);
}

template <class T> T &at(void *values, const ZelUiThemeField &f) {
  return *reinterpret_cast<T *>(static_cast<char *>(values) + f.offset);
}

// Calls visit with the field's C type, as a tag value.
template <class Visit> auto byType(ZelUiThemeFieldType type, Visit &&visit) {
  switch (type) {
  case ZelUiThemeFieldType::Real:
    return visit(ZelReal{});
  case ZelUiThemeFieldType::Font:
    return visit(ZelFont{});
  case ZelUiThemeFieldType::Anchor:
    return visit(ZelAnchor{});
  case ZelUiThemeFieldType::Point2d:
    return visit(ZelPoint2d{});
  case ZelUiThemeFieldType::Color:
    // Color leaves the switch instead of returning, so that each path ends in a return. All five
    // calls of visit must yield the same type for auto to be deduced.
    break;
  }
  return visit(ZelColor{});
}

// The type family of each field type.
template <class T> struct Family;
template <> struct Family<ZelReal> {
  static ZelReal read(json_object *js) { return ZelReal_makeFromJson(js); }
  static json_object *write(ZelReal v) { return ZelReal_getJson(v); }
  static bool equal(ZelReal a, ZelReal b) { return ZelReal_areEqual(a, b); }
  static bool less(ZelReal a, ZelReal b) { return ZelReal_isLessThan(a, b); }
};
template <> struct Family<ZelFont> {
  static ZelFont read(json_object *js) { return ZelFont_makeFromJson(js); }
  static json_object *write(const ZelFont &v) { return ZelFont_getJson(v); }
  static bool equal(const ZelFont &a, const ZelFont &b) { return ZelFont_areEqual(a, b); }
  static bool less(const ZelFont &a, const ZelFont &b) { return ZelFont_isLessThan(a, b); }
};
template <> struct Family<ZelAnchor> {
  static ZelAnchor read(json_object *js) { return ZelAnchor_makeFromJson(js); }
  static json_object *write(ZelAnchor v) { return ZelAnchor_getJson(v); }
  static bool equal(ZelAnchor a, ZelAnchor b) { return ZelAnchor_areEqual(a, b); }
  static bool less(ZelAnchor a, ZelAnchor b) { return ZelAnchor_isLessThan(a, b); }
};
template <> struct Family<ZelPoint2d> {
  static ZelPoint2d read(json_object *js) { return ZelPoint2d_makeFromJson(js); }
  static json_object *write(ZelPoint2d v) { return ZelPoint2d_getJson(v); }
  static bool equal(ZelPoint2d a, ZelPoint2d b) { return ZelPoint2d_areEqual(a, b); }
  static bool less(ZelPoint2d a, ZelPoint2d b) { return ZelPoint2d_isLessThan(a, b); }
};
template <> struct Family<ZelColor> {
  static ZelColor read(json_object *js) { return ZelColor_makeFromJson(js); }
  static json_object *write(ZelColor v) { return ZelColor_getJson(v); }
  static bool equal(ZelColor a, ZelColor b) { return ZelColor_areEqual(a, b); }
  static bool less(ZelColor a, ZelColor b) { return ZelColor_isLessThan(a, b); }
};

} // namespace

void ZelUiThemeFields_read(ZelUiThemeFieldTable table, json_object *json, const void *defaults, void *values) {
  for (const ZelUiThemeField &f : table) {
    json_object *value = nullptr;
    // A key holding JSON null is present with a null value, so it goes to the type's reader and
    // not to the default.
    const bool present = json_object_object_get_ex(json, f.key, &value);
    byType(f.type, [&]<class T>(T) {
      if (present) {
        at<T>(values, f) = Family<T>::read(value);
        return;
      }
      at<T>(values, f) = at<T>(defaults, f);
      if constexpr (std::is_same_v<T, ZelFont>) {
        ZelFont &font = at<ZelFont>(values, f);
        // The copy above still points at the default's plain string, which can't be retained or
        // released as a text; a null name stays null.
        font.fontName = font.fontName ? ZelText_make(font.fontName) : nullptr;
      }
    });
  }
}

void ZelUiThemeFields_write(ZelUiThemeFieldTable table, const void *values, json_object *json) {
  for (const ZelUiThemeField &f : table)
    byType(f.type, [&]<class T>(T) { json_object_object_add(json, f.key, Family<T>::write(at<T>(values, f))); });
}

bool ZelUiThemeFields_areEqual(ZelUiThemeFieldTable table, const void *a, const void *b) {
  for (const ZelUiThemeField &f : table)
    if (!byType(f.type, [&]<class T>(T) { return Family<T>::equal(at<T>(a, f), at<T>(b, f)); }))
      return false;
  return true;
}

bool ZelUiThemeFields_isLessThan(ZelUiThemeFieldTable table, const void *a, const void *b) {
  for (const ZelUiThemeField &f : table) {
    // Two one-way tests give a three-way answer: -1 or 1 settles the order at this field, 0 passes
    // on to the next. With reals 1 and 2 in the first row the answer is -1 and later rows are not
    // looked at.
    const int order = byType(f.type, [&]<class T>(T) {
      if (Family<T>::less(at<T>(a, f), at<T>(b, f)))
        return -1;
      return Family<T>::less(at<T>(b, f), at<T>(a, f)) ? 1 : 0;
    });
    if (order != 0)
      return order < 0;
  }
  return false;
}

void ZelUiThemeFields_retain(ZelUiThemeFieldTable table, const void *values) {
  for (const ZelUiThemeField &f : table)
    if (f.type == ZelUiThemeFieldType::Font)
      ZelFont_retain(at<ZelFont>(values, f));
}

void ZelUiThemeFields_release(ZelUiThemeFieldTable table, const void *values) {
  for (const ZelUiThemeField &f : table)
    if (f.type == ZelUiThemeFieldType::Font)
      ZelFont_release(at<ZelFont>(values, f));
}
