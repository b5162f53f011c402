// Toggle theme: the abstract class of every theme that draws a toggle button; a toggle asks
// ZelUiTheme_getSpecificTheme for kind "ZelUiThemeToggle".
#pragma once

#include "ZelAnchor.h"
#include "ZelLayer.h"
#include "ZelPoint2d.h"
#include "ZelRenderedLayers.h"
#include "ZelText.h"
#include "ZelUiThemeBase.h"

class ZelUiThemeToggle : public ZelUiThemeBase {
public:
  // The toggle drawn with its label at position, the anchor's point of the toggle there, in the
  // state's colours: a new layer (not yet retained), or null when the rendered layers have no
  // dimensions.
  virtual ZelLayer render(ZelRenderedLayers renderedLayers, ZelText label, ZelPoint2d position, ZelAnchor anchor,
                          bool hovered, bool pressed, bool toggled) const = 0;
};
