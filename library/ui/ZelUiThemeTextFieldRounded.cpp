/*
 * Draws a text field as a rounded border with a background inside it, then selection highlights,
 * text and caret. render picks the displayed text and font, measures them, has plan place each
 * part as plain data, and turns that plan into layers. plan works out the text and font again for
 * itself, so it must get the same text, placeholder and state flags that the measures were made
 * with. The theme's values are only read while drawing; what changes from call to call travels in
 * the arguments and in Measures.
 */
#include "ZelUiThemeTextFieldRounded.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>

#include "ZelGuard.h"
#include "ZelImageTextCache.h"
#include "ZelLog.h"

extern "C" const char *const ZelUiThemeTextFieldRounded__moduleDetails =
    R"({ "title": "UI Theme: Text Field, Rounded", "dependencies": [ "ZelBoolean", "ZelColor", "ZelFont", )"
    R"("ZelImage", "ZelImageText", "ZelLayer", "ZelPoint2d", "ZelReal", "ZelAnchor", "ZelHorizontalAlignment", )"
    R"("ZelVerticalAlignment", "ZelSceneText" ], })";

const char *const ZelUiThemeTextFieldRounded::type = "ZelUiThemeTextFieldRounded";

namespace {

using V = ZelUiThemeTextFieldRoundedValues;

// The entries stand in the same order as the initialiser list in ZelUiTheme_makeTextFieldRounded.
// The array's size is written out, so a new field needs the count raised too; a count larger than
// the list would leave blank entries at the end.
const std::array<ZelUiThemeField, 16> textFieldFields = {{
    ZEL_UI_THEME_FIELD(V, font, Font),
    ZEL_UI_THEME_FIELD(V, textAnchor, Anchor),
    ZEL_UI_THEME_FIELD(V, textPadding, Point2d),
    ZEL_UI_THEME_FIELD(V, textColor, Color),
    ZEL_UI_THEME_FIELD(V, textColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, textColorActive, Color),
    ZEL_UI_THEME_FIELD(V, backgroundColor, Color),
    ZEL_UI_THEME_FIELD(V, backgroundColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, backgroundColorActive, Color),
    ZEL_UI_THEME_FIELD(V, borderColor, Color),
    ZEL_UI_THEME_FIELD(V, borderColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, borderColorActive, Color),
    ZEL_UI_THEME_FIELD(V, borderThickness, Real),
    ZEL_UI_THEME_FIELD(V, cursorColor, Color),
    ZEL_UI_THEME_FIELD(V, selectionColor, Color),
    ZEL_UI_THEME_FIELD(V, cornerRoundness, Real),
}};

} // namespace

const ZelUiThemeFieldTable ZelUiThemeTextFieldRounded::fields = textFieldFields;

ZelUiThemeTextFieldRoundedValues ZelUiThemeTextFieldRounded::defaults() {
  V v;
  // White, because displayFont multiplies the font's colour by the state's text colour: with
  // white, the state colours below appear unchanged.
  v.font = ZelFont_make("Avenir-Medium", 24, false, {1, 1, 1, 1}, ZelHorizontalAlignment_Left, 1, 1);
  v.textAnchor = 0; // left, top
  v.textPadding = {0.02f, 0.01f};
  // For both text and background the opacity rises from idle over hovered to active, here 0.7, 0.8
  // and 1.
  v.textColor = {0, 0, 0, 0.7f};
  v.textColorHovered = {0, 0, 0, 0.8f};
  v.textColorActive = {0, 0, 0, 1};
  v.backgroundColor = {1, 1, 1, 0.5f};
  v.backgroundColorHovered = {1, 1, 1, 0.6f};
  v.backgroundColorActive = {1, 1, 1, 1};
  v.borderColor = {0.46f, 0.46f, 0.46f, 1};
  v.borderColorHovered = {0.46f, 0.48f, 0.49f, 1};
  v.borderColorActive = {0.46f, 0.48f, 1, 1};
  v.borderThickness = 0.005;
  v.cursorColor = {0, 0, 0, 1};
  v.selectionColor = {0.7f, 0.84f, 1, 1};
  v.cornerRoundness = 0.5;
  return v;
}

