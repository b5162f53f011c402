// UI theme render: the drawing of the widgets through their themes, for node code. Each takes
// any theme (a widget's own theme, a group holding one, a theme of another kind, or null),
// finds the widget kind's theme in it (ZelUiTheme_getSpecificTheme: the default rounded theme
// when it holds none) and returns the layer that theme draws.
//
// The theme is borrowed and left as it was (a group's element is held by the group); a default
// theme made for the call is released before returning.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelAnchor.h"
#include "ZelImageText.h"
#include "ZelLayer.h"
#include "ZelOrientation.h"
#include "ZelPoint2d.h"
#include "ZelReal.h"
#include "ZelRenderedLayers.h"
#include "ZelText.h"
#include "ZelUiTheme.h"

#ifdef __cplusplus
extern "C" {
#endif

// A new layer (not yet retained) of the button drawn by the theme (a ZelUiTheme that is or holds
// a button theme; null draws the default rounded button): the renderedLayers give the window's
// size; null when nothing can be drawn.
ZelLayer ZelUiThemeButton_render(ZelUiTheme theme, ZelRenderedLayers renderedLayers, ZelText label, ZelPoint2d position,
                                 ZelAnchor anchor, bool isHovered, bool isPressed);

// A new layer (not yet retained) of the text field; *layout receives the text layout of the
// displayed text (not retained; may be null). renderedSize is the window's size in pixels,
// lineCount the field's lines (below 1 counts as 1), cursor and the selection's ends UTF-16
// indices into text. Null (and *layout null) when nothing can be drawn.
ZelLayer ZelUiThemeTextField_render(ZelUiTheme theme, ZelPoint2d renderedSize, double backingScaleFactor, ZelText text,
                                    ZelText placeholder, int32_t lineCount, int32_t cursor, int32_t selectStart,
                                    int32_t selectEnd, ZelPoint2d position, double width, ZelAnchor anchor,
                                    bool isHovered, bool isActive, ZelImageTextData *layout);

// A new layer (not yet retained) of the toggle button drawn by the theme (null draws the default
// rounded toggle): a checkbox, a checkmark when toggled and the label to its right, the
// anchor's point of the whole at position. Null when the renderedLayers have no dimensions.
ZelLayer ZelUiThemeToggle_render(ZelUiTheme theme, ZelRenderedLayers renderedLayers, ZelText label, ZelPoint2d position,
                                 ZelAnchor anchor, bool isHovered, bool isPressed, bool isToggled);

// A new layer (not yet retained) of the slider drawn by the theme (null draws the default
// rounded slider): a track of trackLength along the orientation (0 horizontal, any other value
// vertical), its handle at progress (0 at the track's start, 1 at its end) and the label below.
// Null when the renderedLayers have no dimensions, and for a track length or progress that is
// not a finite number.
ZelLayer ZelUiThemeSlider_render(ZelUiTheme theme, ZelRenderedLayers renderedLayers, ZelText label, ZelReal trackLength,
                                 ZelReal progress, ZelPoint2d position, ZelAnchor anchor, ZelOrientation orientation,
                                 bool isHovered, bool isPressed);

#ifdef __cplusplus
}
#endif
