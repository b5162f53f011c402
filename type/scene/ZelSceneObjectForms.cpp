// The scene object's value forms: JSON both ways, the string form, the HTML summary and the
// debug dump. Declared in ZelSceneObject.h.
#include <json-c/json.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ZelBoolean.h"
#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelInteger.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelSceneObject.h"
#include "ZelSceneObjectWalks.h"
#include "ZelTypeFamily.h"

namespace {

// Values a camera or light takes when its JSON key is absent (the writer always writes the keys
// of its kind, so only JSON from elsewhere lacks them): the default camera's, white, else 0.
constexpr float absentFieldOfView = 90;
constexpr float absentDistanceMin = 0.1f;
constexpr float absentDistanceMax = 10;
// Opaque white. Because the brightness of a light defaults to 0, a light without both keys is
// white with no brightness.
constexpr ZelColor absentLightColor{1, 1, 1, 1};

// Returns a borrowed value that stays owned by js. The result is null when js is null, is not an
// object, lacks the key, or holds JSON null under it, so callers that must tell those cases apart
// ask has() first.
json_object *member(json_object *js, const char *key) {
  json_object *value = nullptr;
  return json_object_object_get_ex(js, key, &value) ? value : nullptr;
}

// True as soon as the key exists, even with JSON null as its value; the default for an absent key
// is then not used and the null goes to the type's own reader.
bool has(json_object *js, const char *key) {
  return json_object_object_get_ex(js, key, nullptr);
}

// Falls back to absent only when the key is missing. The value is read as a ZelReal and narrowed
// to float, so digits beyond float precision are lost.
float readFloat(json_object *js, const char *key, float absent) {
  return has(js, key) ? static_cast<float>(ZelReal_makeFromJson(member(js, key))) : absent;
}

// A missing key counts as false; the && keeps the reader from being called without a value.
bool readBoolean(json_object *js, const char *key) {
  return has(js, key) && ZelBoolean_makeFromJson(member(js, key));
}

// The new JSON number passes into the ownership of js, so nothing is released here.
void addReal(json_object *js, const char *key, double value) {
  json_object_object_add(js, key, ZelReal_getJson(value));
}

// Relies on the four camera kinds being consecutive in the enum (3 to 6). A camera kind added
// outside that range would be summarised as something else.
bool isCamera(ZelSceneObjectSubType type) {
  return type >= ZelSceneObjectSubType_PerspectiveCamera && type <= ZelSceneObjectSubType_FisheyeCamera;
}

// The same kind of range test for the lights, which must stay consecutive (7 to 9).
bool isLight(ZelSceneObjectSubType type) {
  return type >= ZelSceneObjectSubType_AmbientLight && type <= ZelSceneObjectSubType_Spotlight;
}

// Compares the name, case-sensitively, with the JSON name of each kind from 1 to 10, so the names
// are written down in one place only. Kind 0 is left out of the loop: "empty" and unknown names
// both end at the fallback. A new kind after Text needs the upper bound moved. The name must not
// be null.
ZelSceneObjectSubType typeNamed(const char *name) {
  for (uint32_t t = ZelSceneObjectSubType_Group; t <= ZelSceneObjectSubType_Text; ++t)
    if (strcmp(name, ZelSceneObject_cStringForType(static_cast<ZelSceneObjectSubType>(t))) == 0)
      return static_cast<ZelSceneObjectSubType>(t);
  return ZelSceneObjectSubType_Empty;
}

// The kind's JSON name with its first letter in upper case.
std::string kindWord(ZelSceneObjectSubType type) {
  std::string word = ZelSceneObject_cStringForType(type);
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  // "light-spot" becomes "Light-spot"; the rest of the word is unchanged.
  word[0] = static_cast<char>(toupper(static_cast<unsigned char>(word[0])));
  return word;
}

// Every value read from the JSON, held for the time of the read; the object built from them
// takes its own references.
struct Read {
  // Reads every key whatever the kind is, so a light's JSON that also has "childObjects" gets its
  // list read too and dropped again afterwards. The key names must match those in
  // ZelSceneObject_getJson. An absent "textWrapWidth" is the exception among the numbers: it
  // becomes infinity, not 0, so the text gets no finite wrap width.
  explicit Read(json_object *js)
      : id(static_cast<uint64_t>(ZelInteger_makeFromJson(member(js, "id")))),
        mesh(ZelMesh_makeFromJson(member(js, "mesh"))), shader(ZelShader_makeFromJson(member(js, "shader"))),
        isRealSize(readBoolean(js, "isRealSize")), preservePhysicalSize(readBoolean(js, "preservePhysicalSize")),
        blendMode(has(js, "blendMode") ? ZelBlendMode_makeFromJson(member(js, "blendMode")) : ZelBlendMode_Normal),
        childObjects(has(js, "childObjects") ? ZelList_ZelSceneObject_makeFromJson(member(js, "childObjects"))
                                             : nullptr),
        fieldOfView(readFloat(js, "cameraFieldOfView", absentFieldOfView)), width(readFloat(js, "cameraWidth", 0)),
        distanceMin(readFloat(js, "cameraDistanceMin", absentDistanceMin)),
        distanceMax(readFloat(js, "cameraDistanceMax", absentDistanceMax)),
        confocalDistance(readFloat(js, "cameraConfocalDistance", 0)),
        intraocularDistance(readFloat(js, "cameraIntraocularDistance", 0)),
        vignetteWidth(readFloat(js, "cameraVignetteWidth", 0)),
        vignetteSharpness(readFloat(js, "cameraVignetteSharpness", 0)),
        lightBrightness(readFloat(js, "lightBrightness", 0)), lightCone(readFloat(js, "lightCone", 0)),
        lightRange(readFloat(js, "lightRange", 0)), lightSharpness(readFloat(js, "lightSharpness", 0)),
        lightColor(has(js, "lightColor") ? ZelColor_makeFromJson(member(js, "lightColor")) : absentLightColor),
        name(ZelText_makeFromJson(member(js, "name"))),
        transform(has(js, "transform") ? ZelTransform_makeFromJson(member(js, "transform"))
                                       : ZelTransform_makeIdentity()),
        text(ZelText_makeFromJson(member(js, "text"))),
        font(has(js, "textFont") ? ZelFont_makeFromJson(member(js, "textFont")) : ZelFont_makeDefault()),
        textScaleWithScene(readBoolean(js, "textScaleWithScene")),
        textWrapWidth(readFloat(js, "textWrapWidth", std::numeric_limits<float>::infinity())) {
    // Freshly made values carry no references, so each gets one here. This keeps them alive until
    // build has run, and gives the destructor exactly one reference per value to release.
    ZelRetain(mesh);
    ZelRetain(shader);
    ZelRetain(childObjects);
    ZelRetain(name);
    ZelRetain(text);
    ZelFont_retain(font);
  }
  // Mirrors the retains of the constructor one for one; a new counted field needs a line in both.
  // Values the built object kept survive through its own references, while those its kind has no
  // use for lose the reference taken here.
  ~Read() {
    ZelRelease(mesh);
    ZelRelease(shader);
    ZelRelease(childObjects);
    ZelRelease(name);
    ZelRelease(text);
    ZelFont_release(font);
  }
  // A copy would hold the same pointers without having retained them, and the two destructors
  // would release each value twice.
  Read(const Read &) = delete;
  Read &operator=(const Read &) = delete;

