/*
 * Turns a toggle's label, position and state into a group layer holding a checkbox, an optional
 * checkmark and an optional label. Data runs one way: render measures the label, plan asks layout
 * for sizes, places and the state's colours and lists them as children, and render builds the
 * group from that list and anchors it. The label's width has to be known first, because the
 * group's shift depends on it. layout and plan only read the theme's values and change nothing, so
 * the same arguments give the same geometry. The field table, the defaults and the C constructor
 * all cover the same set of values and have to change together.
 */
#include "ZelUiThemeToggleRounded.h"

#include <array>
#include <cmath>
#include <cstring>

#include "ZelApp.h"
#include "ZelGuard.h"
#include "ZelImageText.h"
#include "ZelLayerGeometry.h"
#include "ZelList_ZelLayer.h"
#include "ZelRenderedLayersGeometry.h"

extern "C" const char *const ZelUiThemeToggleRounded__moduleDetails =
    R"({ "title": "UI Theme: Toggle, Rounded", "dependencies": [ "ZelBoolean", "ZelColor", "ZelFont", "ZelImage", )"
    R"("ZelImageText", "ZelLayer", "ZelPoint2d", "ZelReal", "ZelAnchor", "ZelHorizontalAlignment", )"
    R"("ZelVerticalAlignment", "ZelSceneText" ], })";

const char *const ZelUiThemeToggleRounded::type = "ZelUiThemeToggleRounded";

namespace {

using V = ZelUiThemeToggleRoundedValues;

// One row per member of the values struct, in its order; the last word of a row has to suit the
// member's type. The count is written out: a row beyond 25 fails to compile, while a raised count
// without its row leaves an empty entry at the end.
const std::array<ZelUiThemeField, 25> toggleFields = {{
    ZEL_UI_THEME_FIELD(V, labelFont, Font),
    ZEL_UI_THEME_FIELD(V, labelColor, Color),
    ZEL_UI_THEME_FIELD(V, labelColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, labelColorPressed, Color),
    ZEL_UI_THEME_FIELD(V, labelColorToggled, Color),
    ZEL_UI_THEME_FIELD(V, labelColorToggledAndHovered, Color),
    ZEL_UI_THEME_FIELD(V, checkmarkColor, Color),
    ZEL_UI_THEME_FIELD(V, checkmarkColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, checkmarkColorPressed, Color),
    ZEL_UI_THEME_FIELD(V, checkmarkBorderColor, Color),
    ZEL_UI_THEME_FIELD(V, checkmarkBorderColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, checkmarkBorderColorPressed, Color),
    ZEL_UI_THEME_FIELD(V, checkboxBackgroundColor, Color),
    ZEL_UI_THEME_FIELD(V, checkboxBackgroundColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, checkboxBackgroundColorPressed, Color),
    ZEL_UI_THEME_FIELD(V, checkboxBackgroundColorToggled, Color),
    ZEL_UI_THEME_FIELD(V, checkboxBackgroundColorToggledAndHovered, Color),
    ZEL_UI_THEME_FIELD(V, checkboxBorderColor, Color),
    ZEL_UI_THEME_FIELD(V, checkboxBorderColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, checkboxBorderColorPressed, Color),
    ZEL_UI_THEME_FIELD(V, checkboxBorderColorToggled, Color),
    ZEL_UI_THEME_FIELD(V, checkboxBorderColorToggledAndHovered, Color),
    ZEL_UI_THEME_FIELD(V, checkboxBorderThickness, Real),
    ZEL_UI_THEME_FIELD(V, checkboxCornerRoundness, Real),
    ZEL_UI_THEME_FIELD(V, marginBetweenCheckboxAndLabel, Real),
}};

} // namespace

// toggleFields is defined earlier in this same source, so it is initialised before this table is
// made from it.
const ZelUiThemeFieldTable ZelUiThemeToggleRounded::fields = toggleFields;

