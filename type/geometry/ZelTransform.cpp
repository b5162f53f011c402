/*
 * Builds 3D transforms from Euler angles, quaternions, look-at targets, matrices or JSON, and
 * converts them back. A transform holds its rotation twice: as the source named by its kind, and
 * as a ready 3x3 matrix that the make functions fill in at the same time. Applying a transform
 * reads the stored matrix, while JSON, summaries and angle queries start from the kind, so code
 * that changes one must change the other. Matrices store column after column and multiply column
 * vectors. Composition goes through 4x4 matrices and comes back as a quaternion transform.
 */
#include "ZelTransform.h"

#include <json-c/json.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "ZelLog.h"
#include "ZelReal.h"
#include "ZelText.h"
#include "ZelTypeFamily.h"

namespace {

constexpr float identityRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

ZelPoint3d subtract(const ZelPoint3d &a, const ZelPoint3d &b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The order of the arguments sets the sign: x cross y gives (0, 0, 1), y cross x gives (0, 0, -1).
ZelPoint3d cross(const ZelPoint3d &a, const ZelPoint3d &b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Expects a vector of non-zero length; for (0, 0, 0) the divisions are 0 / 0 and yield NaN.
ZelPoint3d normalise(const ZelPoint3d &a) {
  const float length = sqrtf(a.x * a.x + a.y * a.y + a.z * a.z);
  return {a.x / length, a.y / length, a.z / length};
}

void setColumn(float *rotation, int column, const ZelPoint3d &v) {
  rotation[column * 3] = v.x;
  rotation[column * 3 + 1] = v.y;
  rotation[column * 3 + 2] = v.z;
}

// The quaternion of a rotation matrix (elements r0-r8, columns), chosen by its largest diagonal
// term so that the division stays well away from zero.
ZelPoint4d quaternionFromRotation(const float *r) {
  float t;
  ZelPoint4d q;
  // The tests pick the branch in which t, four times the square of one quaternion component, is at
  // least 1. A half turn about x has the diagonal 1, -1, -1, so it takes the first branch with t =
  // 4 and becomes (1, 0, 0, 0). The matrix must already be free of scale, or t no longer has this
  // meaning.
  if (r[8] < 0) {
    if (r[0] > r[4]) {
      t = 1 + r[0] - r[4] - r[8];
      q = {t, r[1] + r[3], r[2] + r[6], r[5] - r[7]};
    } else {
      t = 1 - r[0] + r[4] - r[8];
      q = {r[1] + r[3], t, r[5] + r[7], r[6] - r[2]};
    }
  } else {
    if (r[0] < -r[4]) {
      t = 1 - r[0] - r[4] + r[8];
      q = {r[2] + r[6], r[5] + r[7], t, r[1] - r[3]};
    } else {
      t = 1 + r[0] + r[4] + r[8];
      q = {r[5] - r[7], r[6] - r[2], r[1] - r[3], t};
    }
  }
  // The chosen component holds t, so multiplying by 0.5 / sqrt(t) leaves sqrt(t) / 2, its true
  // size, and brings the other three to the same scale. For the identity, t = 4, the factor is
  // 0.25 and the result (0, 0, 0, 1).
  const float factor = static_cast<float>(0.5 / std::sqrt(static_cast<double>(t)));
  return {q.x * factor, q.y * factor, q.z * factor, q.w * factor};
}

// Undoes the order used by ZelTransform_rotationMatrixFromEuler by reading the angles from the
// matrix elements the unit quaternion would produce. For (0, 0, 0.7071, 0.7071) the last atan2
// gets about 1 and 0, which is a quarter turn about z.
ZelPoint3d eulerFromQuaternion(const ZelPoint4d &q) {
  const double x = q.x, y = q.y, z = q.z, w = q.w;
  double sinY = 2 * (w * y - z * x);
  // Rounding can carry the sine slightly past 1, where asin would return NaN. At the limits, y is
  // a quarter turn and x and z are no longer unique.
  sinY = sinY > 1 ? 1 : (sinY < -1 ? -1 : sinY);
  return {static_cast<float>(std::atan2(2 * (w * x + y * z), 1 - 2 * (x * x + y * y))),
          static_cast<float>(std::asin(sinY)),
          static_cast<float>(std::atan2(2 * (w * z + x * y), 1 - 2 * (y * y + z * z)))};
}

// The transform's rotation source as a rotation matrix of its own, ignoring what is stored.
void rotationFromSource(const ZelTransform &t, float *rotation) {
  switch (t.kind) {
  case ZelTransformKindQuaternion:
    ZelTransform_rotationMatrixFromQuaternion(rotation, t.quaternionRotation);
    break;
  // The matrix was built from position, target and up direction together, so it is copied instead
  // of being worked out again.
  case ZelTransformKindTargeted:
    memcpy(rotation, t.rotation, sizeof t.rotation);
    break;
  // Takes Euler transforms, and also a kind value that matches no other case.
  default:
    ZelTransform_rotationMatrixFromEuler(rotation, t.eulerRotation);
    break;
  }
}

// Missing items, and members that are not arrays, read as 0.
void readItems(json_object *member, float *items, int count) {
  const bool isArray = json_object_is_type(member, json_type_array);
  // The length may be asked of an array and nothing else, so the type is tested first; a JSON null
  // arrives as a null pointer and also counts as no array. With a count of 3, [5, 6] reads as 5,
  // 6, 0.
  const size_t length = isArray ? json_object_array_length(member) : 0;
  for (int i = 0; i < count; ++i)
    items[i] = static_cast<size_t>(i) < length
                   ? static_cast<float>(json_object_get_double(json_object_array_get_idx(member, i)))
                   : 0.0f;
}

// An absent key leaves *point as it was, so callers put their default there beforehand. A key that
// is present replaces all three components: [2] gives (2, 0, 0), whatever the default held.
bool readPoint3d(json_object *js, const char *key, ZelPoint3d *point) {
  json_object *member = nullptr;
  if (!json_object_object_get_ex(js, key, &member))
    return false;
  float v[3];
  readItems(member, v, 3);
  *point = {v[0], v[1], v[2]};
  return true;
}

// NaN fails the comparison, so a transform with NaN in a tested member is not taken for the
// identity.
bool isNearZero(float v) {
  return std::fabs(v) < 0.00001f;
}

// Judges by the translation, the scale and the source for the kind; the stored rotation matrix
// isn't looked at.
bool isIdentity(const ZelTransform &t) {
  const ZelPoint3d &tr = t.translation, &s = t.scale;
  if (!isNearZero(tr.x) || !isNearZero(tr.y) || !isNearZero(tr.z) || !isNearZero(s.x - 1) || !isNearZero(s.y - 1) ||
      !isNearZero(s.z - 1))
    return false;
  switch (t.kind) {
  case ZelTransformKindQuaternion: {
    const ZelPoint4d &q = t.quaternionRotation;
    // A quaternion and its negative describe the same rotation, so w = -1 means no turn just as w
    // = 1 does.
    return isNearZero(q.x) && isNearZero(q.y) && isNearZero(q.z) && (isNearZero(q.w - 1) || isNearZero(q.w + 1));
  }
  case ZelTransformKindTargeted:
    return isNearZero(t.target.x - 1) && isNearZero(t.target.y) && isNearZero(t.target.z);
  default:
    return isNearZero(t.eulerRotation.x) && isNearZero(t.eulerRotation.y) && isNearZero(t.eulerRotation.z);
  }
}

// Values below float precision near 1 are noise from the rotation maths: written as 0.
json_object *jsonNumber(float v) {
  // The limit is absolute, so a real translation of 0.00000005 is written as 0 too. Negative zero
  // becomes plain 0, and NaN passes through because the comparison is false.
  return json_object_new_double(std::fabs(v) < 1.1920928955078125e-07f ? 0.0 : v);
}

// Each number is handed over to the array, and the array to the caller, who adds it to an object
// or releases it.
json_object *jsonArray(const float *items, int count) {
  json_object *array = json_object_new_array();
  for (int i = 0; i < count; ++i)
    json_object_array_add(array, jsonNumber(items[i]));
  return array;
}

json_object *jsonArray(const ZelPoint3d &p) {
  const float v[3] = {p.x, p.y, p.z};
  return jsonArray(v, 3);
}

// A double truncated to a whole number, with values no integer can hold (NaN, infinities,
// beyond 64 bits) given as 0 rather than left undefined.
int64_t truncateToInteger(double v) {
  // Written as a negated comparison so that NaN, which fails every comparison, also ends here. The
  // limit lies just below 2^63, about 9.22e18. In range, 2.7 gives 2 and -2.7 gives -2.
  if (!(std::fabs(v) < 9.2e18))
    return 0;
  return static_cast<int64_t>(v);
}

} // namespace

ZEL_MODULE_DETAILS(ZelTransform,
                   "{ \"title\" : \"3D Transform\", \"description\" : \"A 3D transformation (scale, rotation, "
                   "translation).\", \"keywords\" : [ ], \"version\" : \"1.0.0\", \"dependencies\" : [ "
                   "\"ZelInteger\", \"ZelPoint3d\", \"ZelPoint4d\", \"ZelText\", \"ZelTransform2d\" ] }");

extern "C" {

ZelTransform ZelTransform_makeIdentity(void) {
  // The braces zero every member first, which already gives Euler angles of 0. The matrix and the
  // scale need their ones set, or the transform would collapse all points to the origin.
  ZelTransform t{};
  memcpy(t.rotation, identityRotation, sizeof t.rotation);
  t.scale = {1, 1, 1};
  t.kind = ZelTransformKindEuler;
  return t;
}

ZelTransform ZelTransform_makeEuler(const ZelPoint3d translation, const ZelPoint3d eulerRotation,
                                    const ZelPoint3d scale) {
  ZelTransform t{};
  t.translation = translation;
  t.scale = scale;
  t.kind = ZelTransformKindEuler;
  // Kept in radians exactly as given, so ZelTransform_getEuler returns these same numbers, even
  // for angles beyond a full turn.
  t.eulerRotation = eulerRotation;
  ZelTransform_rotationMatrixFromEuler(t.rotation, eulerRotation);
  return t;
}

ZelTransform ZelTransform_makeQuaternion(const ZelPoint3d translation, const ZelPoint4d quaternion,
                                         const ZelPoint3d scale) {
  const ZelPoint4d &q = quaternion;
  // The matrix formulas hold for unit quaternions, so the input is brought to length 1 first: (0,
  // 0, 0, 2) becomes (0, 0, 0, 1). At least one component must be non-zero.
  const float length = sqrtf(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  ZelTransform t{};
  t.translation = translation;
  t.scale = scale;
  t.kind = ZelTransformKindQuaternion;
  t.quaternionRotation = {q.x / length, q.y / length, q.z / length, q.w / length};
  ZelTransform_rotationMatrixFromQuaternion(t.rotation, t.quaternionRotation);
  return t;
}

ZelTransform ZelTransform_makeFromTarget(const ZelPoint3d position, const ZelPoint3d target,
                                         const ZelPoint3d upDirection) {
  // The local z axis points from the target back to the position, so the transform faces its
  // target along negative z. From (0, 0, 5) towards the origin, n is (0, 0, 1); with up (0, 1, 0),
  // s is (1, 0, 0) and u is (0, 1, 0), which is no rotation at all. Position and target must
  // differ.
  const ZelPoint3d n = normalise(subtract(position, target));
  // The up direction needn't be at right angles to the view, but it must not be parallel to it,
  // since the cross product would then have no length.
  const ZelPoint3d s = normalise(cross(upDirection, n));
  // Both factors have length 1 and stand at right angles, so the result needs no normalising. It
  // is the given up direction, straightened to fit the view.
  const ZelPoint3d u = cross(n, s);
  ZelTransform t{};
  t.translation = position;
  setColumn(t.rotation, 0, s);
  setColumn(t.rotation, 1, u);
  setColumn(t.rotation, 2, n);
  t.scale = {1, 1, 1};
  t.kind = ZelTransformKindTargeted;
  t.target = target;
  t.upDirection = upDirection;
  return t;
}

// The plane's angle becomes a turn about z. Depth is left alone by a z translation of 0 and a z
// scale of 1.
ZelTransform ZelTransform_makeFrom2d(const ZelTransform2d transform) {
  return ZelTransform_makeEuler({transform.translation.x, transform.translation.y, 0},
                                {0, 0, static_cast<float>(transform.rotation)},
                                {transform.scale.x, transform.scale.y, 1});
}

// Drops z translation, z scale and any tilt about x or y. The angle is the z part of the Euler
// form, whichever kind the transform has.
ZelTransform2d ZelTransform_get2d(const ZelTransform transform) {
  return ZelTransform2d{{transform.translation.x, transform.translation.y},
                        ZelTransform_getEuler(transform).z,
                        {transform.scale.x, transform.scale.y}};
}

void ZelTransform_rotationMatrixFromEuler(float rotation[9], const ZelPoint3d eulerRotation) {
  if (!rotation)
    return ZEL_LOG("No place for the rotation matrix.");
  // Widened before the trigonometry: the float overloads would round every factor to float.
  const double x = eulerRotation.x, y = eulerRotation.y, z = eulerRotation.z;
  const double cx = std::cos(x), sx = std::sin(x);
  const double cy = std::cos(y), sy = std::sin(y);
  const double cz = std::cos(z), sz = std::sin(z);
  // Turns about x first, then y, then z. Three entries make one column, the image of one axis:
  // with a quarter turn about z the first column is (0, 1, 0), so x lands on y.
  const double r[9] = {cy * cz,
                       cy * sz,
                       -sy,
                       sy * sx * cz - sz * cx,
                       sy * sx * sz + cz * cx,
                       cy * sx,
                       sy * cx * cz + sz * sx,
                       sy * cx * sz - cz * sx,
                       cy * cx};
  for (int i = 0; i < 9; ++i)
    rotation[i] = static_cast<float>(r[i]);
}

// Expects a unit quaternion and doesn't normalise it. For (0, 0, 0.7071, 0.7071) the first column
// comes out as about (0, 1, 0), the same quarter turn about z as in the Euler version.
void ZelTransform_rotationMatrixFromQuaternion(float rotation[9], const ZelPoint4d quaternion) {
  if (!rotation)
    return ZEL_LOG("No place for the rotation matrix.");
  const float x = quaternion.x, y = quaternion.y, z = quaternion.z, w = quaternion.w;
  rotation[0] = static_cast<float>(1 - 2.0 * (y * y + z * z));
  rotation[1] = 2 * (x * y + w * z);
  rotation[2] = 2 * (x * z - w * y);
  rotation[3] = 2 * (x * y - w * z);
  rotation[4] = static_cast<float>(1 - 2.0 * (x * x + z * z));
  rotation[5] = 2 * (y * z + w * x);
  rotation[6] = 2 * (x * z + w * y);
  rotation[7] = 2 * (y * z - w * x);
  rotation[8] = static_cast<float>(1 - 2.0 * (x * x + y * y));
}

// Euler transforms return the angles they were made with. The other kinds derive them, with y
// between minus and plus a quarter turn, so the numbers may differ from angles that once produced
// the same rotation.
ZelPoint3d ZelTransform_getEuler(const ZelTransform transform) {
  switch (transform.kind) {
  case ZelTransformKindQuaternion:
    return eulerFromQuaternion(transform.quaternionRotation);
  case ZelTransformKindTargeted:
    return eulerFromQuaternion(quaternionFromRotation(transform.rotation));
  default:
    return transform.eulerRotation;
  }
}

ZelPoint4d ZelTransform_getQuaternion(const ZelTransform transform) {
  switch (transform.kind) {
  case ZelTransformKindQuaternion:
    return transform.quaternionRotation;
  case ZelTransformKindTargeted:
    return quaternionFromRotation(transform.rotation);
  default:
    break;
  }
  const ZelPoint3d &e = transform.eulerRotation;
  // A quaternion holds half angles. The products below combine the turns in the order x, y, z,
  // matching the Euler matrix: a quarter turn about z gives sin 45° = 0.7071 for both z and w.
  const double cx = std::cos(e.x * 0.5), sx = std::sin(e.x * 0.5);
  const double cy = std::cos(e.y * 0.5), sy = std::sin(e.y * 0.5);
  const double cz = std::cos(e.z * 0.5), sz = std::sin(e.z * 0.5);
  const float x = static_cast<float>(cz * sx * cy - sz * cx * sy);
  const float y = static_cast<float>(sz * sx * cy + cz * cx * sy);
  const float z = static_cast<float>(sz * cx * cy - cz * sx * sy);
  const float w = static_cast<float>(cz * cx * cy + sz * sx * sy);
  // Removes the small error in length left by rounding the four components to float.
  const float length = sqrtf(x * x + y * y + z * z + w * w);
  return {x / length, y / length, z / length, w / length};
}

// Gives the first rotation column, the way the local x axis points, without scale or translation.
// It is derived from the source for the kind: an Euler quarter turn about z gives about (0, 1, 0).
ZelPoint3d ZelTransform_getDirection(const ZelTransform transform) {
  float rotation[9];
  rotationFromSource(transform, rotation);
  return {rotation[0], rotation[1], rotation[2]};
}

// Treats the three vectors as rows, where quaternionFromRotation reads columns, so x, y and z have
// the opposite sign for the same nine numbers. One formula serves all input and divides by 4w, so
// the sum of the diagonal must stay above -1, the value of a half turn. The unit axes give a sum
// of 3 and w = 1.
ZelPoint4d ZelTransform_quaternionFromBasis(const ZelPoint3d basis0, const ZelPoint3d basis1, const ZelPoint3d basis2) {
  const float w = static_cast<float>(0.5 * std::sqrt(1.0 + basis0.x + basis1.y + basis2.z));
  const float w4 = 4 * w;
  return {(basis2.y - basis1.z) / w4, (basis0.z - basis2.x) / w4, (basis1.x - basis0.y) / w4, w};
}

void ZelTransform_getMatrix(const ZelTransform transform, float matrix[16]) {
  if (!matrix)
    return ZEL_LOG("No place for the matrix.");
  // Uses the stored matrix, whatever the kind. Scaling whole columns means that a point is scaled
  // first, then rotated, then moved: with x scale 2 and a quarter turn about z, (1, 0, 0) goes to
  // (0, 2, 0) before translation.
  const float *r = transform.rotation;
  const float scale[3] = {transform.scale.x, transform.scale.y, transform.scale.z};
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row)
      matrix[column * 4 + row] = r[column * 3 + row] * scale[column];
    matrix[column * 4 + 3] = 0;
  }
  matrix[12] = transform.translation.x;
  matrix[13] = transform.translation.y;
  matrix[14] = transform.translation.z;
  matrix[15] = 1;
}

// The product applies a first and b second. With a doubling and b moving x by 1, x = 3 ends at 7,
// not 8.
void ZelTransform_multiplyMatrices4x4(const float a[16], const float b[16], float product[16]) {
  if (!a || !b || !product)
    return ZEL_LOG("A matrix to multiply, or the place for the product, is missing.");
  // Collected apart from the output, so product may be the same array as a or b; the inversion
  // below relies on this.
  float result[16];
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k)
        sum += a[column * 4 + k] * b[k * 4 + row];
      result[column * 4 + row] = sum;
    }
  memcpy(product, result, sizeof result);
}

