/*
 * Appends a size property to a copy of a window description, so the description passed in keeps
 * its own properties.
 */
#include "zel.window.size2.h"

#include "ZelWindowProperty.h"

const char *zel_window_size2__moduleDetails =
    "{\"title\":\"Change Window Size\","
    "\"keywords\":[\"width\",\"height\",\"dimensions\",\"properties\",\"settings\"],"
    "\"version\":\"2.0.1\",\"node\":{\"exampleCompositions\":[\"ResizeWindow.brisquel\"]}}";

extern "C" void zel_window_size2__nodeEvent(ZelWindowDescription windowDescription, ZelInteger width, ZelInteger height,
                                            ZelCoordinateUnit unit, ZelWindowDescription *changedWindowDescription) {
  ZelWindowProperty property = ZelWindowProperty_makeFromJson(nullptr);
  property.type = ZelWindowProperty_Size;
  // The one unit covers both width and height. Neither number is checked or converted here, so
  // zero and negative values are passed on as they are.
  property.unit = unit;
  property.width = width;
  property.height = height;
  ZelWindowDescription changed = ZelWindowDescription_copy(windowDescription);
  ZelWindowDescription_setProperty(changed, property);
  *changedWindowDescription = changed;
}
