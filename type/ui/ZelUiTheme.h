// UI theme: the visual style of the drawn UI widgets, carried through ports, lists and JSON. A
// handle to a reference-counted theme object, an instance of one of the theme classes derived
// from the serializable base (ZelSerializable.h): a theme for one kind of widget, or a group of
// themes for several kinds. Null means no theme and is a valid value: widgets then draw with
// their kind's default theme.
#pragma once

#include <stdbool.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef struct ZelUiTheme_struct *ZelUiTheme;

// --- Type family ---

// A new theme (no references yet) of the class that the object's "type" member names; null
// for no object, no "type" or a name no class registered.
ZelUiTheme ZelUiTheme_makeFromJson(struct json_object *js);

// The theme's own JSON form, a new json-c object the caller puts, with "type" first; null for
// no theme (JSON null).
struct json_object *ZelUiTheme_getJson(const ZelUiTheme theme);

// Parses the text and makes a theme (no references yet); text that doesn't parse or names no
// registered class gives null.
ZelUiTheme ZelUiTheme_makeFromString(const char *string);

// A new malloc'ed compact JSON text the caller frees; "null" for no theme.
char *ZelUiTheme_getString(const ZelUiTheme theme);

// A new malloc'ed summary the caller frees ("Action Button Theme (Rounded)", ...); "No theme"
// for no theme.
char *ZelUiTheme_getSummary(const ZelUiTheme theme);

// The themes' own equality when neither is null; otherwise true only when both are null.
bool ZelUiTheme_areEqual(const ZelUiTheme a, const ZelUiTheme b);

// The themes' own order when neither is null; otherwise true only when a is a theme and b is
// none (a theme sorts before no theme). Themes of different classes order by class name.
bool ZelUiTheme_isLessThan(const ZelUiTheme a, const ZelUiTheme b);

// ZelRetain / ZelRelease; null does nothing.
void ZelUiTheme_retain(const ZelUiTheme theme);
void ZelUiTheme_release(const ZelUiTheme theme);

// --- Makers and lookup ---

// A new group (no references yet) holding the list of themes (retained; null: no list).
ZelUiTheme ZelUiTheme_makeGroup(ZelList_ZelUiTheme elements);

// The theme of one kind of widget; kind is the name of the kind's abstract theme class
// ("ZelUiThemeButton", "ZelUiThemeTextField"). The theme itself when its class name begins
// with kind; else a group's first element whose class name does; else a new default theme of
// the class kind + "Rounded", with no references: the caller retains the result at once and
// releases it after use. Null when no such class is registered.
ZelUiTheme ZelUiTheme_getSpecificTheme(const ZelUiTheme theme, const char *kind);

extern const char *const ZelUiTheme__moduleDetails;
extern const char *const ZelUiThemeGroup__moduleDetails;

#ifdef __cplusplus
}
#endif
