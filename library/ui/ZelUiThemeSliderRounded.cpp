/*
 * Works out, draws and hit-tests a slider from a record of values described by a field table.
 * Track length, progress and orientation become one set of sizes and offsets about the track's
 * centre. The plan adds colours and the anchor's shift to them, and render turns that plan into
 * layers. The handle's hit test starts from the same geometry, so it follows what is drawn.
 * Geometry is worked out afresh at each call, in double with narrowing to float at chosen steps.
 */
#include "ZelUiThemeSliderRounded.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "ZelLog.h"
#include "ZelShaderBuiltIn.h"

extern "C" const char *const ZelUiThemeSliderRounded__moduleDetails =
    R"json({ "title": "UI Theme: Slider (Rounded)", "dependencies": [ "ZelBoolean", "ZelColor", "ZelFont", )json"
    R"json("ZelImage", "ZelLayer", "ZelPoint2d", "ZelReal", "ZelRectangle", "ZelSceneText", "ZelAnchor", )json"
    R"json("ZelHorizontalAlignment", "ZelVerticalAlignment" ], })json";

const char *const ZelUiThemeSliderRounded::type = "ZelUiThemeSliderRounded";

namespace {

using V = ZelUiThemeSliderRoundedValues;

// Row order is both the order of the JSON keys and the order of comparison. Each key is the
// member's name as a string, so renaming a member changes the JSON. With fewer rows than the
// stated count, the array would end in zeroed rows with a null key.
const std::array<ZelUiThemeField, 25> sliderFields = {{
    ZEL_UI_THEME_FIELD(V, labelFont, Font),
    ZEL_UI_THEME_FIELD(V, labelColor, Color),
    ZEL_UI_THEME_FIELD(V, labelColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, handleWidth, Real),
    ZEL_UI_THEME_FIELD(V, handleHeight, Real),
    ZEL_UI_THEME_FIELD(V, handleBorderThickness, Real),
    ZEL_UI_THEME_FIELD(V, handleCornerRoundness, Real),
    ZEL_UI_THEME_FIELD(V, handleColor, Color),
    ZEL_UI_THEME_FIELD(V, handleColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, handleColorPressed, Color),
    ZEL_UI_THEME_FIELD(V, handleBorderColor, Color),
    ZEL_UI_THEME_FIELD(V, handleBorderColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, handleBorderColorPressed, Color),
    ZEL_UI_THEME_FIELD(V, trackDepth, Real),
    ZEL_UI_THEME_FIELD(V, trackBorderThickness, Real),
    ZEL_UI_THEME_FIELD(V, trackCornerRoundness, Real),
    ZEL_UI_THEME_FIELD(V, activeTrackColor, Color),
    ZEL_UI_THEME_FIELD(V, activeTrackColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, activeTrackBorderColor, Color),
    ZEL_UI_THEME_FIELD(V, activeTrackBorderColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, inactiveTrackColor, Color),
    ZEL_UI_THEME_FIELD(V, inactiveTrackColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, inactiveTrackBorderColor, Color),
    ZEL_UI_THEME_FIELD(V, inactiveTrackBorderColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, marginBetweenTrackAndLabel, Real),
}};

float f32(double x) {
  return static_cast<float>(x);
}

// The roundness of a rectangle inset by thickness on every side so that its corners follow
// those of the outer rectangle (of extent outer across, roundness r); square when nothing is
// left inside.
float insetRoundness(float outer, double thickness, double r) {
  const double inner = outer - 2 * thickness;
  // (1 - r) * outer is the straight part of the outer edge, which the inset keeps. With outer
  // 0.025, thickness 0.005 and r 0.5, inner is 0.015 and the result (0.015 - 0.0125) / 0.015,
  // about 0.167; with r 1 it is 1.
  return inner == 0 ? 0 : f32((inner - (1 - r) * outer) / inner);
}

} // namespace

const ZelUiThemeFieldTable ZelUiThemeSliderRounded::fields = sliderFields;

