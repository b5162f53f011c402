// Action-button theme: the abstract class of every theme that draws an action button; the
// button asks ZelUiTheme_getSpecificTheme for kind "ZelUiThemeButton".
#pragma once

#include "ZelAnchor.h"
#include "ZelLayer.h"
#include "ZelRenderedLayers.h"
#include "ZelUiThemeBase.h"

class ZelUiThemeButton : public ZelUiThemeBase {
public:
  // The button drawn with its label at position, the anchor's point of the button there, in
  // the state's colours: a new group layer (not yet retained), or null when nothing can be
  // drawn. The rendered layers measure the label.
  virtual ZelLayer render(ZelRenderedLayers renderedLayers, ZelText label, ZelPoint2d position, ZelAnchor anchor,
                          bool hovered, bool pressed) const = 0;
};
