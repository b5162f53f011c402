// The list family's algorithms, written once for every element type. Each generated list
// module (ZelList_<T>.cpp in the build tree) describes its element type with a traits
// struct and forwards its C-linkage functions to ZelListTemplate<Traits>.
//
// A traits struct provides:
//   using Element = <T>;  using Record = struct ZelList_<T>_struct (holding `ZelListStorage storage`);
//   static constexpr ZelListRetention retention;  static constexpr bool comparable;
//   static constexpr const char *sourceFile;     // "build/type/list/ZelList_<T>"
//   static void deallocate(void *record);        // ZelListDestroy_<T>
//   static Element makeFromJson(json_object *);  static json_object *getJson(Element);
//   static char *getSummary(Element);            static void retain(Element), release(Element);
//   and, when comparable, static bool areEqual(Element, Element), isLessThan(Element, Element).
//
// What must stay true: a list holds exactly one reference to each element it stores (taken
// when an element comes in, given back when it leaves or the list dies); positions are
// 1-based and no index is an error; the null handle is a valid, element-less list.
#pragma once

#include <json-c/json.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <type_traits>

#include "ZelHeap.h"
#include "ZelInteger.h"
#include "ZelListStorage.h"
#include "ZelListSummary.h"
#include "ZelLog.h"

enum class ZelListRetention { None, Heap, Own };

