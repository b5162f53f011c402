// Scene object: one node of a scene graph (empty, group, mesh, camera, light or text) with a
// transform, shader and children. A reference-counted heap record; null means no object.
//
// Declared here for the composition and the lists; the scenes subsystem implements it.
#pragma once

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef struct ZelSceneObjectRecord *ZelSceneObject;

// A new scene object of the kind that the "type" member names, registered with no references
// yet; no object (null) gives an empty scene object.
ZelSceneObject ZelSceneObject_makeFromJson(struct json_object *js);

// A new json-c object with "id", "type" and the kind's members; null gives no object (JSON
// null). The caller releases it.
struct json_object *ZelSceneObject_getJson(const ZelSceneObject object);

// A new malloc'ed summary the caller frees; null gives "No object".
char *ZelSceneObject_getSummary(const ZelSceneObject object);

// makeFromJson of the parsed text (not retained) / the compact JSON text, malloc'ed.
ZelSceneObject ZelSceneObject_makeFromString(const char *string);
char *ZelSceneObject_getString(const ZelSceneObject object);

// ZelRetain / ZelRelease; null does nothing.
void ZelSceneObject_retain(const ZelSceneObject object);
void ZelSceneObject_release(const ZelSceneObject object);

#ifdef __cplusplus
}
#endif
