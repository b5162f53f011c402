// Layer: a flat object of the composition plane (an image, a coloured shape, a gradient, a text
// or a group of layers). The very same pointer as a ZelSceneObject, seen through makers and
// queries of its own; reference counting, names, ids, children and the JSON form are the scene
// object's. Null means no layer.
//
// Sizes and centres are in composition units (x from -1 at the window's left edge to +1 at its
// right, y up); rotations are in degrees about z, counter-clockwise. Ovals and rounded
// rectangles draw in the middle half of their quad (object scale 0.5), so their quad is twice
// the size asked for while they measure that size.
//
// Makers return a new object no one has retained yet; "named" layers retain their name (a null
// name leaves them unnamed). Geometry that measures text or makes shadows (anchoring, bounds,
// the shadow makers) is in ZelLayerGeometry.h.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelColor.h"
#include "ZelImage.h"
#include "ZelListTypes.h"
#include "ZelOrientation.h"
#include "ZelPoint2d.h"
#include "ZelReal.h"
#include "ZelSceneObject.h"
#include "ZelText.h"
#include "ZelTransform2d.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef ZelSceneObject ZelLayer;

extern const char *const ZelLayer__moduleDetails;

// --- Makers ---

ZelLayer ZelLayer_makeEmpty(void);

// The image on a quad at the centre, rotated, `width` wide with the image's aspect (orientation
// 0), named. Null for a null image.
ZelLayer ZelLayer_make(ZelText name, ZelImage image, ZelPoint2d center, ZelReal rotation, ZelReal width,
                       ZelOrientation orientation, ZelReal alpha);

// The image placed by a 2D transform (rotation in radians); the transform's scale becomes the
// quad's size. Null for a null image.
ZelLayer ZelLayer_makeWithTransform(ZelText name, ZelImage image, ZelReal alpha, ZelTransform2d transform);

// The image at its own pixel size wherever it is drawn (and, with preservePhysicalSize, at the
// ratio of the window's backing scale to the image's). Its quad has scale (0, 0, 1): the
// real-size flag gives it its size. Null for a null image.
ZelLayer ZelLayer_makeRealSize(ZelText name, ZelImage image, ZelPoint2d center, ZelReal alpha,
                               bool preservePhysicalSize);

// Shapes, each one named quad.
ZelLayer ZelLayer_makeColor(ZelText name, ZelColor color, ZelPoint2d center, ZelReal rotation, ZelReal width,
                            ZelReal height);
ZelLayer ZelLayer_makeOval(ZelText name, ZelColor color, ZelPoint2d center, ZelReal rotation, ZelReal width,
                           ZelReal height, ZelReal sharpness);
ZelLayer ZelLayer_makeCheckmark(ZelText name, ZelColor fillColor, ZelColor outlineColor, ZelReal outlineThickness,
                                ZelPoint2d center, ZelReal rotation, ZelReal width, ZelReal height);
ZelLayer ZelLayer_makeRoundedRectangle(ZelText name, ZelColor color, ZelPoint2d center, ZelReal rotation, ZelReal width,
                                       ZelReal height, ZelReal sharpness, ZelReal roundness);
ZelLayer ZelLayer_makeLinearGradient(ZelText name, ZelList_ZelColor colors, ZelPoint2d start, ZelPoint2d end,
                                     ZelPoint2d center, ZelReal rotation, ZelReal width, ZelReal height,
                                     ZelReal noiseAmount);
ZelLayer ZelLayer_makeRadialGradient(ZelText name, ZelList_ZelColor colors, ZelPoint2d gradientCenter, ZelReal radius,
                                     ZelPoint2d center, ZelReal rotation, ZelReal width, ZelReal height,
                                     ZelReal noiseAmount);

// A group of the layers in order (later ones drawn on top), each retained by the group's own
// child list; the given list is not kept.
ZelLayer ZelLayer_makeGroup(ZelList_ZelLayer layers, ZelTransform2d transform);
ZelLayer ZelLayer_makeGroup2(ZelLayer layer1, ZelLayer layer2, ZelTransform2d transform);
ZelLayer ZelLayer_makeGroup3(ZelLayer layer1, ZelLayer layer2, ZelLayer layer3, ZelTransform2d transform);

// --- Queries ---

uint64_t ZelLayer_getId(ZelLayer layer);
void ZelLayer_setId(ZelLayer layer, uint64_t id);

// A new list (no references yet) of a group's children in order, each retained once more;
// null for a layer that is not a group, a group without children, and null.
ZelList_ZelLayer ZelLayer_getChildLayers(ZelLayer layer);

bool ZelLayer_isPopulated(ZelLayer layer);

// --- Type family ---

// The scene object that ZelSceneObject_makeFromJson makes of the same object, registered and
// not yet retained.
ZelLayer ZelLayer_makeFromJson(struct json_object *js);

// ZelSceneObject_getJson of the layer, a new json-c object; null gives no object (JSON null).
struct json_object *ZelLayer_getJson(const ZelLayer layer);

// Parses the text and reads a layer from it; the new layer is not yet retained.
ZelLayer ZelLayer_makeFromString(const char *string);

// A new malloc'ed compact JSON text of the layer ("null" for no layer); the caller frees it.
char *ZelLayer_getString(const ZelLayer layer);

// The scene object's summary, a new malloc'ed text the caller frees ("No object" for null).
char *ZelLayer_getSummary(const ZelLayer layer);

// ZelRetain / ZelRelease; null does nothing.
void ZelLayer_retain(const ZelLayer layer);
void ZelLayer_release(const ZelLayer layer);

#ifdef __cplusplus
}
#endif
