/*
 * Builds the reference-counted nodes of a 3D scene tree and gives null-tolerant access to them.
 * The makers go through one allocator that zeroes and registers a record, then fill in the fields
 * that suit the kind: group, mesh, text, camera or light. Mesh, shader, name and transform exist
 * on every node, while the rest shares a union, so the type field decides which bytes have meaning
 * and is checked before they are touched. Heap values put into a node are retained, and given back
 * when replaced or when the record is freed. Groups hold their children through a list, which the
 * statistics and the deep copy follow recursively.
 */
#include "ZelSceneObject.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ZelHeap.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelLog.h"
#include "ZelSceneObjectWalks.h"
#include "ZelTypeFamily.h"

// The record. Fields in the order of the JSON keys that carry them; the kind-specific part is a
// union, only the member of the object's kind is meaningful (the others are never read).
struct ZelSceneObjectRecord {
  // Selects the valid union member, so it must not change between kinds of different parts without
  // clearPart running first.
  ZelSceneObjectSubType type;
  // Stays 0 until ZelSceneObject_setId is called; the makers do not draw from
  // ZelSceneObject_getNextId.
  uint64_t id;
  ZelText name; // held
  ZelTransform transform;
  ZelMesh mesh;     // held
  ZelShader shader; // held
  bool isRealSize;
  bool preservePhysicalSize;
  ZelBlendMode blendMode;
  // Must remain the last field: clearPart zeroes from here to the end of the record.
  union {
    struct {
      ZelList_ZelSceneObject childObjects; // held
    } group;
    struct {
      ZelText text; // held
      ZelFont font; // its name held through ZelFont_retain
      bool scaleWithScene;
      float wrapWidth;
    } text;
    struct {
      float fieldOfView; // degrees
      // Filled by the orthographic maker; the other camera makers leave it 0 and describe their
      // view by fieldOfView.
      float width;       // scene units
      float distanceMin;
      float distanceMax;
      float confocalDistance;
      float intraocularDistance;
      float vignetteWidth;
      float vignetteSharpness;
    } camera;
    struct {
      ZelColor color;
      float brightness;
      float range;
      float cone; // radians
      float sharpness;
    } light;
  };
};

