// Scene object: one node of a scene graph — an empty placeholder, a group of children, a mesh
// drawn with a shader, a camera, a light or a piece of text — with a transform relative to its
// parent. A reference-counted heap record; null means no object.
//
// Ownership: makers return a new record registered with the heap and no references taken; the
// caller or the container that stores it retains it (ZelSceneObject_retain). The record holds
// one reference to each value it keeps (name, mesh, shader, child list, text, the font's name);
// setters retain the new value before releasing the old one, so setting the value already held
// is safe. Meshes and shaders are shared freely between objects, and copies share them.
//
// Records are mutable and carry no lock: setters, and the walks that change objects
// (ZelSceneObjectWalks.h), change them in place. A caller that must not disturb a shared tree
// works on ZelSceneObject_copy. Only ZelSceneObject_getNextId and retain/release are safe from
// several threads on one record.
//
// Every function accepts a null object: setters then do nothing, getters give the neutral value
// written beside them.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelBlendMode.h"
#include "ZelColor.h"
#include "ZelCubemap.h"
#include "ZelFont.h"
#include "ZelImage.h"
#include "ZelListTypes.h"
#include "ZelMesh.h"
#include "ZelOrientation.h"
#include "ZelPoint3d.h"
#include "ZelReal.h"
#include "ZelShader.h"
#include "ZelText.h"
#include "ZelTransform.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

// The kind of a scene object. The JSON names are also the summary's kind words.
typedef enum ZelSceneObjectSubType : uint32_t {
  ZelSceneObjectSubType_Empty = 0,              // "empty"
  ZelSceneObjectSubType_Group = 1,              // "group"
  ZelSceneObjectSubType_Mesh = 2,               // "mesh"
  ZelSceneObjectSubType_PerspectiveCamera = 3,  // "camera-perspective"
  ZelSceneObjectSubType_StereoCamera = 4,       // "camera-stereo"
  ZelSceneObjectSubType_OrthographicCamera = 5, // "camera-orthographic"
  ZelSceneObjectSubType_FisheyeCamera = 6,      // "camera-fisheye"
  ZelSceneObjectSubType_AmbientLight = 7,       // "light-ambient"
  ZelSceneObjectSubType_PointLight = 8,         // "light-point"
  ZelSceneObjectSubType_Spotlight = 9,          // "light-spot"
  ZelSceneObjectSubType_Text = 10,              // "text"
} ZelSceneObjectSubType;

// Private to this module: read and change a record through the functions below only.
typedef struct ZelSceneObjectRecord *ZelSceneObject;

// The static JSON name of a kind; any value outside 1..10 gives "empty".
const char *ZelSceneObject_cStringForType(ZelSceneObjectSubType type);

// A new identifier from a process-wide counter: the first is 1, and no two calls (from any
// threads) give the same. Makers leave ids at 0; callers that need one set it.
uint64_t ZelSceneObject_getNextId(void);

// --- Makers (a new record, no references taken yet) ---

// Kind empty, id 0, no name, identity transform, no mesh or shader, flags false, blend normal.
ZelSceneObject ZelSceneObject_makeEmpty(void);

// A group holding the child list (retained; null for none).
ZelSceneObject ZelSceneObject_makeGroup(ZelList_ZelSceneObject childObjects, ZelTransform transform);

// A mesh object; a mesh given without a shader gets ZelShader_makeDefaultShader().
ZelSceneObject ZelSceneObject_makeMesh(ZelMesh mesh, ZelShader shader, ZelTransform transform);

// A mesh object on the shared unit quad without normals / with normals, transformed by
// ZelTransform_makeEuler(center, rotation in degrees converted to radians, (width, height, 1)).
ZelSceneObject ZelSceneObject_makeQuad(ZelShader shader, ZelPoint3d center, ZelPoint3d rotationInDegrees, ZelReal width,
                                       ZelReal height);
ZelSceneObject ZelSceneObject_makeQuadWithNormals(ZelShader shader, ZelPoint3d center, ZelPoint3d rotationInDegrees,
                                                  ZelReal width, ZelReal height);

