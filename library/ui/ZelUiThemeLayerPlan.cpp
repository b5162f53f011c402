/*
 * Turns a finished plan into layers: each child is built at the origin according to its kind,
 * moved to its place, collected, and the collection wrapped in a group. The plan's order is kept,
 * since it is the drawing order. Sizes, places and colours are taken as the plan gives them; texts
 * and the list made on the way are held only while the layers are being built.
 */
#include "ZelUiThemeLayerPlan.h"

#include <cmath>

#include "ZelGuard.h"
#include "ZelList_ZelLayer.h"
#include "ZelSceneText.h"
#include "ZelShaderBuiltIn.h"
#include "ZelUiThemeSliderRounded.h"

namespace {

using Kind = ZelUiThemeLayerPlanChild::Kind;

// A rounded rectangle drawn in the middle half of its quad, as ZelLayer_makeRoundedRectangle
// draws it, with a finite aspect even when it has no height.
ZelLayer makeRoundedRectangle(ZelText name, ZelColor color, ZelPoint2d size, double roundness) {
  // A size of 0.2 by 0 gives infinity and 0 by 0 gives NaN; both are replaced by 1 below.
  const double aspect = size.x / size.y;
  ZelShader shader = ZelShader_makeUnlitRoundedRectangleShader(color, 1, roundness, std::isfinite(aspect) ? aspect : 1);
  ZelLayer layer = ZelSceneObject_makeQuad(shader, {0, 0, 0}, {0, 0, 0}, 2 * size.x, 2 * size.y);
  if (name)
    ZelSceneObject_setName(layer, name);
  return layer;
}

ZelLayer makeChild(const ZelUiThemeLayerPlanChild &child) {
  // An empty name gives a null text. A made one has to stay held until the layer is built and
  // named, so the guard lasts for the whole function.
  const ZelHeld<ZelText> name(child.name.empty() ? nullptr : ZelText_make(child.name.c_str()));
  switch (child.kind) {
  case Kind::RoundedRectangle:
    return makeRoundedRectangle(name, child.color, child.size, child.roundness);
  case Kind::Color:
    return ZelLayer_makeColor(name, child.color, {0, 0}, 0, child.size.x, child.size.y);
  case Kind::Checkmark:
    return ZelLayer_makeCheckmark(name, child.color, child.secondColor, child.outlineThickness, {0, 0}, 0, child.size.x,
                                  child.size.y);
  case Kind::Track:
    return ZelUiThemeSliderRounded::makeRoundedRectangleTrack(name, child.color, child.secondColor, {0, 0}, 0,
                                                              child.size.x, child.size.y, 1, child.roundness,
                                                              child.orientation, child.progress);
  case Kind::Text: {
    // The plan borrows its text from the render's caller; the layer keeps a copy of its own.
    const ZelHeld<ZelText> text(ZelText_make(child.text));
    ZelLayer layer = ZelSceneText_make(text, child.font, true, INFINITY, child.anchor);
    ZelSceneObject_setName(layer, name);
    return layer;
  }
  }
  // Reached only by a kind outside the enumeration; the caller skips the null.
  return nullptr;
}

} // namespace

ZelLayer ZelUiThemeLayerPlan_makeLayer(const ZelUiThemeLayerPlan &plan) {
  const ZelHeld<ZelList_ZelLayer> children(ZelListCreate_ZelLayer());
  for (const auto &child : plan.children) {
    ZelLayer layer = makeChild(child);
    if (!layer)
      continue;
    ZelSceneObject_translate(layer, {child.position.x, child.position.y, 0});
    ZelListAppendValue_ZelLayer(children, layer);
  }
  return ZelLayer_makeGroup(children, ZelTransform2d_make(plan.position, 0, {1, 1}));
}
