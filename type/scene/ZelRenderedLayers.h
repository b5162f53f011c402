// Rendered layers: what a window shows after it has drawn: its root scene object, the
// window, the pixel size and backing scale, and the interactions this update reports. A
// reference-counted heap record; null means none, and is the initial value of every window
// port of the composition. No lock: a value is used on the thread of the node that holds it.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"
#include "ZelSceneObject.h"
#include "ZelWindowReference.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef struct ZelRenderedLayersRecord *ZelRenderedLayers;

extern const char *ZelRenderedLayers__moduleDetails;

// --- Making, setting and reading ---

// A new value (not yet retained): no root, interactions or window, backing scale factor 1, no
// rendering dimensions.
ZelRenderedLayers ZelRenderedLayers_makeEmpty(void);
// A new value (not yet retained) holding the root and the interactions (each retained; either
// may be null), with the dimensions set.
ZelRenderedLayers ZelRenderedLayers_make(ZelSceneObject rootSceneObject, uint64_t pixelsWide, uint64_t pixelsHigh,
                                         float backingScaleFactor, ZelList_ZelInteraction interactions);
// ZelRenderedLayers_make, then ZelRenderedLayers_setWindow.
ZelRenderedLayers ZelRenderedLayers_makeWithWindow(ZelSceneObject rootSceneObject, uint64_t pixelsWide,
                                                   uint64_t pixelsHigh, float backingScaleFactor,
                                                   ZelWindowReference window, ZelList_ZelInteraction interactions);

// Each setter releases what was held and holds (retains) the new value; null allowed.
void ZelRenderedLayers_setWindow(ZelRenderedLayers renderedLayers, ZelWindowReference window);
void ZelRenderedLayers_setInteractions(ZelRenderedLayers renderedLayers, ZelList_ZelInteraction interactions);
void ZelRenderedLayers_setRootSceneObject(ZelRenderedLayers renderedLayers, ZelSceneObject rootSceneObject);
void ZelRenderedLayers_setRenderingDimensions(ZelRenderedLayers renderedLayers, uint64_t pixelsWide,
                                              uint64_t pixelsHigh, float backingScaleFactor);

// The held values, borrowed (not retained); null for none.
ZelList_ZelInteraction ZelRenderedLayers_getInteractions(ZelRenderedLayers renderedLayers);
ZelSceneObject ZelRenderedLayers_getRootSceneObject(ZelRenderedLayers renderedLayers);

// False, with the outputs untouched, when the dimensions (or the window) were never set.
bool ZelRenderedLayers_getRenderingDimensions(ZelRenderedLayers renderedLayers, uint64_t *pixelsWide,
                                              uint64_t *pixelsHigh, float *backingScaleFactor);
bool ZelRenderedLayers_getWindow(ZelRenderedLayers renderedLayers, ZelWindowReference *window);

// False when newer has no window; true when older has none; else whether the windows differ.
bool ZelRenderedLayers_windowChanged(ZelRenderedLayers older, ZelRenderedLayers newer);

// Merges newer into kept: kept takes newer's interactions (also none), its root when it has
// one and its window when it has one; then, with a window, the window's content size and
// scale (read on the main thread) become kept's dimensions. *changed tells whether the
// dimensions changed. A null newer only clears the interactions.
void ZelRenderedLayers_update(ZelRenderedLayers kept, ZelRenderedLayers newer, bool *changed);

// --- Type family ---

// A new value (not yet retained) from the keys present: "rootSceneObject", "pixelsWide" and
// "pixelsHigh" (both present and non-zero, else no dimensions), "backingScaleFactor" (1 when
// absent), "window" (a live window, through the registry of windows), "interactions".
ZelRenderedLayers ZelRenderedLayers_makeFromJson(struct json_object *js);

// A new json-c object with the keys above, each only when set ({} for an empty value); null
// gives no object (JSON null). The caller releases it.
struct json_object *ZelRenderedLayers_getJson(const ZelRenderedLayers renderedLayers);

// Parses the text and reads a value from it; not yet retained.
ZelRenderedLayers ZelRenderedLayers_makeFromString(const char *string);

// A new malloc'ed compact JSON text; "null" for null. The caller frees it.
char *ZelRenderedLayers_getString(const ZelRenderedLayers renderedLayers);

// A new malloc'ed HTML summary: "<p>%s</p>" of the window's summary when a window is set,
// "<p>Size: %lu×%lu @ %gx</p>" when the dimensions are set, "<p>%s</p>" of the root's summary
// when it is populated, each left out otherwise (an empty value gives ""). Null gives
// "<p>No window</p>". The caller frees it.
char *ZelRenderedLayers_getSummary(const ZelRenderedLayers renderedLayers);

// ZelRetain / ZelRelease; null does nothing.
void ZelRenderedLayers_retain(const ZelRenderedLayers renderedLayers);
void ZelRenderedLayers_release(const ZelRenderedLayers renderedLayers);

#ifdef __cplusplus
}
#endif
