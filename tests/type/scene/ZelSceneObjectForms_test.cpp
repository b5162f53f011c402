/*
 * Checks the outward forms of scene objects (JSON text, HTML summary and stderr dump) and what
 * reading JSON back restores, defaults or drops. The tests either build small trees with the
 * makers and compare the text they write, or feed handwritten JSON through ReadBack and query the
 * result. New objects start without an owner, so roots are put in a holder for their scope and
 * children are left to their group. Meshes and shaders are written as pointers, so they read back
 * only while something keeps them alive.
 */
#include <gtest/gtest.h>
#include <json-c/json.h>

#include <cmath>
#include <string>

#include "ZelSceneObjectTestSupport.h"
#include "ZelTypeFamily.h"

using namespace scene_test;

namespace {

const ZelColor red{1, 0, 0, 1};

// A null string from the library would show up as "(null)", which keeps it apart from the JSON
// text "null" that a null object writes.
std::string stringOf(ZelSceneObject object) {
  return take(ZelSceneObject_getString(object));
}

std::string summaryOf(ZelSceneObject object) {
  return take(ZelSceneObject_getSummary(object));
}

bool hasKey(ZelSceneObject object, const char *key) {
  ZelJsonPtr js(ZelSceneObject_getJson(object));
  // Passing null for the value asks only whether the key is present, so a key holding JSON null
  // counts too. The tree is freed on return.
  return json_object_object_get_ex(js.get(), key, nullptr);
}

// Reads the text, held for the scope.
struct ReadBack : ZelHeld<ZelSceneObject> {
  // Reading can fail and give null, in which case the holder simply holds null; tests that expect
  // an object query it directly.
  explicit ReadBack(const std::string &json) : ZelHeld<ZelSceneObject>(ZelSceneObject_makeFromString(json.c_str())) {}
};

TEST(SceneObjectForms, emptyObjectWritesIdTypeAndIdentity) {
  ZelHeld<ZelSceneObject> empty(ZelSceneObject_makeEmpty());
  // The exact text pins the key order and the compact spacing along with the values.
  EXPECT_EQ(stringOf(empty), R"({"id":0,"type":"empty","transform":"identity"})");
  EXPECT_EQ(stringOf(nullptr), "null");
  EXPECT_EQ(summaryOf(empty), "No object");
  EXPECT_EQ(summaryOf(nullptr), "No object");
}

TEST(SceneObjectForms, readingNamesNoObjectForUnknownEmptyOrMissingKinds) {
  // The rows cover the empty type, an unknown type, a missing type, a type that is no string, JSON
  // that is no object, and text that is no JSON.
  for (const char *json :
       {R"({"type":"empty"})", R"({"type":"sphere"})", R"({"id":3})", R"({"type":7})", "null", "[]", "not json"})
    EXPECT_EQ(ZelSceneObject_makeFromString(json), nullptr) << json;
  EXPECT_EQ(ZelSceneObject_makeFromJson(nullptr), nullptr);
}

TEST(SceneObjectForms, writtenKeysFollowTheKind) {
  ZelHeld<ZelSceneObject> mesh(ZelSceneObject_makeMesh(ZelMesh_makeQuad(), nullptr, ZelTransform_makeIdentity()));
  EXPECT_FALSE(hasKey(mesh, "blendMode"));
  EXPECT_TRUE(hasKey(mesh, "isRealSize"));
  // A new mesh leaves blendMode out; the key appears once a mode such as Screen is set.
  ZelSceneObject_setBlendMode(mesh, ZelBlendMode_Screen);
  EXPECT_TRUE(hasKey(mesh, "blendMode"));
  ZelHeld<ZelSceneObject> ambient(ZelSceneObject_makeAmbientLight(red, 1));
  EXPECT_FALSE(hasKey(ambient, "transform"));
  EXPECT_FALSE(hasKey(ambient, "lightRange"));
  ZelHeld<ZelSceneObject> fisheye(
      ZelSceneObject_makeFisheyeCamera(nullptr, ZelTransform_makeIdentity(), 180, 0.5, 0.5));
  EXPECT_FALSE(hasKey(fisheye, "cameraDistanceMin"));
  EXPECT_TRUE(hasKey(fisheye, "cameraVignetteWidth"));
  ZelHeld<ZelSceneObject> camera(ZelSceneObject_makeDefaultCamera());
  // rfind from position 0 can match only at the start, so this is a prefix check. The rest of the
  // camera text is left open.
  EXPECT_EQ(stringOf(camera).rfind(R"({"id":0,"type":"camera-perspective","cameraDistanceMin":0.1)", 0), 0u)
      << stringOf(camera);
}

TEST(SceneObjectForms, treeWithMeshTextAndCameraRoundTrips) {
  // The text form names the shader by pointer, so it reads back as this same handle only because
  // the tree under root still keeps it alive.
  ZelShader shader = ZelShader_makeUnlitColorShader(red);
  ZelSceneObject mesh = ZelSceneObject_makeMesh(ZelMesh_makeCube(), shader, translation(1, 2, 3));
  ZelSceneObject_setName(mesh, ZelText_make("box"));
  ZelSceneObject_setBlendMode(mesh, ZelBlendMode_Multiply);
  ZelSceneObject_setRealSize(mesh, true);
  ZelSceneObject_setId(mesh, 5);
  ZelText fontName = ZelText_make("Monaco");
  // Held for the whole test so that the name is still valid when font is compared with the one
  // read back.
  ZelRetainGuard holdFontName(fontName);
  ZelFont font = ZelFont_make(fontName, 12, false, red, ZelHorizontalAlignment_Right, 1, 1.5);
  ZelSceneObject text = ZelSceneObject_makeText(ZelText_make("Hello"), font, true, 0.75f);
  ZelSceneObject_setName(text, ZelText_make("label"));
  ZelSceneObject camera = ZelSceneObject_makeOrthographicCamera(ZelText_make("ortho"), translation(0, 0, 5), 4, 1, 9);
  ZelHeld<ZelSceneObject> root(group("root", {mesh, text, camera}, translation(0, 1, 0)));

  const std::string json = stringOf(root);
  ReadBack back(json);
  ASSERT_EQ(ZelSceneObject_getType(back), ZelSceneObjectSubType_Group);
  EXPECT_EQ(ZelSceneObject_getName(back), nullptr); // group names are dropped
  EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(back).y, 1);
  ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(back);
  ASSERT_EQ(ZelListGetCount_ZelSceneObject(children), 3u);

