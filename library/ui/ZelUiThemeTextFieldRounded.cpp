#include "ZelUiThemeTextFieldRounded.h"

#include <array>
#include <cstring>

extern "C" const char *const ZelUiThemeTextFieldRounded__moduleDetails =
    R"({ "title": "UI Theme: Text Field, Rounded", "dependencies": [ "ZelBoolean", "ZelColor", "ZelFont", )"
    R"("ZelImage", "ZelImageText", "ZelLayer", "ZelPoint2d", "ZelReal", "ZelAnchor", "ZelHorizontalAlignment", )"
    R"("ZelVerticalAlignment", "ZelSceneText" ], })";

const char *const ZelUiThemeTextFieldRounded::type = "ZelUiThemeTextFieldRounded";

namespace {

using V = ZelUiThemeTextFieldRoundedValues;

const std::array<ZelUiThemeField, 16> textFieldFields = {{
    ZEL_UI_THEME_FIELD(V, font, Font),
    ZEL_UI_THEME_FIELD(V, textAnchor, Anchor),
    ZEL_UI_THEME_FIELD(V, textPadding, Point2d),
    ZEL_UI_THEME_FIELD(V, textColor, Color),
    ZEL_UI_THEME_FIELD(V, textColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, textColorActive, Color),
    ZEL_UI_THEME_FIELD(V, backgroundColor, Color),
    ZEL_UI_THEME_FIELD(V, backgroundColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, backgroundColorActive, Color),
    ZEL_UI_THEME_FIELD(V, borderColor, Color),
    ZEL_UI_THEME_FIELD(V, borderColorHovered, Color),
    ZEL_UI_THEME_FIELD(V, borderColorActive, Color),
    ZEL_UI_THEME_FIELD(V, borderThickness, Real),
    ZEL_UI_THEME_FIELD(V, cursorColor, Color),
    ZEL_UI_THEME_FIELD(V, selectionColor, Color),
    ZEL_UI_THEME_FIELD(V, cornerRoundness, Real),
}};

} // namespace

const ZelUiThemeFieldTable ZelUiThemeTextFieldRounded::fields = textFieldFields;

ZelUiThemeTextFieldRoundedValues ZelUiThemeTextFieldRounded::defaults() {
  V v;
  v.font = ZelFont_make("Avenir-Medium", 24, false, {1, 1, 1, 1}, ZelHorizontalAlignment_Left, 1, 1);
  v.textAnchor = 0; // left, top
  v.textPadding = {0.02f, 0.01f};
  v.textColor = {0, 0, 0, 0.7f};
  v.textColorHovered = {0, 0, 0, 0.8f};
  v.textColorActive = {0, 0, 0, 1};
  v.backgroundColor = {1, 1, 1, 0.5f};
  v.backgroundColorHovered = {1, 1, 1, 0.6f};
  v.backgroundColorActive = {1, 1, 1, 1};
  v.borderColor = {0.46f, 0.46f, 0.46f, 1};
  v.borderColorHovered = {0.46f, 0.48f, 0.49f, 1};
  v.borderColorActive = {0.46f, 0.48f, 1, 1};
  v.borderThickness = 0.005;
  v.cursorColor = {0, 0, 0, 1};
  v.selectionColor = {0.7f, 0.84f, 1, 1};
  v.cornerRoundness = 0.5;
  return v;
}

char *ZelUiThemeTextFieldRounded::getSummary() const {
  return strdup("Text Field Theme (Rounded)");
}

extern "C" ZelUiTheme
ZelUiTheme_makeTextFieldRounded(ZelFont font, ZelAnchor textAnchor, ZelPoint2d textPadding, ZelColor textColor,
                                ZelColor textColorHovered, ZelColor textColorActive, ZelColor backgroundColor,
                                ZelColor backgroundColorHovered, ZelColor backgroundColorActive, ZelColor borderColor,
                                ZelColor borderColorHovered, ZelColor borderColorActive, ZelReal borderThickness,
                                ZelColor cursorColor, ZelColor selectionColor, ZelReal cornerRoundness) {
  const V values{font,
                 textAnchor,
                 textPadding,
                 textColor,
                 textColorHovered,
                 textColorActive,
                 backgroundColor,
                 backgroundColorHovered,
                 backgroundColorActive,
                 borderColor,
                 borderColorHovered,
                 borderColorActive,
                 borderThickness,
                 cursorColor,
                 selectionColor,
                 cornerRoundness};
  return (new ZelUiThemeTextFieldRounded(values))->handle();
}
