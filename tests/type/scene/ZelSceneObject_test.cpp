/*
 * Exercises scene objects through their C functions: makers build an object of one kind, getters
 * read it back, and setters, setType and copy are checked for what they change and what they leave
 * alone. Objects, texts and lists are reference counted, so a test wraps what it must keep in
 * ZelHeld, while children and texts passed to a maker are held by the new object. Where ownership
 * is the point, the reference count is read directly. Child lists count from 1. Quad meshes are
 * compared by pointer, which works because their makers hand back the same shared mesh at each
 * call.
 */
#include "ZelSceneObject.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <thread>
#include <vector>

#include "ZelSceneObjectTestSupport.h"

using namespace scene_test;

namespace {

const ZelColor red{1, 0, 0, 1};

// Runs one table over the makers, so a new maker needs just another row. The quad and the
// one-colour cube are of the mesh kind, while a cube made face by face is a group, because it
// holds one child for each face.
TEST(SceneObject, makersGiveTheirKindsWithIdZero) {
  ZelText name = ZelText_make("cam");
  // Four cameras in the table take this one text; the guard adds a hold that does not depend on
  // their lifetimes.
  ZelRetainGuard hold(name);
  const ZelTransform identity = ZelTransform_makeIdentity();
  struct Case {
    const char *what;
    ZelSceneObject object;
    ZelSceneObjectSubType type;
    const char *jsonName;
  };
  // The objects are created as the table is filled, and the loop then holds and releases them in
  // turn. Leaving the loop early would leave the remaining ones unreleased, which is why the
  // checks inside it are EXPECT and not ASSERT.
  const Case cases[] = {
      {"empty", ZelSceneObject_makeEmpty(), ZelSceneObjectSubType_Empty, "empty"},
      {"group", ZelSceneObject_makeGroup(nullptr, identity), ZelSceneObjectSubType_Group, "group"},
      {"mesh", ZelSceneObject_makeMesh(ZelMesh_makeQuad(), nullptr, identity), ZelSceneObjectSubType_Mesh, "mesh"},
      {"quad", ZelSceneObject_makeQuad(nullptr, {0, 0, 0}, {0, 0, 0}, 1, 1), ZelSceneObjectSubType_Mesh, "mesh"},
      {"cube", ZelSceneObject_makeCube_ZelColor(red, identity), ZelSceneObjectSubType_Mesh, "mesh"},
      {"six-face cube", ZelSceneObject_makeCube(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, identity),
       ZelSceneObjectSubType_Group, "group"},
      {"perspective", ZelSceneObject_makePerspectiveCamera(name, identity, 60, 0.1f, 100),
       ZelSceneObjectSubType_PerspectiveCamera, "camera-perspective"},
      {"stereo", ZelSceneObject_makeStereoCamera(name, identity, 60, 0.1, 100, 2, 0.1),
       ZelSceneObjectSubType_StereoCamera, "camera-stereo"},
      {"orthographic", ZelSceneObject_makeOrthographicCamera(name, identity, 2, 0, 10),
       ZelSceneObjectSubType_OrthographicCamera, "camera-orthographic"},
      {"fisheye", ZelSceneObject_makeFisheyeCamera(name, identity, 180, 0.5, 0.5), ZelSceneObjectSubType_FisheyeCamera,
       "camera-fisheye"},
      {"default camera", ZelSceneObject_makeDefaultCamera(), ZelSceneObjectSubType_PerspectiveCamera,
       "camera-perspective"},
      {"ambient", ZelSceneObject_makeAmbientLight(red, 0.5f), ZelSceneObjectSubType_AmbientLight, "light-ambient"},
      {"point", ZelSceneObject_makePointLight(red, 1, {1, 2, 3}, 5, 0.5f), ZelSceneObjectSubType_PointLight,
       "light-point"},
      {"spot", ZelSceneObject_makeSpotlight(red, 1, identity, 0.5f, 5, 0.5f), ZelSceneObjectSubType_Spotlight,
       "light-spot"},
      {"text", ZelSceneObject_makeText(ZelText_make("hi"), ZelFont_makeDefault(), false, 1), ZelSceneObjectSubType_Text,
       "text"},
  };
  for (const Case &c : cases) {
    ZelHeld<ZelSceneObject> held(c.object);
    EXPECT_EQ(ZelSceneObject_getType(held), c.type) << c.what;
    EXPECT_STREQ(ZelSceneObject_cStringForType(c.type), c.jsonName) << c.what;
    // Makers leave the id at 0. ZelSceneObject_getNextId starts at 1, so a number taken from it
    // cannot be confused with an id that was not set.
    EXPECT_EQ(ZelSceneObject_getId(held), 0u) << c.what;
    // The group row has no children and the text row has no transform of its own, yet both count
    // as populated: the kind decides, not the contents.
    EXPECT_EQ(ZelSceneObject_isPopulated(held), c.type != ZelSceneObjectSubType_Empty) << c.what;
    EXPECT_EQ(ZelSceneObject_getBlendMode(held), ZelBlendMode_Normal) << c.what;
  }
  // A number outside the table, cast to the kind, gets the name of the empty kind and not a null
  // string.
  EXPECT_STREQ(ZelSceneObject_cStringForType(static_cast<ZelSceneObjectSubType>(11)), "empty");
  EXPECT_FALSE(ZelSceneObject_isPopulated(nullptr));
}

// Callers may pass null without checking first. The getters answer with a usable default, such as
// a transform of scale 1 and the 18 point default font, so code that multiplies by the scale or
// lays out text keeps working.
TEST(SceneObject, nullObjectGivesNeutralValues) {
  // The test holds this text itself, since a setter called on null has no object that could take
  // it over.
  ZelHeld<ZelText> ignored(ZelText_make("ignored"));
  ZelSceneObject_setName(nullptr, ignored.get());
  EXPECT_EQ(ZelSceneObject_getType(nullptr), ZelSceneObjectSubType_Empty);
  EXPECT_EQ(ZelSceneObject_getName(nullptr), nullptr);
  EXPECT_EQ(ZelSceneObject_getTransform(nullptr).kind, ZelTransformKindEuler);
  EXPECT_EQ(ZelSceneObject_getTransform(nullptr).scale.x, 1);
  EXPECT_EQ(ZelSceneObject_getTextFont(nullptr).pointSize, 18);
  EXPECT_EQ(ZelSceneObject_getLightColor(nullptr).a, 0);
  EXPECT_EQ(ZelSceneObject_getVertexCount(nullptr), 0u);
  EXPECT_EQ(ZelSceneObject_copy(nullptr), nullptr);
}

// Values such as 0.5, 0.25 and 0.75 have exact float forms and can be compared with EXPECT_EQ. The
// near distance of 0.1 has none, so it is compared with EXPECT_FLOAT_EQ.
TEST(SceneObject, defaultCameraAndMakersStoreTheirFields) {
  ZelHeld<ZelSceneObject> camera(ZelSceneObject_makeDefaultCamera());
  EXPECT_STREQ(ZelSceneObject_getName(camera), "default camera");
  EXPECT_EQ(ZelSceneObject_getTranslation(camera).z, 1);
  EXPECT_EQ(ZelSceneObject_getCameraFieldOfView(camera), 90);
  EXPECT_FLOAT_EQ(ZelSceneObject_getCameraDistanceMin(camera), 0.1f);
  EXPECT_EQ(ZelSceneObject_getCameraDistanceMax(camera), 10);

  // The fisheye maker takes no distances, so the range of 0 to 1000 read below comes from the
  // maker itself. The last two arguments are the vignette width and sharpness; they differ here so
  // that a swap would be noticed.
  ZelHeld<ZelSceneObject> fisheye(
      ZelSceneObject_makeFisheyeCamera(nullptr, ZelTransform_makeIdentity(), 180, 0.25, 0.75));
  EXPECT_EQ(ZelSceneObject_getCameraDistanceMin(fisheye), 0);
  EXPECT_EQ(ZelSceneObject_getCameraDistanceMax(fisheye), 1000);
  EXPECT_EQ(ZelSceneObject_getCameraVignetteWidth(fisheye), 0.25f);
  EXPECT_EQ(ZelSceneObject_getCameraVignetteSharpness(fisheye), 0.75f);

  // The light makers take no name either and give a fixed one for their kind. The position goes
  // into the transform, so it is read back as the translation.
  ZelHeld<ZelSceneObject> point(ZelSceneObject_makePointLight(red, 0.5f, {1, 2, 3}, 4, 0.25f));
  EXPECT_STREQ(ZelSceneObject_getName(point), "Point Light");
  EXPECT_EQ(ZelSceneObject_getTranslation(point).y, 2);
  EXPECT_EQ(ZelSceneObject_getLightRange(point), 4);
  EXPECT_EQ(ZelSceneObject_getLightBrightness(point), 0.5f);
  ZelHeld<ZelSceneObject> ambient(ZelSceneObject_makeAmbientLight(red, 0.5f));
  EXPECT_STREQ(ZelSceneObject_getName(ambient), "Ambient Light");
  ZelHeld<ZelSceneObject> spot(ZelSceneObject_makeSpotlight(red, 1, ZelTransform_makeIdentity(), 0.5f, 3, 0.5f));
  EXPECT_STREQ(ZelSceneObject_getName(spot), "Spot Light");
  EXPECT_EQ(ZelSceneObject_getLightCone(spot), 0.5f);
}

TEST(SceneObject, lightSharpnessIsClampedToUnit) {
  // Values above 1 become 1 and values below 0 become 0. NaN compares false with every number, so
  // its result depends on how the clamp orders its tests; the stored value has to be 1, and a
  // rewrite with the operands swapped could let NaN through.
  const struct {
    float given, stored;
  } cases[] = {{1.5f, 1}, {-1, 0}, {0.25f, 0.25f}, {std::numeric_limits<float>::quiet_NaN(), 1}};
  for (const auto &c : cases) {
    ZelHeld<ZelSceneObject> point(ZelSceneObject_makePointLight(red, 1, {0, 0, 0}, 1, c.given));
    ZelHeld<ZelSceneObject> spot(ZelSceneObject_makeSpotlight(red, 1, ZelTransform_makeIdentity(), 1, 1, c.given));
    EXPECT_EQ(ZelSceneObject_getLightSharpness(point), c.stored) << c.given;
    EXPECT_EQ(ZelSceneObject_getLightSharpness(spot), c.stored) << c.given;
  }
}

// The default shader is filled in only when there is a mesh to draw. Without a mesh the shader
// stays null, so a null shader on a mesh object is a valid state. The pointer comparison relies on
// ZelShader_makeDefaultShader returning one shared shader.
TEST(SceneObject, meshWithoutShaderGetsTheDefaultShader) {
  ZelHeld<ZelSceneObject> withMesh(ZelSceneObject_makeMesh(ZelMesh_makeQuad(), nullptr, ZelTransform_makeIdentity()));
  EXPECT_EQ(ZelSceneObject_getShader(withMesh), ZelShader_makeDefaultShader());
  ZelHeld<ZelSceneObject> withoutMesh(ZelSceneObject_makeMesh(nullptr, nullptr, ZelTransform_makeIdentity()));
  EXPECT_EQ(ZelSceneObject_getShader(withoutMesh), nullptr);
}

TEST(SceneObject, quadTakesDegreesAndSize) {
  // Rotation goes in as degrees and is stored as radians: 90 becomes pi / 2, about 1.5708. Width 4
  // and height 2 become the x and y scale of a unit quad, and z keeps a scale of 1.
  ZelHeld<ZelSceneObject> q(ZelSceneObject_makeQuad(nullptr, {1, 2, 3}, {0, 0, 90}, 4, 2));
  const ZelTransform t = ZelSceneObject_getTransform(q);
  EXPECT_EQ(ZelSceneObject_getMesh(q), ZelMesh_makeQuadWithoutNormals());
  EXPECT_NEAR(t.eulerRotation.z, M_PI / 2, 1e-5);
  EXPECT_EQ(t.scale.x, 4);
  EXPECT_EQ(t.scale.y, 2);
  EXPECT_EQ(t.scale.z, 1);
  EXPECT_EQ(t.translation.x, 1);
  ZelHeld<ZelSceneObject> withNormals(ZelSceneObject_makeQuadWithNormals(nullptr, {0, 0, 0}, {0, 0, 0}, 1, 1));
  EXPECT_EQ(ZelSceneObject_getMesh(withNormals), ZelMesh_makeQuad());
}

TEST(SceneObject, imageQuadFollowsTheImageAspect) {
  // Without an image there is no aspect ratio to work from, so the maker gives null and no object
  // at all.
  EXPECT_EQ(ZelSceneObject_makeImage(nullptr, {0, 0, 0}, {0, 0, 0}, 1, 0, 1), nullptr);
  // Four bytes for each of 200 x 100 pixels, 80000 in all. The buffer is handed over together with
  // free, so the test must not free it itself.
  void *pixels = calloc(200 * 100, 4);
  ZelImage image = ZelImage_makeFromBuffer(pixels, GL_RGBA, 200, 100, ZelImageColorDepth_8, free);
  ASSERT_NE(image, nullptr);
  ZelRetainGuard holdImage(image);
  // A size of 1 followed by 0 fixes the width: the height becomes 1 * 100 / 200 = 0.5. In the lit
  // image below, 1 in that place fixes the height instead, and the width becomes 1 * 200 / 100 =
  // 2.
  ZelHeld<ZelSceneObject> wide(ZelSceneObject_makeImage(image, {0, 0, 0}, {0, 0, 0}, 1, 0, 1));
  EXPECT_FLOAT_EQ(ZelSceneObject_getTransform(wide).scale.x, 1);
  EXPECT_FLOAT_EQ(ZelSceneObject_getTransform(wide).scale.y, 0.5f);
  ZelHeld<ZelSceneObject> high(ZelSceneObject_makeLitImage(image, {0, 0, 0}, {0, 0, 0}, 1, 1, 1, red, 0.5));
  EXPECT_FLOAT_EQ(ZelSceneObject_getTransform(high).scale.x, 2);
  EXPECT_FLOAT_EQ(ZelSceneObject_getTransform(high).scale.y, 1);
  // A lit image needs normals, so it uses the quad that has them.
  EXPECT_EQ(ZelSceneObject_getMesh(high), ZelMesh_makeQuad());
}

TEST(SceneObject, cubeMultiClampsItsPlanes) {
  // Asks for 1, 1000 and 3 planes, which are clamped to 2, 512 and 3. Two is the fewest that can
  // span a face, one at each edge.
  ZelHeld<ZelSceneObject> cube(ZelSceneObject_makeCubeMulti(1, 1000, 3, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                            nullptr, ZelTransform_makeIdentity()));
  ZelList_ZelSceneObject faces = ZelSceneObject_getChildObjects(cube);
  ASSERT_EQ(ZelListGetCount_ZelSceneObject(faces), 6u);
  // Faces come in the order front, left, right, back, top, bottom. Vertices are the product of the
  // two plane counts a face spans: front and back use x and y (2 * 512 = 1024), the sides z and y
  // (3 * 512 = 1536), top and bottom x and z (2 * 3 = 6).
  const uint64_t expected[6] = {2 * 512, 3 * 512, 3 * 512, 2 * 512, 2 * 3, 2 * 3};
  for (uint64_t i = 0; i < 6; ++i)
    EXPECT_EQ(ZelSceneObject_getVertexCount(ZelListGetValue_ZelSceneObject(faces, i + 1)), expected[i]) << i;
  // Front and back have the same plane counts, so they share one mesh and differ only in their
  // transforms.
  EXPECT_EQ(ZelSceneObject_getMesh(ZelListGetValue_ZelSceneObject(faces, 1)),
            ZelSceneObject_getMesh(ZelListGetValue_ZelSceneObject(faces, 4)));
}

TEST(SceneObject, cubeFacesSitOnTheUnitCube) {
  ZelHeld<ZelSceneObject> cube(
      ZelSceneObject_makeCube(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, translation(0, 0, 0)));
  ZelList_ZelSceneObject faces = ZelSceneObject_getChildObjects(cube);
  // Centres in child order. The cube has edges of length 1 around the origin, so each face lies
  // 0.5 away from it.
  const ZelPoint3d centres[6] = {{0, 0, 0.5f}, {-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0, -0.5f}, {0, 0.5f, 0}, {0, -0.5f, 0}};
  for (uint64_t i = 0; i < 6; ++i) {
    ZelSceneObject face = ZelListGetValue_ZelSceneObject(faces, i + 1);
    EXPECT_EQ(ZelSceneObject_getMesh(face), ZelMesh_makeQuad());
    // Each face's normal (the quad's +z) points out along its own centre.
    const ZelPoint3d n = ZelTransform_transform_ZelPoint3d(ZelSceneObject_getTransform(face), {0, 0, 1});
    // The transformed point is the face centre plus a normal of length 1. For the front that is
    // 0.5 + 1 = 1.5, three times the centre's 0.5, and the zero coordinates stay zero. A face
    // turned inwards would give 0.5 - 1 = -0.5 and fail.
    EXPECT_NEAR(n.x, centres[i].x * 3, 1e-5) << i;
    EXPECT_NEAR(n.y, centres[i].y * 3, 1e-5) << i;
    EXPECT_NEAR(n.z, centres[i].z * 3, 1e-5) << i;
  }
}

TEST(SceneObject, idsStartAtOneAndNeverRepeatAcrossThreads) {
  EXPECT_EQ(ZelSceneObject_getNextId(), 1u); // each test runs in a process of its own
  // Each thread fills a vector of its own, so the id counter is the only thing they share. The
  // vectors are read only after both joins.
  std::vector<uint64_t> a, b;
  std::thread first([&] {
    for (int i = 0; i < 1000; ++i)
      a.push_back(ZelSceneObject_getNextId());
  });
  std::thread second([&] {
    for (int i = 0; i < 1000; ++i)
      b.push_back(ZelSceneObject_getNextId());
  });
  first.join();
  second.join();
  // A set drops duplicates, so one id given out twice would leave fewer than 2000. The smallest is
  // 2 because the check above already used 1.
  std::set<uint64_t> all(a.begin(), a.end());
  all.insert(b.begin(), b.end());
  EXPECT_EQ(all.size(), 2000u);
  EXPECT_EQ(*all.begin(), 2u);
}

// Setters and getters look at the kind before touching kind-specific values. A setter that wrote
// regardless could damage what the object really holds, so the child list, the angle and the light
// values are read again afterwards.
TEST(SceneObject, kindSpecificSettersOnAnotherKindChangeNothing) {
  ZelList_ZelSceneObject children = listOf({quad("a")});
  ZelHeld<ZelSceneObject> g(ZelSceneObject_makeGroup(children, ZelTransform_makeIdentity()));
  ZelSceneObject_setCameraFieldOfView(g, 45);
  ZelSceneObject_setCameraDistanceMin(g, 1);
  ZelSceneObject_setCameraDistanceMax(g, 2);
  // The group refuses this text and takes no hold on it, so the test has to own it. The same goes
  // for the empty list and the text offered to the camera below.
  ZelHeld<ZelText> notForGroups(ZelText_make("not for groups"));
  ZelSceneObject_setText(g, notForGroups.get());
  ZelSceneObject_setTextFont(g, ZelFont_makeDefault());
  EXPECT_EQ(ZelSceneObject_getChildObjects(g), children);
  EXPECT_EQ(ZelListGetCount_ZelSceneObject(children), 1u);
  EXPECT_EQ(ZelSceneObject_getCameraFieldOfView(g), 0);
  EXPECT_EQ(ZelSceneObject_getText(g), nullptr);

  ZelHeld<ZelSceneObject> camera(ZelSceneObject_makeDefaultCamera());
  ZelHeld<ZelList_ZelSceneObject> noChildren(listOf({}));
  ZelSceneObject_setChildObjects(camera, noChildren.get());
  ZelHeld<ZelText> x(ZelText_make("x"));
  ZelSceneObject_setText(camera, x.get());
  EXPECT_EQ(ZelSceneObject_getChildObjects(camera), nullptr);
  EXPECT_EQ(ZelSceneObject_getCameraFieldOfView(camera), 90);
  EXPECT_EQ(ZelSceneObject_getLightBrightness(camera), 0);     // light getter on a camera
  EXPECT_EQ(ZelSceneObject_getTextWrapWidth(camera), 0);       // text getter on a camera
  EXPECT_EQ(ZelSceneObject_getTextFont(camera).pointSize, 18); // the default font

  ZelHeld<ZelSceneObject> light(ZelSceneObject_makeAmbientLight(red, 0.5f));
  ZelSceneObject_setCameraFieldOfView(light, 30);
  EXPECT_EQ(ZelSceneObject_getLightColor(light).r, 1);
  EXPECT_EQ(ZelSceneObject_getLightBrightness(light), 0.5f);
  EXPECT_EQ(ZelSceneObject_getCameraFieldOfView(light), 0);
}

TEST(SceneObject, changingTheKindLetsGoOfTheOldKindsValues) {
  ZelList_ZelSceneObject children = listOf({});
  // This extra hold keeps the list alive after the group lets go of it, so that its count can
  // still be read. Two holds are expected at first: this one and the group's.
  ZelList_ZelSceneObject_retain(children);
  ZelHeld<ZelSceneObject> object(ZelSceneObject_makeGroup(children, ZelTransform_makeIdentity()));
  EXPECT_EQ(ZelHeap_getReferenceCount(children), 2);
  ZelSceneObject_setType(object, ZelSceneObjectSubType_PerspectiveCamera);
  EXPECT_EQ(ZelHeap_getReferenceCount(children), 1);
  // The new kind starts from zeroed values, and nothing of the group is left to be read as a
  // camera angle. Going back to a group does not bring the old list back either.
  EXPECT_EQ(ZelSceneObject_getCameraFieldOfView(object), 0);
  ZelSceneObject_setType(object, ZelSceneObjectSubType_Group);
  EXPECT_EQ(ZelSceneObject_getChildObjects(object), nullptr);
  ZelList_ZelSceneObject_release(children);

  ZelHeld<ZelSceneObject> camera(ZelSceneObject_makePerspectiveCamera(nullptr, ZelTransform_makeIdentity(), 60, 1, 2));
  ZelSceneObject_setType(camera, ZelSceneObjectSubType_OrthographicCamera); // same part: kept
  EXPECT_EQ(ZelSceneObject_getCameraDistanceMax(camera), 2);
}

TEST(SceneObject, settersRetainTheNewValueBeforeReleasingTheOld) {
  ZelText name = ZelText_make("kept");
  ZelHeld<ZelSceneObject> object(ZelSceneObject_makeEmpty());
  ZelSceneObject_setName(object, name);
  // Releasing the old text first would drop its count from 1 to 0 and free it just before it is
  // stored again. The count must end at 1, neither lost nor added to.
  ZelSceneObject_setName(object, name); // the same value again: still alive
  EXPECT_EQ(ZelHeap_getReferenceCount(name), 1);
  EXPECT_STREQ(ZelSceneObject_getName(object), "kept");

  ZelText fontName = ZelText_make("Monaco");
  ZelFont font = ZelFont_makeDefault();
  // A plain assignment takes no hold, so the count of 1 read below belongs to the text object
  // alone.
  font.fontName = fontName;
  ZelHeld<ZelSceneObject> text(ZelSceneObject_makeText(ZelText_make("t"), font, true, 10));
  EXPECT_EQ(ZelHeap_getReferenceCount(fontName), 1);
  ZelSceneObject_setTextFont(text, font);
  EXPECT_EQ(ZelHeap_getReferenceCount(fontName), 1);
  EXPECT_STREQ(ZelSceneObject_getTextFont(text).fontName, "Monaco");
  EXPECT_TRUE(ZelSceneObject_shouldTextScaleWithScene(text));
  EXPECT_EQ(ZelSceneObject_getTextWrapWidth(text), 10);
}

TEST(SceneObject, transformSettersTable) {
  ZelHeld<ZelSceneObject> object(ZelSceneObject_makeMesh(nullptr, nullptr, translation(1, 2, 3)));
  // Translating adds, (1, 2, 3) + (1, 1, 1) = (2, 3, 4), while scaling multiplies, (2, 3, 4) * (2,
  // 2, 0.5) = (4, 6, 2).
  ZelSceneObject_translate(object, {1, 1, 1});
  EXPECT_EQ(ZelSceneObject_getTranslation(object).x, 2);
  EXPECT_EQ(ZelSceneObject_getTranslation(object).z, 4);
  ZelSceneObject_setScale(object, {2, 3, 4});
  ZelSceneObject_scale(object, {2, 2, 0.5f});
  EXPECT_EQ(ZelSceneObject_getTransform(object).scale.x, 4);
  EXPECT_EQ(ZelSceneObject_getTransform(object).scale.z, 2);
  // Position and scale go back to neutral so that the combined transform below has a translation
  // of exactly the 5 that is applied.
  ZelSceneObject_setTranslation(object, {0, 0, 0});
  ZelSceneObject_setScale(object, {1, 1, 1});
  ZelSceneObject_transform(object, translation(5, 0, 0));
  // Combining two transforms stores the result in quaternion form, even though both started
  // without a rotation. Code that reads the Euler angles afterwards must check the kind first.
  EXPECT_EQ(ZelSceneObject_getTransform(object).kind, ZelTransformKindQuaternion);
  EXPECT_NEAR(ZelSceneObject_getTranslation(object).x, 5, 1e-6);
}

TEST(SceneObject, statisticsCountDescendantsVerticesAndElements) {
  ZelHeld<ZelSceneObject> root(group("root", {group("A", {quad("A1"), quad("A2")}), group("B", {quad("B1")})}));
  // Descendants start at 1 to show that the function adds to the caller's totals, so callers must
  // set them first. The tree has two groups and three quads below the root, which itself is not
  // counted: 1 + 5 = 6. Three quads give 3 * 4 = 12 vertices and 3 * 6 = 18 elements.
  uint64_t descendants = 1, vertices = 0, elements = 0;
  ZelSceneObject_getStatistics(root, &descendants, &vertices, &elements);
  EXPECT_EQ(descendants, 6u); // added to what was there
  EXPECT_EQ(vertices, 12u);
  EXPECT_EQ(elements, 18u);
}

TEST(SceneObject, copyIsDeepForChildrenAndSharesMeshesAndShaders) {
  ZelText fontName = ZelText_make("Monaco");
  ZelFont font = ZelFont_makeDefault();
  font.fontName = fontName;
  ZelSceneObject text = ZelSceneObject_makeText(ZelText_make("words"), font, true, 3);
  ZelSceneObject child = quad("child");
  ZelHeld<ZelSceneObject> original(group("root", {child, text}, translation(1, 0, 0)));
  // The copy keeps this id and does not draw a new one, so original and copy cannot be told apart
  // by id.
  ZelSceneObject_setId(original, 7);
  ZelHeld<ZelSceneObject> copy(ZelSceneObject_copy(original));
  EXPECT_NE(copy.get(), original.get());
  EXPECT_EQ(ZelSceneObject_getId(copy), 7u);
  // This compares pointers: the copy shares the name text and does not duplicate its characters.
  EXPECT_EQ(ZelSceneObject_getName(copy), ZelSceneObject_getName(original));
  EXPECT_EQ(ZelSceneObject_getTranslation(copy).x, 1);
  ZelList_ZelSceneObject copies = ZelSceneObject_getChildObjects(copy);
  ASSERT_NE(copies, ZelSceneObject_getChildObjects(original));
  ASSERT_EQ(ZelListGetCount_ZelSceneObject(copies), 2u);
  ZelSceneObject childCopy = ZelListGetValue_ZelSceneObject(copies, 1);
  EXPECT_NE(childCopy, child);
  EXPECT_EQ(ZelSceneObject_getMesh(childCopy), ZelSceneObject_getMesh(child));
  EXPECT_EQ(ZelSceneObject_getShader(childCopy), ZelSceneObject_getShader(child));
  ZelSceneObject textCopy = ZelListGetValue_ZelSceneObject(copies, 2);
  EXPECT_STREQ(ZelSceneObject_getText(textCopy), "words");
  // One hold from the original text object and one from its copy, so either can be released first.
  EXPECT_EQ(ZelHeap_getReferenceCount(fontName), 2);
  EXPECT_EQ(ZelSceneObject_getTextWrapWidth(textCopy), 3);
  // Changing the copy leaves the original alone.
  ZelSceneObject_setName(childCopy, ZelText_make("renamed"));
  EXPECT_EQ(nameOf(child), "child");
}

} // namespace
