/*
 * Gives C callers one function per widget, each forwarding its arguments to the virtual render of
 * the matching theme class. They share one path, which looks up the theme for the widget's kind,
 * keeps a substitute alive while drawing, checks its class and then runs the caller's lambda. A
 * null layer means either that no usable theme was found or that the theme's own render returned
 * null.
 */
#include "ZelUiThemeRender.h"

#include "ZelGuard.h"
#include "ZelLog.h"
#include "ZelUiThemeButton.h"
#include "ZelUiThemeSlider.h"
#include "ZelUiThemeTextField.h"
#include "ZelUiThemeToggle.h"

namespace {

// Calls draw with the kind's theme found in theme, held for the call; null when there is none.
template <class Kind, class Draw> ZelLayer drawWith(ZelUiTheme theme, const char *kind, Draw draw) {
  const ZelUiTheme specific = ZelUiTheme_getSpecificTheme(theme, kind);
  // A default theme comes back with no references: held here, released after drawing. The
  // caller's own theme is left alone, so a theme nobody holds yet is not destroyed by the call.
  ZelHeld<ZelUiTheme> hold;
  // An element found inside a group differs from theme too, so it gets a balanced hold and release
  // on top of the group's own.
  if (specific != theme)
    hold = ZelHeld<ZelUiTheme>(specific);
  // kind is only a string and Kind a C++ type, so nothing ties them together at compile time; the
  // checked cast turns a mismatch into a logged null instead of a call on the wrong class.
  const auto *drawer = dynamic_cast<const Kind *>(ZelUiThemeBase::fromHandle(specific));
  if (!drawer) {
    ZEL_LOG("No %s theme to draw with.", kind);
    return nullptr;
  }
  // The layer is made before hold lets go at the end of the function, so the theme outlives its
  // own render.
  return draw(*drawer);
}

} // namespace

extern "C" ZelLayer ZelUiThemeButton_render(ZelUiTheme theme, ZelRenderedLayers renderedLayers, ZelText label,
                                            ZelPoint2d position, ZelAnchor anchor, bool isHovered, bool isPressed) {
  return drawWith<ZelUiThemeButton>(theme, "ZelUiThemeButton", [&](const ZelUiThemeButton &button) {
    return button.render(renderedLayers, label, position, anchor, isHovered, isPressed);
  });
}

extern "C" ZelLayer ZelUiThemeTextField_render(ZelUiTheme theme, ZelPoint2d renderedSize, double backingScaleFactor,
                                               ZelText text, ZelText placeholder, int32_t lineCount, int32_t cursor,
                                               int32_t selectStart, int32_t selectEnd, ZelPoint2d position,
                                               double width, ZelAnchor anchor, bool isHovered, bool isActive,
                                               ZelImageTextData *layout) {
  // Cleared before the lookup, since drawWith can return without ever calling field.render.
  if (layout)
    *layout = nullptr;
  return drawWith<ZelUiThemeTextField>(theme, "ZelUiThemeTextField", [&](const ZelUiThemeTextField &field) {
    return field.render(renderedSize, backingScaleFactor, text, placeholder, lineCount, cursor, selectStart, selectEnd,
                        position, width, anchor, isHovered, isActive, layout);
  });
}

extern "C" ZelLayer ZelUiThemeToggle_render(ZelUiTheme theme, ZelRenderedLayers renderedLayers, ZelText label,
                                            ZelPoint2d position, ZelAnchor anchor, bool isHovered, bool isPressed,
                                            bool isToggled) {
  return drawWith<ZelUiThemeToggle>(theme, "ZelUiThemeToggle", [&](const ZelUiThemeToggle &toggle) {
    return toggle.render(renderedLayers, label, position, anchor, isHovered, isPressed, isToggled);
  });
}

extern "C" ZelLayer ZelUiThemeSlider_render(ZelUiTheme theme, ZelRenderedLayers renderedLayers, ZelText label,
                                            ZelReal trackLength, ZelReal progress, ZelPoint2d position,
                                            ZelAnchor anchor, ZelOrientation orientation, bool isHovered,
                                            bool isPressed) {
  return drawWith<ZelUiThemeSlider>(theme, "ZelUiThemeSlider", [&](const ZelUiThemeSlider &slider) {
    return slider.render(renderedLayers, label, trackLength, progress, position, anchor, orientation, isHovered,
                         isPressed);
  });
}