namespace {

// Pi / 180, rounded: 90 degrees become about 1.570797 radians.
constexpr float degreesToRadians = 0.0174533f;
constexpr float halfPi = static_cast<float>(M_PI / 2);
constexpr float pi = static_cast<float>(M_PI);

// Which member of the union a kind uses.
enum class Part { None, Group, Text, Camera, Light };

// Mesh falls under None together with Empty, because mesh and shader are ordinary fields outside
// the union and need no kind check.
Part partOf(ZelSceneObjectSubType type) {
  switch (type) {
  case ZelSceneObjectSubType_Group:
    return Part::Group;
  case ZelSceneObjectSubType_Text:
    return Part::Text;
  case ZelSceneObjectSubType_PerspectiveCamera:
  case ZelSceneObjectSubType_StereoCamera:
  case ZelSceneObjectSubType_OrthographicCamera:
  case ZelSceneObjectSubType_FisheyeCamera:
    return Part::Camera;
  case ZelSceneObjectSubType_AmbientLight:
  case ZelSceneObjectSubType_PointLight:
  case ZelSceneObjectSubType_Spotlight:
    return Part::Light;
  default:
    return Part::None;
  }
}

// Guard for reading the union: false for null as well as for another kind, so getters can fall
// back to a default in one test.
bool has(ZelSceneObject object, Part part) {
  return object && partOf(object->type) == part;
}

const char *partName(Part part) {
  switch (part) {
  case Part::Group:
    return "group";
  case Part::Text:
    return "text object";
  case Part::Camera:
    return "camera";
  case Part::Light:
    return "light";
  default:
    return "object";
  }
}

// For kind-specific setters: whether the object is of the part's kind; a mismatch logs.
bool accepts(ZelSceneObject object, Part part, const char *function) {
  // Null is refused silently; only a real object of the wrong kind is worth a log line.
  if (!object)
    return false;
  if (partOf(object->type) == part)
    return true;
  ZelLog(__FILE__, __LINE__, function, "The scene object is a %s, not a %s; left unchanged.",
         ZelSceneObject_cStringForType(object->type), partName(part));
  return false;
}

// Replaces a held heap value: retains the new before releasing the old.
template <typename T> void replaceHeld(T &slot, T value) {
  // The order matters when value is already in the slot and the slot has the sole reference: the
  // count goes 1, 2, 1. Releasing first would take it to 0 and free the value about to be stored.
  // The slot must hold null or a valid value beforehand, which the zeroed record ensures.
  ZelRetain(value);
  ZelRelease(slot);
  slot = value;
}

// Releases what the kind-specific part holds and zeroes it.
void clearPart(ZelSceneObject object) {
  // Decides by the type still stored in the object, so callers change the type afterwards. Camera
  // and light parts are plain numbers and have nothing to release.
  switch (partOf(object->type)) {
  case Part::Group:
    ZelList_ZelSceneObject_release(object->group.childObjects);
    break;
  case Part::Text:
    ZelRelease(object->text.text);
    ZelFont_release(object->text.font);
    break;
  default:
    break;
  }
  // Covers the whole union whatever its largest member is, so a new kind starts with null pointers
  // and zero numbers rather than the old kind's bytes.
  memset(&object->group, 0, sizeof(ZelSceneObjectRecord) - offsetof(ZelSceneObjectRecord, group));
}

// The disposal function registered for each record. It drops the references the node holds before
// freeing the memory; clearPart still needs the type, so free comes last.
void freeRecord(void *pointer) {
  auto *object = static_cast<ZelSceneObject>(pointer);
  ZelRelease(object->name);
  ZelRelease(object->mesh);
  ZelRelease(object->shader);
  clearPart(object);
  free(object);
}

ZelSceneObject makeRecord(ZelSceneObjectSubType type) {
  // Zeroed memory is required, not just convenient: replaceHeld releases the old slot content,
  // which must be null the first time.
  auto *object = static_cast<ZelSceneObject>(calloc(1, sizeof(ZelSceneObjectRecord)));
  object->type = type;
  // A zeroed transform would have scale 0 and collapse the object, so identity is set explicitly.
  object->transform = ZelTransform_makeIdentity();
  object->blendMode = ZelBlendMode_Normal;
  ZelRegister(object, freeRecord);
  return object;
}

// Sets what the camera kinds share. The calling maker adds its own optics, and those it does not
// set stay 0.
ZelSceneObject makeCamera(ZelSceneObjectSubType type, ZelText name, const ZelTransform &transform) {
  ZelSceneObject camera = makeRecord(type);
  ZelSceneObject_setName(camera, name);
  camera->transform = transform;
  return camera;
}

// The transform stays identity and range, cone and sharpness stay 0 unless the calling maker sets
// them, as the ambient light does not.
ZelSceneObject makeLight(ZelSceneObjectSubType type, const char *name, ZelColor color, float brightness) {
  ZelSceneObject light = makeRecord(type);
  ZelSceneObject_setName(light, ZelText_make(name));
  light->light.color = color;
  light->light.brightness = brightness;
  return light;
}

// min(value, 1), then max(that, 0); NaN gives 1.
float clampSharpness(float sharpness) {
  // Both functions return the other operand when one is NaN, so the nesting decides that case:
  // taking fmaxf first would turn NaN into 0. Ordinary input is just limited: 1.7 gives 1 and -0.3
  // gives 0.
  return fmaxf(fminf(sharpness, 1), 0);
}

// Sizes the quad through the transform's scale instead of building a mesh per size; z keeps scale
// 1 because the quad is flat. Rotation arrives in degrees and is converted, since the Euler maker
// is fed radians throughout.
ZelSceneObject makeQuadOn(ZelMesh mesh, ZelShader shader, ZelPoint3d center, ZelPoint3d rotation, ZelReal width,
                          ZelReal height) {
  const ZelPoint3d radians{rotation.x * degreesToRadians, rotation.y * degreesToRadians, rotation.z * degreesToRadians};
  const ZelPoint3d scale{static_cast<float>(width), static_cast<float>(height), 1};
  return ZelSceneObject_makeMesh(mesh, shader, ZelTransform_makeEuler(center, radians, scale));
}

// The quad's width and height for an image of the size along the fixed orientation.
void imageQuadSize(ZelImage image, ZelReal size, ZelOrientation fixed, ZelReal &width, ZelReal &height) {
  // Reads the image without a null test, so callers check first. Working in double avoids an
  // integer division. For a 1920×1080 image and size 2, a horizontal fix gives 2 × 1.125 and a
  // vertical one about 3.556 × 2.
  const double wide = static_cast<double>(image->pixelsWide), high = static_cast<double>(image->pixelsHigh);
  if (fixed == ZelOrientation_Horizontal) {
    width = size;
    height = size * high / wide;
  } else {
    height = size;
    width = size * wide / high;
  }
}

// The six faces of the unit cube, in the order they join the group.
struct Face {
  ZelPoint3d translation;
  // Radians, unlike the rotation arguments of the quad and image makers.
  ZelPoint3d rotation;
};
// Each face is moved half a unit out from the origin, giving a cube of edge 1, and turned from the
// front's direction to face outward. The mesh and shader arrays of both callers of makeCubeGroup
// are indexed in this same order, so reordering here means reordering there.
const Face cubeFaces[6] = {
    {{0, 0, 0.5f}, {0, 0, 0}},        // front
    {{-0.5f, 0, 0}, {0, -halfPi, 0}}, // left
    {{0.5f, 0, 0}, {0, halfPi, 0}},   // right
    {{0, 0, -0.5f}, {0, pi, 0}},      // back
    {{0, 0.5f, 0}, {-halfPi, 0, 0}},  // top
    {{0, -0.5f, 0}, {halfPi, 0, 0}},  // bottom
};

// Each face becomes a mesh object of scale 1; the size and place of the cube come from the group's
// transform alone. The same mesh may appear several times in the array, as each face object holds
// its own reference.
ZelSceneObject makeCubeGroup(const ZelMesh meshes[6], const ZelShader shaders[6], const ZelTransform &transform) {
  ZelList_ZelSceneObject faces = ZelListCreate_ZelSceneObject();
  for (int i = 0; i < 6; ++i)
    ZelListAppendValue_ZelSceneObject(
        faces, ZelSceneObject_makeMesh(
                   meshes[i], shaders[i],
                   ZelTransform_makeEuler(cubeFaces[i].translation, cubeFaces[i].rotation, ZelPoint3d{1, 1, 1})));
  return ZelSceneObject_makeGroup(faces, transform);
}

// Compares as signed 64-bit before narrowing, so a negative count becomes 2 instead of wrapping to
// a huge unsigned value: -1 gives 2, 40 gives 40, 1000 gives 512.
unsigned int clampPlaneCount(int64_t count) {
  return static_cast<unsigned int>(count < 2 ? 2 : count > 512 ? 512 : count);
}

// A node's vertices and elements include its own mesh, but descendants are counted by the parent,
// so the root is left out. A group of two meshes with 4 vertices each adds 2 descendants and 8
// vertices. An object listed twice counts twice, and the tree must be free of cycles for the
// recursion to end.
void addStatistics(ZelSceneObject object, uint64_t &descendants, uint64_t &vertices, uint64_t &elements) {
  if (!object)
    return;
  vertices += ZelSceneObject_getVertexCount(object);
  elements += ZelSceneObject_getElementCount(object);
  // Null for anything but a group, so the loop below relies on a null list having count 0.
  ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(object);
  const uint64_t count = ZelListGetCount_ZelSceneObject(children);
  descendants += count;
  ZelSceneObject *child = ZelListGetData_ZelSceneObject(children);
  for (uint64_t i = 0; i < count; ++i)
    addStatistics(child[i], descendants, vertices, elements);
}

} // namespace