// Undoes translation, rotation and scale piece by piece, so it holds for matrices built from those
// three and not for slanted or perspective ones. For scale 2 and translation 3, the point 7 goes
// to 4, then 8 through the transposed part, then 4 and 2 through the two inverse scales; 2 * 2 + 3
// is 7 again.
void ZelTransform_invertMatrix4x4(const float matrix[16], float inverse[16]) {
  if (!matrix || !inverse)
    return ZEL_LOG("The matrix to invert, or the place for the inverse, is missing.");
  float translation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -matrix[12], -matrix[13], -matrix[14], 1};
  float transposed[16] = {};
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row)
      transposed[column * 4 + row] = matrix[row * 4 + column];
  transposed[15] = 1;
  float inverseScale[16] = {};
  for (int column = 0; column < 3; ++column) {
    const float *c = matrix + column * 4;
    float reciprocal = 1 / sqrtf(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    // The index times 5 walks the diagonal: 0, 5, 10. An axis scaled to nothing would give an
    // infinite reciprocal; 0 keeps infinities out of the product and leaves that axis flat.
    inverseScale[column * 5] = std::isfinite(reciprocal) ? reciprocal : 0;
  }
  inverseScale[15] = 1;
  // transposed holds S * R^T, so applying S^-1 twice after it leaves S^-1 * R^T.
  float result[16];
  ZelTransform_multiplyMatrices4x4(translation, transposed, result);
  ZelTransform_multiplyMatrices4x4(result, inverseScale, result);
  // The output is written here for the first time, after the last read of matrix, so both may be
  // the same array.
  ZelTransform_multiplyMatrices4x4(result, inverseScale, inverse);
}