ZelUiThemeSliderRoundedValues ZelUiThemeSliderRounded::defaults() {
  // v starts uninitialised, so each field of the record has to be set here. The font's name is a
  // string literal, not a text: pass this record through ZelUiThemeFields_read, as makeFromJson
  // does, since the constructor would retain the literal as if it were a text.
  V v;
  v.labelFont = ZelFont_make("Avenir-Medium", 24, false, {1, 1, 1, 1}, ZelHorizontalAlignment_Center, 1, 1);
  v.labelColor = {0.7f, 0.7f, 0.7f, 0.7f};
  v.labelColorHovered = {0.7f, 0.7f, 0.7f, 0.8f};
  v.handleWidth = 0.06;
  v.handleHeight = 0.06;
  v.handleBorderThickness = 0.005;
  v.handleCornerRoundness = 1;
  v.handleColor = {0.4f, 0.5f, 0.6f, 1};
  v.handleColorHovered = {0.4f, 0.52f, 0.64f, 1};
  v.handleColorPressed = {0.4f, 0.6f, 0.8f, 1};
  v.handleBorderColor = {0.2f, 0.3f, 0.4f, 1};
  v.handleBorderColorHovered = {0.2f, 0.32f, 0.44f, 1};
  v.handleBorderColorPressed = {0.2f, 0.4f, 0.6f, 1};
  v.trackDepth = 0.015;
  v.trackBorderThickness = 0.005;
  v.trackCornerRoundness = 1;
  v.activeTrackColor = {0.4f, 0.5f, 0.6f, 1};
  v.activeTrackColorHovered = {0.4f, 0.52f, 0.64f, 1};
  v.activeTrackBorderColor = {0.2f, 0.3f, 0.4f, 1};
  v.activeTrackBorderColorHovered = {0.2f, 0.32f, 0.44f, 1};
  v.inactiveTrackColor = {0.4f, 0.4f, 0.4f, 1};
  v.inactiveTrackColorHovered = {0.4f, 0.42f, 0.44f, 1};
  v.inactiveTrackBorderColor = {0.2f, 0.2f, 0.2f, 0.9f};
  v.inactiveTrackBorderColorHovered = {0.24f, 0.24f, 0.24f, 1};
  v.marginBetweenTrackAndLabel = 0.01;
  return v;
}

char *ZelUiThemeSliderRounded::getSummary() const {
  return strdup("Slider Theme (Rounded)");
}

ZelReal ZelUiThemeSliderRounded::minimumTrackLength() const {
  return values().trackDepth * values().trackCornerRoundness;
}

ZelReal ZelUiThemeSliderRounded::handleMovementLength(ZelReal trackLength) const {
  // The handle's centre stops half of depth times roundness short of either end. With the defaults
  // and a length of 0.5 this is 0.5 - 0.015 = 0.485, leaving 0.0075 at each end. It is 0 at
  // minimumTrackLength and negative below it.
  return trackLength - values().trackDepth * values().trackCornerRoundness;
}