ZEL_MODULE_DETAILS(ZelSceneObject,
                   "{ \"title\" : \"Scene Object\", \"description\" : \"A 3D Object: visible (mesh), or virtual "
                   "(group, light, camera).\", \"keywords\" : [ ], \"version\" : \"1.0.0\", \"dependencies\" : [ "
                   "\"csgjs\", \"ZelBlendMode\", \"ZelBoolean\", \"ZelCubemap\", \"ZelFont\", \"ZelMesh\", "
                   "\"ZelMeshUtility\", \"ZelPoint3d\", \"ZelShader\", \"ZelText\", \"ZelTransform\", "
                   "\"ZelList_ZelImage\", \"ZelList_ZelSceneObject\" ] }");

extern "C" {

const char *ZelSceneObject_cStringForType(ZelSceneObjectSubType type) {
  // Indexed directly by the enum value, so the order must follow the enum, with Text last. A value
  // above Text reads as "empty" rather than past the array.
  static const char *const names[] = {
      "empty",          "group",         "mesh",        "camera-perspective", "camera-stereo", "camera-orthographic",
      "camera-fisheye", "light-ambient", "light-point", "light-spot",         "text"};
  return type <= ZelSceneObjectSubType_Text ? names[type] : names[0];
}

uint64_t ZelSceneObject_getNextId(void) {
  static std::atomic<uint64_t> id{0};
  // fetch_add returns the value before the addition, so the first id is 1. That leaves 0 for new
  // records and for ZelSceneObject_getId of null. The atomic step gives concurrent callers
  // different ids.
  return id.fetch_add(1) + 1;
}

// --- Makers ---

ZelSceneObject ZelSceneObject_makeEmpty(void) {
  return makeRecord(ZelSceneObjectSubType_Empty);
}

// The group holds the caller's list itself, not a copy, so later changes to that list show up in
// the group.
ZelSceneObject ZelSceneObject_makeGroup(ZelList_ZelSceneObject childObjects, ZelTransform transform) {
  ZelSceneObject group = makeRecord(ZelSceneObjectSubType_Group);
  replaceHeld(group->group.childObjects, childObjects);
  group->transform = transform;
  return group;
}

ZelSceneObject ZelSceneObject_makeMesh(ZelMesh mesh, ZelShader shader, ZelTransform transform) {
  ZelSceneObject object = makeRecord(ZelSceneObjectSubType_Mesh);
  replaceHeld(object->mesh, mesh);
  // The default shader is supplied only when there is a mesh to draw; without a mesh a null shader
  // stays null.
  replaceHeld(object->shader, mesh && !shader ? ZelShader_makeDefaultShader() : shader);
  object->transform = transform;
  return object;
}

ZelSceneObject ZelSceneObject_makeQuad(ZelShader shader, ZelPoint3d center, ZelPoint3d rotationInDegrees, ZelReal width,
                                       ZelReal height) {
  return makeQuadOn(ZelMesh_makeQuadWithoutNormals(), shader, center, rotationInDegrees, width, height);
}

ZelSceneObject ZelSceneObject_makeQuadWithNormals(ZelShader shader, ZelPoint3d center, ZelPoint3d rotationInDegrees,
                                                  ZelReal width, ZelReal height) {
  return makeQuadOn(ZelMesh_makeQuad(), shader, center, rotationInDegrees, width, height);
}

// The image's proportions decide the second side of the quad, and alpha goes into the shader
// rather than the object. A null image gives null, as there are no proportions to work from.
ZelSceneObject ZelSceneObject_makeImage(ZelImage image, ZelPoint3d center, ZelPoint3d rotationInDegrees, ZelReal size,
                                        ZelOrientation fixed, ZelReal alpha) {
  if (!image)
    return nullptr;
  ZelReal width, height;
  imageQuadSize(image, size, fixed, width, height);
  return ZelSceneObject_makeQuad(ZelShader_makeUnlitImageShader(image, alpha), center, rotationInDegrees, width,
                                 height);
}

ZelSceneObject ZelSceneObject_makeLitImage(ZelImage image, ZelPoint3d center, ZelPoint3d rotationInDegrees,
                                           ZelReal size, ZelOrientation fixed, ZelReal alpha, ZelColor highlightColor,
                                           ZelReal shininess) {
  if (!image)
    return nullptr;
  ZelReal width, height;
  imageQuadSize(image, size, fixed, width, height);
  // Uses the quad that carries normals, which the lit shader needs and the unlit image maker does
  // without.
  return ZelSceneObject_makeQuadWithNormals(ZelShader_makeLitImageShader(image, alpha, highlightColor, shininess),
                                            center, rotationInDegrees, width, height);
}

ZelSceneObject ZelSceneObject_makeCube(ZelShader frontShader, ZelShader leftShader, ZelShader rightShader,
                                       ZelShader backShader, ZelShader topShader, ZelShader bottomShader,
                                       ZelTransform transform) {
  // One quad mesh serves all six faces; they differ by shader and transform.
  ZelMesh quad = ZelMesh_makeQuad();
  const ZelMesh meshes[6] = {quad, quad, quad, quad, quad, quad};
  const ZelShader shaders[6] = {frontShader, leftShader, rightShader, backShader, topShader, bottomShader};
  return makeCubeGroup(meshes, shaders, transform);
}

// Gives a single mesh object with one shader, not a group of six faces, so
// ZelSceneObject_getChildObjects returns null for it.
ZelSceneObject ZelSceneObject_makeCube1(ZelShader shader, ZelTransform transform) {
  return ZelSceneObject_makeMesh(ZelMesh_makeCube(), shader, transform);
}

ZelSceneObject ZelSceneObject_makeCube_ZelShader(ZelShader shader, ZelTransform transform) {
  return ZelSceneObject_makeCube1(shader, transform);
}

ZelSceneObject ZelSceneObject_makeCube_ZelImage(ZelImage image, ZelTransform transform) {
  return ZelSceneObject_makeCube1(ZelShader_make_ZelImage(image), transform);
}

ZelSceneObject ZelSceneObject_makeCube_ZelColor(ZelColor color, ZelTransform transform) {
  return ZelSceneObject_makeCube1(ZelShader_make_ZelColor(color), transform);
}

ZelSceneObject ZelSceneObject_makeCube_ZelCubemap(ZelCubemap cubemap, ZelTransform transform) {
  ZelShader front = ZelShader_make_ZelImage(ZelCubemap_getFront(cubemap));
  ZelShader left = ZelShader_make_ZelImage(ZelCubemap_getLeft(cubemap));
  ZelShader right = ZelShader_make_ZelImage(ZelCubemap_getRight(cubemap));
  ZelShader back = ZelShader_make_ZelImage(ZelCubemap_getBack(cubemap));
  ZelShader top = ZelShader_make_ZelImage(ZelCubemap_getTop(cubemap));
  ZelShader bottom = ZelShader_make_ZelImage(ZelCubemap_getBottom(cubemap));
  // Two planes per direction is the smallest count clampPlaneCount lets through, enough for flat
  // faces.
  return ZelSceneObject_makeCubeMulti(2, 2, 2, front, left, right, back, top, bottom, transform);
}

ZelSceneObject ZelSceneObject_makeCubeMulti(int64_t columns, int64_t rows, int64_t slices, ZelShader frontShader,
                                            ZelShader leftShader, ZelShader rightShader, ZelShader backShader,
                                            ZelShader topShader, ZelShader bottomShader, ZelTransform transform) {
  // Faces that meet use the same count along their common edge. With 10 columns, 1 row and 600
  // slices the counts become 10, 2 and 512: front and back are 10 × 2, left and right 512 × 2, top
  // and bottom 10 × 512.
  const unsigned int c = clampPlaneCount(columns), r = clampPlaneCount(rows), s = clampPlaneCount(slices);
  ZelMesh frontBack = ZelMesh_makePlane(c, r);
  ZelMesh leftRight = ZelMesh_makePlane(s, r);
  ZelMesh topBottom = ZelMesh_makePlane(c, s);
  const ZelMesh meshes[6] = {frontBack, leftRight, leftRight, frontBack, topBottom, topBottom};
  const ZelShader shaders[6] = {frontShader, leftShader, rightShader, backShader, topShader, bottomShader};
  return makeCubeGroup(meshes, shaders, transform);
}

ZelSceneObject ZelSceneObject_makeText(ZelText text, ZelFont font, bool scaleWithScene, float wrapWidth) {
  ZelSceneObject object = makeRecord(ZelSceneObjectSubType_Text);
  replaceHeld(object->text.text, text);
  // ZelFont is a struct passed by value, so its name is retained through its own function instead
  // of replaceHeld. The slot is still zeroed here and there is no earlier font to release.
  ZelFont_retain(font);
  object->text.font = font;
  object->text.scaleWithScene = scaleWithScene;
  object->text.wrapWidth = wrapWidth;
  return object;
}

ZelSceneObject ZelSceneObject_makePerspectiveCamera(ZelText name, ZelTransform transform, float fieldOfView,
                                                    float distanceMin, float distanceMax) {
  ZelSceneObject camera = makeCamera(ZelSceneObjectSubType_PerspectiveCamera, name, transform);
  camera->camera.fieldOfView = fieldOfView;
  camera->camera.distanceMin = distanceMin;
  camera->camera.distanceMax = distanceMax;
  return camera;
}

ZelSceneObject ZelSceneObject_makeStereoCamera(ZelText name, ZelTransform transform, ZelReal fieldOfView,
                                               ZelReal distanceMin, ZelReal distanceMax, ZelReal confocalDistance,
                                               ZelReal intraocularDistance) {
  ZelSceneObject camera = makeCamera(ZelSceneObjectSubType_StereoCamera, name, transform);
  // The record stores floats, so ZelReal arguments are narrowed here and getters return the
  // narrowed value.
  camera->camera.fieldOfView = static_cast<float>(fieldOfView);
  camera->camera.distanceMin = static_cast<float>(distanceMin);
  camera->camera.distanceMax = static_cast<float>(distanceMax);
  camera->camera.confocalDistance = static_cast<float>(confocalDistance);
  camera->camera.intraocularDistance = static_cast<float>(intraocularDistance);
  return camera;
}

ZelSceneObject ZelSceneObject_makeOrthographicCamera(ZelText name, ZelTransform transform, float width,
                                                     float distanceMin, float distanceMax) {
  ZelSceneObject camera = makeCamera(ZelSceneObjectSubType_OrthographicCamera, name, transform);
  camera->camera.width = width;
  camera->camera.distanceMin = distanceMin;
  camera->camera.distanceMax = distanceMax;
  return camera;
}

ZelSceneObject ZelSceneObject_makeFisheyeCamera(ZelText name, ZelTransform transform, ZelReal fieldOfView,
                                                ZelReal vignetteWidth, ZelReal vignetteSharpness) {
  ZelSceneObject camera = makeCamera(ZelSceneObjectSubType_FisheyeCamera, name, transform);
  camera->camera.fieldOfView = static_cast<float>(fieldOfView);
  // The caller has no say in the distances of a fisheye camera here; they start at 0 to 1000 and
  // can be changed with the distance setters.
  camera->camera.distanceMin = 0;
  camera->camera.distanceMax = 1000;
  camera->camera.vignetteWidth = static_cast<float>(vignetteWidth);
  camera->camera.vignetteSharpness = static_cast<float>(vignetteSharpness);
  return camera;
}

ZelSceneObject ZelSceneObject_makeDefaultCamera(void) {
  // Sits one unit along z from the origin without rotation, with a field of view of 90 degrees and
  // distances from 0.1 to 10.
  return ZelSceneObject_makePerspectiveCamera(
      ZelText_make("default camera"),
      ZelTransform_makeEuler(ZelPoint3d{0, 0, 1}, ZelPoint3d{0, 0, 0}, ZelPoint3d{1, 1, 1}), 90, 0.1f, 10);
}

ZelSceneObject ZelSceneObject_makeAmbientLight(ZelColor color, float brightness) {
  return makeLight(ZelSceneObjectSubType_AmbientLight, "Ambient Light", color, brightness);
}

ZelSceneObject ZelSceneObject_makePointLight(ZelColor color, float brightness, ZelPoint3d position, float range,
                                             float sharpness) {
  ZelSceneObject light = makeLight(ZelSceneObjectSubType_PointLight, "Point Light", color, brightness);
  // The position is stored as the translation of the transform; cone stays 0 for this kind.
  light->transform = ZelTransform_makeEuler(position, ZelPoint3d{0, 0, 0}, ZelPoint3d{1, 1, 1});
  light->light.range = range;
  light->light.sharpness = clampSharpness(sharpness);
  return light;
}

ZelSceneObject ZelSceneObject_makeSpotlight(ZelColor color, float brightness, ZelTransform transform, float cone,
                                            float range, float sharpness) {
  ZelSceneObject light = makeLight(ZelSceneObjectSubType_Spotlight, "Spot Light", color, brightness);
  light->transform = transform;
  light->light.cone = cone;
  light->light.range = range;
  light->light.sharpness = clampSharpness(sharpness);
  return light;
}

// --- Setters ---

void ZelSceneObject_setType(ZelSceneObject object, ZelSceneObjectSubType type) {
  if (!object)
    return;
  // Must run before the type is overwritten, because clearPart reads the old one. Changing within
  // a part keeps its values: perspective to stereo keeps the field of view. Changing from group to
  // text releases the children and leaves a null text. Mesh and shader survive either way.
  if (partOf(type) != partOf(object->type))
    clearPart(object);
  object->type = type;
}

void ZelSceneObject_setId(ZelSceneObject object, uint64_t id) {
  if (object)
    object->id = id;
}

void ZelSceneObject_setName(ZelSceneObject object, ZelText name) {
  if (object)
    replaceHeld(object->name, name);
}

void ZelSceneObject_setMesh(ZelSceneObject object, ZelMesh mesh) {
  if (object)
    replaceHeld(object->mesh, mesh);
}

void ZelSceneObject_setShader(ZelSceneObject object, ZelShader shader) {
  // Stores null as given; the default shader that ZelSceneObject_makeMesh fills in is not applied
  // here.
  if (object)
    replaceHeld(object->shader, shader);
}

void ZelSceneObject_setTransform(ZelSceneObject object, ZelTransform transform) {
  if (object)
    object->transform = transform;
}

void ZelSceneObject_setTranslation(ZelSceneObject object, ZelPoint3d translation) {
  if (object)
    object->transform.translation = translation;
}

void ZelSceneObject_setScale(ZelSceneObject object, ZelPoint3d scale) {
  if (object)
    object->transform.scale = scale;
}

void ZelSceneObject_translate(ZelSceneObject object, ZelPoint3d offset) {
  if (!object)
    return;
  // The offset is added as it stands, without being turned or scaled by the object's own
  // transform.
  ZelPoint3d &t = object->transform.translation;
  t.x += offset.x;
  t.y += offset.y;
  t.z += offset.z;
}

void ZelSceneObject_scale(ZelSceneObject object, ZelPoint3d scale) {
  if (!object)
    return;
  // Multiplies the present scale, unlike ZelSceneObject_setScale, which replaces it: scaling by 2
  // twice gives 4 times the size.
  ZelPoint3d &s = object->transform.scale;
  s.x *= scale.x;
  s.y *= scale.y;
  s.z *= scale.z;
}

void ZelSceneObject_transform(ZelSceneObject object, ZelTransform transform) {
  // The current transform is the first operand and the new one the second; composition depends on
  // order, so swapping them would change the result.
  if (object)
    object->transform = ZelTransform_composite(object->transform, transform);
}

void ZelSceneObject_setRealSize(ZelSceneObject object, bool isRealSize) {
  if (object)
    object->isRealSize = isRealSize;
}

void ZelSceneObject_setPreservePhysicalSize(ZelSceneObject object, bool preservePhysicalSize) {
  if (object)
    object->preservePhysicalSize = preservePhysicalSize;
}

void ZelSceneObject_setChildObjects(ZelSceneObject object, ZelList_ZelSceneObject childObjects) {
  // For an object that is not a group, accepts logs and the list is not retained; writing it would
  // overwrite the bytes of another part.
  if (accepts(object, Part::Group, __func__))
    replaceHeld(object->group.childObjects, childObjects);
}

void ZelSceneObject_setText(ZelSceneObject object, ZelText text) {
  if (accepts(object, Part::Text, __func__))
    replaceHeld(object->text.text, text);
}

void ZelSceneObject_setTextFont(ZelSceneObject object, ZelFont font) {
  if (!accepts(object, Part::Text, __func__))
    return;
  // Same order as replaceHeld, so setting the font already in place does not drop its name's last
  // reference.
  ZelFont_retain(font);
  ZelFont_release(object->text.font);
  object->text.font = font;
}

void ZelSceneObject_setCameraFieldOfView(ZelSceneObject object, float fieldOfView) {
  // Any of the four camera kinds is accepted, including those whose maker does not set this value.
  if (accepts(object, Part::Camera, __func__))
    object->camera.fieldOfView = fieldOfView;
}

void ZelSceneObject_setCameraDistanceMin(ZelSceneObject object, float distanceMin) {
  if (accepts(object, Part::Camera, __func__))
    object->camera.distanceMin = distanceMin;
}

void ZelSceneObject_setCameraDistanceMax(ZelSceneObject object, float distanceMax) {
  if (accepts(object, Part::Camera, __func__))
    object->camera.distanceMax = distanceMax;
}

// --- Getters ---

ZelSceneObjectSubType ZelSceneObject_getType(ZelSceneObject object) {
  return object ? object->type : ZelSceneObjectSubType_Empty;
}

uint64_t ZelSceneObject_getId(ZelSceneObject object) {
  return object ? object->id : 0;
}

// The result is borrowed: the object keeps its reference, so a caller that outlives the object
// must retain the value itself.
ZelText ZelSceneObject_getName(ZelSceneObject object) {
  return object ? object->name : nullptr;
}

ZelTransform ZelSceneObject_getTransform(ZelSceneObject object) {
  return object ? object->transform : ZelTransform_makeIdentity();
}

ZelPoint3d ZelSceneObject_getTranslation(ZelSceneObject object) {
  return object ? object->transform.translation : ZelPoint3d{0, 0, 0};
}

ZelMesh ZelSceneObject_getMesh(ZelSceneObject object) {
  return object ? object->mesh : nullptr;
}

ZelShader ZelSceneObject_getShader(ZelSceneObject object) {
  return object ? object->shader : nullptr;
}

bool ZelSceneObject_isRealSize(ZelSceneObject object) {
  return object && object->isRealSize;
}

bool ZelSceneObject_shouldPreservePhysicalSize(ZelSceneObject object) {
  return object && object->preservePhysicalSize;
}

ZelBlendMode ZelSceneObject_getBlendMode(ZelSceneObject object) {
  return object ? object->blendMode : ZelBlendMode_Normal;
}

ZelList_ZelSceneObject ZelSceneObject_getChildObjects(ZelSceneObject object) {
  return has(object, Part::Group) ? object->group.childObjects : nullptr;
}

ZelText ZelSceneObject_getText(ZelSceneObject object) {
  return has(object, Part::Text) ? object->text.text : nullptr;
}

ZelFont ZelSceneObject_getTextFont(ZelSceneObject object) {
  // Null or a non-text object gives the default font, so the caller gets a usable font without
  // testing the kind.
  return has(object, Part::Text) ? object->text.font : ZelFont_makeDefault();
}

bool ZelSceneObject_shouldTextScaleWithScene(ZelSceneObject object) {
  return has(object, Part::Text) && object->text.scaleWithScene;
}

float ZelSceneObject_getTextWrapWidth(ZelSceneObject object) {
  return has(object, Part::Text) ? object->text.wrapWidth : 0;
}

// Generates one float getter per line below: part names the enumerator to check, member the full
// path into the union. The check keeps ZelSceneObject_getLightCone on a camera at 0 instead of
// reading camera bytes as a light.
#define ZEL_SCENE_OBJECT_PART_GETTER(Name, part, member)                                                               \
  float ZelSceneObject_get##Name(ZelSceneObject object) {                                                              \
    return has(object, Part::part) ? object->member : 0;                                                               \
  }
