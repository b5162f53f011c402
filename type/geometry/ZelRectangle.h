// Rectangle: an axis-aligned box given by its centre and size, for layer bounds and hit areas.
#pragma once

#include <stdbool.h>

#include "ZelPoint2d.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

// Covers center.x - size.x / 2 to center.x + size.x / 2, likewise in y (the smaller y is the
// bottom). A size is expected not to be negative; nothing enforces it.
typedef struct ZelRectangle {
  ZelPoint2d center;
  ZelPoint2d size;
} ZelRectangle;

// --- Type family ---

// The members "center" and "size", each read as a 2D point (absent: (0, 0)).
ZelRectangle ZelRectangle_makeFromJson(struct json_object *js);

// A new object {"center", "size"}; the caller releases it with json_object_put.
struct json_object *ZelRectangle_getJson(const ZelRectangle value);

// A malloc'ed "W×H @ X,Y" ("%g×%g @ %g,%g"); the caller frees it.
char *ZelRectangle_getSummary(const ZelRectangle value);

ZelRectangle ZelRectangle_makeFromString(const char *string);

// The compact JSON text, malloc'ed; the caller frees it.
char *ZelRectangle_getString(const ZelRectangle value);

// Plain values: these do nothing.
void ZelRectangle_retain(const ZelRectangle value);
void ZelRectangle_release(const ZelRectangle value);

// Centres and sizes equal by the 2D point rule.
bool ZelRectangle_areEqual(const ZelRectangle a, const ZelRectangle b);

// The centres in 2D point order; when neither is less, the sizes.
bool ZelRectangle_isLessThan(const ZelRectangle a, const ZelRectangle b);

// --- Geometry ---

// Whether the point lies inside, edges included.
bool ZelRectangle_isPointInside(const ZelRectangle rectangle, const ZelPoint2d point);

// The overlap of the two, or the zero rectangle when they overlap by less than 0.00001 in
// either axis (so rectangles that only touch don't intersect).
ZelRectangle ZelRectangle_intersection(const ZelRectangle a, const ZelRectangle b);

// The smallest rectangle holding both, computed in double. A zero-size rectangle counts like
// any other: it pulls the union to include its centre.
ZelRectangle ZelRectangle_union(const ZelRectangle a, const ZelRectangle b);

extern const char *const ZelRectangle__moduleDetails;

#ifdef __cplusplus
}
#endif