ZelTransform ZelTransform_makeFromMatrix4x4(const float matrix[16]) {
  if (!matrix) {
    ZEL_LOG("No matrix to decompose.");
    return ZelTransform_makeIdentity();
  }
  ZelTransform t{};
  t.translation = {matrix[12], matrix[13], matrix[14]};
  float lengths[3];
  for (int column = 0; column < 3; ++column) {
    const float *c = matrix + column * 4;
    // A column's length is its scale, so the result is never negative, and the columns must not be
    // zero because they are divided by it. A scale of (-2, -2, 1) comes back as (2, 2, 1) with a
    // half turn about z. The fourth row isn't read.
    lengths[column] = sqrtf(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    for (int row = 0; row < 3; ++row)
      t.rotation[column * 3 + row] = c[row] / lengths[column];
  }
  t.scale = {lengths[0], lengths[1], lengths[2]};
  t.kind = ZelTransformKindQuaternion;
  // The source is derived from the matrix just stored, so the two agree.
  t.quaternionRotation = quaternionFromRotation(t.rotation);
  return t;
}

// Applies a first, then b, and returns a quaternion transform even for two Euler ones. An uneven
// scale in b after a rotation in a can slant the axes, which scale and rotation alone can't
// express exactly.
ZelTransform ZelTransform_composite(const ZelTransform a, const ZelTransform b) {
  float ma[16], mb[16], product[16];
  ZelTransform_getMatrix(a, ma);
  ZelTransform_getMatrix(b, mb);
  ZelTransform_multiplyMatrices4x4(ma, mb, product);
  return ZelTransform_makeFromMatrix4x4(product);
}

} // extern "C"

