/*
 * Checks the boolean operations on scene objects, from placed mesh objects in to one mesh object
 * out. Helpers build cubes, raw meshes and lists; the tests pass them to union, intersect or
 * subtract, then read the result back as a csgjs model to measure its volume, centre and size and
 * to check its form. Reference counts matter throughout: the helpers return objects nobody holds
 * yet, and a ZelHeld takes a reference and drops it at the end of its scope, so the tests wrap
 * what they create.
 */
#include "ZelSceneObjectCsg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ZelCsgTestSolids.h"
#include "ZelGuard.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelShaderBuiltIn.h"

namespace {

const float quality = 1;

ZelTransform translation(float x, float y, float z) {
  return ZelTransform_makeEuler({x, y, z}, {0, 0, 0}, {1, 1, 1});
}

// A mesh object of a unit cube at the origin placed by the transform (no reference taken).
ZelSceneObject cubeObject(ZelTransform transform) {
  // The new object is built from the mesh before atOrigin is destroyed, because locals are
  // destroyed only after the return value is made. Only the mesh is reused; the object at the
  // origin is let go here.
  ZelHeld<ZelSceneObject> atOrigin(ZelSceneObject_makeFromCsgjsModel(ZelTest_cubeModel(0, 0, 0)));
  return ZelSceneObject_makeMesh(ZelSceneObject_getMesh(atOrigin), nullptr, transform);
}

// A mesh object of the positions (3 per vertex) assembled by the method (no reference taken).
ZelSceneObject meshObject(const std::vector<float> &positions, ZelMesh_ElementAssemblyMethod method) {
  const auto n = static_cast<unsigned int>(positions.size() / 3);
  float *p = nullptr;
  ZelMesh_allocateCPUBuffers(n, &p, nullptr, nullptr, nullptr, 0, nullptr);
  // The copy writes every float in positions, while n was rounded down to whole vertices, so the
  // number of floats must be a multiple of 3 to stay inside the buffer.
  std::copy(positions.begin(), positions.end(), p);
  return ZelSceneObject_makeMesh(ZelMesh_makeFromCPUBuffers(n, p, nullptr, nullptr, nullptr, 0, nullptr, method),
                                 nullptr, ZelTransform_makeIdentity());
}

// The list comes back with a reference count of 0, so the caller has to put it in a ZelHeld for it
// to be released. Objects created inline in the argument have no other holder than the list.
ZelList_ZelSceneObject listOf(std::initializer_list<ZelSceneObject> objects) {
  ZelList_ZelSceneObject list = ZelListCreate_ZelSceneObject();
  for (ZelSceneObject o : objects)
    ZelListAppendValue_ZelSceneObject(list, o);
  return list;
}

// What every result is: one mesh object of individual triangles with vertices of their own,
// the default shader and an identity transform.
void expectResultForm(ZelSceneObject result) {
  // Leaves only this helper when the result is null, which keeps the calls below from being given
  // a null object; the calling test goes on.
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(ZelSceneObject_getType(result), ZelSceneObjectSubType_Mesh);
  // Compares handles, so it relies on ZelShader_makeDefaultShader giving the same shader on every
  // call.
  EXPECT_EQ(ZelSceneObject_getShader(result), ZelShader_makeDefaultShader());
  float m[16];
  ZelTransform_getMatrix(ZelSceneObject_getTransform(result), m);
  // The diagonal of a 4 by 4 matrix sits at 0, 5, 10 and 15, the multiples of 5, whether it is
  // stored by rows or by columns.
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << "matrix element " << i;
  ZelMesh mesh = ZelSceneObject_getMesh(result);
  EXPECT_EQ(ZelMesh_getElementAssemblyMethod(mesh), ZelMesh_IndividualTriangles);
  const csgjs_model model = ZelSceneObject_getCsgjsModel(result);
  EXPECT_EQ(model.vertices.size(), model.indices.size());
  for (size_t i = 0; i < model.indices.size(); ++i)
    ASSERT_EQ(model.indices[i], i);
}

// Centre and size are worked out from the bounds: a union reaching from x = -0.5 to 1 has centre
// 0.25 and size 1.5. An empty result always fails, since infinity plus minus infinity is NaN,
// which is near nothing, and the size becomes minus infinity.
void expectSolid(ZelSceneObject result, double volume, csgjs_vector center, csgjs_vector size) {
  const csgjs_model model = ZelSceneObject_getCsgjsModel(result);
  EXPECT_NEAR(ZelTest_enclosedVolume(model), volume, 1e-4);
  const ZelTestBounds b = ZelTest_bounds(model);
  EXPECT_NEAR((b.lowest.x + b.highest.x) / 2, center.x, 1e-4);
  EXPECT_NEAR((b.lowest.y + b.highest.y) / 2, center.y, 1e-4);
  EXPECT_NEAR((b.lowest.z + b.highest.z) / 2, center.z, 1e-4);
  EXPECT_NEAR(b.highest.x - b.lowest.x, size.x, 1e-4);
  EXPECT_NEAR(b.highest.y - b.lowest.y, size.y, 1e-4);
  EXPECT_NEAR(b.highest.z - b.lowest.z, size.z, 1e-4);
}

} // namespace

