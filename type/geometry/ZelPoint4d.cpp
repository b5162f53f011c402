/*
 * Plugs four-component points into the shared point template and exposes the result as C
 * functions. Values go from the C functions to Impl, which reaches the members through the traits
 * record and applies the rules chosen there for JSON members and equality. Lists are passed on as
 * a data pointer and a count, so the template works on the list's own items without a copy.
 * Nothing is remembered between calls.
 */
#include "ZelPoint4d.h"

#include "ZelList_ZelPoint4d.h"
#include "ZelPointImplementation.h"

namespace zel {
template <> struct PointTraits<ZelPoint4d> {
  // Four is the most the template can take: its scratch buffers for scanning and formatting hold
  // four floats, and scan and format below use all of them.
  static constexpr int count = 4;
  static constexpr float ZelPoint4d::*components[count] = {&ZelPoint4d::x, &ZelPoint4d::y, &ZelPoint4d::z,
                                                           &ZelPoint4d::w};
  static constexpr const char *lowerKeys[count] = {"x", "y", "z", "w"};
  static constexpr const char *upperKeys[count] = {"X", "Y", "Z", "W"};
  // Sends object members through ZelReal's JSON functions in both directions, so an infinite w
  // survives being written and read back. Array items don't follow this flag: the template reads
  // them with json_object_get_double.
  static constexpr bool membersAsReals = true;
  // Compares with ZelReal_areEqual instead of by subtraction. Subtracting two equal infinities
  // gives NaN, which would make such points unequal to themselves.
  static constexpr bool strictEquality = false;
  static int scan(const char *s, float *v) { return sscanf(s, "%20g, %20g, %20g, %20g", &v[0], &v[1], &v[2], &v[3]); }
  static char *format(const float *v) { return ZelText_format("%g, %g, %g, %g", v[0], v[1], v[2], v[3]); }
};
} // namespace zel

using Impl = zel::Point<ZelPoint4d>;

ZEL_MODULE_DETAILS(
    ZelPoint4d,
    "{ \"title\": \"4D Point\", \"description\": \"A floating-point 4-dimensional Cartesian spatial location.\", "
    "\"keywords\": [ \"coordinate\" ], \"version\": \"1.0.0\", "
    "\"dependencies\": [ \"ZelList_ZelPoint4d\", \"ZelReal\", \"ZelText\", ], }");

extern "C" {

ZelPoint4d ZelPoint4d_makeFromJson(json_object *js) {
  return Impl::makeFromJson(js);
}
json_object *ZelPoint4d_getJson(const ZelPoint4d value) {
  return Impl::getJson(value);
}
char *ZelPoint4d_getSummary(const ZelPoint4d value) {
  return Impl::getSummary(value);
}
ZelPoint4d ZelPoint4d_makeFromString(const char *string) {
  return Impl::makeFromString(string);
}
char *ZelPoint4d_getString(const ZelPoint4d value) {
  return Impl::getString(value);
}
void ZelPoint4d_retain(const ZelPoint4d) {}
void ZelPoint4d_release(const ZelPoint4d) {}
bool ZelPoint4d_areEqual(const ZelPoint4d a, const ZelPoint4d b) {
  return Impl::areEqual(a, b);
}
bool ZelPoint4d_isLessThan(const ZelPoint4d a, const ZelPoint4d b) {
  return Impl::isLessThan(a, b);
}

bool ZelPoint4d_isWithinRange(const ZelPoint4d value, const ZelPoint4d minimum, const ZelPoint4d maximum) {
  return Impl::isWithinRange(value, minimum, maximum);
}

bool ZelPoint4d_areEqualListWithinTolerance(ZelList_ZelPoint4d list, const ZelPoint4d tolerance) {
  // The spread is taken for each component by itself: x values 1, 3 and 2 spread over 2, so a
  // tolerance of 2 in x passes and 1.5 fails.
  return Impl::areEqualListWithinTolerance(ZelListGetData_ZelPoint4d(list), ZelListGetCount_ZelPoint4d(list),
                                           tolerance);
}

ZelPoint4d ZelPoint4d_minList(ZelList_ZelPoint4d list, uint64_t *position) {
  return Impl::bestOf(ZelListGetData_ZelPoint4d(list), ZelListGetCount_ZelPoint4d(list), position, true);
}

ZelPoint4d ZelPoint4d_maxList(ZelList_ZelPoint4d list, uint64_t *position) {
  return Impl::bestOf(ZelListGetData_ZelPoint4d(list), ZelListGetCount_ZelPoint4d(list), position, false);
}

ZelPoint4d ZelPoint4d_average(ZelList_ZelPoint4d list) {
  // Sums in float and divides once at the end: w values 1, 2 and 6 sum to 9 and give 3.
  return Impl::average(ZelListGetData_ZelPoint4d(list), ZelListGetCount_ZelPoint4d(list));
}

ZelPoint4d ZelPoint4d_random(const ZelPoint4d minimum, const ZelPoint4d maximum) {
  return Impl::random(minimum, maximum, [](double a, double b) { return ZelReal_random(a, b); });
}

ZelPoint4d ZelPoint4d_randomWithState(unsigned short state[3], const ZelPoint4d minimum, const ZelPoint4d maximum) {
  return Impl::random(minimum, maximum, [state](double a, double b) { return ZelReal_randomWithState(state, a, b); });
}

} // extern "C"