namespace {

// Component by component, alpha included, so white leaves the other colour as it is and a
// transparent factor keeps the result transparent.
ZelColor multiply(ZelColor a, ZelColor b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// -1 for left or top, +1 for right or bottom, 0 for centre.
float sideOf(int64_t alignment) {
  return alignment == 1 ? 0.0f : alignment == 0 ? -1.0f : 1.0f;
}

} // namespace

// The placeholder stands in only while the text is empty and the field is inactive; activating an
// empty field makes it vanish. The result is one of the arguments or a literal, never a new
// string, so there is nothing to free.
ZelText ZelUiThemeTextFieldRounded::displayedText(ZelText text, ZelText placeholder, bool active) {
  if (ZelText_length(text) != 0)
    return text;
  if (ZelText_length(placeholder) == 0 || active)
    return "";
  return placeholder;
}

// textIsEmpty refers to the field's own text, not the displayed one, so it is what dims a
// placeholder. With the default colours an idle placeholder gets alpha 1 x 0.7 x 0.25 = 0.175. The
// font is a copy of the theme's, whose own colour stays untouched.
ZelFont ZelUiThemeTextFieldRounded::displayFont(bool textIsEmpty, bool hovered, bool active) const {
  const V &v = values();
  ZelFont font = v.font;
  font.color = multiply(font.color, active ? v.textColorActive : hovered ? v.textColorHovered : v.textColor);
  if (textIsEmpty)
    font.color.a *= 0.25f;
  return font;
}

// Collects what plan needs from the text renderer. The layout may be null, and plan handles that.
// A layout that does come back belongs to the caller, which has to pass it on or free it.
ZelUiThemeTextFieldRounded::Measures ZelUiThemeTextFieldRounded::measure(ZelText displayed, const ZelFont &font,
                                                                         ZelPoint2d renderedSize,
                                                                         double backingScaleFactor, bool active) const {
  Measures m{ZelImage_getTextImageData(displayed, font, backingScaleFactor, 1, 0, true), 0, {0, 0}};
  if (m.layout) {
    m.layout->anchor = values().textAnchor;
    // The line height is read only after this conversion, so that it is in the same units as the
    // field's width and padding.
    ZelImageTextData_convertToZelCoordinates(m.layout, renderedSize.x, backingScaleFactor);
    m.lineHeight = m.layout->lineHeight;
  } else {
    // Without a layout the field still needs the height of a line, for its own height and for the
    // caret.
    m.lineHeight = ZelImageText_getLineHeight(font, renderedSize.x, backingScaleFactor);
  }
  // The caret's size stays zero for an inactive field, so measures taken with active false don't
  // suit a plan made with active true.
  if (active)
    m.caretSize = ZelImageText_getTextSize("|", font, renderedSize, backingScaleFactor);
  return m;
}

//  position = the anchor's point (here left-top)
//  +--------------------------------------- W' -----------------------------------------+
//  | border (W' x H', roundness r' = cornerRoundness / lines)                             |
//  |  +----------------------------- W' - 2t ------------------------------------------+  |
//  |  | background, roundness r            textPadding                                |  H'
//  |  |   [text, anchored at textAnchor one padding inside the border's outer edge]    |  |
//  |  +---------------------------------------------------------------------------------+  |
//  +--------------------------------------------------------------------------------------+
// W' = max(width, text width) + 2 x textPadding.x + 2t; H' = lines x line height + 2 x
// textPadding.y + 2t, t the border's thickness. The layout's positions are relative to the
// text's centre, so the caret and the highlights move with the text's centre.
ZelUiThemeLayerPlan ZelUiThemeTextFieldRounded::plan(ZelText text, ZelText placeholder, int32_t lineCount,
                                                     int32_t cursorIndex, int32_t selectionStart, int32_t selectionEnd,
                                                     ZelPoint2d position, double width, ZelAnchor anchor, bool hovered,
                                                     bool active, const Measures &measures) const {
  using Kind = ZelUiThemeLayerPlanChild::Kind;
  const V &v = values();
  // Besides giving the field a height, this keeps the division of the corner roundness by
  // lineCount below from dividing by zero.
  if (lineCount < 1) {
    ZEL_LOG("A text field of %d lines is drawn as one line.", lineCount);
    lineCount = 1;
  }
  const ZelText displayed = displayedText(text, placeholder, active);
  const ZelFont font = displayFont(ZelText_length(text) == 0, hovered, active);
  const ZelImageTextData layout = measures.layout;

  std::vector<ZelUiThemeLayerPlanChild> highlights;
  std::optional<ZelUiThemeLayerPlanChild> textChild;
  std::optional<ZelUiThemeLayerPlanChild> caret;
  ZelPoint2d textSize;
  float w, h;
  if (layout) {
    textSize = {static_cast<float>(layout->width), static_cast<float>(layout->height)};
    // Text wider than the requested width widens the field instead of being cut. The height
    // follows lineCount alone, not the layout's own height.
    w = static_cast<float>(std::max(width, layout->width));
    h = static_cast<float>(lineCount * layout->lineHeight);
    textChild = ZelUiThemeLayerPlanChild{Kind::Text, "Text", {}, textSize, 0, displayed, font, v.textAnchor, {}};
  } else {
    h = static_cast<float>(lineCount * measures.lineHeight);
    // An empty text counts as a box of no width and one line's height, so the caret below lands on
    // the line where typing would begin.
    textSize = {0, static_cast<float>(measures.lineHeight)};
    w = static_cast<float>(std::max(width, 0.001));
  }
  if (active) {
    ZelPoint2d at = {0, 0};
    if (layout) {
      // The cursor index is raised to 0 first, since a negative one would turn into a huge
      // unsigned number. Half a line height is added because the caret is placed by its centre.
      const ZelPoint2d p =
          ZelImageTextData_getPositionForCharIndex(layout, static_cast<uint32_t>(std::max(cursorIndex, 0)), nullptr);
      at = {p.x, static_cast<float>(p.y + 0.5 * layout->lineHeight)};
    }
    // The caret is a plain rectangle as tall as the measured "|" and half as wide.
    caret = ZelUiThemeLayerPlanChild{Kind::Color,
                                     "Text Cursor",
                                     v.cursorColor,
                                     {measures.caretSize.x * 0.5f, measures.caretSize.y},
                                     0,
                                     nullptr,
                                     {},
                                     0,
                                     at};
    const int64_t length = static_cast<int64_t>(ZelText_length(text));
    // Both ends are limited to the text, and either may be the larger. A start of 5 and an end of
    // 2 in a text of ten characters become start 2, length 3; equal ends give no highlight.
    const int64_t s = std::clamp<int64_t>(selectionStart, 0, length);
    const int64_t e = std::clamp<int64_t>(selectionEnd, 0, length);
    if (s != e && length != 0 && layout) {
      uint32_t count = 0;
      // The array of rectangles is owned here and released at the end of this block, after its
      // sizes and centres have been copied into the highlights.
      ZelFreePtr<ZelRectangle> rects(
          ZelImageTextData_getRectsForHighlight(layout, static_cast<uint32_t>(std::min(s, e)),
                                                static_cast<uint32_t>(std::max(s, e) - std::min(s, e)), &count));
      for (uint32_t i = 0; i < count; ++i) {
        char name[32];
        snprintf(name, sizeof name, "Text Highlight %u", i);
        const ZelRectangle &r = rects.get()[i];
        highlights.push_back({Kind::Color, name, v.selectionColor, r.size, 0, nullptr, {}, 0, r.center});
      }
    }
  }

  const float t = static_cast<float>(v.borderThickness);
  const float outerWidth = w + 2 * v.textPadding.x + 2 * t;
  const float outerHeight = h + 2 * v.textPadding.y + 2 * t;
  // Roundness is relative to the height, so a taller field needs a smaller one to keep its corners
  // from growing with each line: 0.5 becomes about 0.17 for three lines.
  const double outerRoundness = v.cornerRoundness / lineCount;
  const float innerHeight = outerHeight - 2 * t;
  // Makes the background's corners run parallel to the border's by giving both the same straight
  // stretch of side, (1 - roundness) x height. For an outer height of 0.09, outer roundness 0.5
  // and thickness 0.005, the inner height is 0.08 and the result (0.08 - 0.045) / 0.08 = 0.4375;
  // both straight stretches are 0.045.
  const float roundness =
      innerHeight == 0 ? 0 : static_cast<float>((innerHeight - (1 - outerRoundness) * outerHeight) / innerHeight);

  const ZelPoint2d offset = ZelAnchor_getOffset(anchor);
  // The field's centre relative to the group's position; the parts placed below are all offset
  // from it.
  const ZelPoint2d centre = {outerWidth * offset.x, outerHeight * offset.y};
  // The anchor keeps its horizontal alignment in the lowest two bits and its vertical one in the
  // next two, so 0 is left and top, and 5 is centred both ways.
  const float horizontal = sideOf(v.textAnchor & 3);
  const float vertical = sideOf((v.textAnchor >> 2) & 3);
  // Where the text's own anchor point goes, relative to the field's centre. The vertical side is
  // negated because y points up while sideOf gives -1 for top. A left-top text in a field of 0.55
  // by 0.09 with padding 0.02 by 0.01 gets (-0.255, 0.035).
  const ZelPoint2d t1 = {horizontal * (outerWidth - 2 * v.textPadding.x) / 2,
                         -vertical * (outerHeight - 2 * v.textPadding.y) / 2};
  // From the text's anchor point to its centre, half the text's size inwards. Continuing the
  // example, a text of 0.2 by 0.06 gives (-0.155, 0.005).
  const ZelPoint2d t2 = {t1.x - horizontal * textSize.x / 2, t1.y + vertical * textSize.y / 2};

  // Active wins over hovered, as it does for the text colour in displayFont.
  const ZelColor background = active ? v.backgroundColorActive : hovered ? v.backgroundColorHovered : v.backgroundColor;
  const ZelColor border = active ? v.borderColorActive : hovered ? v.borderColorHovered : v.borderColor;
  ZelUiThemeLayerPlan plan;
  plan.position = position;
  plan.children.push_back({Kind::RoundedRectangle,
                           "Text Field Border",
                           border,
                           {outerWidth, outerHeight},
                           outerRoundness,
                           nullptr,
                           {},
                           0,
                           centre});
  plan.children.push_back({Kind::RoundedRectangle,
                           "Text Field Background",
                           background,
                           {outerWidth - 2 * t, outerHeight - 2 * t},
                           roundness,
                           nullptr,
                           {},
                           0,
                           centre});
  if (ZelText_length(text) != 0 || ZelText_length(placeholder) != 0) {
    // Takes the child by value and adds the shift to the position it already has, which for
    // highlights and caret is their place relative to the text's centre.
    const auto place = [&](ZelUiThemeLayerPlanChild child, ZelPoint2d by) {
      child.position = {child.position.x + centre.x + by.x, child.position.y + centre.y + by.y};
      plan.children.push_back(child);
    };
    for (const auto &highlight : highlights)
      place(highlight, t2);
    // The text takes t1, not t2, because its child carries textAnchor and is placed by that point;
    // highlights and caret are placed by their centres.
    if (textChild)
      place(*textChild, t1);
    if (caret)
      place(*caret, t2);
  }
  return plan;
}

// The layout has to outlive the plan, which reads caret and highlight positions from it, so it is
// handed over or freed only once the layers are made.
ZelLayer ZelUiThemeTextFieldRounded::render(ZelPoint2d renderedSize, double backingScaleFactor, ZelText text,
                                            ZelText placeholder, int32_t lineCount, int32_t cursorIndex,
                                            int32_t selectionStart, int32_t selectionEnd, ZelPoint2d position,
                                            double width, ZelAnchor anchor, bool hovered, bool active,
                                            ZelImageTextData *layout) const {
  const ZelText displayed = displayedText(text, placeholder, active);
  const ZelFont font = displayFont(ZelText_length(text) == 0, hovered, active);
  const Measures measures = measure(displayed, font, renderedSize, backingScaleFactor, active);
  const ZelLayer drawn =
      ZelUiThemeLayerPlan_makeLayer(plan(text, placeholder, lineCount, cursorIndex, selectionStart, selectionEnd,
                                         position, width, anchor, hovered, active, measures));
  // The new layout (no references) goes to the caller as it is, or is freed when unwanted.
  if (layout)
    *layout = measures.layout;
  else {
    ZelHeld<ZelImageTextData> discarded(measures.layout);
  }
  return drawn;
}

char *ZelUiThemeTextFieldRounded::getSummary() const {
  // A heap copy, which the caller has to free.
  return strdup("Text Field Theme (Rounded)");
}

extern "C" ZelUiTheme
ZelUiTheme_makeTextFieldRounded(ZelFont font, ZelAnchor textAnchor, ZelPoint2d textPadding, ZelColor textColor,
                                ZelColor textColorHovered, ZelColor textColorActive, ZelColor backgroundColor,
                                ZelColor backgroundColorHovered, ZelColor backgroundColorActive, ZelColor borderColor,
                                ZelColor borderColorHovered, ZelColor borderColorActive, ZelReal borderThickness,
                                ZelColor cursorColor, ZelColor selectionColor, ZelReal cornerRoundness) {
  // Filled by position, so the order must match the struct's fields. Many neighbours are colours,
  // and swapping two of them would still compile.
  const V values{font,
                 textAnchor,
                 textPadding,
                 textColor,
                 textColorHovered,
                 textColorActive,
                 backgroundColor,
                 backgroundColorHovered,
                 backgroundColorActive,
                 borderColor,
                 borderColorHovered,
                 borderColorActive,
                 borderThickness,
                 cursorColor,
                 selectionColor,
                 cornerRoundness};
  // Only the handle leaves this function; the new object is not deleted here and lives on behind
  // it.
  return (new ZelUiThemeTextFieldRounded(values))->handle();
}