// A quad showing the image with ZelShader_makeUnlitImageShader(image, alpha) / with
// ZelShader_makeLitImageShader(image, alpha, highlightColor, shininess) on the quad with
// normals. fixed 0 (horizontal): the width is size and the height follows the image's aspect;
// any other fixed: the height is size. Null for a null image.
ZelSceneObject ZelSceneObject_makeImage(ZelImage image, ZelPoint3d center, ZelPoint3d rotationInDegrees, ZelReal size,
                                        ZelOrientation fixed, ZelReal alpha);
ZelSceneObject ZelSceneObject_makeLitImage(ZelImage image, ZelPoint3d center, ZelPoint3d rotationInDegrees,
                                           ZelReal size, ZelOrientation fixed, ZelReal alpha, ZelColor highlightColor,
                                           ZelReal shininess);

// A group of six mesh objects, one per face of the unit cube, on the one shared quad, in the
// order front, left, right, back, top, bottom, each with its shader; the group takes the
// transform.
ZelSceneObject ZelSceneObject_makeCube(ZelShader frontShader, ZelShader leftShader, ZelShader rightShader,
                                       ZelShader backShader, ZelShader topShader, ZelShader bottomShader,
                                       ZelTransform transform);

// One mesh object on the shared unit cube mesh with the shader / an image shader / a colour
// shader.
ZelSceneObject ZelSceneObject_makeCube1(ZelShader shader, ZelTransform transform);
ZelSceneObject ZelSceneObject_makeCube_ZelShader(ZelShader shader, ZelTransform transform);
ZelSceneObject ZelSceneObject_makeCube_ZelImage(ZelImage image, ZelTransform transform);
ZelSceneObject ZelSceneObject_makeCube_ZelColor(ZelColor color, ZelTransform transform);

// makeCubeMulti(2, 2, 2, ...) with an image shader per face from the cubemap's six images.
ZelSceneObject ZelSceneObject_makeCube_ZelCubemap(ZelCubemap cubemap, ZelTransform transform);

// As makeCube on planes of vertices: each count clamped to 2..512; front and back share a
// columns x rows plane, left and right slices x rows, top and bottom columns x slices.
ZelSceneObject ZelSceneObject_makeCubeMulti(int64_t columns, int64_t rows, int64_t slices, ZelShader frontShader,
                                            ZelShader leftShader, ZelShader rightShader, ZelShader backShader,
                                            ZelShader topShader, ZelShader bottomShader, ZelTransform transform);

// A text object without mesh; the text and the font's name are retained.
ZelSceneObject ZelSceneObject_makeText(ZelText text, ZelFont font, bool scaleWithScene, float wrapWidth);

// Cameras. The name is retained. The fisheye camera's near and far distances are always 0 and
// 1000.
ZelSceneObject ZelSceneObject_makePerspectiveCamera(ZelText name, ZelTransform transform, float fieldOfView,
                                                    float distanceMin, float distanceMax);
ZelSceneObject ZelSceneObject_makeStereoCamera(ZelText name, ZelTransform transform, ZelReal fieldOfView,
                                               ZelReal distanceMin, ZelReal distanceMax, ZelReal confocalDistance,
                                               ZelReal intraocularDistance);
ZelSceneObject ZelSceneObject_makeOrthographicCamera(ZelText name, ZelTransform transform, float width,
                                                     float distanceMin, float distanceMax);
ZelSceneObject ZelSceneObject_makeFisheyeCamera(ZelText name, ZelTransform transform, ZelReal fieldOfView,
                                                ZelReal vignetteWidth, ZelReal vignetteSharpness);

// A perspective camera named "default camera" at (0, 0, 1), looking down -z, field of view 90,
// distances 0.1 to 10.
ZelSceneObject ZelSceneObject_makeDefaultCamera(void);

// Lights, named "Ambient Light", "Point Light" and "Spot Light". Sharpness is clamped to 0..1
// (NaN gives 1). The point light sits at the position, unrotated and unscaled.
ZelSceneObject ZelSceneObject_makeAmbientLight(ZelColor color, float brightness);
ZelSceneObject ZelSceneObject_makePointLight(ZelColor color, float brightness, ZelPoint3d position, float range,
                                             float sharpness);
