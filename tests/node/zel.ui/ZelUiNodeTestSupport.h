// For the widget tests: pointer interactions made by hand, and the rendered layers of a window
// of 1024 x 768 pixels at scale 1 that shows one widget's layer with them (no window, no
// renderer). Widgets are drawn with the default theme; the layout of texts uses the project's
// pinned fonts (ZelTextTestSupport.h).
#pragma once

#include <gtest/gtest.h>

#include "ZelTextTestSupport.h"

#include <initializer_list>

#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelImageTextCache.h"
#include "ZelInteraction.h"
#include "ZelLayer.h"
#include "ZelList_ZelInteraction.h"
#include "ZelRenderedLayers.h"
#include "ZelUiThemeClasses.h"

// One interaction of the mouse at (x, y) in composition units, as the window reports it after
// an update that found `type`.
inline ZelInteraction ZelUiTest_interaction(ZelInteractionType type, float x, float y, int64_t clickCount = 1) {
  ZelInteraction i{};
  i.position = ZelPoint2d{x, y};
  i.type = type;
  i.isPressed =
      type == ZelInteractionType_Press || type == ZelInteractionType_DragStart || type == ZelInteractionType_Drag;
  i.origin = i.position;
  i.timestamp = -1;
  i.clickCount = clickCount;
  return i;
}

// New rendered layers (not yet retained) of a 1024 x 768 window whose root is the layer (may be
// null), with the interactions.
inline ZelRenderedLayers ZelUiTest_renderedLayers(ZelLayer layer, std::initializer_list<ZelInteraction> interactions) {
  ZelList_ZelInteraction list = ZelListCreate_ZelInteraction();
  ZelRetain(list);
  for (const ZelInteraction &i : interactions)
    ZelListAppendValue_ZelInteraction(list, i);
  ZelRenderedLayers rendered = ZelRenderedLayers_make(layer, 1024, 768, 1, list);
  ZelRelease(list);
  return rendered;
}

// Registers the theme classes for each test, and ends the text-image cache after each, so no
// timer of it outlives the program.
class ZelUiWidgetTest : public testing::Test {
protected:
  void SetUp() override { ZelUiThemeClasses_register(); }
  void TearDown() override { ZelImageTextCache_fini(); }
};
