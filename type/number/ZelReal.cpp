#include "ZelReal.h"

#include "ZelInteger.h"
#include "ZelList_ZelReal.h"
#include "ZelText.h"
#include "ZelTypeFamily.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

ZEL_MODULE_DETAILS(ZelReal, R"({ "title" : "Real", "description" : "A floating-point number.", )"
                            R"("keywords" : [ "double", "float", "number" ], "version" : "1.0.0", )"
                            R"("dependencies" : [ "ZelList_ZelReal", "ZelInteger", "ZelText" ] })");

namespace {

constexpr double equalityTolerance = 0.00001;
constexpr int32_t drawMaximum = 2147483647;

} // namespace

extern "C" ZelReal ZelReal_makeFromJson(json_object *js) {
  if (!js)
    return 0;
  switch (json_object_get_type(js)) {
  case json_type_int:
    return static_cast<double>(json_object_get_int64(js));
  case json_type_double:
    return json_object_get_double(js);
  default: {
    const char *text = json_object_get_string(js);
    return text ? atof(text) : 0;
  }
  }
}

extern "C" json_object *ZelReal_getJson(const ZelReal value) {
  if (std::isnan(value))
    return json_object_new_string("nan");
  if (std::isinf(value))
    return json_object_new_string(value < 0 ? "-inf" : "inf");
  return json_object_new_double(value);
}

extern "C" char *ZelReal_getSummary(const ZelReal value) {
  return ZelText_format("%.11g", value);
}

extern "C" ZelReal ZelReal_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelReal_makeFromJson);
}

extern "C" char *ZelReal_getString(const ZelReal value) {
  return ZelTypeFamily_getString(ZelReal_getJson, value);
}

extern "C" void ZelReal_retain(const ZelReal) {}

extern "C" void ZelReal_release(const ZelReal) {}

extern "C" bool ZelReal_areEqual(const ZelReal a, const ZelReal b) {
  if (std::isnan(a) || std::isnan(b))
    return false;
  if (std::isinf(a) || std::isinf(b))
    return a == b;
  return std::fabs(a - b) <= equalityTolerance;
}

extern "C" bool ZelReal_isLessThan(const ZelReal a, const ZelReal b) {
  return ZelReal_isLessThanInline(a, b);
}

extern "C" ZelReal ZelReal_minList(ZelList_ZelReal list, uint64_t *position) {
  const uint64_t count = ZelListGetCount_ZelReal(list);
  const ZelReal *items = ZelListGetData_ZelReal(list);
  if (position)
    *position = 0;
  if (!count || !items)
    return 0;
  ZelReal best = DBL_MAX;
  for (uint64_t i = 0; i < count; ++i)
    if (items[i] < best) {
      best = items[i];
      if (position)
        *position = i + 1;
    }
  return best;
}

extern "C" ZelReal ZelReal_maxList(ZelList_ZelReal list, uint64_t *position) {
  const uint64_t count = ZelListGetCount_ZelReal(list);
  const ZelReal *items = ZelListGetData_ZelReal(list);
  if (position)
    *position = 0;
  if (!count || !items)
    return 0;
  ZelReal best = -DBL_MAX;
  for (uint64_t i = 0; i < count; ++i)
    if (items[i] > best) {
      best = items[i];
      if (position)
        *position = i + 1;
    }
  return best;
}

extern "C" ZelReal ZelReal_average(ZelList_ZelReal list) {
  const uint64_t count = ZelListGetCount_ZelReal(list);
  const ZelReal *items = ZelListGetData_ZelReal(list);
  if (!count || !items)
    return 0;
  double sum = 0;
  for (uint64_t i = 0; i < count; ++i)
    sum += items[i];
  return sum / static_cast<double>(count);
}

extern "C" bool ZelReal_areEqualListWithinTolerance(ZelList_ZelReal list, const ZelReal tolerance) {
  const uint64_t count = ZelListGetCount_ZelReal(list);
  const ZelReal *items = ZelListGetData_ZelReal(list);
  if (count < 2 || !items)
    return true;
  ZelReal low = items[0];
  ZelReal high = items[0];
  for (uint64_t i = 1; i < count; ++i) {
    low = std::fmin(low, items[i]);
    high = std::fmax(high, items[i]);
  }
  return high - low <= tolerance;
}

extern "C" bool ZelReal_isWithinRange(const ZelReal value, const ZelReal minimum, const ZelReal maximum) {
  return minimum <= value && value <= maximum;
}

extern "C" ZelReal ZelReal_wrap(const ZelReal value, const ZelReal minimum, const ZelReal maximum) {
  const double span = maximum - minimum;
  double d = std::fmod(value - minimum, span);
  if (d < 0)
    d += span;
  const double wrapped = d + minimum;
  return wrapped == 0 ? 0.0 : wrapped;
}

extern "C" ZelReal ZelReal_random(const ZelReal minimum, const ZelReal maximum) {
  const ZelInteger n = ZelInteger_random(0, drawMaximum);
  return static_cast<double>(n) / static_cast<double>(drawMaximum) * (maximum - minimum) + minimum;
}

extern "C" ZelReal ZelReal_randomWithState(unsigned short state[3], const ZelReal minimum, const ZelReal maximum) {
  const ZelInteger n = ZelInteger_randomWithState(state, 0, drawMaximum);
  return static_cast<double>(n) / static_cast<double>(drawMaximum) * (maximum - minimum) + minimum;
}
