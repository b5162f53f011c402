// 2D transform: translation, rotation about the axis out of the plane and per-axis scale,
// applied as scale, then rotation, then translation. It acts on points through the 3D transform.
#pragma once

#include "ZelPoint2d.h"
#include "ZelPoint3d.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef struct ZelTransform2d {
  ZelPoint2d translation;
  double rotation; // radians, counter-clockwise for positive values
  ZelPoint2d scale;
} ZelTransform2d;

// --- Making and applying ---

// Translation (0, 0), rotation 0, scale (1, 1).
ZelTransform2d ZelTransform2d_makeIdentity(void);

// The transform holding the arguments unchanged.
ZelTransform2d ZelTransform2d_make(const ZelPoint2d translation, const double rotation, const ZelPoint2d scale);

// The point scaled, rotated about the origin and translated.
ZelPoint2d ZelTransform2d_transform_ZelPoint2d(const ZelTransform2d transform, const ZelPoint2d point);

// The same in x and y; z is kept.
ZelPoint3d ZelTransform2d_transform_ZelPoint3d(const ZelTransform2d transform, const ZelPoint3d point);

// --- Type family ---

// Reads "rotation" (a number, absent 0), "translation" and "scale" (arrays [x, y]; absent
// (0, 0) and (1, 1); missing items 0). The string "identity" and anything that is not an object
// give the identity.
ZelTransform2d ZelTransform2d_makeFromJson(struct json_object *js);

// The JSON string "identity" for an identity transform (each part within 0.00001), otherwise a
// new object {"translation", "rotation", "scale"}; the caller releases it with json_object_put.
struct json_object *ZelTransform2d_getJson(const ZelTransform2d value);

// A malloc'ed "identity transform (no change)" or an HTML text with the rotation in degrees;
// the caller frees it.
char *ZelTransform2d_getSummary(const ZelTransform2d value);

ZelTransform2d ZelTransform2d_makeFromString(const char *string);

// The compact JSON text, malloc'ed; the caller frees it.
char *ZelTransform2d_getString(const ZelTransform2d value);

// Plain values: these do nothing.
void ZelTransform2d_retain(const ZelTransform2d value);
void ZelTransform2d_release(const ZelTransform2d value);

extern const char *const ZelTransform2d__moduleDetails;

#ifdef __cplusplus
}
#endif