//   horizontal, progress P on a track of length L; the handle travels M = handleMovementLength(L)
//
//        |<------------- spacer: M + handle border width ------------->|
//        |      +--- track border: L + 2tb ---------------------+      |
//    [handle]   |#### active up to F ####|      inactive        |  [handle]
//     at -M/2   +-----------------------------------------------+   at +M/2
//                                  label (centre, top at labelTop)
ZelUiThemeSliderGeometry ZelUiThemeSliderRounded::geometry(ZelReal trackLength, ZelReal progress,
                                                           ZelOrientation orientation) const {
  const V &v = values();
  const bool horizontal = orientation == ZelOrientation_Horizontal;
  const ZelReal L = trackLength;
  const ZelReal d = v.trackDepth;
  const ZelReal tb = v.trackBorderThickness;
  const ZelReal hb = v.handleBorderThickness;
  const ZelReal m = v.marginBetweenTrackAndLabel;
  ZelUiThemeSliderGeometry g{};

  g.trackSize = {f32(horizontal ? L : d), f32(horizontal ? d : L)};
  g.trackBorderSize = {f32(g.trackSize.x + 2 * tb), f32(g.trackSize.y + 2 * tb)};
  g.trackRoundness = insetRoundness(g.trackBorderSize.y, tb, v.trackCornerRoundness);

  const ZelReal M = handleMovementLength(L);
  // An empty track has no active part (and nothing to divide by).
  if (L != 0) {
    // A is the active length at progress 1 and L - A that at progress 0, so the active part ends
    // under the handle's centre. For L 0.5 and M 0.485, A is 0.4925 and the fraction runs from
    // 0.015 at progress 0 through 0.5 at one half to 0.985 at 1.
    const float A = f32(L - 0.5 * (L - f32(M)));
    g.trackProgress = f32((L - A) / L + (2 * A - L) * progress / L);
    // The same end point measured on the longer border track, which starts tb earlier: at progress
    // 0 it is (0.005 + 0.0075) / 0.51, about 0.0245. Without this the two colour changes would not
    // line up.
    g.trackBorderProgress = f32((tb + g.trackProgress * L) / (2 * tb + L));
  }

  // handleWidth is measured along the track and handleHeight across it, so a vertical slider swaps
  // them.
  g.handleSize = {f32(horizontal ? v.handleWidth : v.handleHeight), f32(horizontal ? v.handleHeight : v.handleWidth)};
  g.handleBorderSize = {f32(g.handleSize.x + 2 * hb), f32(g.handleSize.y + 2 * hb)};
  g.handleRoundness = insetRoundness(g.handleBorderSize.y, hb, v.handleCornerRoundness);

  const float Mf = f32(M);
  const float Pf = f32(progress);
  // Runs from -M/2 to M/2 without clamping, so progress outside 0 to 1 puts the handle beyond its
  // travel. With M 0.485, progress 0.25 gives 0.25 * 0.2425 - 0.75 * 0.2425 = -0.12125.
  const float o = f32(Pf * (0.5 * Mf) + (1 - Pf) * (-0.5 * Mf));
  g.handleCentre = horizontal ? ZelPoint2d{o, 0} : ZelPoint2d{0, o};

  // The spacer covers the bordered handle at both ends of its travel plus the margin below.
  // Lowering the centre by m / 2 while adding m to the height keeps the top edge in place:
  // horizontally, 0.07 + 0.01 reaches from 0.035 down to -0.045.
  g.spacerCentre = {0, f32(-0.5 * m)};
  g.spacerSize = {f32((horizontal ? Mf : 0) + g.handleBorderSize.x),
                  f32(f32((horizontal ? 0 : Mf) + g.handleBorderSize.y) + m)};

  const double a = horizontal ? d + tb : tb + L;
  const double b = horizontal ? v.handleHeight + hb : M + v.handleWidth + hb;
  // The larger extent of track and handle decides how low the label starts. Horizontal with the
  // defaults, a is 0.02 and b is 0.065, so the top is -0.01 - 0.0325 = -0.0425.
  g.labelTop = f32(-f32(m) - 0.5 * std::max(a, b));
  return g;
}

ZelRectangle ZelUiThemeSliderGeometry::bounds() const {
  // The label is left out, so its text doesn't shift the slider about its anchor. On a track of at
  // least minimumTrackLength, with progress from 0 to 1, the handle lies inside the spacer, which
  // keeps the box and the anchor's shift the same while the handle is dragged.
  ZelRectangle box = ZelRectangle_union({{0, 0}, trackBorderSize}, {spacerCentre, spacerSize});
  return ZelRectangle_union(box, {handleCentre, handleBorderSize});
}

ZelPoint2d ZelUiThemeSliderGeometry::anchorShift(ZelAnchor anchor) const {
  const ZelRectangle box = bounds();
  const ZelPoint2d offset = ZelAnchor_getOffset(anchor);
  return {offset.x * box.size.x, offset.y * box.size.y};
}

