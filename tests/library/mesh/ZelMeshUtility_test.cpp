#include "ZelMeshUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

std::vector<float> floats(const float *data, size_t count) {
  return {data, data + count};
}

// A new mesh (retained) of the given positions and elements, with vertex colours.
ZelMesh fixture(const std::vector<float> &positions, const std::vector<unsigned int> &elements,
                ZelMesh_ElementAssemblyMethod method = ZelMesh_IndividualTriangles) {
  const auto n = static_cast<unsigned int>(positions.size() / 3);
  float *p, *colors;
  unsigned int *e;
  ZelMesh_allocateCPUBuffers(n, &p, nullptr, nullptr, &colors, static_cast<unsigned int>(elements.size()), &e);
  memcpy(p, positions.data(), positions.size() * sizeof(float));
  for (unsigned int i = 0; i < n * 4; ++i)
    colors[i] = 1;
  if (e)
    memcpy(e, elements.data(), elements.size() * sizeof(unsigned int));
  ZelMesh mesh =
      ZelMesh_makeFromCPUBuffers(n, p, nullptr, nullptr, colors, static_cast<unsigned int>(elements.size()), e, method);
  ZelMesh_retain(mesh);
  return mesh;
}

std::vector<unsigned int> elementsOf(ZelMesh mesh) {
  return {mesh->elements, mesh->elements + mesh->elementCount};
}

void expectNear(const std::vector<float> &actual, const std::vector<float> &expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-5) << "at " << i;
}

} // namespace

