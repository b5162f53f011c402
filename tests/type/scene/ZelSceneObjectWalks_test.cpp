/*
 * Checks the operations that walk a whole scene tree: visiting, searching, collecting lights,
 * measuring bounds, normalizing, flattening into plain meshes, and setting culling or blending.
 * Small trees are built with the shared helpers and held at the root, while callbacks record names
 * or world matrices and mesh buffers are read back for comparison. Cameras and lights are handed
 * out as copies placed in world space, so the tests also check that the tree itself stays as it
 * was. Results that come back without an owner are held or retained before they are used further.
 */
#include "ZelSceneObjectWalks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ZelSceneObjectTestSupport.h"

using namespace scene_test;

namespace {

const ZelColor white{1, 1, 1, 1};

// root(A(A1, A2), B(B1)), with every name set.
ZelSceneObject sampleTree() {
  // Nothing is retained here, so the caller has to hold the returned root, which keeps the rest
  // alive.
  return group("root", {group("A", {quad("A1"), quad("A2")}), group("B", {quad("B1")})});
}

// Returning false from the callback ends the walk. The name is recorded first, so the object that
// stops the walk is still the last entry.
std::vector<std::string> visitOrder(ZelSceneObject root, const std::string &stopAt = "") {
  std::vector<std::string> names;
  ZelSceneObject_visit(root, [&](ZelSceneObject object, const float *) {
    names.push_back(nameOf(object));
    return names.back() != stopAt;
  });
  return names;
}

// A mesh of the positions (3 per vertex) without elements, not retained.
ZelMesh meshOf(const std::vector<float> &positions, ZelMesh_ElementAssemblyMethod method,
               const std::vector<unsigned int> &elementList = {}) {
  // Three floats make a vertex, so 15 floats give 5 vertices.
  const auto n = static_cast<unsigned int>(positions.size() / 3);
  float *p;
  unsigned int *e = nullptr;
  // The arrays come from the mesh allocator and are handed to makeFromCPUBuffers, so nothing is
  // freed here. The null arguments leave out the optional vertex arrays.
  ZelMesh_allocateCPUBuffers(n, &p, nullptr, nullptr, nullptr, static_cast<unsigned int>(elementList.size()), &e);
  std::copy(positions.begin(), positions.end(), p);
  // With no elements this copies nothing, so e may still be null.
  std::copy(elementList.begin(), elementList.end(), e);
  return ZelMesh_makeFromCPUBuffers(n, p, nullptr, nullptr, nullptr, static_cast<unsigned int>(elementList.size()), e,
                                    method);
}

std::vector<unsigned int> elementsOf(ZelSceneObject object) {
  // Starting from 0 and null gives an empty vector when the mesh supplies no elements. The vector
  // is a copy and does not depend on the mesh afterwards.
  unsigned int count = 0, *elements = nullptr;
  ZelMesh_getCPUBuffers(ZelSceneObject_getMesh(object), nullptr, nullptr, nullptr, nullptr, nullptr, &count, &elements);
  return {elements, elements + count};
}

TEST(SceneObjectWalks, visitTakesSiblingRunsBeforeDescendantsLastGroupFirst) {
  ZelHeld<ZelSceneObject> root(sampleTree());
  // This is not depth first. A and B are visited as one run, then the children of B, the last
  // group, and then those of A, as if waiting groups were kept on a stack.
  EXPECT_EQ(visitOrder(root), (std::vector<std::string>{"root", "A", "B", "B1", "A1", "A2"}));
  // Stopping at A leaves even its sibling B unvisited.
  EXPECT_EQ(visitOrder(root, "A"), (std::vector<std::string>{"root", "A"}));
  EXPECT_TRUE(visitOrder(nullptr).empty());
}

TEST(SceneObjectWalks, applyIsPreOrderDepthFirst) {
  ZelHeld<ZelSceneObject> root(sampleTree());
  std::vector<std::string> names;
  // This callback returns nothing, so the walk cannot be cut short. A subtree is finished before
  // the next sibling starts: A2 comes before B.
  ZelSceneObject_apply(root, [&](ZelSceneObject object, const float *) { names.push_back(nameOf(object)); });
  EXPECT_EQ(names, (std::vector<std::string>{"root", "A", "A1", "A2", "B", "B1"}));
}

TEST(SceneObjectWalks, worldMatricesOfAThreeLevelTreeApplyOwnTransformFirst) {
  // root translated (1, 0, 0); child scaled by 2 and rotated 90° about z; grandchild at (1, 0, 0).
  ZelSceneObject grandchild = quad("grandchild", translation(1, 0, 0));
  ZelSceneObject child = group(
      "child", {grandchild},
      ZelTransform_makeEuler(ZelPoint3d{0, 0, 0}, ZelPoint3d{0, 0, static_cast<float>(M_PI / 2)}, ZelPoint3d{2, 2, 2}));
  ZelHeld<ZelSceneObject> root(group("root", {child}, translation(1, 0, 0)));
  std::vector<std::vector<float>> matrices;
  ZelSceneObject_visit(root, [&](ZelSceneObject, const float *m) {
    // The callback gets only a pointer to the 16 floats, so they are copied during the call.
    matrices.emplace_back(m, m + 16);
    return true;
  });
  ASSERT_EQ(matrices.size(), 3u);
  // The matrices are column-major. The first four floats show where the x axis goes, so (0, 2, 0,
  // 0) is x turned onto y and doubled, and floats 12 to 14 hold the translation.
  const std::vector<std::vector<float>> expected = {
      {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1},
      {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1},
      {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 0, 1}, // (1, 0, 0) rotated and scaled: (0, 2, 0), then + (1, 0, 0)
  };
  // A tolerance is needed because π/2 as a float is not exact, so its cosine is not quite 0.
  for (size_t m = 0; m < 3; ++m)
    for (int i = 0; i < 16; ++i)
      EXPECT_NEAR(matrices[m][i], expected[m][i], 1e-6) << "matrix " << m << " element " << i;

  // Flattening puts the grandchild's quad at those world positions.
  ZelHeld<ZelSceneObject> flat(ZelSceneObject_flatten(root));
  // A tree holding only triangles flattens to a single mesh object; a group is made when there are
  // several primitive classes.
  ASSERT_EQ(ZelSceneObject_getType(flat), ZelSceneObjectSubType_Mesh);
  unsigned int count = 0;
  float *positions = nullptr;
  ZelMesh_getCPUBuffers(ZelSceneObject_getMesh(flat), &count, &positions, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(count, 4u);
  // Quad corner (-0.5, -0.5, 0): world (1 + 1, 2 - 1, 0) = (2, 1, 0).
  EXPECT_NEAR(positions[0], 2, 1e-5);
  EXPECT_NEAR(positions[1], 1, 1e-5);
  EXPECT_NEAR(positions[2], 0, 1e-5);
  EXPECT_EQ(ZelSceneObject_getShader(flat), ZelShader_makeDefaultShader());
  // The names in the tree do not carry over to the flattened mesh.
  EXPECT_EQ(ZelSceneObject_getName(flat), nullptr);
}

TEST(SceneObjectWalks, searchesReportTheAncestors) {
  ZelHeld<ZelSceneObject> root(sampleTree());
  ZelList_ZelSceneObject ancestors = ZelListCreate_ZelSceneObject();
  // The search appends to a list the caller owns, so the test retains it and empties it before
  // searching again.
  ZelRetainGuard hold(ancestors);
  ZelSceneObject found = nullptr;
  ZelText b1 = ZelText_make("B1");
  ZelRetainGuard holdName(b1);
  ASSERT_TRUE(ZelSceneObject_find(root, b1, ancestors, &found));
  EXPECT_EQ(nameOf(found), "B1");
  // Ancestors run from the root down to the direct parent and leave out the found object: root,
  // then B.
  ASSERT_EQ(ZelListGetCount_ZelSceneObject(ancestors), 2u);
  EXPECT_EQ(nameOf(ZelListGetValue_ZelSceneObject(ancestors, 1)), "root");
  EXPECT_EQ(nameOf(ZelListGetValue_ZelSceneObject(ancestors, 2)), "B");

  ZelListRemoveAll_ZelSceneObject(ancestors);
  // found points into the tree itself, so the id set here is what the next search looks for.
  ZelSceneObject_setId(found, 42);
  found = nullptr;
  EXPECT_TRUE(ZelSceneObject_findById(root, 42, ancestors, &found));
  EXPECT_EQ(nameOf(found), "B1");
  ZelListRemoveAll_ZelSceneObject(ancestors);
  // A miss must write neither to the list nor to the output.
  EXPECT_FALSE(ZelSceneObject_findById(root, 43, ancestors, &found));
  EXPECT_EQ(ZelListGetCount_ZelSceneObject(ancestors), 0u);
  EXPECT_EQ(nameOf(found), "B1"); // untouched

  // A group matches before its descendants.
  EXPECT_TRUE(ZelSceneObject_findWithType(root, ZelSceneObjectSubType_Group, ancestors, &found));
  EXPECT_EQ(nameOf(found), "root");
  EXPECT_EQ(ZelListGetCount_ZelSceneObject(ancestors), 0u);
  // The ancestor list may be null. Getting A1 shows that searching is depth first, since in the
  // order of visit B1 would come before A1.
  EXPECT_TRUE(ZelSceneObject_findWithType(root, ZelSceneObjectSubType_Mesh, nullptr, &found));
  EXPECT_EQ(nameOf(found), "A1");
}

TEST(SceneObjectWalks, findingTheCameraTwiceGivesTheSameWorldTransform) {
  ZelSceneObject camera =
      ZelSceneObject_makePerspectiveCamera(ZelText_make("main camera"), translation(0, 0, 2), 60, 0.1f, 10);
  // The camera sits at z 2 inside a rig moved by x 1, so its world position is (1, 0, 2).
  ZelHeld<ZelSceneObject> root(group("root", {group("rig", {camera}, translation(1, 0, 0))}));
  // The second round would find x at 2 if the first had written the world transform back into the
  // tree, because the rig's offset would then be added twice.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ZelSceneObject found = nullptr;
    ASSERT_TRUE(ZelSceneObject_findCamera(root, nullptr, &found)) << attempt;
    // The copy has no owner yet; holding it lets it go at the end of each round.
    ZelHeld<ZelSceneObject> holdFound(found);
    EXPECT_NE(found, camera); // a copy: the tree is left alone
    const ZelTransform t = ZelSceneObject_getTransform(found);
    // The world transform comes back as a quaternion, while the camera in the tree keeps its Euler
    // transform, as checked after the loop.
    EXPECT_EQ(t.kind, ZelTransformKindQuaternion);
    EXPECT_NEAR(t.translation.x, 1, 1e-6) << attempt;
    EXPECT_NEAR(t.translation.z, 2, 1e-6) << attempt;
    EXPECT_EQ(ZelSceneObject_getCameraFieldOfView(found), 60);
  }
  EXPECT_EQ(ZelSceneObject_getTransform(camera).kind, ZelTransformKindEuler);
  EXPECT_EQ(ZelSceneObject_getTranslation(camera).x, 0);
}

TEST(SceneObjectWalks, cameraNameTestTable) {
  ZelSceneObject unnamed = ZelSceneObject_makeOrthographicCamera(nullptr, ZelTransform_makeIdentity(), 2, 0, 1);
  ZelSceneObject left =
      ZelSceneObject_makePerspectiveCamera(ZelText_make("left eye"), ZelTransform_makeIdentity(), 30, 0, 1);
  ZelSceneObject right =
      ZelSceneObject_makePerspectiveCamera(ZelText_make("Right eye"), ZelTransform_makeIdentity(), 40, 0, 1);
  ZelHeld<ZelSceneObject> root(group("root", {quad("q"), unnamed, left, right}));
  // A name matches when it contains the given text, with case respected: "Right" finds the 40°
  // camera, but "right" finds nothing. Without a text the first camera of any kind wins, here the
  // unnamed orthographic one, whose field of view reads 0. The field of view tells the cameras
  // apart.
  const struct {
    const char *match; // "(null)" for no name to match
    bool found;
    float fieldOfView;
  } cases[] = {{"(null)", true, 0}, {"", true, 30}, {"eye", true, 30}, {"Right", true, 40}, {"right", false, 0}};
  for (const auto &c : cases) {
    ZelText match = std::string(c.match) == "(null)" ? nullptr : ZelText_make(c.match);
    ZelRetainGuard holdMatch(match);
    ZelSceneObject found = nullptr;
    EXPECT_EQ(ZelSceneObject_findCamera(root, match, &found), c.found) << c.match;
    // found stays null in the row that matches nothing, so the holder is given null there, as is
    // the guard on match in the first row.
    ZelHeld<ZelSceneObject> holdFound(found);
    if (c.found) {
      EXPECT_EQ(ZelSceneObject_getCameraFieldOfView(found), c.fieldOfView) << c.match;
    }
  }
  EXPECT_FALSE(ZelSceneObject_findCamera(nullptr, nullptr, nullptr));
}

// Runs the light search once and keeps both result lists for its own lifetime. The brightness
// starts at -1, which no test expects, so a search that fails to write it is noticed.
struct Lights {
  ZelColor ambient{};
  float brightness = -1;
  ZelList_ZelSceneObject points = nullptr, spots = nullptr;
  explicit Lights(ZelSceneObject root) {
    ZelSceneObject_findLights(root, &ambient, &brightness, &points, &spots);
    // The search returns the lists without a hold for the caller; the destructor releases what is
    // retained here.
    ZelList_ZelSceneObject_retain(points);
    ZelList_ZelSceneObject_retain(spots);
  }
  ~Lights() {
    ZelList_ZelSceneObject_release(points);
    ZelList_ZelSceneObject_release(spots);
  }
};

TEST(SceneObjectWalks, aSceneWithoutLightsGetsTheDefaultRig) {
  ZelHeld<ZelSceneObject> root(sampleTree());
  Lights lights(root);
  EXPECT_TRUE(ZelColor_areEqual(lights.ambient, white));
  EXPECT_FLOAT_EQ(lights.brightness, 0.05f);
  ASSERT_EQ(ZelListGetCount_ZelSceneObject(lights.points), 3u);
  EXPECT_EQ(ZelListGetCount_ZelSceneObject(lights.spots), 0u);
  // The arrays are read side by side, one column for each default light. They start at 0 while
  // list positions start at 1, hence i + 1 below.
  const float brightness[3] = {0.7f, 0.2f, 0.15f}, sharpness[3] = {0.5f, 0, 0}, x[3] = {-1, 0.5f, 1};
  for (uint64_t i = 0; i < 3; ++i) {
    ZelSceneObject light = ZelListGetValue_ZelSceneObject(lights.points, i + 1);
    EXPECT_FLOAT_EQ(ZelSceneObject_getLightBrightness(light), brightness[i]);
    EXPECT_FLOAT_EQ(ZelSceneObject_getLightSharpness(light), sharpness[i]);
    EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(light).x, x[i]);
    EXPECT_EQ(ZelSceneObject_getLightRange(light), 5);
  }
}

