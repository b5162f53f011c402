// Cubemap: six images, one per face of a cube (an environment or skybox texture set), in one
// reference-counted value. A plain container: it holds and forwards its images.
#pragma once

#include "ZelImage.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

// A heap-registered record; each face holds one reference to its image, or null.
typedef struct ZelCubemap_struct {
  ZelImage front;
  ZelImage left;
  ZelImage right;
  ZelImage back;
  ZelImage top;
  ZelImage bottom;
} * ZelCubemap;

// A new cubemap (count 0) retaining each image; a null image leaves its face empty.
ZelCubemap ZelCubemap_makeFromImages(ZelImage front, ZelImage left, ZelImage right, ZelImage back, ZelImage top,
                                     ZelImage bottom);

// The stored image, borrowed (not retained); null for an empty face or a null cubemap.
ZelImage ZelCubemap_getFront(ZelCubemap cubemap);
ZelImage ZelCubemap_getLeft(ZelCubemap cubemap);
ZelImage ZelCubemap_getRight(ZelCubemap cubemap);
ZelImage ZelCubemap_getBack(ZelCubemap cubemap);
ZelImage ZelCubemap_getTop(ZelCubemap cubemap);
ZelImage ZelCubemap_getBottom(ZelCubemap cubemap);

// --- Type family ---

// A new cubemap (count 0) whose faces are ZelImage_makeFromJson of the keys "front", "left",
// "right", "back", "top", "bottom" (a missing key: an empty face). Null for null JSON.
ZelCubemap ZelCubemap_makeFromJson(struct json_object *json);

// A new object of the six keys in that order, each the image's in-process form or JSON null;
// the caller releases it. Null (JSON null) for a null cubemap.
struct json_object *ZelCubemap_getJson(ZelCubemap cubemap);

// The JSON text, malloc'ed; the caller frees it.
char *ZelCubemap_getString(ZelCubemap cubemap);

ZelCubemap ZelCubemap_makeFromString(const char *string);

// A malloc'ed HTML table of each face's size in pixels (0×0 for an empty face or a null
// cubemap); the caller frees it.
char *ZelCubemap_getSummary(ZelCubemap cubemap);

// Heap retain and release; null is a no-op. The last release releases the six images.
void ZelCubemap_retain(ZelCubemap cubemap);
void ZelCubemap_release(ZelCubemap cubemap);

extern const char *const ZelCubemap__moduleDetails;

#ifdef __cplusplus
}
#endif