bool ZelUiThemeSliderRounded::isPointInsideSliderHandle(ZelRenderedLayers, ZelReal trackLength, ZelReal progress,
                                                        ZelPoint2d position, ZelAnchor anchor,
                                                        ZelOrientation orientation, ZelPoint2d point) const {
  const ZelUiThemeSliderGeometry g = geometry(trackLength, progress, orientation);
  const ZelPoint2d shift = g.anchorShift(anchor);
  // Undoes the placing done by plan, where the handle's centre ends up at position + shift +
  // handleCentre; the two must change together. The test takes the bordered handle's whole
  // rectangle, so its rounded-off corners count as inside.
  const ZelPoint2d relative = {point.x - position.x - shift.x, point.y - position.y - shift.y};
  return ZelRectangle_isPointInside({g.handleCentre, g.handleBorderSize}, relative);
}

namespace {

ZelColor multiply(ZelColor a, ZelColor b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

double finiteOr(double value, double fallback) {
  return std::isfinite(value) ? value : fallback;
}

} // namespace

ZelUiThemeLayerPlan ZelUiThemeSliderRounded::plan(ZelText label, ZelReal trackLength, ZelReal progress,
                                                  ZelPoint2d position, ZelAnchor anchor, ZelOrientation orientation,
                                                  bool hovered, bool pressed) const {
  const V &v = values();
  const ZelUiThemeSliderGeometry g = geometry(trackLength, progress, orientation);
  const ZelPoint2d shift = g.anchorShift(anchor);
  const auto shifted = [&](ZelPoint2d p) { return ZelPoint2d{p.x + shift.x, p.y + shift.y}; };
  using Kind = ZelUiThemeLayerPlanChild::Kind;

  ZelUiThemeLayerPlan plan;
  plan.position = position;
  const auto track = [&](const char *name, ZelColor background, ZelColor active, ZelPoint2d size, double roundness,
                         float trackProgress) {
    ZelUiThemeLayerPlanChild child{Kind::Track, name, background, size, roundness, nullptr, {}, 0, shifted({0, 0})};
    child.secondColor = active;
    child.orientation = orientation;
    child.progress = trackProgress;
    plan.children.push_back(child);
  };
  // The larger border track goes first and the track over it, leaving a rim of the border's
  // thickness. Tracks have no pressed colours, so pressed without hovered shows them idle.
  track("Slider Track Border", hovered ? v.inactiveTrackBorderColorHovered : v.inactiveTrackBorderColor,
        hovered ? v.activeTrackBorderColorHovered : v.activeTrackBorderColor, g.trackBorderSize, v.trackCornerRoundness,
        g.trackBorderProgress);
  track("Slider Track", hovered ? v.inactiveTrackColorHovered : v.inactiveTrackColor,
        hovered ? v.activeTrackColorHovered : v.activeTrackColor, g.trackSize, g.trackRoundness, g.trackProgress);

  // Fully transparent: it shows nothing but gives the group an extent that doesn't follow
  // progress.
  plan.children.push_back(
      {Kind::Color, "Spacer", {0, 0, 0, 0}, g.spacerSize, 0, nullptr, {}, 0, shifted(g.spacerCentre)});
  const ZelColor handleBorder = pressed   ? v.handleBorderColorPressed
                                : hovered ? v.handleBorderColorHovered
                                          : v.handleBorderColor;
  const ZelColor handle = pressed ? v.handleColorPressed : hovered ? v.handleColorHovered : v.handleColor;
  plan.children.push_back({Kind::RoundedRectangle,
                           "Slider Handle Border",
                           handleBorder,
                           g.handleBorderSize,
                           v.handleCornerRoundness,
                           nullptr,
                           {},
                           0,
                           shifted(g.handleCentre)});
  plan.children.push_back({Kind::RoundedRectangle,
                           "Slider Handle",
                           handle,
                           g.handleSize,
                           g.handleRoundness,
                           nullptr,
                           {},
                           0,
                           shifted(g.handleCentre)});

  if (!ZelText_isEmpty(label)) {
    // Pressing the handle leaves the label as it is.
    ZelFont font = v.labelFont;
    font.color = multiply(font.color, hovered ? v.labelColorHovered : v.labelColor);
    plan.children.push_back(
        {Kind::Text, "", {}, {0, 0}, 0, label, font, 1 /* centre, top */, shifted({0, g.labelTop})});
  }
  return plan;
}

ZelLayer ZelUiThemeSliderRounded::render(ZelRenderedLayers renderedLayers, ZelText label, ZelReal trackLength,
                                         ZelReal progress, ZelPoint2d position, ZelAnchor anchor,
                                         ZelOrientation orientation, bool hovered, bool pressed) const {
  // Checked before any geometry, because a single NaN or infinity here would spread to the
  // handle's place and the track's fractions.
  if (!std::isfinite(trackLength) || !std::isfinite(progress)) {
    ZEL_LOG("A slider's track length (%g) and progress (%g) must be finite numbers.", trackLength, progress);
    return nullptr;
  }
  uint64_t wide = 0, high = 0;
  float scale = 0;
  // The dimensions only decide whether to draw; their values don't enter the plan, which is in
  // composition units.
  if (!ZelRenderedLayers_getRenderingDimensions(renderedLayers, &wide, &high, &scale))
    return nullptr;
  return ZelUiThemeLayerPlan_makeLayer(
      plan(label, trackLength, progress, position, anchor, orientation, hovered, pressed));
}

ZelLayer ZelUiThemeSliderRounded::makeRoundedRectangleTrack(ZelText name, ZelColor backgroundColor,
                                                            ZelColor activeColor, ZelPoint2d centre, ZelReal rotation,
                                                            ZelReal width, ZelReal height, ZelReal sharpness,
                                                            ZelReal roundness, ZelOrientation orientation,
                                                            ZelReal progress) {
  ZelShader shader = ZelShader_makeUnlitRoundedRectangleTrackShader(
      backgroundColor, activeColor, finiteOr(sharpness, 1), finiteOr(roundness, 0), finiteOr(width / height, 1),
      orientation == ZelOrientation_Horizontal, finiteOr(progress, 0));
  ZelLayer quad = ZelSceneObject_makeQuad(shader, {centre.x, centre.y, 0}, {0, 0, static_cast<float>(rotation)},
                                          2 * width, 2 * height);
  if (name)
    ZelSceneObject_setName(quad, name);
  return quad;
}

extern "C" ZelUiTheme ZelUiTheme_makeSliderRounded(
    ZelFont labelFont, ZelColor labelColor, ZelColor labelColorHovered, ZelReal handleWidth, ZelReal handleHeight,
    ZelReal handleBorderThickness, ZelReal handleCornerRoundness, ZelColor handleColor, ZelColor handleColorHovered,
    ZelColor handleColorPressed, ZelColor handleBorderColor, ZelColor handleBorderColorHovered,
    ZelColor handleBorderColorPressed, ZelReal trackDepth, ZelReal trackBorderThickness, ZelReal trackCornerRoundness,
    ZelColor activeTrackColor, ZelColor activeTrackColorHovered, ZelColor activeTrackBorderColor,
    ZelColor activeTrackBorderColorHovered, ZelColor inactiveTrackColor, ZelColor inactiveTrackColorHovered,
    ZelColor inactiveTrackBorderColor, ZelColor inactiveTrackBorderColorHovered, ZelReal marginBetweenTrackAndLabel) {
  // Filled by position, so the list has to follow the record's member order; swapping two
  // neighbours of the same type would still compile.
  const V values{labelFont,
                 labelColor,
                 labelColorHovered,
                 handleWidth,
                 handleHeight,
                 handleBorderThickness,
                 handleCornerRoundness,
                 handleColor,
                 handleColorHovered,
                 handleColorPressed,
                 handleBorderColor,
                 handleBorderColorHovered,
                 handleBorderColorPressed,
                 trackDepth,
                 trackBorderThickness,
                 trackCornerRoundness,
                 activeTrackColor,
                 activeTrackColorHovered,
                 activeTrackBorderColor,
                 activeTrackBorderColorHovered,
                 inactiveTrackColor,
                 inactiveTrackColorHovered,
                 inactiveTrackBorderColor,
                 inactiveTrackBorderColorHovered,
                 marginBetweenTrackAndLabel};
  // The constructor retains the font's name; the theme itself starts with no references and is the
  // caller's to retain.
  return (new ZelUiThemeSliderRounded(values))->handle();
}
