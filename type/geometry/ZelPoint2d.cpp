/*
 * Gives the two-float point its C functions by forwarding them to the shared template zel::Point.
 * PointTraits supplies what is particular to this type: its components, their JSON keys and its
 * text form. List functions unwrap the list into a data pointer and a count before calling the
 * template, and the random functions pass in the number source as a callable.
 */
#include "ZelPoint2d.h"

#include "ZelList_ZelPoint2d.h"
#include "ZelPointImplementation.h"

namespace zel {
// Must stand before the first use that instantiates the template with ZelPoint2d. Entry i of
// components, lowerKeys and upperKeys describes the same component, so the three arrays keep one
// order.
template <> struct PointTraits<ZelPoint2d> {
  static constexpr int count = 2;
  static constexpr float ZelPoint2d::*components[count] = {&ZelPoint2d::x, &ZelPoint2d::y};
  static constexpr const char *lowerKeys[count] = {"x", "y"};
  static constexpr const char *upperKeys[count] = {"X", "Y"};
  static constexpr bool membersAsReals = true;
  static constexpr bool strictEquality = true;
  // Returns how many numbers were read: "1.5, 2" gives 2, "1.5" gives 1 and leaves v[1] untouched.
  // The comma must directly follow the first number; white space after it is optional.
  static int scan(const char *s, float *v) { return sscanf(s, "%20g, %20g", &v[0], &v[1]); }
  // %g keeps six significant digits, so 0.1234567 is written as 0.123457 and does not read back
  // exactly.
  static char *format(const float *v) { return ZelText_format("%g, %g", v[0], v[1]); }
};
} // namespace zel

using Impl = zel::Point<ZelPoint2d>;

ZEL_MODULE_DETAILS(
    ZelPoint2d,
    "{ \"title\": \"2D Point\", \"description\": \"A floating-point 2-dimensional Cartesian spatial location.\", "
    "\"keywords\": [ \"coordinate\" ], \"version\": \"1.0.0\", "
    "\"dependencies\": [ \"ZelList_ZelPoint2d\", \"ZelReal\", \"ZelText\", ], }");

extern "C" {

ZelPoint2d ZelPoint2d_makeFromJson(json_object *js) {
  return Impl::makeFromJson(js);
}
json_object *ZelPoint2d_getJson(const ZelPoint2d value) {
  return Impl::getJson(value);
}
char *ZelPoint2d_getSummary(const ZelPoint2d value) {
  return Impl::getSummary(value);
}
ZelPoint2d ZelPoint2d_makeFromString(const char *string) {
  return Impl::makeFromString(string);
}
char *ZelPoint2d_getString(const ZelPoint2d value) {
  return Impl::getString(value);
}
void ZelPoint2d_retain(const ZelPoint2d) {}
void ZelPoint2d_release(const ZelPoint2d) {}
bool ZelPoint2d_areEqual(const ZelPoint2d a, const ZelPoint2d b) {
  return Impl::areEqual(a, b);
}
bool ZelPoint2d_isLessThan(const ZelPoint2d a, const ZelPoint2d b) {
  return Impl::isLessThan(a, b);
}

bool ZelPoint2d_isWithinRange(const ZelPoint2d value, const ZelPoint2d minimum, const ZelPoint2d maximum) {
  return Impl::isWithinRange(value, minimum, maximum);
}

bool ZelPoint2d_areEqualListWithinTolerance(ZelList_ZelPoint2d list, const ZelPoint2d tolerance) {
  return Impl::areEqualListWithinTolerance(ZelListGetData_ZelPoint2d(list), ZelListGetCount_ZelPoint2d(list),
                                           tolerance);
}

ZelPoint2d ZelPoint2d_minList(ZelList_ZelPoint2d list, uint64_t *position) {
  // The last argument selects the minimum here; ZelPoint2d_maxList passes false to the same
  // search.
  return Impl::bestOf(ZelListGetData_ZelPoint2d(list), ZelListGetCount_ZelPoint2d(list), position, true);
}

ZelPoint2d ZelPoint2d_maxList(ZelList_ZelPoint2d list, uint64_t *position) {
  return Impl::bestOf(ZelListGetData_ZelPoint2d(list), ZelListGetCount_ZelPoint2d(list), position, false);
}

ZelPoint2d ZelPoint2d_average(ZelList_ZelPoint2d list) {
  return Impl::average(ZelListGetData_ZelPoint2d(list), ZelListGetCount_ZelPoint2d(list));
}

ZelPoint2d ZelPoint2d_random(const ZelPoint2d minimum, const ZelPoint2d maximum) {
  return Impl::random(minimum, maximum, [](double a, double b) { return ZelReal_random(a, b); });
}

ZelPoint2d ZelPoint2d_randomWithState(unsigned short state[3], const ZelPoint2d minimum, const ZelPoint2d maximum) {
  // An array parameter is really a pointer, so the lambda captures only the pointer and each draw
  // works on the caller's own three words of state.
  return Impl::random(minimum, maximum, [state](double a, double b) { return ZelReal_randomWithState(state, a, b); });
}

} // extern "C"
