// Rounded action-button theme: a rounded border, a rounded background inset by the border's
// thickness and the label, each coloured by the button's state (pressed over hovered over idle).
// Immutable once made; it retains its label font.
#pragma once

#include <optional>

#include "ZelUiTheme.h"
#include "ZelUiThemeButton.h"
#include "ZelUiThemeFieldTheme.h"
#include "ZelUiThemeLayerPlan.h"

#ifdef __cplusplus
extern "C" {
#endif

// The fields in order; they are also the JSON keys. Sizes in composition units.
typedef struct ZelUiThemeButtonRoundedValues {
  ZelReal minimumWidth;  // least width inside the border
  ZelReal minimumHeight; // least height inside the border
  ZelFont labelFont;     // its colour is multiplied by the state's label colour
  ZelAnchor labelPosition;
  ZelPoint2d labelPadding;
  ZelColor labelColor, labelColorHovered, labelColorPressed;
  ZelColor backgroundColor, backgroundColorHovered, backgroundColorPressed;
  ZelColor borderColor, borderColorHovered, borderColorPressed;
  ZelReal borderThickness;
  ZelReal cornerRoundness; // 0 to 1, as the rounded-rectangle layer takes it
} ZelUiThemeButtonRoundedValues;

// A new theme (no references yet) of the sixteen values in field order; the font is retained.
ZelUiTheme ZelUiTheme_makeButtonRounded(ZelReal minimumWidth, ZelReal minimumHeight, ZelFont labelFont,
                                        ZelAnchor labelPosition, ZelPoint2d labelPadding, ZelColor labelColor,
                                        ZelColor labelColorHovered, ZelColor labelColorPressed,
                                        ZelColor backgroundColor, ZelColor backgroundColorHovered,
                                        ZelColor backgroundColorPressed, ZelColor borderColor,
                                        ZelColor borderColorHovered, ZelColor borderColorPressed,
                                        ZelReal borderThickness, ZelReal cornerRoundness);

extern const char *const ZelUiThemeButtonRounded__moduleDetails;

#ifdef __cplusplus
}

class ZelUiThemeButtonRounded
    : public ZelUiThemeFieldTheme<ZelUiThemeButtonRounded, ZelUiThemeButton, ZelUiThemeButtonRoundedValues> {
public:
  using ZelUiThemeFieldTheme::ZelUiThemeFieldTheme;

  static const char *const type;
  static const ZelUiThemeFieldTable fields;
  // The defaults; the font's name is a plain string.
  static ZelUiThemeButtonRoundedValues defaults();

  char *getSummary() const override;

  // What render draws for a label of the measured size (composition units; ignored without a
  // label): the border, the background inset by the border's thickness and the label, in the
  // state's colours (pressed over hovered over idle), placed so that the anchor's point lies at
  // position. None when the button would have no width or no height.
  std::optional<ZelUiThemeLayerPlan> plan(ZelText label, ZelPoint2d labelSize, ZelPoint2d position, ZelAnchor anchor,
                                          bool hovered, bool pressed) const;

  // The label measured through the rendered layers (scaled with the scene, unwrapped), the
  // plan made of it, and the plan's layers; null when the plan has none.
  ZelLayer render(ZelRenderedLayers renderedLayers, ZelText label, ZelPoint2d position, ZelAnchor anchor, bool hovered,
                  bool pressed) const override;
};
#endif