TEST(SceneObjectWalks, lightsOfTheTreeAreCollectedInWorldSpace) {
  {
    // A single spotlight is enough to turn off the default rig. With no ambient light in the tree,
    // the ambient brightness is 0 and its color all zeros, instead of white at 0.05.
    ZelHeld<ZelSceneObject> root(
        group("root", {ZelSceneObject_makeSpotlight(white, 1, translation(0, 1, 0), 0.5f, 3, 0.5f)}));
    Lights lights(root);
    EXPECT_EQ(ZelListGetCount_ZelSceneObject(lights.points), 0u);
    EXPECT_EQ(ZelListGetCount_ZelSceneObject(lights.spots), 1u);
    EXPECT_EQ(lights.brightness, 0);
    EXPECT_EQ(lights.ambient.r, 0);
    EXPECT_EQ(lights.ambient.a, 0);
  }
  {
    ZelSceneObject point = ZelSceneObject_makePointLight(white, 1, {1, 0, 0}, 3, 0.5f);
    // The two ambient lights become one. Their brightness adds up, 0.3 + 0.4 = 0.7, while the
    // colors are averaged without weights: red is (1 + 0) / 2 = 0.5 and blue (0 + 1) / 2 = 0.5.
    ZelHeld<ZelSceneObject> root(group(
        "root",
        {ZelSceneObject_makeAmbientLight(ZelColor{1, 0, 0, 1}, 0.3f),
         group("moved", {point, ZelSceneObject_makeAmbientLight(ZelColor{0, 0, 1, 1}, 0.4f)}, translation(0, 2, 0))}));
    Lights lights(root);
    EXPECT_FLOAT_EQ(lights.brightness, 0.7f);
    EXPECT_FLOAT_EQ(lights.ambient.r, 0.5f);
    EXPECT_FLOAT_EQ(lights.ambient.b, 0.5f);
    ASSERT_EQ(ZelListGetCount_ZelSceneObject(lights.points), 1u);
    ZelSceneObject found = ZelListGetValue_ZelSceneObject(lights.points, 1);
    // The collected light is a copy moved by its group, y 0 + 2 = 2, and the light in the tree
    // stays at y 0.
    EXPECT_NE(found, point);
    EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(found).y, 2);
    EXPECT_EQ(ZelSceneObject_getTranslation(point).y, 0);
  }
}

