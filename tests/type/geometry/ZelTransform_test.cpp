/*
 * Tests the 3D transform in its three kinds, Euler, quaternion and targeted, and the matrix
 * functions beneath them. Most checks turn a transform into a 4 × 4 matrix stored by columns and
 * compare matrices or moved points, because different angles or quaternions can describe the same
 * rotation. In that layout elements 12 to 14 hold the translation and elements 8 to 10 show where
 * the z axis goes. Further tests cover JSON, summaries, pixel snapping, conversion to and from 2D,
 * and null matrices.
 */
#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "ZelTransform.h"

namespace {

const float pi = 3.14159265358979f;

void expectPoint(const ZelPoint3d &p, float x, float y, float z, float tolerance = 1e-5f) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
  EXPECT_NEAR(p.z, z, tolerance);
}

// Both arguments must point to 16 floats. A tolerance of 0 demands exact equality, which the
// identity checks use.
void expectMatrix(const float *m, const float *expected, float tolerance = 1e-5f) {
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(m[i], expected[i], tolerance) << "element " << i;
}

const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

ZelTransform translation(float x, float y, float z) {
  return ZelTransform_makeEuler({x, y, z}, {0, 0, 0}, {1, 1, 1});
}

} // namespace

TEST(ZelTransform, identity) {
  ZelTransform t = ZelTransform_makeIdentity();
  float m[16];
  ZelTransform_getMatrix(t, m);
  expectMatrix(m, identity, 0);
  EXPECT_EQ(t.kind, ZelTransformKindEuler);
  EXPECT_EQ(ZelTest_take(ZelTransform_getString(t)), "\"identity\"");
  EXPECT_EQ(ZelTest_take(ZelTransform_getSummary(t)), "Identity transform (no change)");
}

