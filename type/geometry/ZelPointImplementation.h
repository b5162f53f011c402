// Private to the point modules: the one implementation behind ZelPoint2d, ZelPoint3d and
// ZelPoint4d. Each module describes its type in a traits record (components, formats and the
// few rules in which the types differ on purpose) and forwards its C functions here.
#pragma once

#include <json-c/json.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "ZelReal.h"
#include "ZelText.h"
#include "ZelTypeFamily.h"

namespace zel {

// Traits<P> supplies:
//   static constexpr int count;                      number of components
//   static constexpr float P::*components[count];    in order x, y, z, w
//   static constexpr const char *lowerKeys[count], *upperKeys[count];
//   static constexpr bool membersAsReals;            read and write object members as ZelReal JSON
//   static constexpr bool strictEquality;            the 2D rule instead of ZelReal_areEqual
//   static int scan(const char *, float *);          sscanf with the type's "%20g, ..." format
//   static char *format(const float *);              ZelText_format with the type's "%g, ..." format
template <typename P> struct PointTraits;

template <typename P> class Point {
  using T = PointTraits<P>;

public:
  static float get(const P &p, int i) { return p.*T::components[i]; }
  static void set(P &p, int i, float v) { p.*T::components[i] = v; }

  static P makeFromJson(json_object *js) {
    P p{};
    if (json_object_is_type(js, json_type_array)) {
      size_t length = json_object_array_length(js);
      for (int i = 0; i < T::count && static_cast<size_t>(i) < length; ++i)
        set(p, i, static_cast<float>(json_object_get_double(json_object_array_get_idx(js, i))));
    } else if (json_object_is_type(js, json_type_string)) {
      float v[4] = {0, 0, 0, 0};
      T::scan(json_object_get_string(js), v);
      for (int i = 0; i < T::count; ++i)
        set(p, i, v[i]);
    } else {
      for (int i = 0; i < T::count; ++i) {
        json_object *member = nullptr;
        if (!json_object_object_get_ex(js, T::lowerKeys[i], &member) &&
            !json_object_object_get_ex(js, T::upperKeys[i], &member))
          continue;
        const double v = T::membersAsReals ? ZelReal_makeFromJson(member) : json_object_get_double(member);
        set(p, i, static_cast<float>(v));
      }
    }
    return p;
  }

  static json_object *getJson(const P &p) {
    json_object *js = json_object_new_object();
    for (int i = 0; i < T::count; ++i) {
      double v = get(p, i);
      json_object_object_add(js, T::lowerKeys[i], T::membersAsReals ? ZelReal_getJson(v) : json_object_new_double(v));
    }
    return js;
  }

  static char *getSummary(const P &p) {
    float v[4] = {0, 0, 0, 0};
    for (int i = 0; i < T::count; ++i)
      v[i] = get(p, i);
    return T::format(v);
  }

  static P makeFromString(const char *string) { return ZelTypeFamily_makeFromString(string, makeFromJson); }
  static char *getString(const P &p) { return ZelTypeFamily_getStringAndRelease(getJson(p)); }

  static bool areEqual(const P &a, const P &b) {
    for (int i = 0; i < T::count; ++i) {
      if constexpr (T::strictEquality) {
        // Infinite or NaN components make the difference NaN or infinite: never equal.
        float d = get(a, i) - get(b, i);
        if (!(std::fabs(d) < 0.00001))
          return false;
      } else if (!ZelReal_areEqual(get(a, i), get(b, i))) {
        return false;
      }
    }
    return true;
  }

  static bool isLessThan(const P &a, const P &b) {
    for (int i = 0; i < T::count; ++i) {
      if (ZelReal_isLessThan(get(a, i), get(b, i)))
        return true;
      if (ZelReal_isLessThan(get(b, i), get(a, i)))
        return false;
    }
    return false;
  }

  static bool isWithinRange(const P &value, const P &minimum, const P &maximum) {
    for (int i = 0; i < T::count; ++i)
      if (!(get(minimum, i) <= get(value, i) && get(value, i) <= get(maximum, i)))
        return false;
    return true;
  }

  static bool areEqualListWithinTolerance(const P *items, uint64_t count, const P &tolerance) {
    if (count < 2)
      return true;
    for (int i = 0; i < T::count; ++i) {
      float low = get(items[0], i), high = low;
      for (uint64_t k = 1; k < count; ++k) {
        low = fminf(low, get(items[k], i));
        high = fmaxf(high, get(items[k], i));
      }
      if (!(get(tolerance, i) >= high - low))
        return false;
    }
    return true;
  }

  // The first of the best items; ties keep the earlier one.
  static P bestOf(const P *items, uint64_t count, uint64_t *position, bool wantMinimum) {
    if (position)
      *position = 0;
    if (count == 0)
      return P{};
    P best{};
    for (int i = 0; i < T::count; ++i)
      set(best, i, wantMinimum ? FLT_MAX : -FLT_MAX);
    for (uint64_t k = 0; k < count; ++k) {
      bool better = wantMinimum ? isLessThan(items[k], best) : isLessThan(best, items[k]);
      if (better) {
        best = items[k];
        if (position)
          *position = k + 1;
      }
    }
    return best;
  }

  static P average(const P *items, uint64_t count) {
    P sum{};
    if (count == 0)
      return sum;
    for (uint64_t k = 0; k < count; ++k)
      for (int i = 0; i < T::count; ++i)
        set(sum, i, get(sum, i) + get(items[k], i));
    for (int i = 0; i < T::count; ++i)
      set(sum, i, get(sum, i) / static_cast<float>(count));
    return sum;
  }

  template <typename Draw> static P random(const P &minimum, const P &maximum, Draw draw) {
    P p{};
    for (int i = 0; i < T::count; ++i)
      set(p, i, static_cast<float>(draw(get(minimum, i), get(maximum, i))));
    return p;
  }
};

} // namespace zel