TEST(SceneObjectWalks, boundsOfAScaledCircleUseTheShadersObjectScale) {
  // With this shader the bounds shrink by its object scale of 0.5, so a quad of width 1 scaled by
  // 2 measures 1 and not 2. The center is not affected.
  ZelShader circle = ZelShader_makeUnlitCircleShader(white, 1);
  ZelSceneObject disc = ZelSceneObject_makeMesh(ZelMesh_makeQuad(), circle, translation(1, 0, 0));
  ZelSceneObject_setScale(disc, {2, 2, 1});
  ZelHeld<ZelSceneObject> root(group("root", {disc}));
  const ZelBox box = ZelSceneObject_bounds(root);
  EXPECT_NEAR(box.center.x, 1, 1e-6);
  EXPECT_NEAR(box.size.x, 1, 1e-6); // 2 x 0.5
  EXPECT_NEAR(box.size.y, 1, 1e-6);
  EXPECT_NEAR(box.size.z, 0, 1e-6);

  // The same factor applies to a cube: a side of 1 becomes 0.5.
  ZelHeld<ZelSceneObject> cube(ZelSceneObject_makeCube1(circle, ZelTransform_makeIdentity()));
  EXPECT_NEAR(ZelSceneObject_bounds(cube).size.x, 0.5, 1e-6);
}

