// Rounded slider theme: a rounded track whose part before the handle has the active colour, a
// rounded handle on it and a label below; it also answers the slider's geometry questions.
// Immutable once made; it retains its label font.
#pragma once

#include "ZelRectangle.h"
#include "ZelUiTheme.h"
#include "ZelUiThemeFieldTheme.h"
#include "ZelUiThemeLayerPlan.h"
#include "ZelUiThemeSlider.h"

#ifdef __cplusplus
extern "C" {
#endif

// The fields in order; they are also the JSON keys. Lengths in composition units; handleWidth
// is the handle's extent along the track, handleHeight and trackDepth extents across it.
typedef struct ZelUiThemeSliderRoundedValues {
  ZelFont labelFont; // its colour is multiplied by the state's label colour
  ZelColor labelColor, labelColorHovered;
  ZelReal handleWidth, handleHeight, handleBorderThickness;
  ZelReal handleCornerRoundness; // 0 to 1
  ZelColor handleColor, handleColorHovered, handleColorPressed;
  ZelColor handleBorderColor, handleBorderColorHovered, handleBorderColorPressed;
  ZelReal trackDepth, trackBorderThickness;
  ZelReal trackCornerRoundness; // 0 to 1
  ZelColor activeTrackColor, activeTrackColorHovered, activeTrackBorderColor, activeTrackBorderColorHovered;
  ZelColor inactiveTrackColor, inactiveTrackColorHovered, inactiveTrackBorderColor, inactiveTrackBorderColorHovered;
  ZelReal marginBetweenTrackAndLabel;
} ZelUiThemeSliderRoundedValues;

// A new theme (no references yet) of the twenty-five values in field order; the font is retained.
ZelUiTheme ZelUiTheme_makeSliderRounded(
    ZelFont labelFont, ZelColor labelColor, ZelColor labelColorHovered, ZelReal handleWidth, ZelReal handleHeight,
    ZelReal handleBorderThickness, ZelReal handleCornerRoundness, ZelColor handleColor, ZelColor handleColorHovered,
    ZelColor handleColorPressed, ZelColor handleBorderColor, ZelColor handleBorderColorHovered,
    ZelColor handleBorderColorPressed, ZelReal trackDepth, ZelReal trackBorderThickness, ZelReal trackCornerRoundness,
    ZelColor activeTrackColor, ZelColor activeTrackColorHovered, ZelColor activeTrackBorderColor,
    ZelColor activeTrackBorderColorHovered, ZelColor inactiveTrackColor, ZelColor inactiveTrackColorHovered,
    ZelColor inactiveTrackBorderColor, ZelColor inactiveTrackBorderColorHovered, ZelReal marginBetweenTrackAndLabel);

extern const char *const ZelUiThemeSliderRounded__moduleDetails;

#ifdef __cplusplus
}

// Where the slider's parts lie for one track length, progress and orientation, in the
// coordinates of the slider's group before it is anchored (the track's centre at the origin).
struct ZelUiThemeSliderGeometry {
  ZelPoint2d trackSize, trackBorderSize;
  float trackRoundness;      // the track's own; its border takes trackCornerRoundness
  float trackProgress;       // the fraction of the track's length up to the handle's centre
  float trackBorderProgress; // the same point as a fraction of the border's length
  ZelPoint2d handleSize, handleBorderSize;
  float handleRoundness; // the handle's own; its border takes handleCornerRoundness
  ZelPoint2d handleCentre;
  ZelPoint2d spacerCentre, spacerSize; // the handle's whole sweep, reaching the margin below it
  float labelTop;                      // y of the label's top edge (the label is centred in x)

  // The box of the drawn parts other than the label: the track's border, the spacer and the
  // handle's border.
  ZelRectangle bounds() const;
  // Where anchoring moves the group so that the anchor's point of the bounds lies at the
  // slider's position (zero for the centred anchor).
  ZelPoint2d anchorShift(ZelAnchor anchor) const;
};

class ZelUiThemeSliderRounded
    : public ZelUiThemeFieldTheme<ZelUiThemeSliderRounded, ZelUiThemeSlider, ZelUiThemeSliderRoundedValues> {
public:
  using ZelUiThemeFieldTheme::ZelUiThemeFieldTheme;

  static const char *const type;
  static const ZelUiThemeFieldTable fields;
  // The defaults; the font's name is a plain string.
  static ZelUiThemeSliderRoundedValues defaults();

  char *getSummary() const override;

  // trackDepth × trackCornerRoundness.
  ZelReal minimumTrackLength() const override;
  // trackLength − trackDepth × trackCornerRoundness.
  ZelReal handleMovementLength(ZelReal trackLength) const override;

  // The parts for a track of trackLength at progress (used as given: outside 0 to 1 the handle
  // lies beyond the track's ends). A track length of 0 is the empty track: no active part. A
  // part with no extent across it has square corners.
  ZelUiThemeSliderGeometry geometry(ZelReal trackLength, ZelReal progress, ZelOrientation orientation) const;

  // Whether point lies in the handle's border box (edges inside, rounded corners not
  // considered) where the slider draws it: the handle's place shifted by the anchoring of the
  // slider's parts (the label, not given here, is left out of the anchored bounds). The rendered
  // layers are not consulted.
  bool isPointInsideSliderHandle(ZelRenderedLayers renderedLayers, ZelReal trackLength, ZelReal progress,
                                 ZelPoint2d position, ZelAnchor anchor, ZelOrientation orientation,
                                 ZelPoint2d point) const override;

  // What render draws: the group at position holding the track's border, the track, the spacer,
  // the handle's border, the handle and the label (unnamed, centred under the track with its top
  // at the geometry's labelTop; none for an empty label), every child moved by the geometry's
  // anchor shift, so the slider is drawn where isPointInsideSliderHandle looks for its handle.
  // Tracks are hovered or idle, the handle pressed over hovered over idle, the label hovered or
  // idle.
  ZelUiThemeLayerPlan plan(ZelText label, ZelReal trackLength, ZelReal progress, ZelPoint2d position, ZelAnchor anchor,
                           ZelOrientation orientation, bool hovered, bool pressed) const;

  // The plan's layers; null when the rendered layers have no dimensions, and (logged) for a
  // track length or progress that is not a finite number.
  ZelLayer render(ZelRenderedLayers renderedLayers, ZelText label, ZelReal trackLength, ZelReal progress,
                  ZelPoint2d position, ZelAnchor anchor, ZelOrientation orientation, bool hovered,
                  bool pressed) const override;

  // A named quad (not yet retained) twice width by height at centre, rotated by rotation degrees,
  // whose middle half is a rounded rectangle painted in activeColor up to the progress fraction
  // of its length (from the left when orientation is 0, else from the bottom) and in
  // backgroundColor beyond. Reads no theme field. A rectangle with no height takes the aspect 1
  // and a progress that is not finite counts as 0, so the shader only sees finite values.
  static ZelLayer makeRoundedRectangleTrack(ZelText name, ZelColor backgroundColor, ZelColor activeColor,
                                            ZelPoint2d centre, ZelReal rotation, ZelReal width, ZelReal height,
                                            ZelReal sharpness, ZelReal roundness, ZelOrientation orientation,
                                            ZelReal progress);
};
#endif
