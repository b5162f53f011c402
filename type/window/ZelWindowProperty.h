// Window property: one setting to apply to a window (title, full screen, position, size,
// aspect ratio, aspect-ratio reset, resizability, cursor, a UI interaction, level). A record
// passed and stored by value; fields that its kind does not use are zero. The title and the
// full-screen screen's name are heap texts, held through ZelWindowProperty_retain and
// ZelWindowProperty_release (lists of properties do so).
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelCoordinateUnit.h"
#include "ZelCursor.h"
#include "ZelInteraction.h"
#include "ZelListTypes.h"
#include "ZelScreen.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef enum ZelWindowPropertyType : int32_t {
  ZelWindowProperty_None = -1,
  ZelWindowProperty_Title = 0,
  ZelWindowProperty_FullScreen = 1,
  ZelWindowProperty_Position = 2,
  ZelWindowProperty_Size = 3,
  ZelWindowProperty_AspectRatio = 4,
  ZelWindowProperty_AspectRatioReset = 5,
  ZelWindowProperty_Resizable = 6,
  ZelWindowProperty_Cursor = 7,
  ZelWindowProperty_Interaction = 8,
  ZelWindowProperty_Level = 9,
} ZelWindowPropertyType;

// The window level of a level property: 0 background, 1 normal, 2 floating.
typedef int32_t ZelWindowLevel;
enum { ZelWindowLevel_Background = 0, ZelWindowLevel_Normal = 1, ZelWindowLevel_Floating = 2 };

typedef struct ZelWindowProperty {
  ZelWindowPropertyType type;
  // Meaningful for position and size.
  ZelCoordinateUnit unit;
  ZelText title;
  bool fullScreen;
  // The screen to go full screen on; all zero (the active screen) when not given.
  ZelScreen screen;
  int64_t left;
  int64_t top;
  int64_t width;
  int64_t height;
  double aspectRatio;
  bool resizable;
  ZelCursor cursor;
  ZelInteraction interaction;
  ZelWindowLevel level;
} ZelWindowProperty;

// The property named by the first member found, in this order, of "title", "fullScreen", "left", "width",
// "aspectRatio", "aspectRatioReset", "resizable", "cursor", "interaction", "level", with
// "unit" for the coordinate unit. No object, or one with none of these members, gives kind
// -1, unit 0 and all value fields zero.
ZelWindowProperty ZelWindowProperty_makeFromJson(struct json_object *js);

// A new json-c object with the members of its kind; the caller releases it.
struct json_object *ZelWindowProperty_getJson(const ZelWindowProperty property);

// A new malloc'ed summary the caller frees; a kind outside the ten gives "Unknown window property".
char *ZelWindowProperty_getSummary(const ZelWindowProperty property);

ZelWindowProperty ZelWindowProperty_makeFromString(const char *string);
// The compact JSON text, malloc'ed; the caller frees it.
char *ZelWindowProperty_getString(const ZelWindowProperty property);

// Retain and release the title and the screen's name (null ones are ignored).
void ZelWindowProperty_retain(const ZelWindowProperty property);
void ZelWindowProperty_release(const ZelWindowProperty property);

// A new list (no reference yet) of the list's properties of the kind, in their order; a null
// list gives an empty one.
ZelList_ZelWindowProperty ZelWindowProperty_getPropertiesWithType(ZelList_ZelWindowProperty list,
                                                                  ZelWindowPropertyType kind);

// "Background", "Normal", "Floating", or "Unknown" for any other level; a constant text.
const char *ZelWindowLevel_getLabel(ZelWindowLevel level);

extern const char *const ZelWindowProperty__moduleDetails;

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// A property holds two heap values, its title and its screen: ZelHeld<ZelWindowProperty>
// retains and releases both.
inline void ZelHeapRetain(const ZelWindowProperty &property) {
  ZelWindowProperty_retain(property);
}
inline void ZelHeapRelease(const ZelWindowProperty &property) {
  ZelWindowProperty_release(property);
}
#endif
