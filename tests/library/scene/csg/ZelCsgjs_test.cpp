/*
 * Checks the boolean operations on triangle models and the steps beneath them: turning models into
 * polygons, splitting polygons by a plane, inverting and cloning the tree, and fanning polygons
 * back into triangles. Many tests combine cubes and measure the enclosed volume and bounds, which
 * don't depend on how the faces were cut or in what order they come out. Volume alone can't tell
 * an empty result from triangles that cancel out, so emptiness is read from the index list.
 */
#include "ZelCsgjs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ZelCsgTestSolids.h"

namespace {

const float notANumber = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

// A model without vertices fails against any finite bounds, because its lowest corner stays at
// plus infinity and its highest at minus infinity.
void expectBounds(const csgjs_model &model, csgjs_vector lowest, csgjs_vector highest) {
  const ZelTestBounds b = ZelTest_bounds(model);
  EXPECT_NEAR(b.lowest.x, lowest.x, 1e-4);
  EXPECT_NEAR(b.lowest.y, lowest.y, 1e-4);
  EXPECT_NEAR(b.lowest.z, lowest.z, 1e-4);
  EXPECT_NEAR(b.highest.x, highest.x, 1e-4);
  EXPECT_NEAR(b.highest.y, highest.y, 1e-4);
  EXPECT_NEAR(b.highest.z, highest.z, 1e-4);
}

// Three vertices of their own per triangle, indexed 0, 1, 2, … in order.
void expectUnsharedTriangles(const csgjs_model &model) {
  EXPECT_EQ(model.vertices.size(), model.indices.size());
  EXPECT_EQ(model.indices.size() % 3, 0u);
  for (size_t i = 0; i < model.indices.size(); ++i)
    ASSERT_EQ(model.indices[i], i);
}

} // namespace

// The expected values follow 10^(-5q) with q held to 0..1: 0.5 gives 10^-2.5 = 0.0031623, -1
// counts as 0, and both 7 and infinity count as 1. NaN is expected to act as 0, the coarsest
// tolerance.
TEST(Csgjs, qualityGivesTheClassificationTolerance) {
  struct Case {
    float quality;
    float epsilon;
  } cases[] = {{0, 1},        {-1, 1},       {notANumber, 1},     {0.5f, 0.0031623f},
               {1, 0.00001f}, {7, 0.00001f}, {infinity, 0.00001f}};
  // The allowed error scales with the expected value; a fixed 1e-4 would accept 0 where 0.00001 is
  // expected.
  for (const Case &c : cases)
    EXPECT_NEAR(convertQualityToEpsilon(c.quality), c.epsilon, c.epsilon * 1e-4) << c.quality;
}

