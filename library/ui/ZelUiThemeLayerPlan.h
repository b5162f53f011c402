// UI theme layer plan: what a theme's render draws, worked out before any layer is made: the
// group's position and its children in drawing order, each a rounded rectangle, a colour
// rectangle, a checkmark, a rounded track or a scene text, with its name, colours, size and
// place. The render turns the plan into layers (ZelUiThemeLayerPlan_makeLayer); tests read the
// plan.
#pragma once

#include <string>
#include <vector>

#include "ZelAnchor.h"
#include "ZelColor.h"
#include "ZelFont.h"
#include "ZelLayer.h"
#include "ZelOrientation.h"
#include "ZelPoint2d.h"
#include "ZelText.h"

struct ZelUiThemeLayerPlanChild {
  enum class Kind { RoundedRectangle, Color, Checkmark, Track, Text };
  Kind kind;
  std::string name; // empty: unnamed
  ZelColor color;   // shapes; a checkmark's fill, a track's background
  ZelPoint2d size;  // shapes
  double roundness; // rounded rectangles and tracks
  ZelText text;     // texts, borrowed from the render's caller
  ZelFont font;     // texts, its name borrowed from the theme
  ZelAnchor anchor; // texts
  // Where the child's centre (a text's anchor point) lies in the group's coordinates.
  ZelPoint2d position;
  ZelColor secondColor{};         // a checkmark's outline, a track's active part
  double outlineThickness = 0;    // checkmarks
  ZelOrientation orientation = 0; // tracks: 0 along x, any other value along y
  double progress = 0;            // tracks: the active fraction of the length, from the start
};

struct ZelUiThemeLayerPlan {
  ZelPoint2d position; // the group's translation
  std::vector<ZelUiThemeLayerPlanChild> children;
};

// The plan's layers: a new group (not yet retained) translated to the plan's position, holding
// the children in order, each made at the origin and translated to its place. Rectangles are
// drawn at sharpness 1; texts scale with the scene, are not wrapped and hold a copy of the
// plan's text. An unnamed child stays unnamed. No shape's shader is given a non-finite value:
// a shape with no height (nothing to draw) takes the aspect 1, a track's progress that is not
// finite counts as 0.
ZelLayer ZelUiThemeLayerPlan_makeLayer(const ZelUiThemeLayerPlan &plan);