TEST(ZelTransform, eulerMatrixRotatesThenScalesThenTranslates) {
  // (1, 0, 0) turns to (0, 1, 0), doubles to (0, 2, 0) and moves by (1, 2, 3) to (1, 4, 3). The
  // scale is the same on each axis, so swapping it with the rotation would not change these
  // numbers.
  ZelTransform t = ZelTransform_makeEuler({1, 2, 3}, {0, 0, pi / 2}, {2, 2, 2});
  expectPoint(ZelTransform_transform_ZelPoint3d(t, {1, 0, 0}), 1, 4, 3);
  ZelPoint2d p = ZelTransform_transform_ZelPoint2d(t, {0, 1});
  EXPECT_NEAR(p.x, -1, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  // About x first, then y, then z, on fixed axes.
  ZelTransform xThenY = ZelTransform_makeEuler({0, 0, 0}, {pi / 2, pi / 2, 0}, {1, 1, 1});
  // The turn about x takes (0, 1, 0) to (0, 0, 1), and the turn about y takes that to (1, 0, 0).
  // With y first the point would stay put at first and end at (0, 0, 1).
  expectPoint(ZelTransform_transform_ZelPoint3d(xThenY, {0, 1, 0}), 1, 0, 0);
}

TEST(ZelTransform, rotationFormsAgree) {
  const ZelPoint3d angles[] = {{0.3f, 0.2f, 0.1f}, {-1, 0.5f, 2}, {0, 0, pi / 2}, {1.2f, -0.7f, -2.5f}};
  for (const ZelPoint3d &e : angles) {
    // The x scale is 1, so the first matrix column is the rotated x axis at unit length and can be
    // compared with getDirection below. The y and z scales differ, so a scale applied to the wrong
    // axis shows.
    ZelTransform euler = ZelTransform_makeEuler({1, 2, 3}, e, {1, 2, 3});
    ZelTransform quaternion = ZelTransform_makeQuaternion({1, 2, 3}, ZelTransform_getQuaternion(euler), {1, 2, 3});
    float a[16], b[16];
    ZelTransform_getMatrix(euler, a);
    ZelTransform_getMatrix(quaternion, b);
    expectMatrix(b, a);
    // Euler -> quaternion -> Euler lands on the same rotation (angles may differ by a turn).
    ZelTransform back = ZelTransform_makeEuler({1, 2, 3}, ZelTransform_getEuler(quaternion), {1, 2, 3});
    ZelTransform_getMatrix(back, b);
    expectMatrix(b, a);
    // The matrix decomposes back to the same matrix.
    ZelTransform_getMatrix(ZelTransform_makeFromMatrix4x4(a), b);
    expectMatrix(b, a);
    expectPoint(ZelTransform_getDirection(euler), a[0], a[1], a[2]);
    expectPoint(ZelTransform_getDirection(quaternion), a[0], a[1], a[2]);
  }
}

// Rotation matrices are stored by columns: the first three values are where the x axis goes.
TEST(ZelTransform, eulerRotationsWorkedByHand) {
  // h is cos 30° and also sin 60°. In the pi / 3 case the y axis goes to (0, 0.5, h), which is the
  // second group of three values.
  const float h = std::sqrt(3.0f) / 2;
  struct Case {
    ZelPoint3d angles;
    float expected[9];
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {{pi / 2, 0, 0}, {1, 0, 0, 0, 0, 1, 0, -1, 0}},
      {{0, pi / 2, 0}, {0, 0, -1, 0, 1, 0, 1, 0, 0}},
      {{0, 0, pi / 2}, {0, 1, 0, -1, 0, 0, 0, 0, 1}},
      {{pi, 0, 0}, {1, 0, 0, 0, -1, 0, 0, 0, -1}},
      {{pi / 3, 0, 0}, {1, 0, 0, 0, 0.5f, h, 0, -h, 0.5f}},
      {{0, 0, pi / 6}, {h, 0.5f, 0, -0.5f, h, 0, 0, 0, 1}},
      {{0, -pi / 6, 0}, {h, 0, 0.5f, 0, 1, 0, -0.5f, 0, h}},
      // x first, then y: y goes to z, then z to x.
      {{pi / 2, pi / 2, 0}, {0, 0, -1, 1, 0, 0, 0, -1, 0}},
      // x first, then z: x goes to y, y to z, z to x.
      {{pi / 2, 0, pi / 2}, {0, 1, 0, 0, 0, 1, 1, 0, 0}},
  };
  for (const Case &c : cases) {
    float rotation[9];
    ZelTransform_rotationMatrixFromEuler(rotation, c.angles);
    for (int i = 0; i < 9; ++i)
      EXPECT_NEAR(rotation[i], c.expected[i], 1e-6)
          << c.angles.x << " " << c.angles.y << " " << c.angles.z << " element " << i;
  }
}

// Any angles give the rotation about x, followed by the one about y, then the one about z.
TEST(ZelTransform, eulerRotationIsTheCompositionOfSingleAxisRotations) {
  // The 3 × 3 product a · b of column-stored matrices.
  auto multiply = [](const double *a, const double *b, double *product) {
    // Element (row, column) is at column * 3 + row. The product is written while a and b are still
    // being read, so it must not share storage with either.
    for (int column = 0; column < 3; ++column)
      for (int row = 0; row < 3; ++row) {
        double sum = 0;
        for (int k = 0; k < 3; ++k)
          sum += a[k * 3 + row] * b[column * 3 + k];
        product[column * 3 + row] = sum;
      }
  };
  const ZelPoint3d angles[] = {{0.3f, 0.2f, 0.1f}, {-1, 0.5f, 2}, {1.2f, -0.7f, -2.5f}, {3, 3, -3}};
  for (const ZelPoint3d &e : angles) {
    // The reference is computed in double from plain sines and cosines, so it does not depend on
    // the function under test and its rounding stays well below the 1e-6 tolerance.
    const double cx = std::cos(double(e.x)), sx = std::sin(double(e.x)), cy = std::cos(double(e.y)),
                 sy = std::sin(double(e.y)), cz = std::cos(double(e.z)), sz = std::sin(double(e.z));
    const double aboutX[9] = {1, 0, 0, 0, cx, sx, 0, -sx, cx};
    const double aboutY[9] = {cy, 0, -sy, 0, 1, 0, sy, 0, cy};
    const double aboutZ[9] = {cz, sz, 0, -sz, cz, 0, 0, 0, 1};
    double yx[9], zyx[9];
    // The matrix on the right acts first, so x is the right factor here and z the left factor of
    // the next product.
    multiply(aboutY, aboutX, yx);
    multiply(aboutZ, yx, zyx);
    float rotation[9];
    ZelTransform_rotationMatrixFromEuler(rotation, e);
    for (int i = 0; i < 9; ++i)
      EXPECT_NEAR(rotation[i], zyx[i], 1e-6) << e.x << " " << e.y << " " << e.z << " element " << i;
  }
}

TEST(ZelTransform, quaternionIsNormalisedAndDecomposedUpToSign) {
  // (0, 0, 2, 2) has length √8, so z and w become 2 / √8 = √0.5. This is a quarter turn about z.
  ZelTransform t = ZelTransform_makeQuaternion({1, -2, 3}, {0, 0, 2, 2}, {2, 3, 4});
  EXPECT_NEAR(t.quaternionRotation.z, std::sqrt(0.5f), 1e-6);
  EXPECT_NEAR(t.quaternionRotation.w, std::sqrt(0.5f), 1e-6);
  float m[16];
  ZelTransform_getMatrix(t, m);
  ZelTransform d = ZelTransform_makeFromMatrix4x4(m);
  EXPECT_EQ(d.kind, ZelTransformKindQuaternion);
  expectPoint(d.translation, 1, -2, 3);
  expectPoint(d.scale, 2, 3, 4);
  // q and -q are the same rotation, and the decomposition may return either. Flipping the result
  // to a non-negative w makes the components comparable.
  const float sign = d.quaternionRotation.w < 0 ? -1.0f : 1.0f;
  EXPECT_NEAR(sign * d.quaternionRotation.x, t.quaternionRotation.x, 1e-5);
  EXPECT_NEAR(sign * d.quaternionRotation.z, t.quaternionRotation.z, 1e-5);
  EXPECT_NEAR(sign * d.quaternionRotation.w, t.quaternionRotation.w, 1e-5);
}

TEST(ZelTransform, quaternionFromBasisRows) {
  float r[9];
  ZelTransform_rotationMatrixFromEuler(r, {0, 0, 0.5f});
  // Rows of the column-stored matrix.
  ZelPoint4d q = ZelTransform_quaternionFromBasis({r[0], r[3], r[6]}, {r[1], r[4], r[7]}, {r[2], r[5], r[8]});
  EXPECT_NEAR(q.z, std::sin(0.25f), 1e-6);
  EXPECT_NEAR(q.w, std::cos(0.25f), 1e-6);
}

TEST(ZelTransform, inverseUndoesATranslationRotationScale) {
  float m[16], inverse[16], product[16];
  ZelTransform_getMatrix(ZelTransform_makeEuler({1, 2, 3}, {0.3f, 0.2f, 0.1f}, {2, 3, 4}), m);
  ZelTransform_invertMatrix4x4(m, inverse);
  // The product is checked in both orders, with a different scale on each axis, so that a scale
  // undone on the wrong side of the rotation does not pass.
  ZelTransform_multiplyMatrices4x4(m, inverse, product);
  expectMatrix(product, identity);
  ZelTransform_multiplyMatrices4x4(inverse, m, product);
  expectMatrix(product, identity);

  // With an x scale of 0 there is no true inverse. The function is expected to put 0 in the first
  // row of the linear part, elements 0, 4 and 8, instead of dividing by zero and spreading
  // infinities or NaN.
  ZelTransform_getMatrix(ZelTransform_makeEuler({1, 2, 3}, {0.3f, 0.2f, 0.1f}, {0, 1, 1}), m);
  ZelTransform_invertMatrix4x4(m, inverse);
  EXPECT_EQ(inverse[0], 0);
  EXPECT_EQ(inverse[4], 0);
  EXPECT_EQ(inverse[8], 0);
  for (float v : inverse)
    EXPECT_TRUE(std::isfinite(v));
}

TEST(ZelTransform, compositeAppliesTheFirstThenTheSecond) {
  ZelTransform rotate = ZelTransform_makeEuler({0, 0, 0}, {0, 0, pi / 2}, {1, 1, 1});
  // The origin moves to (1, 0, 0) and is then turned to (0, 1, 0). In the reverse order the
  // rotation leaves the origin alone, so it ends at (1, 0, 0). The result is a quaternion
  // transform although both inputs are Euler ones.
  ZelTransform t = ZelTransform_composite(translation(1, 0, 0), rotate);
  EXPECT_EQ(t.kind, ZelTransformKindQuaternion);
  expectPoint(ZelTransform_transform_ZelPoint3d(t, {0, 0, 0}), 0, 1, 0);
  ZelTransform reverse = ZelTransform_composite(rotate, translation(1, 0, 0));
  expectPoint(ZelTransform_transform_ZelPoint3d(reverse, {0, 0, 0}), 1, 0, 0);

  float a[16], b[16];
  ZelTransform_getMatrix(translation(1, 0, 0), a);
  ZelTransform_getMatrix(rotate, b);
  // The first argument is the transform applied first, the opposite of the a · b convention in the
  // local multiply helper above. The translation (1, 0, 0) is therefore rotated and elements 12
  // and 13 become 0 and 1.
  ZelTransform_multiplyMatrices4x4(a, b, a); // the product may replace an input
  EXPECT_NEAR(a[12], 0, 1e-6);
  EXPECT_NEAR(a[13], 1, 1e-6);
}

TEST(ZelTransform, targetedTransformLooksDownMinusZ) {
  ZelTransform t = ZelTransform_makeFromTarget({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
  // Looking along -z with y up is the resting pose, so the rotation is the identity.
  const float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i)
    EXPECT_NEAR(t.rotation[i], rotation[i], 1e-6);
  ZelTransform side = ZelTransform_makeFromTarget({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // -z points at the target.
  float m[16];
  ZelTransform_getMatrix(side, m);
  expectPoint({-m[8], -m[9], -m[10]}, 1, 0, 0);
  // For a targeted transform too, getDirection returns the rotated x axis, which is perpendicular
  // to the line to the target. Code that needs the viewing direction has to use -z, as above.
  expectPoint(ZelTransform_getDirection(side), side.rotation[0], side.rotation[1], side.rotation[2]);
  float fromQuaternion[9];
  ZelTransform_rotationMatrixFromQuaternion(fromQuaternion, ZelTransform_getQuaternion(side));
  for (int i = 0; i < 9; ++i)
    EXPECT_NEAR(fromQuaternion[i], side.rotation[i], 1e-5);
}

TEST(ZelTransform, transformRectangleBoundsTheCorners) {
  float m[16];
  ZelTransform_getMatrix(ZelTransform_makeEuler({1, 0, 0}, {0, 0, pi / 4}, {1, 1, 1}), m);
  // Turned by 45°, the 2 × 2 square has its corners on the axes, so the bounds are as wide as its
  // diagonal, 2√2. The centre moves with the translation.
  ZelRectangle r = ZelTransform_transformRectangle(m, {{0, 0}, {2, 2}});
  EXPECT_NEAR(r.center.x, 1, 1e-5);
  EXPECT_NEAR(r.center.y, 0, 1e-5);
  EXPECT_NEAR(r.size.x, 2 * std::sqrt(2.0f), 1e-5);
  EXPECT_NEAR(r.size.y, 2 * std::sqrt(2.0f), 1e-5);
}

TEST(ZelTransform, billboardSnapsToPixels) {
  // Clip space is 2 units wide, so a width of 3 pixels in 100 gives m0 = 2 × 3 / 100 = 0.06.
  // Height is divided by the viewport width as well: 2 × 2 / 100 = 0.04. One pixel is 0.02, so the
  // 0.01 in the first case is half a pixel; it moves the left edge of the odd-width image from 1.5
  // pixels off the centre to a whole pixel. A viewport width of 0 gives zero sizes and leaves the
  // translation unsnapped.
  struct Case {
    int64_t w, h, viewportWidth, viewportHeight;
    double tx, ty, imageScale, backingScale;
    bool preserve;
    ZelPoint2d vertex;
    float m0, m5, m12, m13;
  } cases[] = {
      {3, 2, 100, 50, 0, 0, 1, 1, false, {-0.5f, -0.5f}, 0.06f, 0.04f, 0.01f, 0},
      {3, 2, 100, 50, 0, 0, 1, 1, false, {0, 0}, 0.06f, 0.04f, 0, 0},
      {3, 3, 100, 50, 0, 0, 1, 1, false, {-0.5f, -0.5f}, 0.06f, 0.06f, 0.01f, -0.01f},
      {4, 2, 101, 51, 0, 0, 1, 1, false, {0, 0}, 8 / 101.0f, 4 / 101.0f, 100 / 101.0f - 1, 100 / 101.0f - 1},
      {3, 2, 100, 50, 0.013, 0, 1, 1, false, {0, 0}, 0.06f, 0.04f, 0.0f, 0}, // within a pixel snaps back
      {3, 2, 100, 50, 0, 0, 1, 2, true, {0, 0}, 0.12f, 0.08f, 0, 0},
      {3, 2, 0, 50, 0.25, -0.5, 1, 1, false, {0, 0}, 0, 0, 0.25f, -0.5f},
  };
  for (const Case &c : cases) {
    float m[16];
    ZelTransform_getBillboardMatrix(c.w, c.h, c.imageScale, c.preserve, c.tx, c.ty, c.viewportWidth, c.viewportHeight,
                                    c.backingScale, c.vertex, m);
    EXPECT_NEAR(m[0], c.m0, 1e-6) << c.w << "x" << c.h << " in " << c.viewportWidth;
    EXPECT_NEAR(m[5], c.m5, 1e-6) << c.w << "x" << c.h << " in " << c.viewportWidth;
    EXPECT_NEAR(m[12], c.m12, 1e-6) << c.w << "x" << c.h << " in " << c.viewportWidth;
    EXPECT_NEAR(m[13], c.m13, 1e-6) << c.w << "x" << c.h << " in " << c.viewportWidth;
    EXPECT_EQ(m[10], 1);
    EXPECT_EQ(m[15], 1);
  }
  float m[16];
  ZelTransform_getBillboardMatrix(3, 2, 0, true, 0, 0, 100, 50, 1, {0, 0}, m); // no crash on a zero scale
}

TEST(ZelTransform, readsJson) {
  // Once a rotation key is present, a missing scale reads as zeros. The case after this one has no
  // rotation key and keeps a scale of 1.
  ZelTransform euler = ZelTransform_makeFromString("{\"eulerRotation\": [0, 0, 1]}");
  EXPECT_EQ(euler.kind, ZelTransformKindEuler);
  expectPoint(euler.eulerRotation, 0, 0, 1);
  expectPoint(euler.scale, 0, 0, 0);

  ZelTransform moved = ZelTransform_makeFromString("{\"translation\": [1, 2, 3]}");
  EXPECT_EQ(moved.kind, ZelTransformKindEuler);
  expectPoint(moved.translation, 1, 2, 3);
  expectPoint(moved.scale, 1, 1, 1);

  // A target selects the targeted kind, which ignores the scale in the text and keeps 1. The
  // missing up direction defaults to +y and the missing translation to the origin.
  ZelTransform targeted = ZelTransform_makeFromString("{\"target\": [0, 0, -1], \"scale\": [5, 5, 5]}");
  EXPECT_EQ(targeted.kind, ZelTransformKindTargeted);
  expectPoint(targeted.translation, 0, 0, 0);
  expectPoint(targeted.scale, 1, 1, 1);
  expectPoint(targeted.upDirection, 0, 1, 0);
  EXPECT_NEAR(targeted.rotation[0], 1, 1e-6);
  EXPECT_NEAR(targeted.rotation[8], 1, 1e-6);

  // The quaternion is normalised on reading, so w = 2 becomes 1. The scale has two items, and the
  // third reads as 0.
  ZelTransform q = ZelTransform_makeFromString("{\"quaternionRotation\": [0, 0, 0, 2], \"scale\": [1, 2]}");
  EXPECT_EQ(q.kind, ZelTransformKindQuaternion);
  EXPECT_FLOAT_EQ(q.quaternionRotation.w, 1);
  expectPoint(q.scale, 1, 2, 0);

  ZelTransform odd = ZelTransform_makeFromString("{\"translation\": 4, \"scale\": {\"x\": 1}}");
  expectPoint(odd.translation, 0, 0, 0); // not an array: every item missing
  expectPoint(odd.scale, 0, 0, 0);

  // Text that does not give a JSON object falls back to the identity, which is compared exactly.
  for (const char *text : {"\"identity\"", "[1, 2, 3]", "12", "nonsense", ""}) {
    float m[16];
    ZelTransform_getMatrix(ZelTransform_makeFromString(text), m);
    expectMatrix(m, identity, 0);
  }
}

TEST(ZelTransform, writesJson) {
  // Unlike the 2D writer, this one rounds a tiny component such as 0.0000001 to 0.0. A quaternion
  // of (0, 0, 0, -1) is the same rotation as (0, 0, 0, 1), so it is written as the identity too.
  struct Case {
    ZelTransform transform;
    const char *json;
  } cases[] = {
      {ZelTransform_makeEuler({0.0000001f, 0, 1}, {0, 0, 0}, {1, 1, 1}),
       "{\"translation\":[0.0,0.0,1.0],\"eulerRotation\":[0.0,0.0,0.0],\"scale\":[1.0,1.0,1.0]}"},
      {ZelTransform_makeEuler({0, 0, 0}, {0.5f, 0, 0}, {2, 1, 1}),
       "{\"translation\":[0.0,0.0,0.0],\"eulerRotation\":[0.5,0.0,0.0],\"scale\":[2.0,1.0,1.0]}"},
      {ZelTransform_makeQuaternion({1, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}),
       "{\"translation\":[1.0,0.0,0.0],\"quaternionRotation\":[0.0,0.0,0.0,1.0],\"scale\":[1.0,1.0,1.0]}"},
      {ZelTransform_makeFromTarget({0, 0, 0}, {0, 0, -1}, {0, 1, 0}),
       "{\"translation\":[0.0,0.0,0.0],\"target\":[0.0,0.0,-1.0],\"upDirection\":[0.0,1.0,0.0]}"},
      {ZelTransform_makeQuaternion({0, 0, 0}, {0, 0, 0, -1}, {1, 1, 1}), "\"identity\""},
      {ZelTransform_makeFromTarget({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), "\"identity\""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ZelTest_take(ZelTransform_getString(c.transform)), c.json);

  ZelTransform t = ZelTransform_makeEuler({1, 2, 3}, {0.25f, 0.5f, 1}, {1, 2, 3});
  // The string returned by ZelTest_take is a temporary that lives until the end of this statement,
  // long enough for the parser to read it through c_str().
  ZelTransform back = ZelTransform_makeFromString(ZelTest_take(ZelTransform_getString(t)).c_str());
  float a[16], b[16];
  ZelTransform_getMatrix(t, a);
  ZelTransform_getMatrix(back, b);
  expectMatrix(b, a);
}

TEST(ZelTransform, summaries) {
  // Euler angles are shown in degrees, while quaternion components are shown as stored. A targeted
  // transform lists position, target and up direction and has no scale entry.
  EXPECT_EQ(ZelTest_take(ZelTransform_getSummary(ZelTransform_makeEuler({1, 2, 3}, {0, 0, pi / 2}, {1, 1, 2}))),
            "<div>Translation (1, 2, 3)</div><div>Rotation (0\u00b0, 0\u00b0, 90\u00b0) Euler</div>"
            "<div>Scale (1, 1, 2)</div>");
  EXPECT_EQ(ZelTest_take(ZelTransform_getSummary(ZelTransform_makeQuaternion({0, 0, 0}, {0, 0, 1, 0}, {1, 1, 1}))),
            "<div>Translation (0, 0, 0)</div><div>Rotation (0, 0, 1, 0) Quaternion</div><div>Scale (1, 1, 1)</div>");
  EXPECT_EQ(ZelTest_take(ZelTransform_getSummary(ZelTransform_makeFromTarget({0, 0, 1}, {0, 0, 0}, {0, 1, 0}))),
            "<div>Position (0, 0, 1)</div><div>Target (0, 0, 0)</div><div>Up (0, 1, 0)</div>");
  EXPECT_EQ(ZelTest_take(ZelTransform_getSummary(ZelTransform_makeFromTarget({0, 0, 0}, {1, 0, 0}, {0, 1, 0}))),
            "Identity transform (no change)");
}

TEST(ZelTransform, convertsToAndFrom2d) {
  // The 2D rotation becomes a turn about z, with a z translation of 0 and a z scale of 1, so the
  // plane z = 0 maps onto itself.
  ZelTransform t = ZelTransform_makeFrom2d(ZelTransform2d_make({1, 2}, 0.5, {3, 4}));
  EXPECT_EQ(t.kind, ZelTransformKindEuler);
  expectPoint(t.translation, 1, 2, 0);
  expectPoint(t.eulerRotation, 0, 0, 0.5f);
  expectPoint(t.scale, 3, 4, 1);
  ZelTransform2d back =
      ZelTransform_get2d(ZelTransform_makeQuaternion({1, 2, 5}, ZelTransform_getQuaternion(t), {3, 4, 1}));
  EXPECT_NEAR(back.rotation, 0.5, 1e-6);
  EXPECT_EQ(back.translation.x, 1);
  EXPECT_EQ(back.scale.y, 4);
}

TEST(ZelTransform, missingMatricesAreRefusedNotFollowed) {
  // m stays uninitialised, since the calls below are expected to refuse their null argument; the
  // test must not read it.
  float m[16];
  ZelTransform_getMatrix(ZelTransform_makeIdentity(), nullptr);
  ZelTransform_multiplyMatrices4x4(identity, nullptr, m);
  ZelTransform_invertMatrix4x4(nullptr, m);
  ZelTransform_getBillboardMatrix(1, 1, 1, false, 0, 0, 10, 10, 1, {0, 0}, nullptr);
  // A null matrix gives the Euler kind, as makeIdentity does, whereas the decomposed matrix in an
  // earlier test gives the quaternion kind.
  EXPECT_EQ(ZelTransform_makeFromMatrix4x4(nullptr).kind, ZelTransformKindEuler);
  EXPECT_EQ(ZelTransform_transformRectangle(nullptr, {{1, 1}, {1, 1}}).size.x, 0);
}