TEST(SceneObjectCsg, cubesOffsetByHalfAnEdgeUniteIntersectAndSubtract) {
  ZelHeld<ZelSceneObject> a(cubeObject(ZelTransform_makeIdentity()));
  ZelHeld<ZelSceneObject> b(cubeObject(translation(0.5f, 0, 0)));
  ZelHeld<ZelList_ZelSceneObject> both(listOf({a, b}));
  // The three operations run while this table is filled, and it stores plain handles. Each result
  // is held, and so released, only when the loop reaches it.
  struct Case {
    const char *operation;
    ZelSceneObject result;
    double volume;
    csgjs_vector center, size;
  } cases[] = {
      {"union", ZelSceneObject_union(both, quality), 1.5, {0.25f, 0, 0}, {1.5f, 1, 1}},
      {"intersection", ZelSceneObject_intersect(both, quality), 0.5, {0.25f, 0, 0}, {0.5f, 1, 1}},
      {"difference", ZelSceneObject_subtract(a, b, quality), 0.5, {-0.25f, 0, 0}, {0.5f, 1, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.operation);
    ZelHeld<ZelSceneObject> result(c.result);
    expectResultForm(result);
    expectSolid(result, c.volume, c.center, c.size);
  }
}

TEST(SceneObjectCsg, disjointCubesAndACubeMinusItself) {
  ZelHeld<ZelSceneObject> a(cubeObject(ZelTransform_makeIdentity()));
  ZelHeld<ZelSceneObject> far(cubeObject(translation(0, 4, 0)));
  ZelHeld<ZelList_ZelSceneObject> both(listOf({a, far}));
  ZelHeld<ZelSceneObject> united(ZelSceneObject_union(both, quality));
  // The cubes cover y from -0.5 to 0.5 and from 3.5 to 4.5, so the bounds run from -0.5 to 4.5:
  // centre 2, size 5, with the gap counted in the size but not in the volume.
  expectSolid(united, 2, {0, 2, 0}, {1, 5, 1});
  ZelHeld<ZelSceneObject> common(ZelSceneObject_intersect(both, quality));
  expectResultForm(common);
  // An empty intersection is still an object of the usual form, with an unpopulated mesh, and not
  // null.
  EXPECT_FALSE(ZelMesh_isPopulated(ZelSceneObject_getMesh(common)));
  ZelHeld<ZelSceneObject> nothing(ZelSceneObject_subtract(a, a, quality));
  expectResultForm(nothing);
  EXPECT_FALSE(ZelMesh_isPopulated(ZelSceneObject_getMesh(nothing)));
}

// A list of three: the fold takes each object in turn.
TEST(SceneObjectCsg, aListOfThreeFoldsInOrder) {
  ZelHeld<ZelList_ZelSceneObject> three(
      listOf({cubeObject(ZelTransform_makeIdentity()), cubeObject(translation(0.5f, 0, 0)),
              cubeObject(translation(0.25f, 0, 0))}));
  // Along x the cubes cover -0.5 to 0.5, 0 to 1 and -0.25 to 0.75. The third lies inside the union
  // of the first two and contains their overlap from 0 to 0.5, so it changes neither result.
  ZelHeld<ZelSceneObject> united(ZelSceneObject_union(three, quality));
  expectSolid(united, 1.5, {0.25f, 0, 0}, {1.5f, 1, 1});
  ZelHeld<ZelSceneObject> common(ZelSceneObject_intersect(three, quality));
  expectSolid(common, 0.5, {0.25f, 0, 0}, {0.5f, 1, 1});
}

TEST(SceneObjectCsg, noObjectsGiveNoResult) {
  EXPECT_EQ(ZelSceneObject_union(nullptr, quality), nullptr);
  EXPECT_EQ(ZelSceneObject_intersect(nullptr, quality), nullptr);
  ZelHeld<ZelList_ZelSceneObject> empty(ZelListCreate_ZelSceneObject());
  EXPECT_EQ(ZelSceneObject_union(empty, quality), nullptr);
  EXPECT_EQ(ZelSceneObject_intersect(empty, quality), nullptr);
  // Subtracting from no object leaves nothing; subtracting no object leaves the first solid.
  ZelHeld<ZelSceneObject> a(cubeObject(translation(1, 2, 3)));
  // Unlike union and intersect, which return null when given nothing, subtract returns an object
  // with an empty mesh, so its mesh can be asked for directly.
  ZelHeld<ZelSceneObject> fromNothing(ZelSceneObject_subtract(nullptr, a, quality));
  EXPECT_FALSE(ZelMesh_isPopulated(ZelSceneObject_getMesh(fromNothing)));
  ZelHeld<ZelSceneObject> unchanged(ZelSceneObject_subtract(a, nullptr, quality));
  expectSolid(unchanged, 1, {1, 2, 3}, {1, 1, 1});
}

// A list of one gives that same object back, its transform, shader and kind unchanged, with
// no reference taken: holding and letting go of the result leaves the object's count as it was.
TEST(SceneObjectCsg, aListOfOneGivesThatSameObject) {
  ZelHeld<ZelSceneObject> a(cubeObject(translation(2, 0, 0)));
  ZelHeld<ZelList_ZelSceneObject> one(listOf({a}));
  const int references = ZelHeap_getReferenceCount(a);
  for (auto operation : {ZelSceneObject_union, ZelSceneObject_intersect}) {
    {
      // The inner block ends the life of this holder before the count is read again, so the check
      // after it sees whether the extra reference was given back.
      ZelHeld<ZelSceneObject> result(operation(one, quality));
      EXPECT_EQ(result.get(), a.get());
      EXPECT_EQ(ZelHeap_getReferenceCount(a), references + 1);
      EXPECT_EQ(ZelSceneObject_getTransform(result).translation.x, 2);
    }
    EXPECT_EQ(ZelHeap_getReferenceCount(a), references);
  }
  // The list's count is left alone, so a list nobody holds is not freed by the call.
  ZelList_ZelSceneObject unheld = listOf({a});
  EXPECT_EQ(ZelSceneObject_union(unheld, quality), a.get());
  EXPECT_EQ(ZelHeap_getReferenceCount(unheld), 0);
  // Takes the list's count from 0 to 1 and drops it again when the test ends, which releases the
  // list.
  ZelHeld<ZelList_ZelSceneObject> release(unheld);
}

// An object that is not a triangle mesh is an empty solid: a cube united with a line is the
// cube, and taking the line away leaves the cube.
TEST(SceneObjectCsg, aLineCountsAsNothing) {
  ZelHeld<ZelSceneObject> cube(cubeObject(ZelTransform_makeIdentity()));
  ZelHeld<ZelSceneObject> line(meshObject({0, 0, 0, 3, 3, 3}, ZelMesh_IndividualLines));
  ZelHeld<ZelSceneObject> group(
      ZelSceneObject_makeGroup(listOf({cubeObject(translation(5, 0, 0)), line.get()}), ZelTransform_makeIdentity()));
  ZelHeld<ZelList_ZelSceneObject> cubeAndLine(listOf({cube, line}));
  ZelHeld<ZelSceneObject> united(ZelSceneObject_union(cubeAndLine, quality));
  expectSolid(united, 1, {0, 0, 0}, {1, 1, 1});
  ZelHeld<ZelSceneObject> difference(ZelSceneObject_subtract(cube, line, quality));
  expectSolid(difference, 1, {0, 0, 0}, {1, 1, 1});
  // A tree holding triangles and lines flattens to a group, so it too is nothing.
  EXPECT_TRUE(ZelSceneObject_getCsgjsModel(group).indices.empty());
  ZelHeld<ZelSceneObject> camera(ZelSceneObject_makeEmpty());
  EXPECT_TRUE(ZelSceneObject_getCsgjsModel(camera).indices.empty());
}

TEST(SceneObjectCsg, notANumberAndZeroAreaTrianglesNeitherCrashNorHang) {
  const float notANumber = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  ZelHeld<ZelSceneObject> cube(cubeObject(ZelTransform_makeIdentity()));
  // One triangle per row: a NaN corner, an infinite corner, a single point and three points on a
  // line. None is usable, so this object must act as an empty solid in every operation below,
  // whichever side it is on.
  ZelHeld<ZelSceneObject> broken(meshObject({notANumber, 0,        0, 1, 0, 0, 0, 1, 0, //
                                             0,          infinity, 0, 1, 0, 0, 0, 0, 1, //
                                             0,          0,        0, 0, 0, 0, 0, 0, 0, //
                                             0,          0,        0, 1, 1, 1, 2, 2, 2},
                                            ZelMesh_IndividualTriangles));
  ZelHeld<ZelList_ZelSceneObject> both(listOf({cube, broken}));
  ZelHeld<ZelSceneObject> united(ZelSceneObject_union(both, quality));
  expectSolid(united, 1, {0, 0, 0}, {1, 1, 1});
  ZelHeld<ZelSceneObject> common(ZelSceneObject_intersect(both, quality));
  EXPECT_FALSE(ZelMesh_isPopulated(ZelSceneObject_getMesh(common)));
  ZelHeld<ZelSceneObject> difference(ZelSceneObject_subtract(broken, cube, quality));
  EXPECT_FALSE(ZelMesh_isPopulated(ZelSceneObject_getMesh(difference)));
}

TEST(SceneObjectCsg, aModelKeepsNormalsAndTextureCoordinates) {
  csgjs_model model = ZelTest_cubeModel(0, 0, 0);
  for (size_t i = 0; i < model.vertices.size(); ++i) {
    model.vertices[i].normal = {0, 0, 1};
    // Gives texture x values from 0 to 1.75, different for each vertex and exact in float, so a
    // reordered, clamped or rounded coordinate would show up in the exact comparisons below.
    model.vertices[i].textureCoordinate = {0.25f * static_cast<float>(i), 0.5f, 0};
  }
  ZelHeld<ZelSceneObject> object(ZelSceneObject_makeFromCsgjsModel(model));
  const csgjs_model back = ZelSceneObject_getCsgjsModel(object);
  // The eight shared corners must come back as eight: conversion alone doesn't split them up as
  // the boolean operations do. Stopping here on a mismatch also keeps the loop below within
  // back.vertices.
  ASSERT_EQ(back.vertices.size(), model.vertices.size());
  EXPECT_EQ(back.indices, model.indices);
  for (size_t i = 0; i < model.vertices.size(); ++i) {
    EXPECT_EQ(back.vertices[i].normal.z, 1);
    EXPECT_EQ(back.vertices[i].textureCoordinate.x, model.vertices[i].textureCoordinate.x);
    EXPECT_EQ(back.vertices[i].textureCoordinate.z, 0);
  }
  // An empty model gives a mesh object whose mesh has no vertices.
  ZelHeld<ZelSceneObject> empty(ZelSceneObject_makeFromCsgjsModel(csgjs_model{}));
  // The form check holds for an empty model as well, since its vertex and index counts are both 0.
  expectResultForm(empty);
  EXPECT_FALSE(ZelMesh_isPopulated(ZelSceneObject_getMesh(empty)));
}
