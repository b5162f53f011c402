// Font: how a text is drawn — the font's name, point size, colour, underline, alignment and the
// letter and line spacing. A plain value passed by value; only its name is heap-managed.
#pragma once

#include <stdbool.h>

#include "ZelBoolean.h"
#include "ZelColor.h"
#include "ZelHorizontalAlignment.h"
#include "ZelReal.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

// Fields in JSON key order. Holders (text scene objects, the text-image cache's keys, the UI
// themes) keep a font through ZelFont_retain and let go of it through ZelFont_release.
typedef struct ZelFont {
  ZelText fontName;     // the font system's name ("Avenir-Medium"); null: the default font
  ZelReal pointSize;    // typographic points, before the backing scale factor
  ZelBoolean underline; // single underline when set
  ZelColor color;       // the text's colour
  ZelHorizontalAlignment alignment;
  ZelReal characterSpacing; // 1: the font's own; the layout kerns by (spacing - 1) x point size
  ZelReal lineSpacing;      // 1: the font's own line height; later lines advance by height x spacing
} ZelFont;

// --- Makers ---

// The value with these fields; the name is not retained.
ZelFont ZelFont_make(ZelText fontName, ZelReal pointSize, ZelBoolean underline, ZelColor color,
                     ZelHorizontalAlignment alignment, ZelReal characterSpacing, ZelReal lineSpacing);

// No name, 18 pt, not underlined, white, centred, spacings 1: the font of text objects given
// none.
ZelFont ZelFont_makeDefault(void);

// --- Type family ---

// Reads "fontName", "pointSize", "underline", "color", "alignment", "characterSpacing" and
// "lineSpacing", each through its type's reader. An absent key gives null name, point size 0,
// false, white, left, 1, 1 — so {} (or no object) is not the default font: it has point size 0
// and left alignment. The name read is a new text, not yet retained.
ZelFont ZelFont_makeFromJson(struct json_object *js);

// A new object with the seven keys in field order ("fontName" null for no name); the caller
// releases it with json_object_put.
struct json_object *ZelFont_getJson(const ZelFont font);

// A malloc'ed HTML text, "<name or No font> <size>pt" and a list of colour, underline,
// alignment and spacings; the caller frees it.
char *ZelFont_getSummary(const ZelFont font);

// makeFromJson of the parsed text (text that is not JSON reads as {}); the name is not retained.
ZelFont ZelFont_makeFromString(const char *string);

// The compact JSON text, malloc'ed; the caller frees it.
char *ZelFont_getString(const ZelFont font);

// Retain / release the name (null does nothing); nothing else of the value is heap-managed.
void ZelFont_retain(const ZelFont font);
void ZelFont_release(const ZelFont font);

// --- Comparison ---

// Names by ZelText_areEqual, point sizes and spacings within 0.00001 (ZelReal_areEqual), colours
// by ZelColor_areEqual, underline and alignment identical.
bool ZelFont_areEqual(const ZelFont a, const ZelFont b);

// Lexicographic over name (null last), point size, underline, colour, alignment, character
// spacing, line spacing, each with its type's isLessThan (plain <, so two fonts can be equal
// and yet one less than the other).
bool ZelFont_isLessThan(const ZelFont a, const ZelFont b);

extern const char *const ZelFont__moduleDetails;

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// The heap value a font holds, its name, so that ZelHeld<ZelFont> retains and releases it.
inline const void *ZelHeapPointer(const ZelFont &font) {
  return font.fontName;
}
#endif