// Cube a covers x from -0.5 to 0.5 and cube b from 0 to 1, with the same y and z, so they share a
// slab 0.5 thick. The union is then 1 + 1 - 0.5 = 1.5, and the difference 1 - 0.5 = 0.5. Their
// side faces lie in common planes, so coplanar polygons are exercised too.
TEST(Csgjs, overlappingCubesGiveTheVolumeAndBoundsOfTheirCombination) {
  const csgjs_model a = ZelTest_cubeModel(0, 0, 0), b = ZelTest_cubeModel(0.5f, 0, 0);
  const float epsilon = convertQualityToEpsilon(1);
  struct Case {
    const char *operation;
    csgjs_model result;
    double volume;
    csgjs_vector lowest, highest;
  } cases[] = {
      {"union", csgjs_union(a, b, epsilon), 1.5, {-0.5f, -0.5f, -0.5f}, {1, 0.5f, 0.5f}},
      {"intersection", csgjs_intersection(a, b, epsilon), 0.5, {0, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"difference", csgjs_difference(a, b, epsilon), 0.5, {-0.5f, -0.5f, -0.5f}, {0, 0.5f, 0.5f}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.operation);
    EXPECT_NEAR(ZelTest_enclosedVolume(c.result), c.volume, 1e-4);
    expectBounds(c.result, c.lowest, c.highest);
    expectUnsharedTriangles(c.result);
  }
}

TEST(Csgjs, disjointCubesKeepTheirOwnVolumes) {
  const csgjs_model a = ZelTest_cubeModel(0, 0, 0), b = ZelTest_cubeModel(3, 0, 0);
  const float epsilon = convertQualityToEpsilon(1);
  EXPECT_NEAR(ZelTest_enclosedVolume(csgjs_union(a, b, epsilon)), 2, 1e-4);
  EXPECT_TRUE(csgjs_intersection(a, b, epsilon).indices.empty());
  const csgjs_model difference = csgjs_difference(a, b, epsilon);
  EXPECT_NEAR(ZelTest_enclosedVolume(difference), 1, 1e-4);
  expectBounds(difference, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
}

TEST(Csgjs, aCubeMinusItselfIsEmpty) {
  const csgjs_model cube = ZelTest_cubeModel(0.25f, -1, 2, 2);
  const csgjs_model difference = csgjs_difference(cube, cube, convertQualityToEpsilon(1));
  EXPECT_NEAR(ZelTest_enclosedVolume(difference), 0, 1e-4);
  EXPECT_TRUE(difference.indices.empty());
  // The union of a cube with itself is the cube.
  EXPECT_NEAR(ZelTest_enclosedVolume(csgjs_union(cube, cube, convertQualityToEpsilon(1))), 8, 1e-3);
}

// Nothing united with a solid, or taken from it, leaves the solid; nothing intersected with a
// solid, or nothing minus a solid, is nothing (not the solid, nor the solid inside out).
TEST(Csgjs, anEmptyModelLeavesTheOtherSolidOrNothing) {
  const csgjs_model cube = ZelTest_cubeModel(0, 0, 0), empty;
  const float epsilon = convertQualityToEpsilon(1);
  EXPECT_NEAR(ZelTest_enclosedVolume(csgjs_union(cube, empty, epsilon)), 1, 1e-4);
  EXPECT_NEAR(ZelTest_enclosedVolume(csgjs_difference(cube, empty, epsilon)), 1, 1e-4);
  EXPECT_TRUE(csgjs_intersection(cube, empty, epsilon).indices.empty());
  EXPECT_TRUE(csgjs_difference(empty, cube, epsilon).indices.empty());
}

// Triangles with NaN or infinite coordinates, without area, or with indices past the vertices
// bound no solid: they are skipped, and building the trees ends.
TEST(Csgjs, unusableTrianglesAreSkipped) {
  csgjs_model broken = ZelTest_cubeModel(0, 0, 0);
  const auto add = [&](csgjs_vector a, csgjs_vector b, csgjs_vector c) {
    for (const csgjs_vector &p : {a, b, c}) {
      csgjs_vertex v;
      v.position = p;
      // The index is taken before the vertex is pushed, while the size still equals the position
      // the vertex will get.
      broken.indices.push_back(static_cast<uint32_t>(broken.vertices.size()));
      broken.vertices.push_back(v);
    }
  };
  add({notANumber, 0, 0}, {1, 0, 0}, {0, 1, 0});
  add({0, infinity, 0}, {1, 0, 0}, {0, 0, 1});
  add({0, 0, 0}, {0, 0, 0}, {0, 0, 0});                       // a point
  add({0, 0, 0}, {1, 1, 1}, {2, 2, 2});                       // a line
  // These coordinates are finite, but the first edge is -6e38 along x, beyond the float limit of
  // about 3.4e38.
  add({3e38f, 3e38f, 0}, {-3e38f, 3e38f, 0}, {0, -3e38f, 0}); // an area that overflows
  // The cube's 8 vertices and the 15 added make 23, so 99 is out of range although 0 and 1 are
  // valid.
  broken.indices.insert(broken.indices.end(), {0, 1, 99});
  broken.indices.push_back(2); // an incomplete triangle

  EXPECT_EQ(csgjs_modelToPolygons(broken).size(), 12u);
  const float epsilon = convertQualityToEpsilon(1);
  EXPECT_NEAR(ZelTest_enclosedVolume(csgjs_union(broken, ZelTest_cubeModel(0.5f, 0, 0), epsilon)), 1.5, 1e-4);
  EXPECT_NEAR(ZelTest_enclosedVolume(csgjs_difference(broken, broken, epsilon)), 0, 1e-4);
}

TEST(Csgjs, everyPolygonIsFannedFromItsFirstVertex) {
  std::vector<csgjs_vertex> square(4);
  square[0].position = {0, 0, 0};
  square[1].position = {1, 0, 0};
  square[2].position = {1, 1, 0};
  square[3].position = {0, 1, 0};
  // The square must become triangles 0 1 2 and 0 2 3, six vertices in all; the polygon of two
  // vertices is too short for a triangle and must add none.
  std::vector<csgjs_polygon> polygons{csgjs_polygon(square), csgjs_polygon({square[0], square[1]})};
  const csgjs_model model = csgjs_modelFromPolygons(polygons);
  ASSERT_EQ(model.vertices.size(), 6u);
  const float expectedX[6] = {0, 1, 1, 0, 1, 0};
  const float expectedY[6] = {0, 0, 1, 0, 1, 1};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(model.vertices[i].position.x, expectedX[i]) << i;
    EXPECT_EQ(model.vertices[i].position.y, expectedY[i]) << i;
  }
  expectUnsharedTriangles(model);
}

TEST(Csgjs, splittingAPolygonInterpolatesEveryAttribute) {
  std::vector<csgjs_vertex> triangle(3);
  triangle[0].position = {-1, 0, 0};
  triangle[0].textureCoordinate = {0, 0, 0};
  triangle[1].position = {1, 0, 0};
  triangle[1].textureCoordinate = {1, 0, 0};
  triangle[2].position = {1, 1, 0};
  triangle[2].textureCoordinate = {1, 1, 0};
  const csgjs_polygon polygon(triangle);
  csgjs_plane plane;
  plane.normal = {1, 0, 0};
  plane.w = 0;
  std::vector<csgjs_polygon> coplanarFront, coplanarBack, front, back;
  // The plane x = 0 cuts the edge from (-1, 0) to (1, 0) at (0, 0), and the edge from (1, 1) back
  // to (-1, 0) at (0, 0.5). The front part keeps two corners plus both crossings, four vertices;
  // the back part keeps one corner plus both crossings, three.
  plane.splitPolygon(polygon, coplanarFront, coplanarBack, front, back, 1e-5f);
  ASSERT_EQ(front.size(), 1u);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(coplanarFront.empty() && coplanarBack.empty());
  EXPECT_EQ(front[0].vertices.size(), 4u);
  EXPECT_EQ(back[0].vertices.size(), 3u);
  // The back part runs from (-1, 0) to the two crossings at x = 0.
  for (const csgjs_vertex &v : back[0].vertices)
    EXPECT_LE(v.position.x, 1e-6f);
  // Both crossings lie halfway along edges whose texture x runs between 0 and 1, so either of them
  // must have 0.5.
  EXPECT_NEAR(back[0].vertices[1].textureCoordinate.x, 0.5f, 1e-6);
  // Coplanar polygons go by the direction of their own plane.
  plane.normal = {0, 0, -1};
  // The triangle is counter-clockwise seen from +z, against this plane's normal, so it goes to
  // coplanarBack. The first split left that list empty, so its one entry comes from this call.
  plane.splitPolygon(polygon, coplanarFront, coplanarBack, front, back, 1e-5f);
  EXPECT_EQ(coplanarBack.size(), 1u);
}

TEST(Csgjs, invertingTwiceGivesTheSameTreeAndCloningCopiesIt) {
  const float epsilon = convertQualityToEpsilon(1);
  csgjs_csgnode tree(csgjs_modelToPolygons(ZelTest_cubeModel(0, 0, 0)), epsilon);
  const size_t polygons = tree.allPolygons().size();
  auto copy = tree.clone();
  tree.invert();
  // Inverting turns the winding round, so the signed volume changes its sign and keeps its size.
  EXPECT_NEAR(ZelTest_enclosedVolume(csgjs_modelFromPolygons(tree.allPolygons())), -1, 1e-4);
  tree.invert();
  EXPECT_NEAR(ZelTest_enclosedVolume(csgjs_modelFromPolygons(tree.allPolygons())), 1, 1e-4);
  EXPECT_EQ(copy->allPolygons().size(), polygons);
}

// Thousands of parallel slabs make a tree as deep as they are many: the walks go by work
// queues, so neither building, combining nor destroying it runs out of stack.
TEST(Csgjs, aVeryDeepTreeIsBuiltCombinedAndDestroyed) {
  csgjs_model slabs;
  const int count = 4000;
  for (int i = 0; i < count; ++i) {
    // The gap of 0.001 is a hundred times the tolerance of 0.00001, so neighbouring slabs don't
    // fall into one plane.
    const float z = static_cast<float>(i) * 0.001f;
    for (const csgjs_vector &p : {csgjs_vector{0, 0, z}, csgjs_vector{1, 0, z}, csgjs_vector{0, 1, z}}) {
      csgjs_vertex v;
      v.position = p;
      slabs.indices.push_back(static_cast<uint32_t>(slabs.vertices.size()));
      slabs.vertices.push_back(v);
    }
  }
  const float epsilon = convertQualityToEpsilon(1);
  const csgjs_model result = csgjs_union(slabs, ZelTest_cubeModel(5, 5, 5), epsilon);
  // The cube spans 4.5 to 5.5 on each axis and the slabs end at z = 3.999, so nothing is cut:
  // 12000 slab indices plus 12 * 3 = 36 for the cube.
  EXPECT_EQ(result.indices.size(), slabs.indices.size() + 36);
}
