// The type family of an enumeration whose table has gaps or whose writing differs from its
// reading: reading a name falls back to one value, writing a value outside the table gives
// the empty name and the empty summary. C++ only.
#pragma once

#ifdef __cplusplus

#include "ZelTypeFamily.h"

template <typename E> class ZelSparseEnumeration {
public:
  template <std::size_t N>
  constexpr ZelSparseEnumeration(const ZelEnumRow<E> (&rows)[N], E readFallback)
      : m_rows(rows), m_count(N), m_readFallback(readFallback) {}

  // The row of the value; null outside the table. Borrowed.
  constexpr const ZelEnumRow<E> *rowOf(E value) const {
    for (std::size_t i = 0; i < m_count; ++i)
      if (m_rows[i].value == value)
        return &m_rows[i];
    return nullptr;
  }

  E makeFromJson(json_object *js) const {
    if (!js || json_object_get_type(js) != json_type_string)
      return m_readFallback;
    const char *name = json_object_get_string(js);
    for (std::size_t i = 0; i < m_count; ++i)
      if (std::strcmp(m_rows[i].jsonName, name) == 0)
        return m_rows[i].value;
    return m_readFallback;
  }

  // A new JSON string; the caller releases it.
  json_object *getJson(E value) const {
    const ZelEnumRow<E> *row = rowOf(value);
    return json_object_new_string(row ? row->jsonName : "");
  }

  // A malloc'ed display name; the caller frees it.
  char *getSummary(E value) const {
    const ZelEnumRow<E> *row = rowOf(value);
    return ZelTypeFamily_copy(row ? row->summary : "");
  }

private:
  const ZelEnumRow<E> *m_rows;
  std::size_t m_count;
  E m_readFallback;
};

#define ZEL_SPARSE_ENUMERATION_FAMILY(T, table)                                                                        \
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
    return ZelTypeFamily_makeFromString(string, T##_makeFromJson);                                                     \
  }                                                                                                                    \
  extern "C" char *T##_getString(const T value) {                                                                      \
    return ZelTypeFamily_getString(T##_getJson, value);                                                                \
  }                                                                                                                    \
  extern "C" void T##_retain(const T) {}                                                                               \
  extern "C" void T##_release(const T) {}

#endif
