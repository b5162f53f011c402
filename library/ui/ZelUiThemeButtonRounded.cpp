/*
 * Draws an action button as a border, a background and an optional label, coloured for its normal,
 * hovered or pressed state. Rendering measures the label, hands the size to plan, which does all
 * the geometry and colour choice without needing the rendered layers, and turns the resulting plan
 * into a layer. The values come from the defaults or from the factory function at the end, and the
 * field table describes each of them by name and kind.
 */
#include "ZelUiThemeButtonRounded.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "ZelRenderedLayersGeometry.h"

extern "C" const char *const ZelUiThemeButtonRounded__moduleDetails =
    R"({ "title": "UI Theme: Button, Rounded", "dependencies": [ "ZelBoolean", "ZelColor", "ZelFont", "ZelImage", )"
    R"("ZelImageText", "ZelLayer", "ZelPoint2d", "ZelReal", "ZelAnchor", "ZelHorizontalAlignment", )"
    R"("ZelVerticalAlignment", "ZelSceneText" ], })";

const char *const ZelUiThemeButtonRounded::type = "ZelUiThemeButtonRounded";

namespace {

using V = ZelUiThemeButtonRoundedValues;

// The size is written out, so an entry too many fails to compile, while one too few leaves a
// default entry at the end. Change it together with the list.
const std::array<ZelUiThemeField, 16> buttonFields = {{
    ZEL_UI_THEME_FIELD(V, minimumWidth, Real),
    ZEL_UI_THEME_FIELD(V, minimumHeight, Real),
    ZEL_UI_THEME_FIELD(V, labelFont, Font),
    ZEL_UI_THEME_FIELD(V, labelPosition, Anchor),
    ZEL_UI_THEME_FIELD(V, labelPadding, Point2d),
    ZEL_UI_THEME_FIELD(V, labelColor, Color),
    ZEL_UI_THEME_FIELD(V, labelColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, labelColorPressed, Color),
    ZEL_UI_THEME_FIELD(V, backgroundColor, Color),
    ZEL_UI_THEME_FIELD(V, backgroundColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, backgroundColorPressed, Color),
    ZEL_UI_THEME_FIELD(V, borderColor, Color),
    ZEL_UI_THEME_FIELD(V, borderColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, borderColorPressed, Color),
    ZEL_UI_THEME_FIELD(V, borderThickness, Real),
    ZEL_UI_THEME_FIELD(V, cornerRoundness, Real),
}};

} // namespace

const ZelUiThemeFieldTable ZelUiThemeButtonRounded::fields = buttonFields;

ZelUiThemeButtonRoundedValues ZelUiThemeButtonRounded::defaults() {
  V v;
  v.minimumWidth = 0.25;
  v.minimumHeight = 0.08;
  v.labelFont = ZelFont_make("Avenir-Medium", 24, false, {1, 1, 1, 1}, ZelHorizontalAlignment_Center, 1, 1);
  // The horizontal alignment is in the two low bits and the vertical one in the next two: 5 is 1 +
  // (1 << 2), so both are 1.
  v.labelPosition = 5; // centre, centre
  v.labelPadding = {0.03f, 0};
  v.labelColor = {1, 1, 1, 0.7f};
  v.labelColorHovered = {1, 1, 1, 1};
  v.labelColorPressed = {1, 1, 1, 1};
  v.backgroundColor = {0.4f, 0.4f, 0.4f, 1};
  v.backgroundColorHovered = {0.4f, 0.42f, 0.44f, 1};
  v.backgroundColorPressed = {0.4f, 0.5f, 0.6f, 1};
  v.borderColor = {0.46f, 0.46f, 0.46f, 1};
  v.borderColorHovered = {0.46f, 0.48f, 0.49f, 1};
  v.borderColorPressed = {0.46f, 0.55f, 0.64f, 1};
  v.borderThickness = 0.005;
  v.cornerRoundness = 0.5;
  return v;
}

