// Type family conventions: the helpers every value-type module builds its JSON, string and
// enumeration operations on. C++ only; the modules' own C-linkage functions forward to them.
//
// Every value type <T> offers the same family of operations, so that the composition, the
// lists and the telemetry can treat all types alike:
//   <T>_makeFromJson(json)   never fails; JSON of the wrong kind, or none, gives the default
//   <T>_getJson(value)       a new json-c object the caller releases with json_object_put
//                            (null means JSON null)
//   <T>_getSummary(value)    a malloc'ed one-line display text the caller frees
//   <T>_makeFromString(text) makeFromJson of json_tokener_parse(text); text that is not JSON
//                            gives the default
//   <T>_getString(value)     the compact JSON text (flags 0, so "/" is written "\/"),
//                            malloc'ed, "null" for no object; the caller frees it
//   <T>_retain / _release    heap retain/release for reference-counted types, nothing for
//                            plain ones
// Comparable types add <T>_areEqual and <T>_isLessThan (a strict weak order: lists sort with
// it); enumerations add <T>_getAllowedValues.
//
// Module metadata: each module defines <Module>__moduleDetails, a JSON text with C linkage,
// through ZEL_MODULE_DETAILS below. Nothing reads the texts at run time; they may carry
// trailing commas, which json-c accepts.
#pragma once

#ifdef __cplusplus

#include "ZelGuard.h"

#include <json-c/json.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// --- JSON objects ---

// ZelJsonPtr (ZelGuard.h) owns one reference to a json-c object.

// Parses a text with json-c's lenient tokenizer (trailing text and trailing commas are
// accepted, as json-c gives them). Null text and text that is not JSON give null. The
// caller owns the object.
ZelJsonPtr ZelTypeFamily_parse(const char *string);

// The compact JSON text (json_object_to_json_string_ext, flags 0) of an object, malloc'ed;
// "null" for no object. Takes over the object and releases it. The caller frees the text.
char *ZelTypeFamily_getStringAndRelease(json_object *js);

// A malloc'ed copy of a NUL-terminated string; null when out of memory. The caller frees it.
char *ZelTypeFamily_copy(const char *string);

// <T>_makeFromString for any makeFromJson: parses, converts, releases the parsed object.
template <typename MakeFromJson> auto ZelTypeFamily_makeFromString(const char *string, MakeFromJson makeFromJson) {
  ZelJsonPtr js = ZelTypeFamily_parse(string);
  return makeFromJson(js.get());
}

// <T>_getString for any getJson: the compact text of the new object, which is released.
template <typename GetJson, typename Value> char *ZelTypeFamily_getString(GetJson getJson, const Value &value) {
  return ZelTypeFamily_getStringAndRelease(getJson(value));
}

// Defines the module metadata symbol <Module>__moduleDetails with C linkage. Use once per
// module, in its source file:  ZEL_MODULE_DETAILS(ZelReal, R"({ "title" : "Real", ... })");
// The header declares it as:   extern const char *const ZelReal__moduleDetails;
#define ZEL_MODULE_DETAILS(Module, text) extern "C" const char *const Module##__moduleDetails = text

// --- Enumerations ---
//
// Every enumeration of the program is a 32-bit enum whose values run from 0 without gaps,
// declared with a fixed underlying type (typedef enum ZelTextCase : uint32_t {...}) so that
// values outside the table, which arrive from ports and JSON, are valid values of the type. It is
// described by ONE constexpr table of rows {value, "jsonName", "Display name"} in value order,
// plus a fallback value (0 unless the type says otherwise). ZelEnumTable gives the whole
// family from that table:
//   makeFromJson   a JSON string equal (strcmp, case-sensitive) to a row's JSON name gives
//                  that row's value, the first match in value order; any other string, a
//                  non-string and no object give the fallback
//   getJson        a JSON string of the value's JSON name; a value outside the table gives
//                  the fallback's name
//   getSummary     a malloc'ed copy of the display name (the fallback's outside the table)
//   makeFromString, getString   the family's text forms, so getString is the quoted name
//   areEqual       numeric equality
//   isLessThan     the values compared as unsigned numbers
//   getAllowedValues  a new list of the values offered to a user, in an order of the type's
//                  own (not necessarily numeric; may leave values out)
//
// A module then stays short. In ZelTextCase.cpp:
//
//   namespace {
//   constexpr ZelEnumRow<ZelTextCase> rows[] = {
//       {ZelTextCase_Lower, "lower", "Lowercase all"},
//       ...
//   };
//   constexpr ZelEnumTable table(rows, ZelTextCase_Sentence);     // fallback
//   constexpr ZelTextCase allowed[] = {ZelTextCase_Lower, ...};  // offered values, in order
//   }
//   ZEL_ENUMERATION_FAMILY(ZelTextCase, table)            // makeFromJson ... release
//   ZEL_ENUMERATION_COMPARISONS(ZelTextCase, table)       // areEqual, isLessThan (if comparable)
//   ZEL_ENUMERATION_ALLOWED_VALUES(ZelTextCase, allowed)  // getAllowedValues
//
// The macros define the C-linkage functions with the exact names <T>_makeFromJson etc.; a type
// whose Part departs from the pattern for one operation writes that function by hand instead
// of using the macro for its group (ZelEnumTable's members stay available for the rest). The
// module's header declares the functions as usual. ZEL_ENUMERATION_ALLOWED_VALUES needs the
// list module of the type (ZelListCreate_<T>, ZelListAppendValue_<T>) to be included first.

