// Text-field theme: the abstract class of every theme that draws a text field; the field asks
// ZelUiTheme_getSpecificTheme for kind "ZelUiThemeTextField".
#pragma once

#include <stdint.h>

#include "ZelAnchor.h"
#include "ZelImageText.h"
#include "ZelLayer.h"
#include "ZelUiThemeBase.h"

class ZelUiThemeTextField : public ZelUiThemeBase {
public:
  // The field drawn on a window renderedSize.x pixels wide at the backing scale factor: a new
  // group layer (not yet retained). *layout (when given) receives the layout of the displayed
  // text, new and not retained (the caller retains it to keep it), or null when nothing is
  // displayed.
  virtual ZelLayer render(ZelPoint2d renderedSize, double backingScaleFactor, ZelText text, ZelText placeholder,
                          int32_t lineCount, int32_t cursorIndex, int32_t selectionStart, int32_t selectionEnd,
                          ZelPoint2d position, double width, ZelAnchor anchor, bool hovered, bool active,
                          ZelImageTextData *layout) const = 0;
};