  // List positions start at 1, so the mesh, text and camera given to the group are found at 1, 2
  // and 3.
  ZelSceneObject m = ZelListGetValue_ZelSceneObject(children, 1);
  // Comparing pointers works because makeCube hands out the same mesh again instead of building a
  // second cube.
  EXPECT_EQ(ZelSceneObject_getMesh(m), ZelMesh_makeCube());
  EXPECT_EQ(ZelSceneObject_getShader(m), shader);
  EXPECT_EQ(ZelSceneObject_getBlendMode(m), ZelBlendMode_Multiply);
  EXPECT_TRUE(ZelSceneObject_isRealSize(m));
  EXPECT_EQ(nameOf(m), "box");
  EXPECT_EQ(ZelSceneObject_getId(m), 5u);
  EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(m).z, 3);

  ZelSceneObject t = ZelListGetValue_ZelSceneObject(children, 2);
  EXPECT_STREQ(ZelSceneObject_getText(t), "Hello");
  EXPECT_EQ(ZelSceneObject_getName(t), nullptr); // text names are dropped
  EXPECT_TRUE(ZelFont_areEqual(ZelSceneObject_getTextFont(t), font));
  EXPECT_TRUE(ZelSceneObject_shouldTextScaleWithScene(t));
  EXPECT_FLOAT_EQ(ZelSceneObject_getTextWrapWidth(t), 0.75f);

  ZelSceneObject c = ZelListGetValue_ZelSceneObject(children, 3);
  EXPECT_EQ(ZelSceneObject_getType(c), ZelSceneObjectSubType_OrthographicCamera);
  EXPECT_EQ(nameOf(c), "ortho");
  EXPECT_EQ(ZelSceneObject_getCameraWidth(c), 4);
  EXPECT_EQ(ZelSceneObject_getCameraDistanceMin(c), 1);
  EXPECT_EQ(ZelSceneObject_getCameraDistanceMax(c), 9);
  EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(c).z, 5);

  // Compares lengths: the second writing must be shorter by exactly the two dropped names. The
  // root entry has 14 characters and the label entry 15, so 29 are missing.
  EXPECT_EQ(stringOf(back).size(),
            json.size() - std::string(R"(,"name":"root")").size() - std::string(R"(,"name":"label")").size());
}

TEST(SceneObjectForms, lightsReadFromJsonAreNamedAndPlacedByTheirMakers) {
  // The reader passes on only what a point light keeps. The given name gives way to "Point Light",
  // y stays 2, but the scale of 2 returns as 1, the rotation of 1 as 0, and the sharpness of 3 as
  // 1.
  ReadBack point(R"({"type":"light-point","name":"mine","lightBrightness":0.5,"lightRange":2,"lightSharpness":3,
                    "transform":{"translation":[1,2,3],"eulerRotation":[1,0,0],"scale":[2,2,2]}})");
  EXPECT_EQ(nameOf(point), "Point Light");
  EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(point).y, 2);
  EXPECT_EQ(ZelSceneObject_getTransform(point).scale.x, 1);
  EXPECT_EQ(ZelSceneObject_getTransform(point).eulerRotation.x, 0);
  EXPECT_EQ(ZelSceneObject_getLightSharpness(point), 1);
  // An ambient light has no place in the scene, so even the translation is dropped: x goes from 1
  // to 0.
  ReadBack ambient(R"({"type":"light-ambient","name":"mine","transform":{"translation":[1,2,3]}})");
  EXPECT_EQ(nameOf(ambient), "Ambient Light");
  EXPECT_EQ(ZelSceneObject_getTranslation(ambient).x, 0);
  ReadBack spot(R"({"type":"light-spot","lightCone":0.5})");
  EXPECT_EQ(nameOf(spot), "Spot Light");
  EXPECT_EQ(ZelSceneObject_getLightCone(spot), 0.5f);
}

