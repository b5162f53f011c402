// UI theme: a handle to a reference-counted theme object, an instance of one of the theme
// classes derived from the serializable base; null means no theme.
//
// Declared here for the composition and the lists; the UI widgets subsystem implements it.
#pragma once

#include <stdbool.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef void *ZelUiTheme;

// A new theme of the class that the object's "type" member names (not yet retained); null
// for no object or an unknown type.
ZelUiTheme ZelUiTheme_makeFromJson(struct json_object *js);

// The theme's own JSON form, a new json-c object; null gives no object (JSON null).
struct json_object *ZelUiTheme_getJson(const ZelUiTheme theme);

// Parses the text and makes a theme (not yet retained); an empty text or unknown type gives null.
ZelUiTheme ZelUiTheme_makeFromString(const char *string);

// A new malloc'ed compact JSON text; the caller frees it.
char *ZelUiTheme_getString(const ZelUiTheme theme);

// A new malloc'ed summary the caller frees; null gives "No theme".
char *ZelUiTheme_getSummary(const ZelUiTheme theme);

// The themes' own equality when neither is null; otherwise true only when both are null.
bool ZelUiTheme_areEqual(const ZelUiTheme a, const ZelUiTheme b);

// The themes' own order when neither is null; otherwise true only when a is not null and b is.
bool ZelUiTheme_isLessThan(const ZelUiTheme a, const ZelUiTheme b);

// ZelRetain / ZelRelease; null does nothing.
void ZelUiTheme_retain(const ZelUiTheme theme);
void ZelUiTheme_release(const ZelUiTheme theme);

#ifdef __cplusplus
}
#endif
