/*
 * Reads, writes, compares and combines axis-aligned boxes that are stored as a centre and a size.
 * The geometry functions turn that form into edges, work on the edges, and turn the result back
 * into a centre and a size. Point handling, meaning JSON, equality and order, is left to the
 * ZelPoint2d functions. The functions keep no state, and precision differs on purpose between
 * them: intersection compares edges narrowed to float, while union stays in double until its
 * result.
 */
#include "ZelRectangle.h"

#include <json-c/json.h>

#include "ZelText.h"
#include "ZelTypeFamily.h"

namespace {

// The same box as four coordinates: centre (2, 1) with size (4, 2) becomes left 0, right 4, bottom
// 0, top 2.
struct Edges {
  float left, right, bottom, top;
};

// Edges computed in double and narrowed, as intersection needs them.
Edges edgesOf(const ZelRectangle &r) {
  return {static_cast<float>(static_cast<double>(r.center.x) - static_cast<double>(r.size.x) * 0.5),
          static_cast<float>(static_cast<double>(r.center.x) + static_cast<double>(r.size.x) * 0.5),
          static_cast<float>(static_cast<double>(r.center.y) - static_cast<double>(r.size.y) * 0.5),
          static_cast<float>(static_cast<double>(r.center.y) + static_cast<double>(r.size.y) * 0.5)};
}

// The member found is borrowed from js, so it isn't released here. The lookup also fails when js
// is null or not an object, which makes such input a zero rectangle.
ZelPoint2d memberPoint(json_object *js, const char *key) {
  json_object *member = nullptr;
  if (!json_object_object_get_ex(js, key, &member))
    return ZelPoint2d{0, 0};
  return ZelPoint2d_makeFromJson(member);
}

} // namespace

ZEL_MODULE_DETAILS(
    ZelRectangle,
    "{ \"title\" : \"Rectangle\", \"description\" : \"A 2-dimensional axis-aligned box.\", "
    "\"keywords\" : [ \"coordinate\", \"point\", \"size\", \"box\", \"square\", ], \"version\" : \"1.0.0\", "
    "\"dependencies\" : [ \"ZelPoint2d\", \"ZelReal\", \"ZelText\" ] }");

extern "C" {

ZelRectangle ZelRectangle_makeFromJson(json_object *js) {
  return ZelRectangle{memberPoint(js, "center"), memberPoint(js, "size")};
}

json_object *ZelRectangle_getJson(const ZelRectangle value) {
  json_object *js = json_object_new_object();
  // json_object_object_add takes over the new point object, so releasing js later releases both
  // members with it.
  json_object_object_add(js, "center", ZelPoint2d_getJson(value.center));
  json_object_object_add(js, "size", ZelPoint2d_getJson(value.size));
  return js;
}

char *ZelRectangle_getSummary(const ZelRectangle value) {
  // Size comes first, then the centre: the box above prints as 4×2 @ 2,1.
  return ZelText_format("%g\u00d7%g @ %g,%g", static_cast<double>(value.size.x), static_cast<double>(value.size.y),
                        static_cast<double>(value.center.x), static_cast<double>(value.center.y));
}

ZelRectangle ZelRectangle_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelRectangle_makeFromJson);
}

char *ZelRectangle_getString(const ZelRectangle value) {
  return ZelTypeFamily_getStringAndRelease(ZelRectangle_getJson(value));
}

void ZelRectangle_retain(const ZelRectangle) {}
void ZelRectangle_release(const ZelRectangle) {}

bool ZelRectangle_areEqual(const ZelRectangle a, const ZelRectangle b) {
  return ZelPoint2d_areEqual(a.center, b.center) && ZelPoint2d_areEqual(a.size, b.size);
}

bool ZelRectangle_isLessThan(const ZelRectangle a, const ZelRectangle b) {
  if (ZelPoint2d_isLessThan(a.center, b.center))
    return true;
  // Without this reverse test a rectangle with a greater centre would fall through to the sizes
  // and could count as less in both directions, which breaks sorting.
  if (ZelPoint2d_isLessThan(b.center, a.center))
    return false;
  return ZelPoint2d_isLessThan(a.size, b.size);
}

bool ZelRectangle_isPointInside(const ZelRectangle rectangle, const ZelPoint2d point) {
  const ZelPoint2d &c = rectangle.center;
  const ZelPoint2d &s = rectangle.size;
  // A zero size leaves just the centre inside. With a negative size the bounds swap, so width -2
  // around 0 asks for 1 <= x <= -1 and nothing matches. NaN fails the comparisons as well.
  return c.x - 0.5f * s.x <= point.x && point.x <= c.x + 0.5f * s.x && c.y - 0.5f * s.y <= point.y &&
         point.y <= c.y + 0.5f * s.y;
}

ZelRectangle ZelRectangle_intersection(const ZelRectangle a, const ZelRectangle b) {
  const Edges ea = edgesOf(a), eb = edgesOf(b);
  const float margin = 0.00001f;
  // Boxes from 0 to 2 and from 2 to 4 stop here, as 2.00001 > 2. Past this test the right edge
  // lies beyond the left and the top beyond the bottom.
  if (eb.left + margin > ea.right || ea.left + margin > eb.right || eb.bottom + margin > ea.top ||
      ea.bottom + margin > eb.top)
    return ZelRectangle{{0, 0}, {0, 0}};
  // The overlap runs from the greater left to the smaller right: 0 to 4 and 3 to 7 leave 3 to 4,
  // so centre 3.5 and width 1.
  const float left = ea.left > eb.left ? ea.left : eb.left;
  const float right = ea.right < eb.right ? ea.right : eb.right;
  const float bottom = ea.bottom > eb.bottom ? ea.bottom : eb.bottom;
  const float top = ea.top < eb.top ? ea.top : eb.top;
  return ZelRectangle{{(left + right) * 0.5f, (bottom + top) * 0.5f}, {right - left, top - bottom}};
}

ZelRectangle ZelRectangle_union(const ZelRectangle a, const ZelRectangle b) {
  auto edge = [](const ZelRectangle &r, int axis, double side) {
    const float c = axis == 0 ? r.center.x : r.center.y;
    const float s = axis == 0 ? r.size.x : r.size.y;
    return static_cast<double>(c) + side * static_cast<double>(s) * 0.5;
  };
  auto smaller = [](double p, double q) { return p < q ? p : q; };
  auto larger = [](double p, double q) { return p > q ? p : q; };
  // A side of -1 gives the lower edge of an axis and +1 the upper. Boxes covering 0 to 2 and 4 to
  // 6 give 0 to 6, so centre 3 and size 6, with the gap between them included.
  const double left = smaller(edge(a, 0, -1), edge(b, 0, -1));
  const double right = larger(edge(a, 0, 1), edge(b, 0, 1));
  const double bottom = smaller(edge(a, 1, -1), edge(b, 1, -1));
  const double top = larger(edge(a, 1, 1), edge(b, 1, 1));
  return ZelRectangle{{static_cast<float>((left + right) * 0.5), static_cast<float>((bottom + top) * 0.5)},
                      {static_cast<float>(right - left), static_cast<float>(top - bottom)}};
}

} // extern "C"