TEST(SceneObjectForms, readingDefaultsTable) {
  // With the other keys left out, the wrap width reads as infinity, meaning no wrapping, and the
  // font as the default one.
  ReadBack text(R"({"type":"text","text":"x"})");
  EXPECT_TRUE(std::isinf(ZelSceneObject_getTextWrapWidth(text)));
  EXPECT_EQ(ZelSceneObject_getTextFont(text).pointSize, 18); // the default font
  // An infinite wrap width survives a round trip.
  ReadBack again(stringOf(text));
  // JSON has no standard number for infinity, so whatever the writer puts out must lead the reader
  // back to it.
  EXPECT_TRUE(std::isinf(ZelSceneObject_getTextWrapWidth(again)));

  // A fisheye camera does not take its depth range from the text: 5 and 6 are replaced by 0 and
  // 1000.
  ReadBack fisheye(R"({"type":"camera-fisheye","cameraDistanceMin":5,"cameraDistanceMax":6})");
  EXPECT_EQ(ZelSceneObject_getCameraDistanceMin(fisheye), 0);
  EXPECT_EQ(ZelSceneObject_getCameraDistanceMax(fisheye), 1000);
  ReadBack group(R"({"type":"group","id":9})");
  // A group read without children has a null list, not an empty one, so code that walks children
  // has to accept null.
  EXPECT_EQ(ZelSceneObject_getChildObjects(group), nullptr);
  EXPECT_EQ(ZelSceneObject_getId(group), 9u);
}

TEST(SceneObjectForms, meshesAndShadersResolveOnlyThroughLiveHandles) {
  // Made-up addresses must be looked up, not followed. The object is still created, with null in
  // place of the mesh and the shader.
  ReadBack unknown(R"({"type":"mesh","mesh":{"pointer":12345678},"shader":{"pointer":87654321}})");
  ASSERT_NE(unknown.get(), nullptr);
  EXPECT_EQ(ZelSceneObject_getMesh(unknown), nullptr);
  EXPECT_EQ(ZelSceneObject_getShader(unknown), nullptr);

  // Held: a value no one owns yet (count 0) is not live for a pointer text.
  ZelMesh live = ZelMesh_makeCube();
  ZelRetain(live);
  const std::string json =
      R"({"type":"mesh","mesh":{"pointer":)" + std::to_string(reinterpret_cast<uintptr_t>(live)) + "}}";
  {
    // The inner scope ends the read object before the test gives up its own hold on the mesh.
    ReadBack known(json);
    EXPECT_EQ(ZelSceneObject_getMesh(known), live);
    // A missing shader key gives the default shader, unlike the unknown pointer above, which gives
    // null.
    EXPECT_EQ(ZelSceneObject_getShader(known), ZelShader_makeDefaultShader());
  }
  ZelRelease(live);
}

TEST(SceneObjectForms, cameraSummaries) {
  ZelHeld<ZelSceneObject> camera(ZelSceneObject_makeDefaultCamera());
  // The minus signs on the zeros are part of the expected text, so a change in how the angles are
  // computed or printed shows up here.
  EXPECT_EQ(summaryOf(camera), "<div>Camera-perspective named \"default camera\"</div><div>At (0, 0, 1)</div>"
                               "<div>Rotated (-0, -0, -0)</div><div>90° field of view</div>"
                               "<div>Shows objects between depth 0.1 and 10</div>");
  ZelHeld<ZelSceneObject> ortho(ZelSceneObject_makeOrthographicCamera(nullptr, ZelTransform_makeIdentity(), 2, 0, 5));
  // A camera without a name still gets the "named" part, with empty quotes.
  EXPECT_NE(summaryOf(ortho).find("named \"\"</div>"), std::string::npos);
  EXPECT_NE(summaryOf(ortho).find("<div>2 unit width</div>"), std::string::npos);
  ZelHeld<ZelSceneObject> fisheye(ZelSceneObject_makeFisheyeCamera(nullptr, ZelTransform_makeIdentity(), 180, 0, 0));
  EXPECT_NE(summaryOf(fisheye).find("180° field of view (fisheye)"), std::string::npos);
  // A transform made from a target prints that target, here the origin seen from (0, 0, 1).
  ZelHeld<ZelSceneObject> targeted(ZelSceneObject_makePerspectiveCamera(
      nullptr, ZelTransform_makeFromTarget({0, 0, 1}, {0, 0, 0}, {0, 1, 0}), 60, 0, 1));
  EXPECT_NE(summaryOf(targeted).find("<div>Target (0, 0, 0)</div>"), std::string::npos) << summaryOf(targeted);
}

