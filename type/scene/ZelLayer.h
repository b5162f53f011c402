// Layer: a 2D scene object, the very same pointer as a ZelSceneObject. Reference counted on
// the heap; null means no layer.
//
// Declared here for the composition and the lists; the scenes subsystem implements it.
#pragma once

#include "ZelListTypes.h"
#include "ZelSceneObject.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef ZelSceneObject ZelLayer;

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