// v starts without values, so each member needs its own line here; a new field left out would be
// returned indeterminate.
ZelUiThemeToggleRoundedValues ZelUiThemeToggleRounded::defaults() {
  V v;
  // White at full alpha, so multiplying by a label colour gives exactly that label colour.
  v.labelFont = ZelFont_make("Avenir-Medium", 24, false, {1, 1, 1, 1}, ZelHorizontalAlignment_Center, 1, 1);
  // The label's grey stays the same and only its alpha moves: 0.7 idle, 0.8 hovered or toggled,
  // 0.9 when both or pressed.
  v.labelColor = {0.7f, 0.7f, 0.7f, 0.7f};
  v.labelColorHovered = {0.7f, 0.7f, 0.7f, 0.8f};
  v.labelColorPressed = {0.7f, 0.7f, 0.7f, 0.9f};
  v.labelColorToggled = {0.7f, 0.7f, 0.7f, 0.8f};
  v.labelColorToggledAndHovered = {0.7f, 0.7f, 0.7f, 0.9f};
  v.checkmarkColor = {1, 1, 1, 0.9f};
  v.checkmarkColorHovered = {1, 1, 1, 1};
  v.checkmarkColorPressed = {1, 1, 1, 0.9f};
  v.checkmarkBorderColor = {0, 0, 0, 0.5f};
  v.checkmarkBorderColorHovered = {0, 0, 0, 0.5f};
  v.checkmarkBorderColorPressed = {0, 0, 0, 1};
  v.checkboxBackgroundColor = {0.4f, 0.4f, 0.4f, 1};
  v.checkboxBackgroundColorHovered = {0.43f, 0.43f, 0.43f, 1};
  v.checkboxBackgroundColorPressed = {0.4f, 0.5f, 0.6f, 1};
  v.checkboxBackgroundColorToggled = {0.4f, 0.6f, 0.8f, 1};
  v.checkboxBackgroundColorToggledAndHovered = {0.4f, 0.62f, 0.84f, 1};
  v.checkboxBorderColor = {0.46f, 0.46f, 0.46f, 1};
  v.checkboxBorderColorHovered = {0.46f, 0.48f, 0.49f, 1};
  v.checkboxBorderColorPressed = {0.46f, 0.55f, 0.64f, 1};
  v.checkboxBorderColorToggled = {0.46f, 0.64f, 0.82f, 1};
  v.checkboxBorderColorToggledAndHovered = {0.46f, 0.66f, 0.86f, 1};
  v.checkboxBorderThickness = 0.005;
  v.checkboxCornerRoundness = 0.5;
  v.marginBetweenCheckboxAndLabel = 0.025;
  return v;
}