TEST(SceneObjectForms, lightAndTextSummaries) {
  ZelHeld<ZelSceneObject> ambient(ZelSceneObject_makeAmbientLight(red, 0.5f));
  const std::string a = summaryOf(ambient);
  EXPECT_EQ(a.rfind("<div>Light-ambient</div><div>Color ", 0), 0u) << a;
  EXPECT_NE(a.find("<div>Brightness 0.5</div>"), std::string::npos);
  // An ambient light shines from no point, so its summary must not mention a position.
  EXPECT_EQ(a.find("Position"), std::string::npos);
  // The cone is passed in radians and shown in degrees: π/4 becomes 45°.
  ZelHeld<ZelSceneObject> spot(
      ZelSceneObject_makeSpotlight(red, 1, translation(1, 2, 3), static_cast<float>(M_PI / 4), 5, 0.5f));
  const std::string s = summaryOf(spot);
  EXPECT_NE(s.find("<div>Position (1, 2, 3)</div><div>Range 5 units (0.5 sharpness)</div>"), std::string::npos) << s;
  EXPECT_NE(s.find("<div>Direction (1, 0, "), std::string::npos) << s; // the rotated x axis
  EXPECT_NE(s.find("</div><div>Cone 45°</div>"), std::string::npos) << s;

  ZelHeld<ZelSceneObject> text(ZelSceneObject_makeText(ZelText_make("Hi"), ZelFont_makeDefault(), false, 1));
  // The text summary shows only x and y, so (0.5, -0.25, 0) is printed as "at (0.5,-0.25)".
  ZelSceneObject_setTranslation(text, {0.5f, -0.25f, 0});
  // An id of 12 adds an ID line, while the default camera's summary above, with id 0, has none.
  ZelSceneObject_setId(text, 12);
  const std::string t = summaryOf(text);
  EXPECT_EQ(t.rfind("<div>\"Hi\"</div><div>No font 18pt<ul>", 0), 0u) << t;
  EXPECT_NE(t.find("</ul>at (0.5,-0.25)</div><div>ID 12</div>"), std::string::npos) << t;
}

TEST(SceneObjectForms, groupAndMeshSummariesCountChildrenAndShaders) {
  // The group made next keeps this mesh alive, so its own summary can be taken further down
  // without a separate hold.
  ZelSceneObject inner =
      ZelSceneObject_makeMesh(ZelMesh_makeQuad(), ZelShader_makeUnlitColorShader(red), ZelTransform_makeIdentity());
  ZelHeld<ZelSceneObject> g(group("holder", {inner}));
  const std::string one = summaryOf(g);
  // The group has no mesh, so its own counts are 0. The totals further on take in the quad: 4
  // vertices and two triangles of 3 elements, making 6.
  EXPECT_EQ(one.rfind("<div>Object named \"holder\"</div><div>0 vertices, 0 elements</div>", 0), 0u) << one;
  EXPECT_NE(one.find("<div>1 child object</div><div>1 descendant</div><div>Total, including descendants:</div>"
                     "<div>4 vertices, 6 elements</div><div>Shaders:<ul><li>"),
            std::string::npos)
      << one;
  const std::string mesh = summaryOf(inner);
  EXPECT_EQ(mesh.rfind("<div>4 vertices, 6 elements</div>", 0), 0u) << mesh;
  EXPECT_NE(mesh.find("<div>0 child objects</div>"), std::string::npos) << mesh;
}

TEST(SceneObjectForms, dumpWritesOneLinePerObject) {
  // The null child stays in the list and gets its own "no object" line, indented by one tab.
  // Dumping null directly gives the same line without the tab.
  ZelHeld<ZelSceneObject> root(group("root", {quad("leaf"), nullptr}));
  testing::internal::CaptureStderr();
  ZelSceneObject_dump(root);
  ZelSceneObject_dump(nullptr);
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.rfind("group \"root\" (", 0), 0u) << out;
  EXPECT_NE(out.find("\n\tmesh \"leaf\" ("), std::string::npos) << out;
  // quad passes a null shader, and the dump names the default shader in its place.
  EXPECT_NE(out.find("4 vertices, 6 elements, shader 'Default Shader (Checkerboard)'"), std::string::npos) << out;
  EXPECT_NE(out.find("\n\tno object\nno object\n"), std::string::npos) << out;
}

} // namespace
