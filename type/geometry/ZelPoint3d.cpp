/*
 * Plugs three-component points into the shared point template and exposes the result as C
 * functions. The traits record tells the template which members to walk, which JSON keys they use
 * and how to scan and print them; the C functions pass their arguments on to Impl. The list
 * functions first turn the list into a data pointer and a count, because the template knows
 * nothing of list types. No state is kept between calls, and the seeded random function works on
 * the caller's own state array.
 */
#include "ZelPoint3d.h"

#include "ZelList_ZelPoint3d.h"
#include "ZelPointImplementation.h"

// Lists and vertex buffers step through 3D points four floats apart.
static_assert(sizeof(ZelPoint3d) == 16);

namespace zel {
template <> struct PointTraits<ZelPoint3d> {
  static constexpr int count = 3;
  // This order is the meaning of every index in the template: array position in JSON, slot in the
  // scan and format buffers, and rank in isLessThan, where x decides before y and y before z.
  static constexpr float ZelPoint3d::*components[count] = {&ZelPoint3d::x, &ZelPoint3d::y, &ZelPoint3d::z};
  static constexpr const char *lowerKeys[count] = {"x", "y", "z"};
  static constexpr const char *upperKeys[count] = {"X", "Y", "Z"};
  static constexpr bool membersAsReals = false;
  static constexpr bool strictEquality = false;
  // Slots that sscanf doesn't reach keep the zeros the template put there. "1, 2" gives (1, 2, 0),
  // and "1 2 3" gives (1, 0, 0), because scanning stops where the comma is missing.
  static int scan(const char *s, float *v) { return sscanf(s, "%20g, %20g, %20g", &v[0], &v[1], &v[2]); }
  static char *format(const float *v) { return ZelText_format("%g, %g, %g", v[0], v[1], v[2]); }
};
} // namespace zel

using Impl = zel::Point<ZelPoint3d>;

ZEL_MODULE_DETAILS(
    ZelPoint3d,
    "{ \"title\": \"3D Point\", \"description\": \"A floating-point 3-dimensional Cartesian spatial location.\", "
    "\"keywords\": [ \"coordinate\" ], \"version\": \"1.0.0\", "
    "\"dependencies\": [ \"ZelList_ZelPoint3d\", \"ZelBoolean\", \"ZelReal\", \"ZelText\", ], }");

extern "C" {

ZelPoint3d ZelPoint3d_makeFromJson(json_object *js) {
  return Impl::makeFromJson(js);
}
json_object *ZelPoint3d_getJson(const ZelPoint3d value) {
  return Impl::getJson(value);
}
char *ZelPoint3d_getSummary(const ZelPoint3d value) {
  return Impl::getSummary(value);
}
ZelPoint3d ZelPoint3d_makeFromString(const char *string) {
  return Impl::makeFromString(string);
}
char *ZelPoint3d_getString(const ZelPoint3d value) {
  return Impl::getString(value);
}
void ZelPoint3d_retain(const ZelPoint3d) {}
void ZelPoint3d_release(const ZelPoint3d) {}
bool ZelPoint3d_areEqual(const ZelPoint3d a, const ZelPoint3d b) {
  return Impl::areEqual(a, b);
}
bool ZelPoint3d_isLessThan(const ZelPoint3d a, const ZelPoint3d b) {
  return Impl::isLessThan(a, b);
}

bool ZelPoint3d_isWithinRange(const ZelPoint3d value, const ZelPoint3d minimum, const ZelPoint3d maximum) {
  return Impl::isWithinRange(value, minimum, maximum);
}

bool ZelPoint3d_areEqualListWithinTolerance(ZelList_ZelPoint3d list, const ZelPoint3d tolerance) {
  return Impl::areEqualListWithinTolerance(ZelListGetData_ZelPoint3d(list), ZelListGetCount_ZelPoint3d(list),
                                           tolerance);
}

ZelPoint3d ZelPoint3d_minList(ZelList_ZelPoint3d list, uint64_t *position) {
  // The last argument picks the direction: true looks for the least item, false for the greatest.
  return Impl::bestOf(ZelListGetData_ZelPoint3d(list), ZelListGetCount_ZelPoint3d(list), position, true);
}

ZelPoint3d ZelPoint3d_maxList(ZelList_ZelPoint3d list, uint64_t *position) {
  return Impl::bestOf(ZelListGetData_ZelPoint3d(list), ZelListGetCount_ZelPoint3d(list), position, false);
}

ZelPoint3d ZelPoint3d_average(ZelList_ZelPoint3d list) {
  return Impl::average(ZelListGetData_ZelPoint3d(list), ZelListGetCount_ZelPoint3d(list));
}

ZelPoint3d ZelPoint3d_random(const ZelPoint3d minimum, const ZelPoint3d maximum) {
  return Impl::random(minimum, maximum, [](double a, double b) { return ZelReal_random(a, b); });
}

ZelPoint3d ZelPoint3d_randomWithState(unsigned short state[3], const ZelPoint3d minimum, const ZelPoint3d maximum) {
  // The lambda captures the pointer, not the three numbers, so the draws for x, y and z follow one
  // another in the caller's array. Changing the component order would change the points a given
  // seed yields.
  return Impl::random(minimum, maximum, [state](double a, double b) { return ZelReal_randomWithState(state, a, b); });
}

} // extern "C"