namespace {

// Rounds to single precision at the steps the layout picks. The checkbox's side, for one, is
// rounded after 0.6 h and again once the border is added, so dropping a call can shift the last
// digits of a size.
float f32(double x) {
  return static_cast<float>(x);
}

// Component by component, alpha included: a font alpha of 0.5 under a label alpha of 0.8 draws at
// 0.4.
ZelColor multiply(ZelColor a, ZelColor b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace

//              +--------- spacer: 1.15 S + m ----------+
//              |   checkmark (1.15 S, when toggled)    |
//   +-- S --+  |                                       |
//   | box   |  m  label (left-centre at 0.5 S + m) ...
//   +-------+
// The checkmark and the spacer overhang the box up and to the right by 0.15 S.
ZelUiThemeToggleLayout ZelUiThemeToggleRounded::layout(ZelText label, ZelReal labelWidth, ZelPoint2d position,
                                                       bool hovered, bool pressed, bool toggled) const {
  const V &v = values();
  const ZelReal t = v.checkboxBorderThickness;
  const ZelReal m = v.marginBetweenCheckboxAndLabel;
  ZelUiThemeToggleLayout l{};

  // Measured at the default window width and a scale of 1, not at the dimensions render gets, so
  // the checkbox's side depends on the theme alone.
  const double h = ZelImageText_getLineHeight(v.labelFont, ZelGraphicsWindowDefaultWidth, 1);
  // The background takes 0.6 of the line height and the border is added around it. With h = 0.05
  // and t = 0.005, S is 0.03 + 0.01 = 0.04 and inner is 0.03. At a roundness of 0.5 the straight
  // part of a side, 0.5 * 0.04 = 0.02, is kept for the background, whose roundness becomes (0.03 -
  // 0.02) / 0.03, about 0.33.
  const float S = f32(f32(0.6 * h) + 2 * t);
  const double inner = S - 2 * t;
  l.checkboxSide = S;
  // With nothing inside the border the background has no corners to round.
  l.backgroundRoundness = inner == 0 ? 0 : f32((inner - (1 - v.checkboxCornerRoundness) * S) / inner);

  // Pressed outranks the other states, and the combined case has to come before toggled alone or
  // it would never be reached.
  if (pressed) {
    l.checkboxBackgroundColor = v.checkboxBackgroundColorPressed;
    l.checkboxBorderColor = v.checkboxBorderColorPressed;
  } else if (toggled && hovered) {
    l.checkboxBackgroundColor = v.checkboxBackgroundColorToggledAndHovered;
    l.checkboxBorderColor = v.checkboxBorderColorToggledAndHovered;
  } else if (toggled) {
    l.checkboxBackgroundColor = v.checkboxBackgroundColorToggled;
    l.checkboxBorderColor = v.checkboxBorderColorToggled;
  } else if (hovered) {
    l.checkboxBackgroundColor = v.checkboxBackgroundColorHovered;
    l.checkboxBorderColor = v.checkboxBorderColorHovered;
  } else {
    l.checkboxBackgroundColor = v.checkboxBackgroundColor;
    l.checkboxBorderColor = v.checkboxBorderColor;
  }

  l.hasCheckmark = toggled;
  // There is no toggled variant to choose, since the checkmark is drawn only when toggled; the
  // colours are filled in regardless.
  l.checkmarkColor = pressed ? v.checkmarkColorPressed : hovered ? v.checkmarkColorHovered : v.checkmarkColor;
  l.checkmarkBorderColor = pressed   ? v.checkmarkBorderColorPressed
                           : hovered ? v.checkmarkBorderColorHovered
                                     : v.checkmarkBorderColor;
  // For S = 0.04 the centre is at 0.006 and the side is 0.046, so the checkmark runs from -0.017
  // to 0.029 on both axes, against -0.02 to 0.02 for the box.
  l.checkmarkCentre = {f32(0.15 * S), f32(0.15 * S)};
  l.checkmarkSide = f32(1.15 * S);
  // Moving the centre by half the margin while widening by the whole margin keeps the left edge on
  // the checkmark's. With S = 0.04 and m = 0.025 the spacer runs from -0.017 to 0.054, which is
  // 0.025 past the checkmark's right edge.
  l.spacerCentre = {f32(0.15 * S + 0.5 * m), f32(0.15 * S)};
  l.spacerSize = {f32(1.15 * S + m), f32(1.15 * S)};

  l.hasLabel = ZelText_length(label) != 0;
  // Hovered and toggled can stand in either order here, because the case of both is taken before
  // them.
  const ZelColor tint = pressed              ? v.labelColorPressed
                        : toggled && hovered ? v.labelColorToggledAndHovered
                        : hovered            ? v.labelColorHovered
                        : toggled            ? v.labelColorToggled
                                             : v.labelColor;
  // The tint goes into a copy of the font; the theme's own value stays as it was for the next
  // render.
  l.labelFont = v.labelFont;
  l.labelFont.color = multiply(v.labelFont.color, tint);
  // Measured from the checkbox's centre, hence half a side plus the margin. The small drop grows
  // with the font: 24 points lower the label by 0.0024.
  l.labelTranslation = {f32(0.5 * S + m), f32(-0.0001 * v.labelFont.pointSize)};

  // The origin is the checkbox's centre, so half a side is added back after moving left by half
  // the total width. With S = 0.04, m = 0.025 and a label 0.2 wide, the shift is 0.02 - 0.1325 =
  // -0.1125, and the drawing runs from -0.1325 to 0.1325 about position.x. The margin counts even
  // for an empty label.
  l.groupTranslation = {f32(position.x + f32(0.5 * S - (labelWidth + S + m) * 0.5)), position.y};
  return l;
}

ZelUiThemeLayerPlan ZelUiThemeToggleRounded::plan(ZelText label, ZelReal labelWidth, ZelPoint2d position, bool hovered,
                                                  bool pressed, bool toggled) const {
  const V &v = values();
  const ZelUiThemeToggleLayout l = layout(label, labelWidth, position, hovered, pressed, toggled);
  const float S = l.checkboxSide;
  // Has to stay the same difference that layout uses for backgroundRoundness, or the two corner
  // curves no longer match.
  const float inner = f32(S - 2 * v.checkboxBorderThickness);
  using Kind = ZelUiThemeLayerPlanChild::Kind;

  ZelUiThemeLayerPlan plan;
  plan.position = l.groupTranslation;
  // Fully transparent: it is there for its extent, which anchoring takes into account, and not to
  // be seen.
  plan.children.push_back({Kind::Color, "Spacer", {0, 0, 0, 0}, l.spacerSize, 0, nullptr, {}, 0, l.spacerCentre});
  // A full square of side S, listed before the smaller background that covers its middle and
  // leaves a rim as wide as the border's thickness.
  plan.children.push_back({Kind::RoundedRectangle,
                           "Checkbox Border",
                           l.checkboxBorderColor,
                           {S, S},
                           v.checkboxCornerRoundness,
                           nullptr,
                           {},
                           0,
                           {0, 0}});
  plan.children.push_back({Kind::RoundedRectangle,
                           "Checkbox Background",
                           l.checkboxBackgroundColor,
                           {inner, inner},
                           l.backgroundRoundness,
                           nullptr,
                           {},
                           0,
                           {0, 0}});
  if (l.hasCheckmark) {
    ZelUiThemeLayerPlanChild checkmark{
        Kind::Checkmark,  "Checkmark", l.checkmarkColor, {l.checkmarkSide, l.checkmarkSide}, 0, nullptr, {}, 0,
        l.checkmarkCentre};
    // The outline's colour and thickness are set by name, as the initialiser above stops at the
    // child's place.
    checkmark.secondColor = l.checkmarkBorderColor;
    checkmark.outlineThickness = checkmarkOutlineThickness;
    plan.children.push_back(checkmark);
  }
  if (l.hasLabel) {
    // The state's tint travels in the font's colour, so the child's own colour is left zeroed.
    plan.children.push_back(
        {Kind::Text, "", {}, {0, 0}, 0, label, l.labelFont, 4 /* left, centre */, l.labelTranslation});
  }
  return plan;
}

ZelLayer ZelUiThemeToggleRounded::render(ZelRenderedLayers renderedLayers, ZelText label, ZelPoint2d position,
                                         ZelAnchor anchor, bool hovered, bool pressed, bool toggled) const {
  uint64_t wide = 0, high = 0;
  float scale = 0;
  // Tested before any layer is made, so returning here leaves nothing to release; the dimensions
  // are needed again for anchoring.
  if (!ZelRenderedLayers_getRenderingDimensions(renderedLayers, &wide, &high, &scale))
    return nullptr;
  // Measured in the label font itself: the state's tint changes the colour, never the width.
  // Only the width is taken (an empty text measures (0, 0)).
  const ZelReal labelWidth =
      ZelText_length(label) == 0
          ? 0
          : ZelRenderedLayers_getTextSize(renderedLayers, label, true, true, 1, 0, INFINITY, values().labelFont).x;
  const ZelHeld<ZelLayer> group(
      ZelUiThemeLayerPlan_makeLayer(plan(label, labelWidth, position, hovered, pressed, toggled)));
  // The anchored layer is the group itself for the centred anchor, else a new group holding a
  // moved copy of it; either way the list below holds what is drawn.
  const ZelHeld<ZelList_ZelLayer> anchored(ZelListCreate_ZelLayer());
  ZelListAppendValue_ZelLayer(
      anchored, ZelLayer_setAnchor(group, anchor, static_cast<int64_t>(wide), static_cast<int64_t>(high), scale));
  return ZelLayer_makeGroup(anchored, ZelTransform2d_makeIdentity());
}

// A new strdup copy on each call, to be released with free.
char *ZelUiThemeToggleRounded::getSummary() const {
  return strdup("Toggle Button Theme (Rounded)");
}

extern "C" ZelUiTheme ZelUiTheme_makeToggleRounded(
    ZelFont labelFont, ZelColor labelColor, ZelColor labelColorHovered, ZelColor labelColorPressed,
    ZelColor labelColorToggled, ZelColor labelColorToggledAndHovered, ZelColor checkmarkColor,
    ZelColor checkmarkColorHovered, ZelColor checkmarkColorPressed, ZelColor checkmarkBorderColor,
    ZelColor checkmarkBorderColorHovered, ZelColor checkmarkBorderColorPressed, ZelColor checkboxBackgroundColor,
    ZelColor checkboxBackgroundColorHovered, ZelColor checkboxBackgroundColorPressed,
    ZelColor checkboxBackgroundColorToggled, ZelColor checkboxBackgroundColorToggledAndHovered,
    ZelColor checkboxBorderColor, ZelColor checkboxBorderColorHovered, ZelColor checkboxBorderColorPressed,
    ZelColor checkboxBorderColorToggled, ZelColor checkboxBorderColorToggledAndHovered, ZelReal checkboxBorderThickness,
    ZelReal checkboxCornerRoundness, ZelReal marginBetweenCheckboxAndLabel) {
  // Filled by position, so this list has to follow the struct's order. Twenty-one colours stand in
  // a row, and swapping two of them would still compile.
  const V values{labelFont,
                 labelColor,
                 labelColorHovered,
                 labelColorPressed,
                 labelColorToggled,
                 labelColorToggledAndHovered,
                 checkmarkColor,
                 checkmarkColorHovered,
                 checkmarkColorPressed,
                 checkmarkBorderColor,
                 checkmarkBorderColorHovered,
                 checkmarkBorderColorPressed,
                 checkboxBackgroundColor,
                 checkboxBackgroundColorHovered,
                 checkboxBackgroundColorPressed,
                 checkboxBackgroundColorToggled,
                 checkboxBackgroundColorToggledAndHovered,
                 checkboxBorderColor,
                 checkboxBorderColorHovered,
                 checkboxBorderColorPressed,
                 checkboxBorderColorToggled,
                 checkboxBorderColorToggledAndHovered,
                 checkboxBorderThickness,
                 checkboxCornerRoundness,
                 marginBetweenCheckboxAndLabel};
  return (new ZelUiThemeToggleRounded(values))->handle();
}