namespace {

// Treats the point as having a fourth component of 1, so translation takes part. The fourth row is
// ignored and there is no perspective division.
ZelPoint3d applyMatrix(const float *m, float x, float y, float z) {
  return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
          m[2] * x + m[6] * y + m[10] * z + m[14]};
}

} // namespace

extern "C" {

ZelPoint3d ZelTransform_transform_ZelPoint3d(const ZelTransform transform, const ZelPoint3d point) {
  float m[16];
  ZelTransform_getMatrix(transform, m);
  return applyMatrix(m, point.x, point.y, point.z);
}

ZelPoint2d ZelTransform_transform_ZelPoint2d(const ZelTransform transform, const ZelPoint2d point) {
  float m[16];
  ZelTransform_getMatrix(transform, m);
  // The point lies at z = 0 and the resulting depth is dropped, so a 60 degree tilt about x brings
  // (0, 2) to (0, 1) when nothing else is applied.
  const ZelPoint3d p = applyMatrix(m, point.x, point.y, 0);
  return {p.x, p.y};
}

// Returns the upright box around the four transformed corners, since a turned rectangle is no
// longer axis-aligned. A 2 by 2 square turned by 45 degrees gives a box about 2.83 wide and high.
ZelRectangle ZelTransform_transformRectangle(const float matrix[16], const ZelRectangle rectangle) {
  if (!matrix) {
    ZEL_LOG("No matrix to transform the rectangle with.");
    return ZelRectangle{{0, 0}, {0, 0}};
  }
  const double cx = rectangle.center.x, cy = rectangle.center.y;
  const double hx = rectangle.size.x * 0.5, hy = rectangle.size.y * 0.5;
  const float xs[2] = {static_cast<float>(cx - hx), static_cast<float>(cx + hx)};
  const float ys[2] = {static_cast<float>(cy - hy), static_cast<float>(cy + hy)};
  float left = 0, right = 0, bottom = 0, top = 0;
  for (int i = 0; i < 4; ++i) {
    // The low bit of i picks left or right, the high bit bottom or top, so i = 2 is the top left
    // corner. The first corner sets all four limits; starting from the zeros would pull the origin
    // into the box.
    const ZelPoint3d p = applyMatrix(matrix, xs[i & 1], ys[i >> 1], 0);
    if (i == 0 || p.x < left)
      left = p.x;
    if (i == 0 || p.x > right)
      right = p.x;
    if (i == 0 || p.y < bottom)
      bottom = p.y;
    if (i == 0 || p.y > top)
      top = p.y;
  }
  return ZelRectangle{{static_cast<float>((static_cast<double>(left) + right) * 0.5),
                       static_cast<float>((static_cast<double>(bottom) + top) * 0.5)},
                      {right - left, top - bottom}};
}

void ZelTransform_getBillboardMatrix(const int64_t imageWidth, const int64_t imageHeight, const double imageScaleFactor,
                                     const bool preservePhysicalSize, const double translationX,
                                     const double translationY, const int64_t viewportWidth,
                                     const int64_t viewportHeight, const double backingScaleFactor,
                                     const ZelPoint2d firstVertex, float matrix[16]) {
  if (!matrix)
    return ZEL_LOG("No place for the billboard matrix.");
  // To keep its physical size, an image of scale 1 on a backing scale of 2 gets twice the pixels,
  // so 100 becomes 200. Otherwise one image pixel takes one viewport pixel.
  const double factor = preservePhysicalSize ? backingScaleFactor / imageScaleFactor : 1;
  static constexpr float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  memcpy(matrix, identity, sizeof identity);
  // Without a width there is no unit to divide by: the image shrinks to nothing and its
  // translation is passed on unsnapped.
  if (viewportWidth <= 0) {
    matrix[0] = 0;
    matrix[5] = 0;
    matrix[12] = static_cast<float>(translationX);
    matrix[13] = static_cast<float>(translationY);
    return;
  }
  const int64_t width = truncateToInteger(static_cast<double>(imageWidth) * factor);
  const int64_t height = truncateToInteger(static_cast<double>(imageHeight) * factor);
  const double viewport = static_cast<double>(viewportWidth);
  const float viewportAsFloat = static_cast<float>(viewportWidth);
  // The viewport is 2 units wide, from -1 to 1. An image of 100 by 50 in a viewport 400 wide gets
  // 0.5 here and 0.25 below, so its shape is kept.
  matrix[0] = static_cast<float>(2.0 * static_cast<double>(width) / viewport);
  matrix[5] = static_cast<float>(height) * matrix[0] / static_cast<float>(width);
  // Snap to whole pixels; the viewport width is the unit on both axes.
  double x = std::floor((translationX + 1) * 0.5 * viewport) / viewportAsFloat * 2 - 1;
  // With a viewport width of 400, a translation of 0.1013 is pixel 220.26, floored to 220, which
  // is 0.1 again.
  double y = std::floor((translationY + 1) * 0.5 * viewport) / viewportAsFloat * 2 - 1;
  // A pixel measures 2 / viewport units, so half of one is 1 / viewport: 0.0025 at a width of 400.
  const double halfPixel = 1 / viewport;
  // From a vertex at -0.5, an image 101 pixels wide has its edge 50.5 pixels from the snapped
  // position, between two pixels. Half a pixel more puts the edge on a pixel boundary; even widths
  // are already there.
  if (ZelReal_areEqual(firstVertex.x, -0.5) && width % 2 != 0)
    x += halfPixel;
  if (ZelReal_areEqual(firstVertex.y, -0.5) && height % 2 != 0)
    y -= halfPixel;
  // Here y moves up for an odd width and down for an odd height, so the two steps cancel when both
  // are odd.
  if (viewportWidth % 2 != 0)
    y += halfPixel;
  if (viewportHeight % 2 != 0)
    y -= halfPixel;
  matrix[12] = static_cast<float>(x);
  matrix[13] = static_cast<float>(y);
}

ZelTransform ZelTransform_makeFromJson(json_object *js) {
  // This also takes in the string "identity" that ZelTransform_getJson writes.
  if (!json_object_is_type(js, json_type_object))
    return ZelTransform_makeIdentity();
  json_object *member = nullptr;
  // A target wins over a quaternion, and a quaternion over Euler angles, when several are present.
  // This branch reads no scale, as a targeted transform is made with scale 1.
  if (json_object_object_get_ex(js, "target", &member)) {
    float v[3];
    readItems(member, v, 3);
    ZelPoint3d position{0, 0, 0}, up{0, 1, 0};
    readPoint3d(js, "translation", &position);
    readPoint3d(js, "upDirection", &up);
    return ZelTransform_makeFromTarget(position, {v[0], v[1], v[2]}, up);
  }
  ZelTransform t = ZelTransform_makeIdentity();
  if (json_object_object_get_ex(js, "quaternionRotation", &member)) {
    float v[4];
    readItems(member, v, 4);
    t = ZelTransform_makeQuaternion({0, 0, 0}, {v[0], v[1], v[2], v[3]}, {0, 0, 0});
  } else if (json_object_object_get_ex(js, "eulerRotation", &member)) {
    float v[3];
    readItems(member, v, 3);
    t = ZelTransform_makeEuler({0, 0, 0}, {v[0], v[1], v[2]}, {0, 0, 0});
  }
  // Translation and scale can be filled in after the rotation because the stored 3x3 matrix
  // depends on neither.
  readPoint3d(js, "translation", &t.translation);
  readPoint3d(js, "scale", &t.scale);
  return t;
}

json_object *ZelTransform_getJson(const ZelTransform value) {
  // Replaces the whole object with one word, within the tolerance of isNearZero, so a translation
  // of 0.000001 alone is lost in writing.
  if (isIdentity(value))
    return json_object_new_string("identity");
  json_object *js = json_object_new_object();
  json_object_object_add(js, "translation", jsonArray(value.translation));
  switch (value.kind) {
  case ZelTransformKindQuaternion: {
    const ZelPoint4d &q = value.quaternionRotation;
    const float v[4] = {q.x, q.y, q.z, q.w};
    json_object_object_add(js, "quaternionRotation", jsonArray(v, 4));
    break;
  }
  case ZelTransformKindTargeted:
    json_object_object_add(js, "target", jsonArray(value.target));
    json_object_object_add(js, "upDirection", jsonArray(value.upDirection));
    // Leaves before the scale is added, in step with the reader, which takes none for targeted
    // transforms. The stored matrix isn't written for any kind; reading rebuilds it from the
    // source.
    return js;
  default:
    json_object_object_add(js, "eulerRotation", jsonArray(value.eulerRotation));
    break;
  }
  json_object_object_add(js, "scale", jsonArray(value.scale));
  return js;
}

// Every path returns newly allocated text that the caller frees.
char *ZelTransform_getSummary(const ZelTransform value) {
  if (isIdentity(value))
    return strdup("Identity transform (no change)");
  const ZelPoint3d &t = value.translation, &s = value.scale;
  if (value.kind == ZelTransformKindTargeted) {
    const ZelPoint3d &target = value.target, &up = value.upDirection;
    return ZelText_format("<div>Position (%g, %g, %g)</div><div>Target (%g, %g, %g)</div><div>Up (%g, %g, %g)</div>",
                          double(t.x), double(t.y), double(t.z), double(target.x), double(target.y), double(target.z),
                          double(up.x), double(up.y), double(up.z));
  }
  char *rotation;
  if (value.kind == ZelTransformKindQuaternion) {
    const ZelPoint4d &q = value.quaternionRotation;
    rotation = ZelText_format("(%g, %g, %g, %g) Quaternion", double(q.x), double(q.y), double(q.z), double(q.w));
  } else {
    const ZelPoint3d &e = value.eulerRotation;
    // 180 divided by pi: angles are stored in radians and shown in degrees, so half of pi appears
    // as 90.
    const float degrees = 57.29578f;
    rotation = ZelText_format("(%g\u00b0, %g\u00b0, %g\u00b0) Euler", double(e.x * degrees), double(e.y * degrees),
                              double(e.z * degrees));
  }
  char *summary = ZelText_format(
      "<div>Translation (%g, %g, %g)</div><div>Rotation %s</div><div>Scale (%g, %g, %g)</div>", double(t.x),
      double(t.y), double(t.z), rotation ? rotation : "", double(s.x), double(s.y), double(s.z));
  // The text has been copied into the summary by now, so the piece can go; freeing a null pointer
  // does nothing.
  free(rotation);
  return summary;
}

ZelTransform ZelTransform_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelTransform_makeFromJson);
}

char *ZelTransform_getString(const ZelTransform value) {
  return ZelTypeFamily_getStringAndRelease(ZelTransform_getJson(value));
}

void ZelTransform_retain(const ZelTransform) {}
void ZelTransform_release(const ZelTransform) {}

} // extern "C"
