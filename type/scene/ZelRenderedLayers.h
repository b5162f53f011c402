// Rendered layers: what a window shows after it has drawn: its root scene object, the
// window, the pixel size and backing scale, and the interactions this update reports. A
// reference-counted heap record; null means none, and is the initial value of every window
// port of the composition.
//
// Declared here for the composition; the scenes subsystem implements it.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef struct ZelRenderedLayersRecord *ZelRenderedLayers;

// A new value read from the object, not yet retained.
ZelRenderedLayers ZelRenderedLayers_makeFromJson(struct json_object *js);

// A new json-c object; null gives no object (JSON null). The caller releases it.
struct json_object *ZelRenderedLayers_getJson(const ZelRenderedLayers renderedLayers);

// Parses the text and reads a value from it; not yet retained.
ZelRenderedLayers ZelRenderedLayers_makeFromString(const char *string);

// A new malloc'ed compact JSON text; "null" for null. The caller frees it.
char *ZelRenderedLayers_getString(const ZelRenderedLayers renderedLayers);

// A new malloc'ed HTML summary: the window's summary in "<p>%s</p>", then the size when set,
// then the root's summary when populated. Null must not crash: it gives "<p>No window</p>",
// what an empty value gives. The caller frees it.
char *ZelRenderedLayers_getSummary(const ZelRenderedLayers renderedLayers);

// ZelRetain / ZelRelease; null does nothing.
void ZelRenderedLayers_retain(const ZelRenderedLayers renderedLayers);
void ZelRenderedLayers_release(const ZelRenderedLayers renderedLayers);

#ifdef __cplusplus
}
#endif