ZelSceneObject ZelSceneObject_makeSpotlight(ZelColor color, float brightness, ZelTransform transform, float cone,
                                            float range, float sharpness);

// --- Setters (null object: nothing happens) ---

// Stores the kind. When the new kind keeps its specific part elsewhere (group, text, cameras,
// lights), the values held there are released and that part starts from zero, so a record
// never reads one kind's part as another's.
void ZelSceneObject_setType(ZelSceneObject object, ZelSceneObjectSubType type);
void ZelSceneObject_setId(ZelSceneObject object, uint64_t id);

// Replace the held value (retain the new, release the old); null clears.
void ZelSceneObject_setName(ZelSceneObject object, ZelText name);
void ZelSceneObject_setMesh(ZelSceneObject object, ZelMesh mesh);
void ZelSceneObject_setShader(ZelSceneObject object, ZelShader shader);

void ZelSceneObject_setTransform(ZelSceneObject object, ZelTransform transform);
// The translation / scale of the transform; its rotation is untouched.
void ZelSceneObject_setTranslation(ZelSceneObject object, ZelPoint3d translation);
void ZelSceneObject_setScale(ZelSceneObject object, ZelPoint3d scale);
// Adds the offset to the translation / multiplies the scale component-wise.
void ZelSceneObject_translate(ZelSceneObject object, ZelPoint3d offset);
void ZelSceneObject_scale(ZelSceneObject object, ZelPoint3d scale);
// Replaces the transform by ZelTransform_composite(own, transform): the object's own transform
// applies first, the given one after it (quaternion kind).
void ZelSceneObject_transform(ZelSceneObject object, ZelTransform transform);

void ZelSceneObject_setRealSize(ZelSceneObject object, bool isRealSize);
void ZelSceneObject_setPreservePhysicalSize(ZelSceneObject object, bool preservePhysicalSize);

// Kind-specific setters: each acts only on objects of its kind (groups; text; the four cameras);
// on any other kind it logs and does nothing.
void ZelSceneObject_setChildObjects(ZelSceneObject object, ZelList_ZelSceneObject childObjects);
void ZelSceneObject_setText(ZelSceneObject object, ZelText text);
// The font's name is retained (ZelFont_retain) before the old font is released.
void ZelSceneObject_setTextFont(ZelSceneObject object, ZelFont font);
void ZelSceneObject_setCameraFieldOfView(ZelSceneObject object, float fieldOfView);
void ZelSceneObject_setCameraDistanceMin(ZelSceneObject object, float distanceMin);
void ZelSceneObject_setCameraDistanceMax(ZelSceneObject object, float distanceMax);

// --- Getters (neutral value for null) ---

ZelSceneObjectSubType ZelSceneObject_getType(ZelSceneObject object);   // empty
uint64_t ZelSceneObject_getId(ZelSceneObject object);                  // 0
ZelText ZelSceneObject_getName(ZelSceneObject object);                 // null; borrowed
ZelTransform ZelSceneObject_getTransform(ZelSceneObject object);       // identity
ZelPoint3d ZelSceneObject_getTranslation(ZelSceneObject object);       // origin
ZelMesh ZelSceneObject_getMesh(ZelSceneObject object);                 // null; borrowed
ZelShader ZelSceneObject_getShader(ZelSceneObject object);             // null; borrowed
bool ZelSceneObject_isRealSize(ZelSceneObject object);                 // false
bool ZelSceneObject_shouldPreservePhysicalSize(ZelSceneObject object); // false
ZelBlendMode ZelSceneObject_getBlendMode(ZelSceneObject object);       // normal