  uint64_t id;
  ZelMesh mesh;
  ZelShader shader;
  bool isRealSize, preservePhysicalSize;
  ZelBlendMode blendMode;
  ZelList_ZelSceneObject childObjects;
  float fieldOfView, width, distanceMin, distanceMax, confocalDistance, intraocularDistance, vignetteWidth,
      vignetteSharpness;
  float lightBrightness, lightCone, lightRange, lightSharpness;
  ZelColor lightColor;
  ZelText name;
  ZelTransform transform;
  ZelText text;
  ZelFont font;
  bool textScaleWithScene;
  float textWrapWidth;
};

// Passes on the values that belong to the kind and ignores the rest. The result is unretained and
// still has id 0, which the caller replaces. Whatever a maker does not accept as a parameter has
// to be set on the object afterwards, as for meshes and texts.
ZelSceneObject build(ZelSceneObjectSubType type, const Read &r) {
  switch (type) {
  case ZelSceneObjectSubType_Group:
    // A null list is fine here and gives a group without a child list.
    return ZelSceneObject_makeGroup(r.childObjects, r.transform);
  case ZelSceneObjectSubType_Mesh: {
    // r.shader may be null; the maker then supplies the default shader if there is a mesh. The
    // flags, blend mode and name are not maker parameters, so they follow through setters.
    ZelSceneObject object = ZelSceneObject_makeMesh(r.mesh, r.shader, r.transform);
    ZelSceneObject_setRealSize(object, r.isRealSize);
    ZelSceneObject_setPreservePhysicalSize(object, r.preservePhysicalSize);
    // This setter works on whole trees, but a mesh object has no child list, so only the new
    // record is changed.
    ZelSceneObject_setBlendMode(object, r.blendMode);
    ZelSceneObject_setName(object, r.name);
    return object;
  }
  case ZelSceneObjectSubType_PerspectiveCamera:
    return ZelSceneObject_makePerspectiveCamera(r.name, r.transform, r.fieldOfView, r.distanceMin, r.distanceMax);
  case ZelSceneObjectSubType_StereoCamera:
    return ZelSceneObject_makeStereoCamera(r.name, r.transform, r.fieldOfView, r.distanceMin, r.distanceMax,
                                           r.confocalDistance, r.intraocularDistance);
  case ZelSceneObjectSubType_OrthographicCamera:
    return ZelSceneObject_makeOrthographicCamera(r.name, r.transform, r.width, r.distanceMin, r.distanceMax);
  case ZelSceneObjectSubType_FisheyeCamera:
    // The distances read from the JSON are not passed on, since the maker fixes them at 0 and
    // 1000; the writer leaves them out for the same reason.
    return ZelSceneObject_makeFisheyeCamera(r.name, r.transform, r.fieldOfView, r.vignetteWidth, r.vignetteSharpness);
  case ZelSceneObjectSubType_AmbientLight:
    return ZelSceneObject_makeAmbientLight(r.lightColor, r.lightBrightness);
  case ZelSceneObjectSubType_PointLight:
    return ZelSceneObject_makePointLight(r.lightColor, r.lightBrightness, r.transform.translation, r.lightRange,
                                         r.lightSharpness);
  case ZelSceneObjectSubType_Spotlight:
    return ZelSceneObject_makeSpotlight(r.lightColor, r.lightBrightness, r.transform, r.lightCone, r.lightRange,
                                        r.lightSharpness);
  case ZelSceneObjectSubType_Text: {
    // The maker takes neither transform nor mesh, so without the two setters below a text would
    // lose its place and its mesh on the way through JSON.
    ZelSceneObject object = ZelSceneObject_makeText(r.text, r.font, r.textScaleWithScene, r.textWrapWidth);
    ZelSceneObject_setTransform(object, r.transform);
    ZelSceneObject_setMesh(object, r.mesh);
    return object;
  }
  // Reached only for the empty kind or a value outside the enum; ZelSceneObject_makeFromJson
  // returns before calling build in that case.
  default:
    return nullptr;
  }
}

// --- Summary ---

std::string cameraSummary(ZelSceneObject object) {
  const ZelSceneObjectSubType type = ZelSceneObject_getType(object);
  const ZelTransform transform = ZelSceneObject_getTransform(object);
  ZelText name = ZelSceneObject_getName(object);
  ZelFreePtr<char> at(ZelPoint3d_getSummary(transform.translation));
  ZelFreePtr<char> rotation;
  const char *rotationWord;
  // A targeted transform is described by the point it looks at, so that point is shown; the other
  // kinds are shown as Euler angles.
  if (transform.kind == ZelTransformKindTargeted) {
    rotationWord = "Target";
    rotation.reset(ZelPoint3d_getSummary(transform.target));
  } else {
    rotationWord = "Rotated";
    const ZelPoint3d e = ZelTransform_getEuler(transform);
    // The factor is -180/pi, so it turns radians into degrees and also reverses the sign: an angle
    // of pi/2 is shown as about -90.
    const float toDegrees = -57.29578f;
    rotation.reset(ZelPoint3d_getSummary(ZelPoint3d{e.x * toDegrees, e.y * toDegrees, e.z * toDegrees}));
  }
  // Starts with the wording for a perspective camera. The stereo and fisheye kinds change only the
  // words, while the orthographic kind replaces the number as well, because its extent is a width
  // and not an angle.
  double extent = ZelSceneObject_getCameraFieldOfView(object);
  const char *extentWord = "° field of view";
  if (type == ZelSceneObjectSubType_StereoCamera)
    extentWord = "° field of view (stereoscopic)";
  else if (type == ZelSceneObjectSubType_FisheyeCamera)
    extentWord = "° field of view (fisheye)";
  else if (type == ZelSceneObjectSubType_OrthographicCamera) {
    extent = ZelSceneObject_getCameraWidth(object);
    extentWord = " unit width";
  }
  ZelFreePtr<char> s(
      ZelText_format("<div>%s named \"%s\"</div><div>At (%s)</div><div>%s (%s)</div><div>%g%s</div><div>Shows "
                     "objects between depth %g and %g</div>",
                     kindWord(type).c_str(), name ? name : "", at.get(), rotationWord, rotation.get(), extent,
                     extentWord, static_cast<double>(ZelSceneObject_getCameraDistanceMin(object)),
                     static_cast<double>(ZelSceneObject_getCameraDistanceMax(object))));
  // The std::string result is built from the buffer before s frees it, so no pointer into freed
  // memory leaves the function. The other summary functions end the same way.
  return s.get();
}

std::string lightSummary(ZelSceneObject object) {
  const ZelSceneObjectSubType type = ZelSceneObject_getType(object);
  const ZelTransform transform = ZelSceneObject_getTransform(object);
  ZelFreePtr<char> color(ZelColor_getShortSummary(ZelSceneObject_getLightColor(object)));
  // Both parts stay empty for kinds that lack them, and an empty part adds nothing to the final
  // format. An ambient light therefore shows only kind, color and brightness, a point light adds
  // the position, and a spotlight adds both.
  std::string position, direction;
  if (type != ZelSceneObjectSubType_AmbientLight) {
    ZelFreePtr<char> at(ZelPoint3d_getSummary(transform.translation));
    ZelFreePtr<char> part(ZelText_format("<div>Position (%s)</div><div>Range %g units (%g sharpness)</div>", at.get(),
                                         static_cast<double>(ZelSceneObject_getLightRange(object)),
                                         static_cast<double>(ZelSceneObject_getLightSharpness(object))));
    position = part.get();
  }
  if (type == ZelSceneObjectSubType_Spotlight) {
    ZelFreePtr<char> toward(ZelPoint3d_getSummary(ZelTransform_getDirection(transform)));
    // The cone is stored in radians and shown in degrees: pi/4 gives 45. The cast comes first so
    // that the arithmetic runs in double.
    ZelFreePtr<char> part(ZelText_format("<div>Direction (%s)</div><div>Cone %g°</div>", toward.get(),
                                         static_cast<double>(ZelSceneObject_getLightCone(object)) * 180 / M_PI));
    direction = part.get();
  }
  ZelFreePtr<char> s(ZelText_format(
      "<div>%s</div><div>Color %s</div><div>Brightness %g</div>%s%s", kindWord(type).c_str(), color.get(),
      static_cast<double>(ZelSceneObject_getLightBrightness(object)), position.c_str(), direction.c_str()));
  return s.get();
}

std::string textSummary(ZelSceneObject object) {
  ZelText text = ZelSceneObject_getText(object);
  // The font's name is borrowed from the object, so only the summary made from it is freed here.
  ZelFreePtr<char> font(ZelFont_getSummary(ZelSceneObject_getTextFont(object)));
  const ZelPoint3d at = ZelSceneObject_getTranslation(object);
  // Only x and y of the position are shown; the depth is left out. A null text is shown as a pair
  // of empty quotes.
  ZelFreePtr<char> s(ZelText_format("<div>\"%s\"</div><div>%sat (%g,%g)</div><div>ID %llu</div>", text ? text : "",
                                    font.get(), static_cast<double>(at.x), static_cast<double>(at.y),
                                    static_cast<unsigned long long>(ZelSceneObject_getId(object))));
  return s.get();
}

std::string objectSummary(ZelSceneObject object) {
  // Serves groups and meshes, the kinds left over by ZelSceneObject_getSummary. The parts for
  // name, descendants and shaders remain empty when there is nothing to show.
  std::string named;
  if (ZelText name = ZelSceneObject_getName(object)) {
    ZelFreePtr<char> line(ZelText_format("<div>Object named \"%s\"</div>", name));
    named = line.get();
  }
  const uint64_t children = ZelListGetCount_ZelSceneObject(ZelSceneObject_getChildObjects(object));
  std::string descendantsPart;
  if (children) {
    // The counters must start at 0 because ZelSceneObject_getStatistics adds to them. For a group
    // with two children, one of them a group of three meshes, descendants becomes 2 + 3 = 5, while
    // the direct child count stays 2.
    uint64_t descendants = 0, vertices = 0, elements = 0;
    ZelSceneObject_getStatistics(object, &descendants, &vertices, &elements);
    ZelFreePtr<char> part(ZelText_format("<div>%ld descendant%s</div><div>Total, including descendants:</div><div>%ld "
                                         "vertices, %ld elements</div>",
                                         static_cast<long>(descendants), descendants == 1 ? "" : "s",
                                         static_cast<long>(vertices), static_cast<long>(elements)));
    descendantsPart = part.get();
  }
  std::vector<std::string> shaderNames;
  // Collects the shader names of the whole tree, each once, in the order the walk meets them. The
  // comparison is by text and not by pointer, so two different shaders with the same name give one
  // entry: A, B, A becomes A, B. Shaders without a name are skipped.
  ZelSceneObject_visit(object, [&](ZelSceneObject o, const float *) {
    ZelShader shader = ZelSceneObject_getShader(o);
    if (shader && shader->name) {
      bool seen = false;
      for (const std::string &n : shaderNames)
        seen = seen || n == shader->name;
      if (!seen)
        shaderNames.emplace_back(shader->name);
    }
    return true;
  });
  std::string shadersPart;
  // Without this test an object with no named shader would show a heading above an empty list.
  if (!shaderNames.empty()) {
    shadersPart = "<div>Shaders:<ul>";
    for (const std::string &n : shaderNames)
      shadersPart += "<li>" + n + "</li>";
    shadersPart += "</ul></div>";
  }
  ZelFreePtr<char> transform(ZelTransform_getSummary(ZelSceneObject_getTransform(object)));
  // The vertex and element counts here are those of the object's own mesh; the totals for the tree
  // are in descendantsPart. Asking for them may fetch the mesh from the GPU, so a summary is not
  // necessarily cheap.
  ZelFreePtr<char> s(ZelText_format(
      "%s<div>%ld vertices, %ld elements</div><div>%s</div><div>ID %lld</div><div>%ld child object%s</div>%s%s",
      named.c_str(), static_cast<long>(ZelSceneObject_getVertexCount(object)),
      static_cast<long>(ZelSceneObject_getElementCount(object)), transform.get(),
      static_cast<long long>(ZelSceneObject_getId(object)), static_cast<long>(children), children == 1 ? "" : "s",
      descendantsPart.c_str(), shadersPart.c_str()));
  return s.get();
}

// Prints the object before its children and calls itself one level deeper for each child. The
// recursion ends only at objects without children, so the tree must not contain itself, and an
// object held by two parents is printed under both.
void dumpAt(ZelSceneObject object, int depth) {
  for (int i = 0; i < depth; ++i)
    fputc('\t', stderr);
  // Covers a null root as well as null entries in a child list; the indentation is already
  // written, so the line still shows the right depth.
  if (!object) {
    fputs("no object\n", stderr);
    return;
  }
  ZelText name = ZelSceneObject_getName(object);
  ZelFreePtr<char> transform(ZelTransform_getSummary(ZelSceneObject_getTransform(object)));
  fprintf(stderr, "%s \"%s\" (%s) ", ZelSceneObject_cStringForType(ZelSceneObject_getType(object)),
          name ? name : "(no name)", transform.get());
  // Only meshes get counts and a shader. The shader's address is printed too, which tells apart
  // shaders that share a name or have none.
  if (ZelSceneObject_getType(object) == ZelSceneObjectSubType_Mesh) {
    ZelShader shader = ZelSceneObject_getShader(object);
    fprintf(stderr, "%lu vertices, %lu elements, shader '%s' (%p)",
            static_cast<unsigned long>(ZelSceneObject_getVertexCount(object)),
            static_cast<unsigned long>(ZelSceneObject_getElementCount(object)),
            shader && shader->name ? shader->name : "", static_cast<void *>(shader));
  }
  fputc('\n', stderr);
  ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(object);
  const uint64_t count = ZelListGetCount_ZelSceneObject(children);
  // List positions start at 1 and include the count itself: three children are read at 1, 2 and 3.
  for (uint64_t i = 1; i <= count; ++i)
    dumpAt(ZelListGetValue_ZelSceneObject(children, i), depth + 1);
}

} // namespace