TEST(SceneObjectWalks, boundsTable) {
  // Two quads side by side merge; a meshless text contributes nothing; a real-size quad is a point.
  ZelSceneObject realSize = quad("real", translation(0, 5, 0));
  ZelSceneObject_setRealSize(realSize, true);
  // A text that has been given a mesh counts as a point, just like the real-size quad above,
  // because neither adds any extent of its own.
  ZelSceneObject textWithMesh = ZelSceneObject_makeText(ZelText_make("t"), ZelFont_makeDefault(), false, 1);
  ZelSceneObject_setMesh(textWithMesh, ZelMesh_makeQuad());
  ZelSceneObject_setTranslation(textWithMesh, {0, -5, 0});
  ZelHeld<ZelSceneObject> merged(
      group("root", {quad("a", translation(-1, 0, 0)), quad("b", translation(1, 0, 0)),
                     ZelSceneObject_makeText(ZelText_make("no mesh"), ZelFont_makeDefault(), false, 1)}));
  const ZelBox m = ZelSceneObject_bounds(merged);
  EXPECT_NEAR(m.center.x, 0, 1e-6);
  // Quads of width 1 centered at -1 and 1 reach from -1.5 to 1.5, which makes 3.
  EXPECT_NEAR(m.size.x, 3, 1e-6);
  EXPECT_NEAR(m.size.y, 1, 1e-6);

  ZelHeld<ZelSceneObject> points(group("root", {realSize, textWithMesh}));
  const ZelBox p = ZelSceneObject_bounds(points);
  EXPECT_NEAR(p.center.y, 0, 1e-6);
  // The points at y 5 and -5 are 10 apart. Counting the quads at full size would give a height of
  // 11 and a width of 1.
  EXPECT_NEAR(p.size.y, 10, 1e-6);
  EXPECT_NEAR(p.size.x, 0, 1e-6);

  // With nothing to measure, the result is a box of size 0 at the origin.
  ZelHeld<ZelSceneObject> nothing(group("root", {ZelSceneObject_makeDefaultCamera()}));
  const ZelBox z = ZelSceneObject_bounds(nothing);
  EXPECT_EQ(z.size.x, 0);
  EXPECT_EQ(z.center.x, 0);
}

