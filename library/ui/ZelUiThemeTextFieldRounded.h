// Rounded text-field theme: a rounded border, a rounded background inset by the border's
// thickness, the text (or the faded placeholder while the field is empty and not edited) and,
// while the field is edited, the caret and the selection, coloured by the field's state (active
// over hovered over idle). Immutable once made; it retains its font.
#pragma once

#include "ZelUiTheme.h"
#include "ZelUiThemeFieldTheme.h"
#include "ZelUiThemeTextField.h"

#ifdef __cplusplus
extern "C" {
#endif

// The fields in order; they are also the JSON keys. Sizes in composition units.
typedef struct ZelUiThemeTextFieldRoundedValues {
  ZelFont font; // its colour is multiplied by the state's text colour
  ZelAnchor textAnchor;
  ZelPoint2d textPadding;
  ZelColor textColor, textColorHovered, textColorActive;
  ZelColor backgroundColor, backgroundColorHovered, backgroundColorActive;
  ZelColor borderColor, borderColorHovered, borderColorActive;
  ZelReal borderThickness;
  ZelColor cursorColor;
  ZelColor selectionColor;
  ZelReal cornerRoundness; // of a one-line field, 0 to 1, as the rounded-rectangle layer takes it
} ZelUiThemeTextFieldRoundedValues;

// A new theme (no references yet) of the sixteen values in field order; the font is retained.
ZelUiTheme ZelUiTheme_makeTextFieldRounded(ZelFont font, ZelAnchor textAnchor, ZelPoint2d textPadding,
                                           ZelColor textColor, ZelColor textColorHovered, ZelColor textColorActive,
                                           ZelColor backgroundColor, ZelColor backgroundColorHovered,
                                           ZelColor backgroundColorActive, ZelColor borderColor,
                                           ZelColor borderColorHovered, ZelColor borderColorActive,
                                           ZelReal borderThickness, ZelColor cursorColor, ZelColor selectionColor,
                                           ZelReal cornerRoundness);

extern const char *const ZelUiThemeTextFieldRounded__moduleDetails;

#ifdef __cplusplus
}

class ZelUiThemeTextFieldRounded
    : public ZelUiThemeFieldTheme<ZelUiThemeTextFieldRounded, ZelUiThemeTextField, ZelUiThemeTextFieldRoundedValues> {
public:
  using ZelUiThemeFieldTheme::ZelUiThemeFieldTheme;

  static const char *const type;
  static const ZelUiThemeFieldTable fields;
  // The defaults; the font's name is a plain string.
  static ZelUiThemeTextFieldRoundedValues defaults();

  char *getSummary() const override;
};
#endif
