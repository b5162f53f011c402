// Drag event: where a file drag over a graphics window is, in composition coordinates, and
// which files it carries, as URLs in the order the drag offered them. A plain record passed
// by value; the URL list is reference counted and may be null (no list).
#pragma once

#include <stdbool.h>

#include "ZelListTypes.h"
#include "ZelPoint2d.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef struct ZelDragEvent {
  ZelPoint2d position;
  ZelList_ZelUrl urls;
  char reserved[42];
} ZelDragEvent;

// The event of a URL list (not retained here) and a position, the reserved bytes zeroed.
ZelDragEvent ZelDragEvent_make(ZelList_ZelUrl urls, ZelPoint2d position);

// "position" read as a point ((0, 0) when absent) and "urls" as a URL list (no list when
// absent). The list is new, with no reference yet.
ZelDragEvent ZelDragEvent_makeFromJson(struct json_object *js);

// A new JSON object the caller releases: "position", and "urls" unless there is no list.
struct json_object *ZelDragEvent_getJson(const ZelDragEvent value);

// "x,y<br>" (%g each) followed by the URL list's summary; malloc'ed, the caller frees it.
char *ZelDragEvent_getSummary(const ZelDragEvent value);

ZelDragEvent ZelDragEvent_makeFromString(const char *string);
// The compact JSON text, malloc'ed; the caller frees it.
char *ZelDragEvent_getString(const ZelDragEvent value);

// Retain and release the URL list (null does nothing).
void ZelDragEvent_retain(const ZelDragEvent value);
void ZelDragEvent_release(const ZelDragEvent value);

// Equal positions and equal lists.
bool ZelDragEvent_areEqual(const ZelDragEvent a, const ZelDragEvent b);

// By position first, then by URL list.
bool ZelDragEvent_isLessThan(const ZelDragEvent a, const ZelDragEvent b);

extern const char *const ZelDragEvent__moduleDetails;

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// The heap value a drag event holds, its list of URLs, so that ZelHeld<ZelDragEvent> retains
// and releases it.
inline const void *ZelHeapPointer(const ZelDragEvent &event) {
  return event.urls;
}
#endif