TEST(SceneObjectWalks, centerAndNormalize) {
  ZelHeld<ZelSceneObject> box(quad("box", translation(3, 1, 0)));
  ZelSceneObject_setScale(box, {4, 2, 1});
  // The scaled quad measures 4 by 2, so everything is divided by the larger side, 4. The scale
  // becomes (1, 0.5) and x moves from 3 to 0.75, so the position shrinks along with the size.
  ZelSceneObject_normalize(box);
  EXPECT_FLOAT_EQ(ZelSceneObject_getTransform(box).scale.x, 1);
  EXPECT_FLOAT_EQ(ZelSceneObject_getTransform(box).scale.y, 0.5f);
  EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(box).x, 0.75f);
  // Centering shifts the object by the center of its bounds, taking x from 0.75 to 0.
  ZelSceneObject_center(box);
  EXPECT_NEAR(ZelSceneObject_getTranslation(box).x, 0, 1e-6);
  EXPECT_NEAR(ZelSceneObject_getTranslation(box).y, 0, 1e-6);

  ZelHeld<ZelSceneObject> empty(ZelSceneObject_makeEmpty());
  ZelSceneObject_setTranslation(empty, {1, 1, 1});
  // An object without extent has no size to divide by, so it has to stay as it is.
  ZelSceneObject_normalize(empty);
  EXPECT_EQ(ZelSceneObject_getTranslation(empty).x, 1);
}

