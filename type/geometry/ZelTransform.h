// 3D transform: translation, rotation and per-axis scale, with the rotation given as Euler
// angles, a quaternion or a target to look at. The transform keeps the form it was made from
// (for its JSON text and summary) and always holds the equivalent 3x3 rotation matrix.
//
// Matrices are 16 floats in column-major order (elements 0-3 the first column, 12-14 the
// translation); points are columns, so a matrix M maps p to M * (x, y, z, 1).
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelPoint2d.h"
#include "ZelPoint3d.h"
#include "ZelPoint4d.h"
#include "ZelRectangle.h"
#include "ZelTransform2d.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

// Which rotation source a transform was made from.
typedef enum ZelTransformKind {
  ZelTransformKindEuler = 0,
  ZelTransformKindQuaternion = 1,
  ZelTransformKindTargeted = 2,
} ZelTransformKind;

// Invariant: rotation always corresponds to the source of the transform's kind. Only the
// source fields of its own kind are meaningful; the makers leave the others zero.
typedef struct ZelTransform {
  ZelPoint3d translation;
  float rotation[9]; // columns: images of the x axis (0-2), y axis (3-5), z axis (6-8)
  ZelPoint3d scale;
  ZelTransformKind kind;
  ZelPoint3d eulerRotation;      // radians about x, y and z (Euler kind)
  ZelPoint4d quaternionRotation; // unit quaternion x, y, z, w (quaternion kind)
  ZelPoint3d target;             // point looked at (targeted kind)
  ZelPoint3d upDirection;        // up direction when looking at the target (targeted kind)
} ZelTransform;

// --- Making ---

// Translation (0, 0, 0), identity rotation, scale (1, 1, 1), Euler kind with angles (0, 0, 0).
ZelTransform ZelTransform_makeIdentity(void);

// An Euler transform; the rotation is about x first, then y, then z (fixed axes).
ZelTransform ZelTransform_makeEuler(const ZelPoint3d translation, const ZelPoint3d eulerRotation,
                                    const ZelPoint3d scale);

// A quaternion transform; the quaternion is normalised (a zero quaternion gives non-finite
// values, which propagate).
ZelTransform ZelTransform_makeQuaternion(const ZelPoint3d translation, const ZelPoint4d quaternion,
                                         const ZelPoint3d scale);

// A targeted transform at the position whose -z axis points at the target and whose y axis
// leans toward up; scale (1, 1, 1). A target at the position, or up parallel to the view
// direction, gives non-finite values.
ZelTransform ZelTransform_makeFromTarget(const ZelPoint3d position, const ZelPoint3d target,
                                         const ZelPoint3d upDirection);

// The Euler transform of a 2D transform: translation (x, y, 0), angles (0, 0, rotation),
// scale (x, y, 1).
ZelTransform ZelTransform_makeFrom2d(const ZelTransform2d transform);

// The 2D part: translation and scale x, y and the z Euler angle.
ZelTransform2d ZelTransform_get2d(const ZelTransform transform);

// A quaternion transform that decomposes a translation-rotation-scale matrix.
ZelTransform ZelTransform_makeFromMatrix4x4(const float matrix[16]);

// The transform that applies a, then b (quaternion kind).
ZelTransform ZelTransform_composite(const ZelTransform a, const ZelTransform b);

// --- Rotations ---

// Fill the 9 floats with the rotation matrix of the Euler angles / of the quaternion.
void ZelTransform_rotationMatrixFromEuler(float rotation[9], const ZelPoint3d eulerRotation);
void ZelTransform_rotationMatrixFromQuaternion(float rotation[9], const ZelPoint4d quaternion);

// The rotation as Euler angles (radians) and as a unit quaternion: the stored source for its
// own kind, converted from the other. A targeted transform gives the angles / quaternion of its
// rotation matrix.
ZelPoint3d ZelTransform_getEuler(const ZelTransform transform);
ZelPoint4d ZelTransform_getQuaternion(const ZelTransform transform);

// The rotated x axis.
ZelPoint3d ZelTransform_getDirection(const ZelTransform transform);

// The quaternion of the rotation whose rows are the three basis vectors.
ZelPoint4d ZelTransform_quaternionFromBasis(const ZelPoint3d basis0, const ZelPoint3d basis1, const ZelPoint3d basis2);

// --- Matrices ---

// Fills the 16 floats with translation * rotation * scale.
void ZelTransform_getMatrix(const ZelTransform transform, float matrix[16]);

// Fills product with the matrix that applies a first, then b (b * a in column-major terms).
// product may be a or b.
void ZelTransform_multiplyMatrices4x4(const float a[16], const float b[16], float product[16]);

// Fills inverse with the inverse of a translation-rotation-scale matrix; not a general inverse.
// A zero-length scale column gives a zero row. inverse may be matrix.
void ZelTransform_invertMatrix4x4(const float matrix[16], float inverse[16]);

// --- Applying ---

ZelPoint3d ZelTransform_transform_ZelPoint3d(const ZelTransform transform, const ZelPoint3d point);

// The point taken at z = 0; the z of the result is dropped.
ZelPoint2d ZelTransform_transform_ZelPoint2d(const ZelTransform transform, const ZelPoint2d point);

// The axis-aligned bounds of the rectangle's four corners transformed by the matrix.
ZelRectangle ZelTransform_transformRectangle(const float matrix[16], const ZelRectangle rectangle);

// Fills matrix with the model matrix that shows a unit quad at the image's pixel size (scaled by
// backingScaleFactor / imageScaleFactor when preservePhysicalSize) in a viewport spanning -1 to 1
// horizontally, its translation snapped to whole pixels, with half-pixel corrections for odd
// sizes and a first vertex at -0.5. A viewport width of 0 or less gives scale 0 and the
// translation unchanged.
void ZelTransform_getBillboardMatrix(const int64_t imageWidth, const int64_t imageHeight, const double imageScaleFactor,
                                     const bool preservePhysicalSize, const double translationX,
                                     const double translationY, const int64_t viewportWidth,
                                     const int64_t viewportHeight, const double backingScaleFactor,
                                     const ZelPoint2d firstVertex, float matrix[16]);

// --- Type family ---

// Reads "target" (with "translation" and "upDirection") as a targeted transform, else
// "quaternionRotation" or "eulerRotation" (scale then (0, 0, 0) unless "scale" is given) with
// "translation" and "scale". The string "identity" and anything that is not an object give
// the identity.
ZelTransform ZelTransform_makeFromJson(struct json_object *js);

// The JSON string "identity" for an identity transform, otherwise a new object with
// "translation", the rotation source's members and (except targeted) "scale"; numbers below
// 2^-23 in magnitude are written as 0. The caller releases it with json_object_put.
struct json_object *ZelTransform_getJson(const ZelTransform value);

// A malloc'ed "Identity transform (no change)" or an HTML text of the parts; the caller frees it.
char *ZelTransform_getSummary(const ZelTransform value);

ZelTransform ZelTransform_makeFromString(const char *string);

// The compact JSON text, malloc'ed; the caller frees it.
char *ZelTransform_getString(const ZelTransform value);

// Plain values: these do nothing.
void ZelTransform_retain(const ZelTransform value);
void ZelTransform_release(const ZelTransform value);

extern const char *const ZelTransform__moduleDetails;

#ifdef __cplusplus
}
#endif
