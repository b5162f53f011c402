// Rounded toggle theme: a rounded checkbox, a checkmark when the toggle is on and a label to its
// right, each coloured by the toggle's state. Immutable once made; it retains its label font.
#pragma once

#include "ZelUiTheme.h"
#include "ZelUiThemeFieldTheme.h"
#include "ZelUiThemeLayerPlan.h"
#include "ZelUiThemeToggle.h"

#ifdef __cplusplus
extern "C" {
#endif

// The fields in order; they are also the JSON keys. Sizes in composition units.
typedef struct ZelUiThemeToggleRoundedValues {
  ZelFont labelFont; // its colour is multiplied by the state's label colour
  ZelColor labelColor, labelColorHovered, labelColorPressed, labelColorToggled, labelColorToggledAndHovered;
  ZelColor checkmarkColor, checkmarkColorHovered, checkmarkColorPressed;
  ZelColor checkmarkBorderColor, checkmarkBorderColorHovered, checkmarkBorderColorPressed;
  ZelColor checkboxBackgroundColor, checkboxBackgroundColorHovered, checkboxBackgroundColorPressed,
      checkboxBackgroundColorToggled, checkboxBackgroundColorToggledAndHovered;
  ZelColor checkboxBorderColor, checkboxBorderColorHovered, checkboxBorderColorPressed, checkboxBorderColorToggled,
      checkboxBorderColorToggledAndHovered;
  ZelReal checkboxBorderThickness;
  ZelReal checkboxCornerRoundness; // 0 to 1, as the rounded-rectangle layer takes it
  ZelReal marginBetweenCheckboxAndLabel;
} ZelUiThemeToggleRoundedValues;

// A new theme (no references yet) of the twenty-five values in field order; the font is retained.
ZelUiTheme ZelUiTheme_makeToggleRounded(
    ZelFont labelFont, ZelColor labelColor, ZelColor labelColorHovered, ZelColor labelColorPressed,
    ZelColor labelColorToggled, ZelColor labelColorToggledAndHovered, ZelColor checkmarkColor,
    ZelColor checkmarkColorHovered, ZelColor checkmarkColorPressed, ZelColor checkmarkBorderColor,
    ZelColor checkmarkBorderColorHovered, ZelColor checkmarkBorderColorPressed, ZelColor checkboxBackgroundColor,
    ZelColor checkboxBackgroundColorHovered, ZelColor checkboxBackgroundColorPressed,
    ZelColor checkboxBackgroundColorToggled, ZelColor checkboxBackgroundColorToggledAndHovered,
    ZelColor checkboxBorderColor, ZelColor checkboxBorderColorHovered, ZelColor checkboxBorderColorPressed,
    ZelColor checkboxBorderColorToggled, ZelColor checkboxBorderColorToggledAndHovered, ZelReal checkboxBorderThickness,
    ZelReal checkboxCornerRoundness, ZelReal marginBetweenCheckboxAndLabel);

extern const char *const ZelUiThemeToggleRounded__moduleDetails;

#ifdef __cplusplus
}

// What the toggle draws for one state, in the coordinates of its group (the checkbox's centre at
// the origin), before the group is anchored. Every length is in composition units.
struct ZelUiThemeToggleLayout {
  float checkboxSide;        // of the border; the background is inset by the border's thickness
  float backgroundRoundness; // the background's, so its corners follow the border's
  ZelColor checkboxBackgroundColor, checkboxBorderColor;
  bool hasCheckmark; // only when toggled
  ZelColor checkmarkColor, checkmarkBorderColor;
  ZelPoint2d checkmarkCentre;
  float checkmarkSide;
  // The checkmark's box extended by the margin to the right, shown or not, so the widget's
  // bounds don't change with the checkmark.
  ZelPoint2d spacerCentre, spacerSize;
  bool hasLabel;
  ZelFont labelFont;           // the theme's, its colour multiplied by the state's label colour; name borrowed
  ZelPoint2d labelTranslation; // of the label's left-centre point
  // The group's translation: the position, shifted so that the checkbox's left edge and the
  // label's right end lie symmetrically about it.
  ZelPoint2d groupTranslation;
};

class ZelUiThemeToggleRounded
    : public ZelUiThemeFieldTheme<ZelUiThemeToggleRounded, ZelUiThemeToggle, ZelUiThemeToggleRoundedValues> {
public:
  using ZelUiThemeFieldTheme::ZelUiThemeFieldTheme;

  static const char *const type;
  static const ZelUiThemeFieldTable fields;
  // The defaults; the font's name is a plain string.
  static ZelUiThemeToggleRoundedValues defaults();

  char *getSummary() const override;

  // The checkmark's outline thickness.
  static constexpr ZelReal checkmarkOutlineThickness = 0.01;

  // The layout for a label labelWidth wide (as measured for the label, empty or not) drawn at
  // position; the checkbox's side follows the label font's line height.
  ZelUiThemeToggleLayout layout(ZelText label, ZelReal labelWidth, ZelPoint2d position, bool hovered, bool pressed,
                                bool toggled) const;

  // The layout's layers, before anchoring: the group at the layout's translation holding the
  // spacer, the checkbox's border, its background, the checkmark (only when toggled) and the
  // label (unnamed, its left-centre point at the layout's place; none for an empty label).
  ZelUiThemeLayerPlan plan(ZelText label, ZelReal labelWidth, ZelPoint2d position, bool hovered, bool pressed,
                           bool toggled) const;

  // The label measured through the rendered layers (scaled with the scene, unwrapped, in the
  // label font itself), the plan's group anchored over the bounds of everything it draws, and
  // that in a group of its own with no transform. Null when the rendered layers have no
  // dimensions.
  ZelLayer render(ZelRenderedLayers renderedLayers, ZelText label, ZelPoint2d position, ZelAnchor anchor, bool hovered,
                  bool pressed, bool toggled) const override;
};
#endif