TEST(SceneObjectWalks, flattenSplitsStripsAndFansKeepingTheirWinding) {
  // Five points in the z = 0 plane; the first four of them also serve as the strip.
  const std::vector<float> five = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, -1, 1, 0};
  {
    // The source meshes in this test have no elements, so flattening has to make the indices from
    // the vertex order.
    ZelHeld<ZelSceneObject> fan(
        ZelSceneObject_makeMesh(meshOf(five, ZelMesh_TriangleFan), nullptr, ZelTransform_makeIdentity()));
    ZelHeld<ZelSceneObject> flat(ZelSceneObject_flatten(fan));
    // Each fan triangle starts at vertex 0, so 5 vertices give 5 - 2 = 3 triangles.
    EXPECT_EQ(elementsOf(flat), (std::vector<unsigned int>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
    EXPECT_EQ(ZelMesh_getElementAssemblyMethod(ZelSceneObject_getMesh(flat)), ZelMesh_IndividualTriangles);
  }
  {
    const std::vector<float> four(five.begin(), five.begin() + 12);
    ZelHeld<ZelSceneObject> strip(
        ZelSceneObject_makeMesh(meshOf(four, ZelMesh_TriangleStrip), nullptr, ZelTransform_makeIdentity()));
    ZelHeld<ZelSceneObject> flat(ZelSceneObject_flatten(strip));
    // Every second triangle of a strip runs the other way round. Writing the second one as 2, 1, 3
    // instead of 1, 2, 3 keeps both facing the same side.
    EXPECT_EQ(elementsOf(flat), (std::vector<unsigned int>{0, 1, 2, 2, 1, 3}));
  }
  {
    ZelHeld<ZelSceneObject> lines(
        ZelSceneObject_makeMesh(meshOf(five, ZelMesh_LineStrip), nullptr, ZelTransform_makeIdentity()));
    ZelHeld<ZelSceneObject> flat(ZelSceneObject_flatten(lines));
    // Separate lines share no ends, so the inner points appear twice: 5 points give 4 lines and 8
    // indices.
    EXPECT_EQ(elementsOf(flat), (std::vector<unsigned int>{0, 1, 1, 2, 2, 3, 3, 4}));
    EXPECT_EQ(ZelMesh_getElementAssemblyMethod(ZelSceneObject_getMesh(flat)), ZelMesh_IndividualLines);
  }
}

TEST(SceneObjectWalks, flattenGivesOneMeshObjectPerClassTrianglesFirst) {
  ZelMesh points = meshOf({0, 0, 0, 1, 1, 1}, ZelMesh_Points);
  ZelMesh_setPrimitiveSize(points, 3);
  // The points come first in the tree but second in the result, because triangles are put first
  // whatever the tree order.
  ZelHeld<ZelSceneObject> root(
      group("root", {ZelSceneObject_makeMesh(points, nullptr, translation(0, 0, 1)), quad("q"), quad("r")}));
  ZelHeld<ZelSceneObject> flat(ZelSceneObject_flatten(root));
  ASSERT_EQ(ZelSceneObject_getType(flat), ZelSceneObjectSubType_Group);
  ZelList_ZelSceneObject parts = ZelSceneObject_getChildObjects(flat);
  ASSERT_EQ(ZelListGetCount_ZelSceneObject(parts), 2u);
  ZelSceneObject triangles = ZelListGetValue_ZelSceneObject(parts, 1);
  EXPECT_EQ(ZelMesh_getElementAssemblyMethod(ZelSceneObject_getMesh(triangles)), ZelMesh_IndividualTriangles);
  // The two quads end up in one mesh, 4 + 4 = 8 vertices, and their 6 + 6 elements make the 12
  // checked below.
  EXPECT_EQ(ZelSceneObject_getVertexCount(triangles), 8u);
  // The second quad's indices are offset by the first's 4 vertices.
  const std::vector<unsigned int> e = elementsOf(triangles);
  ASSERT_EQ(e.size(), 12u);
  EXPECT_EQ(e[6], 4 + e[0]);
  ZelSceneObject pointPart = ZelListGetValue_ZelSceneObject(parts, 2);
  EXPECT_EQ(ZelMesh_getElementAssemblyMethod(ZelSceneObject_getMesh(pointPart)), ZelMesh_Points);
  // The primitive size set on the source mesh has to survive flattening.
  EXPECT_EQ(ZelMesh_getPrimitiveSize(ZelSceneObject_getMesh(pointPart)), 3);
  float *positions = nullptr;
  ZelMesh_getCPUBuffers(ZelSceneObject_getMesh(pointPart), nullptr, &positions, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
  // Index 5 is the z of the second vertex.
  EXPECT_FLOAT_EQ(positions[5], 2); // (1, 1, 1) moved by (0, 0, 1)
}

TEST(SceneObjectWalks, flattenOfATreeWithoutPrimitivesIsNull) {
  // The mesh has no vertices and the camera has no mesh, so there is nothing to draw and the
  // result is null, not an empty object.
  ZelHeld<ZelSceneObject> empty(group(
      "root", {ZelSceneObject_makeMesh(meshOf({}, ZelMesh_IndividualTriangles), nullptr, ZelTransform_makeIdentity()),
               ZelSceneObject_makeDefaultCamera()}));
  EXPECT_EQ(ZelSceneObject_flatten(empty), nullptr);
  EXPECT_EQ(ZelSceneObject_flatten(nullptr), nullptr);
}

TEST(SceneObjectWalks, faceCullingOverATreeLeavesSharedMeshesOutsideAlone) {
  // Both objects use this one mesh, and culling is stored on the mesh. Setting it for the tree
  // must give the inside object a mesh of its own, or the outside object would change as well.
  ZelMesh shared = ZelMesh_makeCube();
  ZelHeld<ZelSceneObject> outside(ZelSceneObject_makeMesh(shared, nullptr, ZelTransform_makeIdentity()));
  ZelSceneObject inside = ZelSceneObject_makeMesh(shared, nullptr, ZelTransform_makeIdentity());
  // The camera has no mesh, so the walk has to pass over it.
  ZelHeld<ZelSceneObject> root(group("root", {inside, ZelSceneObject_makeDefaultCamera()}));
  ZelSceneObject_setFaceCulling(root, ZelMesh_FaceCulling_Front);
  EXPECT_NE(ZelSceneObject_getMesh(inside), shared);
  EXPECT_EQ(ZelMesh_getFaceCulling(ZelSceneObject_getMesh(inside)), ZelMesh_FaceCulling_Front);
  EXPECT_EQ(ZelMesh_getFaceCulling(shared), ZelMesh_FaceCulling_Back);
  EXPECT_EQ(ZelSceneObject_getMesh(outside), shared);

  // Blend mode is kept on the object, the group included, so it reaches the tree's objects and
  // leaves the outside one at Normal.
  ZelSceneObject_setBlendMode(root, ZelBlendMode_Multiply);
  EXPECT_EQ(ZelSceneObject_getBlendMode(root), ZelBlendMode_Multiply);
  EXPECT_EQ(ZelSceneObject_getBlendMode(inside), ZelBlendMode_Multiply);
  EXPECT_EQ(ZelSceneObject_getBlendMode(outside), ZelBlendMode_Normal);
}

} // namespace