namespace {

// Multiplies alpha too: the default white font with the default labelColor comes out white with
// alpha 0.7.
ZelColor multiply(ZelColor a, ZelColor b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Taking doubles lets float sizes and ZelReal settings be compared in one call, which std::max
// alone would refuse.
float maxOf(double a, double b) {
  return static_cast<float>(std::max(a, b));
}

} // namespace

//        position = the anchor's point (here left-top)
//        +---------------------------- W' ---------------------------+
//        |  border (W' x H', cornerRoundness)                          |
//        |   +-------------------- W' - 2t ----------------------+     |
//        |   |  background ((W' - 2t) x (H' - 2t), roundness r)  |     H'
//        |   |                    label                          |     |
//        |   +---------------------------------------------------+     |
//        +-----------------------------------------------------------+
// t is the border's thickness; r makes the background's corners follow the border's.
std::optional<ZelUiThemeLayerPlan> ZelUiThemeButtonRounded::plan(ZelText label, ZelPoint2d labelSize,
                                                                 ZelPoint2d position, ZelAnchor anchor, bool hovered,
                                                                 bool pressed) const {
  const V &v = values();
  const bool hasLabel = ZelText_length(label) != 0;
  // Pressed wins over hovered when both are set; the background and border below follow the same
  // order.
  const ZelColor tint = pressed ? v.labelColorPressed : hovered ? v.labelColorHovered : v.labelColor;
  const ZelColor background = pressed   ? v.backgroundColorPressed
                              : hovered ? v.backgroundColorHovered
                                        : v.backgroundColor;
  const ZelColor border = pressed ? v.borderColorPressed : hovered ? v.borderColorHovered : v.borderColor;

  // Without a label the size passed in is ignored, though the padding still counts towards the
  // button's size.
  const ZelPoint2d textSize = hasLabel ? labelSize : ZelPoint2d{0, 0};
  float w0 = static_cast<float>(v.minimumWidth);
  float h0 = static_cast<float>(v.minimumHeight);
  // Keeps the button at least as large as its text even if the padding is negative.
  if (hasLabel) {
    w0 = maxOf(v.minimumWidth, textSize.x);
    h0 = maxOf(v.minimumHeight, textSize.y);
  }
  // The minimum applies to the area inside the border, and the border is added afterwards. With
  // the default theme, a text 0.3 wide gives 0.3 + 2 * 0.03 = 0.36 and an outer width of 0.37; a
  // text 0.1 wide gives the minimum 0.25 and an outer width of 0.26.
  const float width = maxOf(w0, textSize.x + 2 * v.labelPadding.x);
  const float height = maxOf(h0, textSize.y + 2 * v.labelPadding.y);
  const float t = static_cast<float>(v.borderThickness);
  const float outerWidth = width + 2 * t;
  const float outerHeight = height + 2 * t;
  if (ZelReal_areEqual(outerWidth, 0) || ZelReal_areEqual(outerHeight, 0))
    return std::nullopt;
  // With no height inside the border the background has no corners to round.
  const float innerHeight = outerHeight - 2 * t;
  // Solves innerHeight * (1 - roundness) = outerHeight * (1 - cornerRoundness), so the share of
  // the height left unrounded has the same length in both rectangles. With the default theme at
  // minimum height, that is (0.08 - 0.09 * 0.5) / 0.08 = 0.4375.
  const float roundness =
      innerHeight == 0 ? 0 : static_cast<float>((innerHeight - outerHeight * (1 - v.cornerRoundness)) / innerHeight);

  const ZelPoint2d offset = ZelAnchor_getOffset(anchor);
  // Measured from the anchor's point, not from the origin: position goes into the plan separately
  // and must not be added here again.
  const ZelPoint2d centre = {outerWidth * offset.x, outerHeight * offset.y};

  ZelUiThemeLayerPlan plan;
  plan.position = position;
  using Kind = ZelUiThemeLayerPlanChild::Kind;
  // The border is a whole rectangle rather than an outline. The background comes after it in the
  // list, smaller by t on each side, so that a rim of width t remains visible.
  plan.children.push_back({Kind::RoundedRectangle,
                           "Button Border",
                           border,
                           {outerWidth, outerHeight},
                           v.cornerRoundness,
                           nullptr,
                           {},
                           0,
                           centre});
  plan.children.push_back({Kind::RoundedRectangle,
                           "Button Background",
                           background,
                           {outerWidth - 2 * t, outerHeight - 2 * t},
                           roundness,
                           nullptr,
                           {},
                           0,
                           centre});
  if (hasLabel) {
    // A copy, so that tinting it leaves the theme's own font unchanged for the next state.
    ZelFont font = v.labelFont;
    font.color = multiply(font.color, tint);
    // A centred direction keeps the button's centre. For a left label with outer width 0.37 and
    // padding 0.03, the point moves left by 0.17, which is 0.015 inside the edge at 0.185. Top
    // adds to y, so y grows upwards.
    ZelPoint2d at = centre;
    const int64_t horizontal = v.labelPosition & 3;
    const int64_t vertical = (v.labelPosition >> 2) & 3;
    // Only half of the padding lies between the outer edge and the label's anchored edge.
    if (horizontal != ZelHorizontalAlignment_Center)
      at.x += (horizontal == ZelHorizontalAlignment_Left ? -1 : 1) * (outerWidth - v.labelPadding.x) / 2;
    if (vertical != ZelVerticalAlignment_Center)
      at.y += (vertical == ZelVerticalAlignment_Top ? 1 : -1) * (outerHeight - v.labelPadding.y) / 2;
    // labelPosition is also the text's anchor, so a left-aligned label starts at this point
    // instead of being centred on it.
    plan.children.push_back({Kind::Text, "", {}, textSize, 0, label, font, v.labelPosition, at});
  }
  return plan;
}

ZelLayer ZelUiThemeButtonRounded::render(ZelRenderedLayers renderedLayers, ZelText label, ZelPoint2d position,
                                         ZelAnchor anchor, bool hovered, bool pressed) const {
  // An empty label is never measured and keeps size 0.
  ZelPoint2d labelSize = {0, 0};
  if (ZelText_length(label) != 0) {
    // Measured in the label font itself: the state's tint changes the colour, never the size.
    labelSize = ZelRenderedLayers_getTextSize(renderedLayers, label, true, true, 1, 0, INFINITY, values().labelFont);
  }
  // An empty plan, which a button of zero outer width or height gives, becomes a null layer.
  const auto drawn = plan(label, labelSize, position, anchor, hovered, pressed);
  return drawn ? ZelUiThemeLayerPlan_makeLayer(*drawn) : nullptr;
}

char *ZelUiThemeButtonRounded::getSummary() const {
  // The copy comes from strdup, so it has to be released with free.
  return strdup("Action Button Theme (Rounded)");
}

extern "C" ZelUiTheme
ZelUiTheme_makeButtonRounded(ZelReal minimumWidth, ZelReal minimumHeight, ZelFont labelFont, ZelAnchor labelPosition,
                             ZelPoint2d labelPadding, ZelColor labelColor, ZelColor labelColorHovered,
                             ZelColor labelColorPressed, ZelColor backgroundColor, ZelColor backgroundColorHovered,
                             ZelColor backgroundColorPressed, ZelColor borderColor, ZelColor borderColorHovered,
                             ZelColor borderColorPressed, ZelReal borderThickness, ZelReal cornerRoundness) {
  // Values are matched by position, and neighbouring colours share one type, so two swapped
  // entries would still compile. Keep this order in step with the struct's members.
  const V values{minimumWidth,           minimumHeight,          labelFont,
                 labelPosition,          labelPadding,           labelColor,
                 labelColorHovered,      labelColorPressed,      backgroundColor,
                 backgroundColorHovered, backgroundColorPressed, borderColor,
                 borderColorHovered,     borderColorPressed,     borderThickness,
                 cornerRoundness};
  return (new ZelUiThemeButtonRounded(values))->handle();
}
