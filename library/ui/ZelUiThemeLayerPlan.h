// UI theme layer plan: what a theme's render draws, worked out before any layer is made: the
// group's position and its children in drawing order, each a rounded rectangle, a colour
// rectangle or a scene text, with its name, colour, size and place. The render turns the plan
// into layers (ZelUiThemeLayerPlan_makeLayer); tests read the plan.
#pragma once

#include <string>
#include <vector>

#include "ZelAnchor.h"
#include "ZelColor.h"
#include "ZelFont.h"
#include "ZelLayer.h"
#include "ZelPoint2d.h"
#include "ZelText.h"

struct ZelUiThemeLayerPlanChild {
  enum class Kind { RoundedRectangle, Color, Text };
  Kind kind;
  std::string name; // empty: unnamed
  ZelColor color;   // rectangles
  ZelPoint2d size;  // rectangles
  double roundness; // rounded rectangles
  ZelText text;     // texts, borrowed from the render's caller
  ZelFont font;     // texts, its name borrowed from the theme
  ZelAnchor anchor; // texts
  // Where the child's centre (a text's anchor point) lies in the group's coordinates.
  ZelPoint2d position;
};

struct ZelUiThemeLayerPlan {
  ZelPoint2d position; // the group's translation
  std::vector<ZelUiThemeLayerPlanChild> children;
};

// The plan's layers: a new group (not yet retained) translated to the plan's position, holding
// the children in order, each made at the origin and translated to its place. Rectangles are
// drawn at sharpness 1; texts scale with the scene, are not wrapped and hold a copy of the
// plan's text. An unnamed child stays unnamed.
ZelLayer ZelUiThemeLayerPlan_makeLayer(const ZelUiThemeLayerPlan &plan);