TEST(MeshUtility, normalsOfTheQuadPointOutOfItsPlane) {
  ZelMesh quad = ZelMesh_copy(ZelMesh_makeQuadWithoutNormals());
  ZelMesh_retain(quad);
  ZelMeshUtility_calculateNormals(quad);
  ASSERT_NE(quad->normals, nullptr);
  EXPECT_EQ(floats(quad->normals, 12), (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
  EXPECT_NE(quad->normalOffset, 0u); // uploaded again with the new attribute
  ZelMesh_release(quad);
}

TEST(MeshUtility, normalsAreTheMeanOfTheFaceNormalsAround) {
  // Two triangles folded along the x axis: one in z = 0 facing +z, one in y = 0 facing +y.
  ZelMesh fold = fixture({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 1, 2, 0, 3, 1});
  ZelMeshUtility_calculateNormals(fold);
  expectNear(floats(fold->normals, 12), {0, 0.5f, 0.5f, 0, 0.5f, 0.5f, 0, 0, 1, 0, 1, 0});
  ZelMesh_release(fold);
}

TEST(MeshUtility, normalsNeedIndividualTriangles) {
  ZelMesh lines = fixture({0, 0, 0, 1, 0, 0}, {}, ZelMesh_IndividualLines);
  const unsigned int buffer = lines->combinedBuffer;
  ZelMeshUtility_calculateNormals(lines);
  EXPECT_EQ(lines->normals, nullptr);
  EXPECT_EQ(lines->combinedBuffer, buffer);
  ZelMesh_release(lines);
}

TEST(MeshUtility, bestPlaneOfADirection) {
  struct Case {
    ZelPoint3d direction;
    int plane;
  };
  for (const Case &c : {Case{{0.5f, -0.9f, 0.1f}, 4}, Case{{1, 1, 0}, 2}, Case{{-2, 1, 1}, 3}, Case{{2, 1, 1}, 0},
                        Case{{0, 1, 0}, 1}, Case{{0, 0, -1}, 5}, Case{{1, 0, 1}, 2}, Case{{0, -1, -1}, 5}})
    EXPECT_EQ(ZelMeshUtility_getBestPlane(c.direction), c.plane)
        << c.direction.x << "," << c.direction.y << "," << c.direction.z;
}

TEST(MeshUtility, unusedVerticesAreDroppedAndElementsRenumbered) {
  ZelMesh mesh = fixture({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0}, {0, 2, 3, 0, 3, 2});
  ZelMeshUtility_removeUnusedVertices(mesh);
  EXPECT_EQ(mesh->vertexCount, 4u); // vertex 4 lies after the highest referenced one and stays
  EXPECT_EQ(elementsOf(mesh), (std::vector<unsigned int>{0, 1, 2, 0, 2, 1}));
  EXPECT_EQ(floats(mesh->positions, 12), (std::vector<float>{0, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0}));
  EXPECT_EQ(mesh->colors, nullptr);
  ZelMesh_release(mesh);
}

TEST(MeshUtility, aTriangleReachingOutsideTheMeshIsDroppedWhole) {
  ZelMesh mesh = fixture({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0}, {0, 1, 2, 9, 1, 2, 2, 3, 4});
  ZelMeshUtility_removeUnusedVertices(mesh);
  // Dropping the 9 alone would have shifted the last triangle onto 1, 2, 2.
  EXPECT_EQ(elementsOf(mesh), (std::vector<unsigned int>{0, 1, 2, 2, 3, 4}));
  EXPECT_EQ(mesh->vertexCount, 5u);
  ZelMesh_release(mesh);
}

TEST(MeshUtility, theSeamDuplicatesVerticesBehindTheCentre) {
  // A triangle whose edges from A cross the seam (negative x, z changing sign) both ways.
  ZelMesh mesh = fixture({-1, 0, -1, -1, 0, 1, 1, 0, 0}, {0, 1, 2});
  ZelMeshUtility_insertSeam(mesh);
  EXPECT_EQ(mesh->vertexCount, 5u);
  EXPECT_EQ(elementsOf(mesh), (std::vector<unsigned int>{4, 1, 2}));
  EXPECT_EQ(floats(mesh->positions + 9, 6), (std::vector<float>{-1, 0, -1, -1, 0, -1}));
  EXPECT_EQ(mesh->colors, nullptr);
  ZelMesh_release(mesh);
}

TEST(MeshUtility, sphericalCoordinatesAboutTheCentre) {
  // The six axis points, as points (no seam): u from the angle about y, v from the height.
  ZelMesh mesh = fixture({1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1}, {}, ZelMesh_Points);
  ZelMeshUtility_calculateSphericalUVs(mesh);
  // Before rescaling u spans 0 .. 0.75 ((1, 0, 0) at 0.5) and v spans 0 .. 1.
  const float third = 1.f / 3, twoThirds = 2.f / 3;
  expectNear(floats(mesh->textureCoordinates, 12),
             {twoThirds, 0.5f, 0, 0.5f, twoThirds, 1, twoThirds, 0, third, 0.5f, 1, 0.5f});
  ZelMesh_release(mesh);
}

TEST(MeshUtility, cubicCoordinatesByTheNormalsPlane) {
  for (bool perTriangle : {false, true}) {
    ZelMesh cube = ZelMesh_copy(ZelMesh_makeCube());
    ZelMesh_retain(cube);
    if (perTriangle)
      ZelMeshUtility_calculateCubicUVsPerTriangle(cube);
    else
      ZelMeshUtility_calculateCubicUVs(cube);
    const float *uv = cube->textureCoordinates;
    // Front (plane 2): (x', y'); right (plane 0): (z', y'); top (plane 1): (x', z').
    EXPECT_EQ(floats(uv, 2), (std::vector<float>{0, 0}));
    EXPECT_EQ(floats(uv + 6, 2), (std::vector<float>{1, 1}));
    EXPECT_EQ(floats(uv + 8, 2), (std::vector<float>{1, 0}));
    EXPECT_EQ(floats(uv + 32, 2), (std::vector<float>{0, 1}));
    ZelMesh_release(cube);
  }
}

TEST(MeshUtility, meshesWithoutWhatAnOperationNeedsAreLeftAlone) {
  ZelMesh bare = fixture({0, 0, 0, 1, 0, 0, 0, 1, 0}, {});
  ZelMeshUtility_calculateCubicUVs(bare); // no normals
  ZelMeshUtility_insertSeam(bare);        // no elements
  ZelMeshUtility_removeUnusedVertices(bare);
  EXPECT_EQ(bare->textureCoordinates, nullptr);
  EXPECT_NE(bare->colors, nullptr);
  EXPECT_EQ(bare->vertexCount, 3u);
  ZelMesh_release(bare);
  ZelMeshUtility_calculateNormals(nullptr);
  ZelMeshUtility_calculateSphericalUVs(nullptr);
}