template <typename Traits> class ZelListTemplate {
public:
  using T = typename Traits::Element;
  using Record = typename Traits::Record;
  using Handle = const Record *;

  // Elements move with memcpy/realloc, and zeroed storage is a valid element.
  static_assert(std::is_trivially_copyable_v<T>, "list elements are moved as bytes");

  // --- Life cycle ---

  // A new empty list registered with the heap (count 0, no references yet); null only when
  // out of memory.
  static Handle create(const char *function, const char *variableName) {
    auto *record = static_cast<Record *>(std::calloc(1, sizeof(Record)));
    if (!record) {
      ZEL_LOG("Out of memory for a list.");
      return nullptr;
    }
    if (ZelRegisterF(record, Traits::deallocate, Traits::sourceFile, __LINE__, function, variableName) != 0) {
      std::free(record);
      return nullptr;
    }
    return record;
  }

  static Handle createWithCount(std::uint64_t count, T value, const char *function) {
    Handle list = create(function, "l");
    Record *r = edit(list);
    if (!r || count == 0 || !ZelListStorage_reserveExactly(r->storage, count, sizeof(T)))
      return list;
    for (std::uint64_t i = 0; i < count; ++i) {
      retain(value);
      data(r)[i] = value;
    }
    r->storage.count = count;
    return list;
  }

  static Handle copy(Handle list, const char *function) {
    if (!list)
      return nullptr;
    return copyWindow(list, 0, count(list), function);
  }

  // The heap's deallocator: releases the elements last first, then frees everything.
  static void destroy(void *pointer) {
    auto *r = static_cast<Record *>(pointer);
    if (!r)
      return;
    removeAll(r);
    ZelListStorage_free(r->storage);
    std::free(r);
  }

  // --- Reading ---

  static std::uint64_t count(Handle list) { return list ? list->storage.count : 0; }

  // Borrowed; valid until the list next changes. Null for the null list and an empty list.
  static T *getData(Handle list) { return count(list) ? data(edit(list)) : nullptr; }

  // Borrowed, not retained.
  static T getValue(Handle list, std::uint64_t index) {
    if (count(list) == 0)
      return defaultValue();
    return data(edit(list))[clamp(list, index)];
  }

  static void visit(Handle list, const std::function<bool(T)> &block) {
    const std::uint64_t n = count(list);
    for (std::uint64_t i = 0; i < n; ++i)
      if (!block(data(edit(list))[i]))
        return;
  }

  // --- Changing ---

  static void setValue(Handle list, T value, std::uint64_t index, bool expand) {
    Record *r = edit(list);
    if (!r)
      return;
    const std::uint64_t target = index == 0 ? 1 : index;
    if (expand && target > r->storage.count) {
      if (!ZelListStorage_reserve(r->storage, target, sizeof(T)))
        return;
      std::memset(static_cast<void *>(data(r) + r->storage.count), 0,
                  static_cast<std::size_t>((target - 1 - r->storage.count) * sizeof(T)));
      retain(value);
      data(r)[target - 1] = value;
      r->storage.count = target;
      return;
    }
    if (r->storage.count == 0)
      return;
    T &slot = data(r)[clamp(list, target)];
    // Retaining first keeps an element alive when it replaces itself.
    retain(value);
    T old = slot;
    slot = value;
    release(old);
  }

  static void insertValue(Handle list, T value, std::uint64_t index) {
    Record *r = edit(list);
    if (!r)
      return;
    const std::uint64_t n = r->storage.count;
    const std::uint64_t at = index > n ? n : (index == 0 ? 0 : index - 1);
    if (!ZelListStorage_reserve(r->storage, n + 1, sizeof(T)))
      return;
    retain(value);
    T *d = data(r);
    std::memmove(static_cast<void *>(d + at + 1), d + at, static_cast<std::size_t>((n - at) * sizeof(T)));
    d[at] = value;
    r->storage.count = n + 1;
  }

  static void appendValue(Handle list, T value) { insertValue(list, value, count(list) + 1); }
  static void prependValue(Handle list, T value) { insertValue(list, value, 1); }

  static void exchangeValues(Handle list, std::uint64_t first, std::uint64_t second) {
    if (count(list) == 0)
      return;
    swap(data(edit(list)), clamp(list, first), clamp(list, second));
  }

  static void removeFirstValue(Handle list) { removeValue(list, 1); }
  static void removeLastValue(Handle list) { removeValue(list, count(list)); }

  static void removeValue(Handle list, std::uint64_t index) {
    Record *r = edit(list);
    if (!r || index == 0 || index > r->storage.count)
      return;
    T *d = data(r);
    T removed = d[index - 1];
    std::memmove(static_cast<void *>(d + index - 1), d + index,
                 static_cast<std::size_t>((r->storage.count - index) * sizeof(T)));
    --r->storage.count;
    release(removed);
  }

  static void removeAll(Handle list) {
    while (count(list) > 0)
      removeLastValue(list);
  }

  // A new list ("newList") of positions start to start + itemCount - 1 cut to the list; null
  // when the window holds nothing.
  static Handle subset(Handle list, std::int64_t start, std::int64_t itemCount, const char *function) {
    const std::uint64_t n = count(list);
    if (n == 0)
      return nullptr;
    // 128-bit so that windows near the ends of the 64-bit range don't overflow.
    const __int128 first = start < 1 ? 1 : static_cast<__int128>(start);
    __int128 last = static_cast<__int128>(start) + itemCount - 1;
    if (last > static_cast<__int128>(n))
      last = n;
    if (first > last)
      return nullptr;
    return copyWindow(list, static_cast<std::uint64_t>(first - 1), static_cast<std::uint64_t>(last - first + 1),
                      function);
  }

  // --- Ordering ---

  static void shuffle(Handle list, double chaos) {
    const std::uint64_t n = count(list);
    if (n == 0)
      return;
    if (std::isnan(chaos) || chaos < 0)
      chaos = 0;
    if (chaos > 1)
      chaos = 1;
    const double limit = static_cast<double>(n) * chaos;
    T *d = data(edit(list));
    for (std::uint64_t k = 1; k <= n && static_cast<double>(k - 1) < limit; ++k) {
      const auto drawn =
          static_cast<std::uint64_t>(ZelInteger_random(static_cast<ZelInteger>(k - 1), static_cast<ZelInteger>(n - 1)));
      swap(d, k - 1, drawn < n ? drawn : n - 1);
    }
  }

  static void reverse(Handle list) {
    const std::uint64_t n = count(list);
    for (std::uint64_t i = 0; i < n / 2; ++i)
      swap(data(edit(list)), i, n - 1 - i);
  }

  // Introsort written so that every loop checks its own bounds: no step trusts the order to
  // stop it, so an order that is inconsistent (NaN reals, an element less than itself) still
  // gives a permutation and never reads outside the list. In place; O(n log n) comparisons at
  // worst, since a range that partitions badly too often is finished by heap sort.
  static void sort(Handle list) requires Traits::comparable {
    const std::uint64_t n = count(list);
    if (n < 2)
      return;
    std::uint64_t depthLimit = 0;
    for (std::uint64_t m = n; m > 1; m >>= 1)
      depthLimit += 2;
    introsort(data(edit(list)), 0, n, depthLimit);
  }

  static Handle removeDuplicates(Handle list, const char *function) requires Traits::comparable {
    const std::uint64_t n = count(list);
    if (n == 0)
      return nullptr;
    Handle result = create(function, "newList");
    Record *r = edit(result);
    if (!r)
      return nullptr;
    const T *source = data(edit(list));
    for (std::uint64_t i = 0; i < n; ++i) {
      bool seen = false;
      for (std::uint64_t j = 0; j < r->storage.count && !seen; ++j)
        seen = Traits::areEqual(source[i], data(r)[j]);
      if (!seen && ZelListStorage_reserve(r->storage, r->storage.count + 1, sizeof(T)))
        data(r)[r->storage.count++] = source[i];
    }
    for (std::uint64_t j = 0; j < r->storage.count; ++j)
      retain(data(r)[j]);
    return result;
  }

  static bool areEqual(Handle a, Handle b) requires Traits::comparable {
    if (a == b)
      return true;
    if (!a || !b || count(a) != count(b))
      return false;
    for (std::uint64_t i = 0; i < count(a); ++i)
      if (!Traits::areEqual(data(edit(a))[i], data(edit(b))[i]))
        return false;
    return true;
  }

  static bool isLessThan(Handle a, Handle b) requires Traits::comparable {
    if (!a || !b)
      return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
    if (count(a) != count(b))
      return count(a) < count(b);
    for (std::uint64_t i = 0; i < count(a); ++i) {
      const T &x = data(edit(a))[i];
      const T &y = data(edit(b))[i];
      if (Traits::isLessThan(x, y))
        return true;
      if (Traits::isLessThan(y, x))
        return false;
    }
    return false;
  }

  // --- Text forms ---

  static Handle makeFromJson(json_object *js, const char *createFunction) {
    if (!js)
      return nullptr;
    Handle list = create(createFunction, "l");
    if (!list || !json_object_is_type(js, json_type_array))
      return list;
    const std::size_t n = json_object_array_length(js);
    for (std::size_t i = 0; i < n; ++i)
      appendValue(list, Traits::makeFromJson(json_object_array_get_idx(js, i)));
    return list;
  }

  // A new json-c array the caller releases; null for the null list.
  static json_object *getJson(Handle list) {
    if (!list)
      return nullptr;
    json_object *array = json_object_new_array();
    if (!array)
      return nullptr;
    for (std::uint64_t i = 0; i < count(list); ++i)
      json_object_array_add(array, Traits::getJson(data(edit(list))[i]));
    return array;
  }

  static Handle makeFromString(const char *text, const char *createFunction) {
    json_object *js = text ? json_tokener_parse(text) : nullptr;
    Handle list = makeFromJson(js, createFunction);
    json_object_put(js);
    return list;
  }

  // A malloc'ed text the caller frees: the compact JSON form, "null" for the null list.
  static char *getString(Handle list) { return stringOf(getJson(list)); }

  static char *getSummary(Handle list) {
    return ZelListSummary_make(count(list),
                               [list](std::uint64_t position) { return Traits::getSummary(getValue(list, position)); });
  }

  // Takes over a json-c object: its compact text, malloc'ed ("null" for null).
  static char *stringOf(json_object *js) {
    const char *text = js ? json_object_to_json_string_ext(js, 0) : "null";
    char *copy = strdup(text ? text : "null");
    json_object_put(js);
    if (!copy)
      ZEL_LOG("Out of memory for a list's text.");
    return copy;
  }

private:
  // Handles are read-only to their holders; the list's own operations are what change them.
  static Record *edit(Handle list) { return const_cast<Record *>(list); }
  static T *data(Record *r) { return static_cast<T *>(r->storage.data); }

  // The 0-based position of a 1-based index on a list that isn't empty: 0 reads the first
  // element and anything past the end the last.
  static std::uint64_t clamp(Handle list, std::uint64_t index) {
    const std::uint64_t n = count(list);
    if (index == 0)
      return 0;
    return (index > n ? n : index) - 1;
  }

  static void swap(T *d, std::uint64_t i, std::uint64_t j) {
    T t = d[i];
    d[i] = d[j];
    d[j] = t;
  }

  static void retain(const T &value) {
    if constexpr (Traits::retention != ZelListRetention::None)
      Traits::retain(value);
  }
  static void release(const T &value) {
    if constexpr (Traits::retention != ZelListRetention::None)
      Traits::release(value);
  }

  // What reading an element-less list gives: the element type's default. When making that
  // default makes a heap value (a layer, a screen's name), making one per read would leak
  // each, since readers don't retain what they read; so it is made once, held by this list
  // type for the life of the process, and shared (values are immutable).
  static T defaultValue() {
    if constexpr (Traits::retention == ZelListRetention::None) {
      return Traits::makeFromJson(nullptr);
    } else {
      static const T value = [] {
        T made = Traits::makeFromJson(nullptr);
        Traits::retain(made);
        return made;
      }();
      return value;
    }
  }

  static Handle copyWindow(Handle list, std::uint64_t from, std::uint64_t length, const char *function) {
    Handle result = create(function, "newList");
    Record *r = edit(result);
    if (!r || length == 0 || !ZelListStorage_reserveExactly(r->storage, length, sizeof(T)))
      return result;
    const T *source = data(edit(list)) + from;
    for (std::uint64_t i = 0; i < length; ++i) {
      retain(source[i]);
      data(r)[i] = source[i];
    }
    r->storage.count = length;
    return result;
  }

  static bool less(const T &a, const T &b) requires Traits::comparable { return Traits::isLessThan(a, b); }

  // Sorts [lo, hi): partitions until ranges are small, recursing into the smaller side so the
  // stack stays O(log n) deep.
  static void introsort(T *d, std::uint64_t lo, std::uint64_t hi,
                        std::uint64_t depthLimit) requires Traits::comparable {
    while (hi - lo > 16) {
      if (depthLimit == 0) {
        heapsort(d + lo, hi - lo);
        return;
      }
      --depthLimit;
      const std::uint64_t p = partition(d, lo, hi);
      if (p - lo < hi - p - 1) {
        introsort(d, lo, p, depthLimit);
        lo = p + 1;
      } else {
        introsort(d, p + 1, hi, depthLimit);
        hi = p;
      }
    }
    insertionSort(d, lo, hi);
  }

  // Puts a median-of-three pivot at its place p in [lo, hi) with nothing greater before it
  // and nothing less after it; p is always inside the range, so each side is smaller.
  static std::uint64_t partition(T *d, std::uint64_t lo, std::uint64_t hi) requires Traits::comparable {
    const std::uint64_t mid = lo + (hi - lo) / 2;
    if (less(d[mid], d[lo]))
      swap(d, mid, lo);
    if (less(d[hi - 1], d[mid]))
      swap(d, hi - 1, mid);
    if (less(d[mid], d[lo]))
      swap(d, mid, lo);
    swap(d, lo, mid);
    const T pivot = d[lo];
    std::uint64_t i = lo;
    std::uint64_t j = hi;
    for (;;) {
      do
        ++i;
      while (i < hi && less(d[i], pivot));
      do
        --j;
      while (j > lo && less(pivot, d[j]));
      if (i >= j)
        break;
      swap(d, i, j);
    }
    swap(d, lo, j);
    return j;
  }

  static void insertionSort(T *d, std::uint64_t lo, std::uint64_t hi) requires Traits::comparable {
    for (std::uint64_t i = lo + 1; i < hi; ++i) {
      const T moving = d[i];
      std::uint64_t j = i;
      for (; j > lo && less(moving, d[j - 1]); --j)
        d[j] = d[j - 1];
      d[j] = moving;
    }
  }

  static void heapsort(T *d, std::uint64_t n) requires Traits::comparable {
    for (std::uint64_t i = n / 2; i-- > 0;)
      siftDown(d, i, n);
    for (std::uint64_t end = n - 1; end > 0; --end) {
      swap(d, 0, end);
      siftDown(d, 0, end);
    }
  }

  // Bottom-up sift: walk to a leaf along the larger children (one comparison per level), then
  // climb back to where the root's element belongs. Every index is bounded by the heap's shape.
  static void siftDown(T *d, std::uint64_t root, std::uint64_t n) requires Traits::comparable {
    std::uint64_t leaf = root;
    while (2 * leaf + 2 < n)
      leaf = less(d[2 * leaf + 1], d[2 * leaf + 2]) ? 2 * leaf + 2 : 2 * leaf + 1;
    if (2 * leaf + 1 < n)
      leaf = 2 * leaf + 1;
    while (leaf != root && less(d[leaf], d[root]))
      leaf = (leaf - 1) / 2;
    T moving = d[leaf];
    d[leaf] = d[root];
    while (leaf != root) {
      leaf = (leaf - 1) / 2;
      T t = d[leaf];
      d[leaf] = moving;
      moving = t;
    }
  }
};
