// The program's RAII vocabulary: every owned resource in C++ code is held by one of these.
//
//   ZelHeld<T>         one heap reference to a handle (or to a record that carries one, such
//                      as ZelData), retained on construction, released on destruction
//   ZelRetainGuard     ZelHeld of an untyped pointer: holds a reference for a scope
//   ZelFreePtr<T>      a malloc'ed block (texts from <T>_getSummary, <T>_getString...), freed
//   ZelJsonPtr         one json-c reference, put on destruction
//   ZelUniquePtr<T, F> any C object released by the function F (F(pointer) on destruction)
//   ZelScopeExit       runs a callable when the scope ends, for one-off restores
//
// GL state and pooled GL objects have their own scope, ZelGlDrawScope in gl-pool.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus

#include "ZelHeap.h"

#include <json-c/json.h>

#include <cstdlib>
#include <memory>
#include <type_traits>
#include <utility>

// The heap pointer a held value stands for: the handle itself for pointer types. Records that
// carry a heap buffer overload it beside their declaration (ZelData gives its buffer).
template <class T>
requires std::is_pointer_v<T>
const void *ZelHeapPointer(T value) {
  return value;
}

// Holds one reference to a value for the holder's lifetime: retains on construction, releases
// on destruction. Moving hands the reference over; a default-constructed or moved-from holder
// holds nothing. Holding a value just made (count 0) makes it live until the holder ends.
template <class T> class ZelHeld {
public:
  ZelHeld() = default;
  explicit ZelHeld(T value) : m_value(value) { ZelRetain(ZelHeapPointer(m_value)); }
  ~ZelHeld() { ZelRelease(ZelHeapPointer(m_value)); }
  ZelHeld(const ZelHeld &) = delete;
  ZelHeld &operator=(const ZelHeld &) = delete;
  ZelHeld(ZelHeld &&other) noexcept : m_value(std::exchange(other.m_value, T{})) {}
  ZelHeld &operator=(ZelHeld &&other) noexcept {
    if (this != &other) {
      ZelRelease(ZelHeapPointer(m_value));
      m_value = std::exchange(other.m_value, T{});
    }
    return *this;
  }

  // The held value, borrowed: valid while the holder lives.
  T get() const { return m_value; }
  operator T() const { return m_value; }

private:
  T m_value{};
};

// Holds one reference for the lifetime of a scope.
using ZelRetainGuard = ZelHeld<const void *>;

// Frees a malloc'ed block.
struct ZelFreeDeleter {
  void operator()(void *block) const { std::free(block); }
};

// Owns a malloc'ed block.
template <class T> using ZelFreePtr = std::unique_ptr<T, ZelFreeDeleter>;

// Puts one json-c reference.
struct ZelJsonDeleter {
  void operator()(json_object *js) const { json_object_put(js); }
};

// Owns one reference to a json-c object; null is JSON null / no object.
using ZelJsonPtr = std::unique_ptr<json_object, ZelJsonDeleter>;

// Calls Release on the pointer it is given.
template <auto Release> struct ZelCallDeleter {
  template <class T> void operator()(T *pointer) const { Release(pointer); }
};

// Owns a C object that Release gives back (curl handles, OpenSSL objects...).
template <class T, auto Release> using ZelUniquePtr = std::unique_ptr<T, ZelCallDeleter<Release>>;

// Runs a callable once when the scope ends, unless dismissed.
template <class F> class ZelScopeExit {
public:
  explicit ZelScopeExit(F action) : m_action(std::move(action)) {}
  ~ZelScopeExit() {
    if (m_armed)
      m_action();
  }
  ZelScopeExit(const ZelScopeExit &) = delete;
  ZelScopeExit &operator=(const ZelScopeExit &) = delete;
  void dismiss() { m_armed = false; }

private:
  F m_action;
  bool m_armed = true;
};

#endif

#pragma GCC visibility pop