template <typename E> struct ZelEnumRow {
  E value;
  const char *jsonName;
  const char *summary;
};

template <typename E, std::size_t N> class ZelEnumTable {
public:
  constexpr ZelEnumTable(const ZelEnumRow<E> (&rows)[N], E fallback) : m_fallback(fallback) {
    for (std::size_t i = 0; i < N; ++i)
      m_rows[i] = rows[i];
  }

  // Whether row i holds value i for every row and the fallback is in the table; modules
  // static_assert it, so a table with a gap or out of order does not build.
  constexpr bool isDense() const {
    for (std::size_t i = 0; i < N; ++i)
      if (static_cast<std::size_t>(m_rows[i].value) != i || !m_rows[i].jsonName || !m_rows[i].summary)
        return false;
    return static_cast<std::size_t>(m_fallback) < N;
  }

  constexpr E fallback() const { return m_fallback; }
  constexpr std::size_t size() const { return N; }

  // The row of a value, or the fallback's row for a value outside the table. Borrowed.
  constexpr const ZelEnumRow<E> &rowOf(E value) const {
    auto index = static_cast<std::uint32_t>(value);
    return index < N ? m_rows[index] : m_rows[static_cast<std::uint32_t>(m_fallback)];
  }

  // The value whose JSON name equals the text exactly; the fallback for none or null.
  E fromName(const char *name) const {
    if (name)
      for (const auto &row : m_rows)
        if (std::strcmp(row.jsonName, name) == 0)
          return row.value;
    return m_fallback;
  }

  E makeFromJson(json_object *js) const {
    if (!js || json_object_get_type(js) != json_type_string)
      return m_fallback;
    return fromName(json_object_get_string(js));
  }

  // A new JSON string; the caller releases it.
  json_object *getJson(E value) const { return json_object_new_string(rowOf(value).jsonName); }

  // A malloc'ed display name; the caller frees it.
  char *getSummary(E value) const { return ZelTypeFamily_copy(rowOf(value).summary); }

  E makeFromString(const char *string) const {
    ZelJsonPtr js = ZelTypeFamily_parse(string);
    return makeFromJson(js.get());
  }

  // The quoted JSON name, malloc'ed; the caller frees it.
  char *getString(E value) const { return ZelTypeFamily_getStringAndRelease(getJson(value)); }

  static constexpr bool areEqual(E a, E b) { return a == b; }
  static constexpr bool isLessThan(E a, E b) { return static_cast<std::uint32_t>(a) < static_cast<std::uint32_t>(b); }

private:
  ZelEnumRow<E> m_rows[N]{};
  E m_fallback;
};

// A new list (registered by the list module, no references yet) of the given values in
// order, made with the type's list functions.
template <typename Create, typename Append, typename E, std::size_t M>
auto ZelTypeFamily_makeList(Create create, Append append, const E (&values)[M]) {
  auto list = create();
  for (const E &value : values)
    append(list, value);
  return list;
}

#define ZEL_ENUMERATION_FAMILY(T, table)                                                                               \
  extern "C" T T##_makeFromJson(json_object *js) {                                                                     \
    return (table).makeFromJson(js);                                                                                   \
  }                                                                                                                    \
  extern "C" json_object *T##_getJson(const T value) {                                                                 \
    return (table).getJson(value);                                                                                     \
  }                                                                                                                    \
  extern "C" char *T##_getSummary(const T value) {                                                                     \
    return (table).getSummary(value);                                                                                  \
  }                                                                                                                    \
  extern "C" T T##_makeFromString(const char *string) {                                                                \
    return (table).makeFromString(string);                                                                             \
  }                                                                                                                    \
  extern "C" char *T##_getString(const T value) {                                                                      \
    return (table).getString(value);                                                                                   \
  }                                                                                                                    \
  extern "C" void T##_retain(const T) {}                                                                               \
  extern "C" void T##_release(const T) {}

#define ZEL_ENUMERATION_COMPARISONS(T, table)                                                                          \
  extern "C" bool T##_areEqual(const T a, const T b) {                                                                 \
    return (table).areEqual(a, b);                                                                                     \
  }                                                                                                                    \
  extern "C" bool T##_isLessThan(const T a, const T b) {                                                               \
    return (table).isLessThan(a, b);                                                                                   \
  }

#define ZEL_ENUMERATION_ALLOWED_VALUES(T, values)                                                                      \
  extern "C" ZelList_##T T##_getAllowedValues(void) {                                                                  \
    return ZelTypeFamily_makeList([] { return ZelListCreate_##T(); },                                                  \
                                  [](ZelList_##T list, T value) { ZelListAppendValue_##T(list, value); }, values);     \
  }

#endif