extern "C" {

ZelSceneObject ZelSceneObject_makeFromJson(json_object *js) {
  json_object *typeJson = member(js, "type");
  // Also catches null js and a missing "type", since a null value is not of string type. The test
  // is needed before json_object_get_string, which would turn a number or an object into its JSON
  // text instead of failing.
  if (!json_object_is_type(typeJson, json_type_string))
    return nullptr;
  const ZelSceneObjectSubType type = typeNamed(json_object_get_string(typeJson));
  if (type == ZelSceneObjectSubType_Empty)
    return nullptr;
  // Created only once the kind is known, so JSON that names no kind causes no mesh, shader or
  // child list to be read. It lives until the function returns, by which time the object holds its
  // own references to what it uses.
  const Read read(js);
  ZelSceneObject object = build(type, read);
  // Applies to every kind, as no maker takes an id. The id from the JSON is kept as it is and no
  // new one is drawn, so reading the same JSON twice gives two objects with equal ids.
  ZelSceneObject_setId(object, read.id);
  return object;
}

json_object *ZelSceneObject_getJson(const ZelSceneObject object) {
  if (!object)
    return nullptr;
  const ZelSceneObjectSubType type = ZelSceneObject_getType(object);
  // Each value added below becomes owned by js, so releasing js releases them all.
  json_object *js = json_object_new_object();
  // JSON integers are signed here, so an id above 2^63 - 1 is written as a negative number: 2^64 -
  // 1 becomes -1. The cast back to uint64_t in Read maps -1 to the same id again.
  json_object_object_add(js, "id", json_object_new_int64(static_cast<int64_t>(ZelSceneObject_getId(object))));
  json_object_object_add(js, "type", json_object_new_string(ZelSceneObject_cStringForType(type)));
  // Writes only the members that build uses for the kind. A member added here has to be added to
  // Read and build as well, or it is lost on reading.
  switch (type) {
  case ZelSceneObjectSubType_Group:
    // A group without a list gets no key at all, which Read turns back into a null list.
    if (ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(object))
      json_object_object_add(js, "childObjects", ZelList_ZelSceneObject_getJson(children));
    break;
  case ZelSceneObjectSubType_Mesh:
    if (ZelMesh mesh = ZelSceneObject_getMesh(object))
      json_object_object_add(js, "mesh", ZelMesh_getJson(mesh));
    if (ZelShader shader = ZelSceneObject_getShader(object))
      json_object_object_add(js, "shader", ZelShader_getJson(shader));
    json_object_object_add(js, "isRealSize", json_object_new_boolean(ZelSceneObject_isRealSize(object)));
    json_object_object_add(js, "preservePhysicalSize",
                           json_object_new_boolean(ZelSceneObject_shouldPreservePhysicalSize(object)));
    // Normal is what Read assumes when the key is absent, so leaving it out loses nothing; the two
    // must change together.
    if (ZelSceneObject_getBlendMode(object) != ZelBlendMode_Normal)
      json_object_object_add(js, "blendMode", ZelBlendMode_getJson(ZelSceneObject_getBlendMode(object)));
    break;
  case ZelSceneObjectSubType_PerspectiveCamera:
  case ZelSceneObjectSubType_StereoCamera:
  case ZelSceneObjectSubType_OrthographicCamera:
    addReal(js, "cameraDistanceMin", ZelSceneObject_getCameraDistanceMin(object));
    addReal(js, "cameraDistanceMax", ZelSceneObject_getCameraDistanceMax(object));
    // An orthographic camera stores a width in place of a field of view. The stereo camera writes
    // what the perspective one does and then its two extra distances.
    if (type == ZelSceneObjectSubType_OrthographicCamera) {
      addReal(js, "cameraWidth", ZelSceneObject_getCameraWidth(object));
    } else {
      addReal(js, "cameraFieldOfView", ZelSceneObject_getCameraFieldOfView(object));
      if (type == ZelSceneObjectSubType_StereoCamera) {
        addReal(js, "cameraConfocalDistance", ZelSceneObject_getCameraConfocalDistance(object));
        addReal(js, "cameraIntraocularDistance", ZelSceneObject_getCameraIntraocularDistance(object));
      }
    }
    break;
  case ZelSceneObjectSubType_FisheyeCamera:
    addReal(js, "cameraFieldOfView", ZelSceneObject_getCameraFieldOfView(object));
    addReal(js, "cameraVignetteWidth", ZelSceneObject_getCameraVignetteWidth(object));
    addReal(js, "cameraVignetteSharpness", ZelSceneObject_getCameraVignetteSharpness(object));
    break;
  case ZelSceneObjectSubType_AmbientLight:
  case ZelSceneObjectSubType_PointLight:
  case ZelSceneObjectSubType_Spotlight:
    json_object_object_add(js, "lightColor", ZelColor_getJson(ZelSceneObject_getLightColor(object)));
    addReal(js, "lightBrightness", ZelSceneObject_getLightBrightness(object));
    // An ambient light has neither position nor range, so color and brightness are all it writes.
    // The cone is added below for spotlights alone.
    if (type != ZelSceneObjectSubType_AmbientLight) {
      addReal(js, "lightRange", ZelSceneObject_getLightRange(object));
      addReal(js, "lightSharpness", ZelSceneObject_getLightSharpness(object));
    }
    if (type == ZelSceneObjectSubType_Spotlight)
      addReal(js, "lightCone", ZelSceneObject_getLightCone(object));
    break;
  case ZelSceneObjectSubType_Text:
    if (ZelText text = ZelSceneObject_getText(object))
      json_object_object_add(js, "text", ZelText_getJson(text));
    // Written for each text, even with the default font, so the reader's fallback applies only to
    // JSON from elsewhere.
    json_object_object_add(js, "textFont", ZelFont_getJson(ZelSceneObject_getTextFont(object)));
    if (ZelMesh mesh = ZelSceneObject_getMesh(object))
      json_object_object_add(js, "mesh", ZelMesh_getJson(mesh));
    json_object_object_add(js, "textScaleWithScene",
                           json_object_new_boolean(ZelSceneObject_shouldTextScaleWithScene(object)));
    addReal(js, "textWrapWidth", ZelSceneObject_getTextWrapWidth(object));
    break;
  // An object of the empty kind still gets its id, type, transform and any name, but
  // ZelSceneObject_makeFromJson answers "empty" with null, so it does not come back as an object.
  default:
    break;
  }
  // Written for all kinds, including groups, texts and lights, whose names build does not take
  // over when the JSON is read.
  if (ZelText name = ZelSceneObject_getName(object))
    json_object_object_add(js, "name", ZelText_getJson(name));
  if (type != ZelSceneObjectSubType_AmbientLight)
    json_object_object_add(js, "transform", ZelTransform_getJson(ZelSceneObject_getTransform(object)));
  return js;
}

char *ZelSceneObject_getSummary(const ZelSceneObject object) {
  // The type of a null object is empty, so this one test covers both cases and the functions below
  // receive a real object.
  const ZelSceneObjectSubType type = ZelSceneObject_getType(object);
  if (type == ZelSceneObjectSubType_Empty)
    return ZelTypeFamily_copy("No object");
  std::string summary;
  if (isCamera(type))
    summary = cameraSummary(object);
  else if (isLight(type))
    summary = lightSummary(object);
  else if (type == ZelSceneObjectSubType_Text)
    summary = textSummary(object);
  else
    summary = objectSummary(object);
  // The caller needs memory that outlives the local string and can be freed, hence the copy.
  return ZelTypeFamily_copy(summary.c_str());
}

ZelSceneObject ZelSceneObject_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelSceneObject_makeFromJson);
}

char *ZelSceneObject_getString(const ZelSceneObject object) {
  // The JSON object belongs to this call; it is handed to the helper to be released once its text
  // has been made.
  return ZelTypeFamily_getStringAndRelease(ZelSceneObject_getJson(object));
}

void ZelSceneObject_dump(const ZelSceneObject object) {
  dumpAt(object, 0);
}

} // extern "C"
