/*
 * Builds, serialises, describes and compares font values. JSON text is parsed and handed to the
 * JSON reader, which starts from a complete fallback value and overwrites just the fields whose
 * keys are present; the writer emits the same seven keys, so a value can go out and come back.
 * Each field is read, written and compared through its own type's functions, except underline and
 * alignment, whose equality is a plain comparison. No state is kept between calls, and ownership
 * concerns the name alone.
 */
#include "ZelFont.h"

#include <json-c/json.h>

#include <cstdlib>
#include <memory>

#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelTypeFamily.h"

namespace {

// Used by both the default font and the JSON fallback, so a change here alters both.
constexpr ZelColor white{1, 1, 1, 1};

// The value stays owned by js. Null comes back both for an absent key and for a key whose value is
// JSON null, so has is needed to tell them apart.
json_object *member(json_object *js, const char *key) {
  json_object *value = nullptr;
  return json_object_object_get_ex(js, key, &value) ? value : nullptr;
}

// True for a key holding JSON null too; its type's reader is then called with a null pointer. A
// null js has no keys.
bool has(json_object *js, const char *key) {
  return json_object_object_get_ex(js, key, nullptr);
}

// -1 when a < b, 1 when b < a, 0 when neither decides.
template <typename T, typename Less> int order(const T &a, const T &b, Less less) {
  // Both directions are asked because less alone can't tell a tie from "greater". Values that less
  // can't rank, such as a NaN under plain <, count as tied.
  if (less(a, b))
    return -1;
  if (less(b, a))
    return 1;
  return 0;
}

} // namespace

ZEL_MODULE_DETAILS(ZelFont, "{ \"title\" : \"Font\", \"description\" : \"A font description: family, style, point "
                            "size, underline.\", \"keywords\" : [ \"text\", \"style\", \"bold\", \"italic\", "
                            "\"sans\", \"serif\", \"monospace\", \"kerning\", \"spacing\", \"double-space\", "
                            "\"alignment\", \"left\", \"center\", \"right\" ], \"version\" : \"1.0.0\", "
                            "\"dependencies\" : [ \"ZelBoolean\", \"ZelColor\", \"ZelHorizontalAlignment\", "
                            "\"ZelInteger\", \"ZelReal\", \"ZelText\" ] }");

extern "C" {

ZelFont ZelFont_make(ZelText fontName, ZelReal pointSize, ZelBoolean underline, ZelColor color,
                     ZelHorizontalAlignment alignment, ZelReal characterSpacing, ZelReal lineSpacing) {
  // Filled by position, so this must follow the struct's field order; the point size and both
  // spacings share one type, and swapping them would still compile.
  return ZelFont{fontName, pointSize, underline, color, alignment, characterSpacing, lineSpacing};
}

ZelFont ZelFont_makeDefault(void) {
  return ZelFont{nullptr, 18, false, white, ZelHorizontalAlignment_Center, 1, 1};
}

ZelFont ZelFont_makeFromJson(json_object *js) {
  ZelFont font{nullptr, 0, false, white, ZelHorizontalAlignment_Left, 1, 1};
  if (has(js, "fontName"))
    font.fontName = ZelText_makeFromJson(member(js, "fontName"));
  if (has(js, "pointSize"))
    font.pointSize = ZelReal_makeFromJson(member(js, "pointSize"));
  if (has(js, "underline"))
    font.underline = ZelBoolean_makeFromJson(member(js, "underline"));
  if (has(js, "color"))
    font.color = ZelColor_makeFromJson(member(js, "color"));
  if (has(js, "alignment"))
    font.alignment = ZelHorizontalAlignment_makeFromJson(member(js, "alignment"));
  if (has(js, "characterSpacing"))
    font.characterSpacing = ZelReal_makeFromJson(member(js, "characterSpacing"));
  if (has(js, "lineSpacing"))
    font.lineSpacing = ZelReal_makeFromJson(member(js, "lineSpacing"));
  return font;
}

json_object *ZelFont_getJson(const ZelFont font) {
  json_object *js = json_object_new_object();
  // Adding passes ownership of each value to js, so releasing js releases them all. A null name is
  // stored as JSON null, which reads back as a null name.
  json_object_object_add(js, "fontName", ZelText_getJson(font.fontName));
  json_object_object_add(js, "pointSize", ZelReal_getJson(font.pointSize));
  json_object_object_add(js, "underline", ZelBoolean_getJson(font.underline));
  json_object_object_add(js, "color", ZelColor_getJson(font.color));
  json_object_object_add(js, "alignment", ZelHorizontalAlignment_getJson(font.alignment));
  json_object_object_add(js, "characterSpacing", ZelReal_getJson(font.characterSpacing));
  json_object_object_add(js, "lineSpacing", ZelReal_getJson(font.lineSpacing));
  return js;
}

char *ZelFont_getSummary(const ZelFont font) {
  // Both pieces are temporary heap strings freed on return, which is fine because the formatted
  // result is a separate buffer.
  ZelFreePtr<char> color(ZelColor_getShortSummary(font.color));
  ZelFreePtr<char> alignment(ZelHorizontalAlignment_getSummary(font.alignment));
  return ZelText_format("%s %gpt<ul><li>color %s</li>%s<li>%s-aligned</li><li>character spacing: %g</li><li>line "
                        "spacing: %g</li></ul>",
                        font.fontName ? font.fontName : "No font", font.pointSize, color.get(),
                        font.underline ? "<li>underlined</li>" : "", alignment.get(), font.characterSpacing,
                        font.lineSpacing);
}

ZelFont ZelFont_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelFont_makeFromJson);
}

char *ZelFont_getString(const ZelFont font) {
  return ZelTypeFamily_getStringAndRelease(ZelFont_getJson(font));
}

void ZelFont_retain(const ZelFont font) {
  // Copies of a font share one name pointer, so each retain needs a matching release, whichever
  // copy it is made through.
  ZelRetain(font.fontName);
}

void ZelFont_release(const ZelFont font) {
  ZelRelease(font.fontName);
}

bool ZelFont_areEqual(const ZelFont a, const ZelFont b) {
  return ZelText_areEqual(a.fontName, b.fontName) && ZelReal_areEqual(a.pointSize, b.pointSize) &&
         a.underline == b.underline && ZelColor_areEqual(a.color, b.color) && a.alignment == b.alignment &&
         ZelReal_areEqual(a.characterSpacing, b.characterSpacing) && ZelReal_areEqual(a.lineSpacing, b.lineSpacing);
}

bool ZelFont_isLessThan(const ZelFont a, const ZelFont b) {
  // Fields in turn, each compared only when all before it tied.
  int decided = order(a.fontName, b.fontName, ZelText_isLessThan);
  if (!decided)
    decided = order(a.pointSize, b.pointSize, ZelReal_isLessThan);
  if (!decided)
    decided = order(a.underline, b.underline, ZelBoolean_isLessThan);
  if (!decided)
    decided = order(a.color, b.color, ZelColor_isLessThan);
  if (!decided)
    decided = order(a.alignment, b.alignment, ZelHorizontalAlignment_isLessThan);
  if (!decided)
    decided = order(a.characterSpacing, b.characterSpacing, ZelReal_isLessThan);
  if (!decided)
    decided = order(a.lineSpacing, b.lineSpacing, ZelReal_isLessThan);
  // A 1 ends the chain just as -1 does: with equal names and sizes 24 and 18, decided becomes 1,
  // the later fields are skipped and the answer is false. A full tie leaves 0, also false, so a
  // font is never less than itself.
  return decided < 0;
}

} // extern "C"
