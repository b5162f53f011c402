// Rounded text-field theme: a rounded border, a rounded background inset by the border's
// thickness, the text (or the faded placeholder while the field is empty and not edited) and,
// while the field is edited, the caret and the selection, coloured by the field's state (active
// over hovered over idle). Immutable once made; it retains its font.
#pragma once

#include "ZelImageText.h"
#include "ZelUiTheme.h"
#include "ZelUiThemeFieldTheme.h"
#include "ZelUiThemeLayerPlan.h"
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

  // What the field displays: its text when not empty; else the placeholder, unless that is
  // empty or the field is active (then the empty text). Borrowed from the arguments, or a
  // static empty text.
  static ZelText displayedText(ZelText text, ZelText placeholder, bool active);
  // The font the text is drawn in: the theme's, its colour times the state's text colour
  // (active over hovered over idle), its alpha a quarter of that while the text is empty.
  ZelFont displayFont(bool textIsEmpty, bool hovered, bool active) const;

  // The field's measures for one render, made in the display font: the displayed text's
  // layout in composition units with its anchor set to textAnchor (null when nothing is
  // displayed), the font's line height for when there is none, and the size of a "|".
  struct Measures {
    ZelImageTextData layout;
    double lineHeight;
    ZelPoint2d caretSize;
  };

  // The measures of the displayed text in the display font on a window renderedSize.x pixels
  // wide; the caret's size only while active. The layout is new, with no references: the
  // caller retains it to keep it.
  Measures measure(ZelText displayed, const ZelFont &font, ZelPoint2d renderedSize, double backingScaleFactor,
                   bool active) const;

  // What render draws: the border, the background inset by the border's thickness and, when
  // the text or the placeholder is not empty, the selection highlights, the text and (while
  // active) the caret, in the state's colours, placed so that the anchor's point lies at
  // position. lineCount below 1 counts as 1.
  ZelUiThemeLayerPlan plan(ZelText text, ZelText placeholder, int32_t lineCount, int32_t cursorIndex,
                           int32_t selectionStart, int32_t selectionEnd, ZelPoint2d position, double width,
                           ZelAnchor anchor, bool hovered, bool active, const Measures &measures) const;

  // The displayed text measured, the plan made of it and the plan's layers. The layout goes
  // to *layout unretained; without a place for it, it is discarded.
  ZelLayer render(ZelPoint2d renderedSize, double backingScaleFactor, ZelText text, ZelText placeholder,
                  int32_t lineCount, int32_t cursorIndex, int32_t selectionStart, int32_t selectionEnd,
                  ZelPoint2d position, double width, ZelAnchor anchor, bool hovered, bool active,
                  ZelImageTextData *layout) const override;
};
#endif
