// Slider theme: the abstract class of every theme that draws a slider and answers its geometry
// questions; a slider asks ZelUiTheme_getSpecificTheme for kind "ZelUiThemeSlider".
#pragma once

#include "ZelAnchor.h"
#include "ZelLayer.h"
#include "ZelOrientation.h"
#include "ZelPoint2d.h"
#include "ZelReal.h"
#include "ZelRenderedLayers.h"
#include "ZelText.h"
#include "ZelUiThemeBase.h"

class ZelUiThemeSlider : public ZelUiThemeBase {
public:
  // The shortest usable track.
  virtual ZelReal minimumTrackLength() const = 0;
  // How far the handle's centre travels from progress 0 to progress 1 on a track of this length.
  virtual ZelReal handleMovementLength(ZelReal trackLength) const = 0;
  // Whether point lies on the handle of the slider drawn with these arguments at position.
  virtual bool isPointInsideSliderHandle(ZelRenderedLayers renderedLayers, ZelReal trackLength, ZelReal progress,
                                         ZelPoint2d position, ZelAnchor anchor, ZelOrientation orientation,
                                         ZelPoint2d point) const = 0;
  // The slider drawn with its label, its handle at progress along a track of trackLength, the
  // anchor's point of the slider at position, in the state's colours: a new layer (not yet
  // retained), or null when the rendered layers have no dimensions.
  virtual ZelLayer render(ZelRenderedLayers renderedLayers, ZelText label, ZelReal trackLength, ZelReal progress,
                          ZelPoint2d position, ZelAnchor anchor, ZelOrientation orientation, bool hovered,
                          bool pressed) const = 0;
};
