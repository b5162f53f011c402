// Window description: the settings to apply to a window, in order. It is the very handle of
// a list of window properties: every operation forwards to the list's, and it is reference
// counted as the list. Null is the empty description.
#pragma once

#include "ZelListTypes.h"
#include "ZelWindowProperty.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef ZelList_ZelWindowProperty ZelWindowDescription;

// A new description (not yet retained) of the properties of a JSON array.
ZelWindowDescription ZelWindowDescription_makeFromJson(struct json_object *js);

// A new json-c array of the properties; the caller releases it.
struct json_object *ZelWindowDescription_getJson(const ZelWindowDescription description);

// Parses the text and reads a description from it; not yet retained.
ZelWindowDescription ZelWindowDescription_makeFromString(const char *string);

// A new malloc'ed compact JSON text of the property array; the caller frees it.
char *ZelWindowDescription_getString(const ZelWindowDescription description);

// The summary of the property list, a new malloc'ed text the caller frees.
char *ZelWindowDescription_getSummary(const ZelWindowDescription description);

// One heap reference more or less; null does nothing.
void ZelWindowDescription_retain(const ZelWindowDescription description);
void ZelWindowDescription_release(const ZelWindowDescription description);

// A new description (not yet retained) holding the same properties in order; null gives a
// new empty description.
ZelWindowDescription ZelWindowDescription_copy(const ZelWindowDescription description);

// Appends the property at the end; a null description does nothing.
void ZelWindowDescription_setProperty(ZelWindowDescription description, const ZelWindowProperty property);

// The description's property list itself: borrowed, not copied and not retained.
ZelList_ZelWindowProperty ZelWindowDescription_getWindowProperties(const ZelWindowDescription description);

extern const char *const ZelWindowDescription__moduleDetails;

#ifdef __cplusplus
}
#endif