// The check is by part, not by exact kind, so the width of a camera from
// ZelSceneObject_makePerspectiveCamera passes it and reads as the 0 left by makeRecord.
ZEL_SCENE_OBJECT_PART_GETTER(CameraFieldOfView, Camera, camera.fieldOfView)
ZEL_SCENE_OBJECT_PART_GETTER(CameraWidth, Camera, camera.width)
ZEL_SCENE_OBJECT_PART_GETTER(CameraDistanceMin, Camera, camera.distanceMin)
ZEL_SCENE_OBJECT_PART_GETTER(CameraDistanceMax, Camera, camera.distanceMax)
ZEL_SCENE_OBJECT_PART_GETTER(CameraConfocalDistance, Camera, camera.confocalDistance)
ZEL_SCENE_OBJECT_PART_GETTER(CameraIntraocularDistance, Camera, camera.intraocularDistance)
ZEL_SCENE_OBJECT_PART_GETTER(CameraVignetteWidth, Camera, camera.vignetteWidth)
ZEL_SCENE_OBJECT_PART_GETTER(CameraVignetteSharpness, Camera, camera.vignetteSharpness)
ZEL_SCENE_OBJECT_PART_GETTER(LightBrightness, Light, light.brightness)
ZEL_SCENE_OBJECT_PART_GETTER(LightRange, Light, light.range)
ZEL_SCENE_OBJECT_PART_GETTER(LightCone, Light, light.cone)
ZEL_SCENE_OBJECT_PART_GETTER(LightSharpness, Light, light.sharpness)
#undef ZEL_SCENE_OBJECT_PART_GETTER