// Kind-specific getters give the neutral value for objects of any other kind too.
ZelList_ZelSceneObject ZelSceneObject_getChildObjects(ZelSceneObject object); // null; borrowed
ZelText ZelSceneObject_getText(ZelSceneObject object);                        // null; borrowed
ZelFont ZelSceneObject_getTextFont(ZelSceneObject object);                    // ZelFont_makeDefault(); name borrowed
bool ZelSceneObject_shouldTextScaleWithScene(ZelSceneObject object);          // false
float ZelSceneObject_getTextWrapWidth(ZelSceneObject object);                 // 0
// Camera fields (cameras only; 0 otherwise).
float ZelSceneObject_getCameraFieldOfView(ZelSceneObject object);
float ZelSceneObject_getCameraWidth(ZelSceneObject object);
float ZelSceneObject_getCameraDistanceMin(ZelSceneObject object);
float ZelSceneObject_getCameraDistanceMax(ZelSceneObject object);
float ZelSceneObject_getCameraConfocalDistance(ZelSceneObject object);
float ZelSceneObject_getCameraIntraocularDistance(ZelSceneObject object);
float ZelSceneObject_getCameraVignetteWidth(ZelSceneObject object);
float ZelSceneObject_getCameraVignetteSharpness(ZelSceneObject object);
// Light fields (lights only; all channels 0 / 0 otherwise).
ZelColor ZelSceneObject_getLightColor(ZelSceneObject object);
float ZelSceneObject_getLightBrightness(ZelSceneObject object);
float ZelSceneObject_getLightRange(ZelSceneObject object);
float ZelSceneObject_getLightCone(ZelSceneObject object);
float ZelSceneObject_getLightSharpness(ZelSceneObject object);

// Whether the object exists and is not of the empty kind.
bool ZelSceneObject_isPopulated(ZelSceneObject object);

// The vertex / element count of the object's own mesh (may download it from the GPU); 0
// without object or mesh.
uint64_t ZelSceneObject_getVertexCount(ZelSceneObject object);
uint64_t ZelSceneObject_getElementCount(ZelSceneObject object);

// Adds to the three counters, for the object and every descendant: the number of direct
// children, the vertex count and the element count. So descendants grows by the number of all
// descendants, vertices and elements by the totals including the object itself. Null counters
// are skipped.
void ZelSceneObject_getStatistics(ZelSceneObject object, uint64_t *descendants, uint64_t *vertices, uint64_t *elements);

// A new record (no references taken) with the same kind, id, name, transform, mesh and shader
// (shared), flags, blend mode and kind-specific part; a group's child list is copied deeply,
// child by child in order. Null for null.
ZelSceneObject ZelSceneObject_copy(ZelSceneObject object);

// --- Type family (ZelSceneObjectForms.cpp) ---

// A new object (no references taken) of the kind that the "type" member names. JSON that names
// no kind, "empty", or no JSON at all gives null (no object): the null handle is the "no
// object" value everywhere. Lossy by design: group and text names are dropped, lights take
// their maker's name, a point light keeps only its translation, an ambient light the identity.
// "mesh" and "shader" ({"pointer": address}) resolve only to live meshes and shaders; any other
// address gives no mesh / the default shader of a mesh object.
ZelSceneObject ZelSceneObject_makeFromJson(struct json_object *js);

// A new json-c object with "id", "type", the kind's members, "name" when named and "transform"
// (not for ambient lights); null gives no object (JSON null). The caller releases it. Meshes
// and shaders appear by address: meaningful only inside this process.
struct json_object *ZelSceneObject_getJson(const ZelSceneObject object);

// A new malloc'ed HTML summary the caller frees; null or the empty kind give "No object".
char *ZelSceneObject_getSummary(const ZelSceneObject object);

// makeFromJson of the parsed text (the new object not retained) / the compact JSON text,
// malloc'ed ("null" for no object); the caller frees it.
ZelSceneObject ZelSceneObject_makeFromString(const char *string);
char *ZelSceneObject_getString(const ZelSceneObject object);

// Writes one line per object of the tree to standard error, indented by depth.
void ZelSceneObject_dump(const ZelSceneObject object);

// ZelRetain / ZelRelease; null does nothing.
void ZelSceneObject_retain(const ZelSceneObject object);
void ZelSceneObject_release(const ZelSceneObject object);

extern const char *const ZelSceneObject__moduleDetails;

#ifdef __cplusplus
}
#endif

// The walks over trees (and the tree-wide face culling and blend mode setters) belong to this
// module too.
#include "ZelSceneObjectWalks.h"