ZelColor ZelSceneObject_getLightColor(ZelSceneObject object) {
  return has(object, Part::Light) ? object->light.color : ZelColor{0, 0, 0, 0};
}

bool ZelSceneObject_isPopulated(ZelSceneObject object) {
  // Judges by type alone: a group without children or a mesh object with a null mesh still counts
  // as populated.
  return object && object->type != ZelSceneObjectSubType_Empty;
}

uint64_t ZelSceneObject_getVertexCount(ZelSceneObject object) {
  if (!object || !object->mesh)
    return 0;
  // Starts at 0 so the result is defined even if the call leaves it unwritten; the outputs not
  // wanted are passed as null.
  unsigned int count = 0;
  ZelMesh_getCPUBuffers(object->mesh, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  return count;
}

uint64_t ZelSceneObject_getElementCount(ZelSceneObject object) {
  if (!object || !object->mesh)
    return 0;
  unsigned int count = 0;
  ZelMesh_getCPUBuffers(object->mesh, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr);
  return count;
}

void ZelSceneObject_getStatistics(ZelSceneObject object, uint64_t *descendants, uint64_t *vertices,
                                  uint64_t *elements) {
  // Sums into locals first, then adds to the caller's totals, so several trees can be accumulated
  // and the caller must initialise them: a total of 5 and a tree with 3 descendants give 8. A null
  // output is skipped.
  uint64_t d = 0, v = 0, e = 0;
  addStatistics(object, d, v, e);
  if (descendants)
    *descendants += d;
  if (vertices)
    *vertices += v;
  if (elements)
    *elements += e;
}

// Copies the tree of nodes but shares the name, mesh, shader and text by retaining them. Moving a
// copied child leaves the original alone, while a change inside a shared mesh shows in both. The
// id is copied too, so a caller needing a distinct one must set it.
ZelSceneObject ZelSceneObject_copy(ZelSceneObject object) {
  if (!object)
    return nullptr;
  ZelSceneObject copy = makeRecord(object->type);
  copy->id = object->id;
  replaceHeld(copy->name, object->name);
  copy->transform = object->transform;
  replaceHeld(copy->mesh, object->mesh);
  replaceHeld(copy->shader, object->shader);
  copy->isRealSize = object->isRealSize;
  copy->preservePhysicalSize = object->preservePhysicalSize;
  copy->blendMode = object->blendMode;
  switch (partOf(object->type)) {
  case Part::Group:
    // A group with a null list keeps null in the copy instead of gaining an empty list.
    if (ZelList_ZelSceneObject children = object->group.childObjects) {
      ZelList_ZelSceneObject copies = ZelListCreate_ZelSceneObject();
      const uint64_t count = ZelListGetCount_ZelSceneObject(children);
      ZelSceneObject *child = ZelListGetData_ZelSceneObject(children);
      // A null entry copies to null, so positions in the list are preserved. A child listed twice
      // becomes two separate copies.
      for (uint64_t i = 0; i < count; ++i)
        ZelListAppendValue_ZelSceneObject(copies, ZelSceneObject_copy(child[i]));
      replaceHeld(copy->group.childObjects, copies);
    }
    break;
  case Part::Text:
    replaceHeld(copy->text.text, object->text.text);
    ZelFont_retain(object->text.font);
    copy->text.font = object->text.font;
    copy->text.scaleWithScene = object->text.scaleWithScene;
    copy->text.wrapWidth = object->text.wrapWidth;
    break;
  case Part::Camera:
    // Plain numbers without references, so assigning the struct is a complete copy.
    copy->camera = object->camera;
    break;
  case Part::Light:
    copy->light = object->light;
    break;
  case Part::None:
    break;
  }
  return copy;
}

// Belongs with the walks (ZelSceneObjectWalks.h) but writes the record.
void ZelSceneObject_setBlendMode(ZelSceneObject root, ZelBlendMode blendMode) {
  // Writes the field on each object the walk passes in, whatever its kind, since blendMode lies
  // outside the union; the walk's second argument is not needed.
  ZelSceneObject_apply(root, [blendMode](ZelSceneObject object, const float *) { object->blendMode = blendMode; });
}

void ZelSceneObject_retain(const ZelSceneObject object) {
  ZelRetain(object);
}

void ZelSceneObject_release(const ZelSceneObject object) {
  ZelRelease(object);
}

} // extern "C"
