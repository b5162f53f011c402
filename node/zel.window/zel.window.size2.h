// Change Window Size: adds a size property to a window description.
#pragma once

#include "ZelCoordinateUnit.h"
#include "ZelInteger.h"
#include "ZelWindowDescription.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *zel_window_size2__moduleDetails;

// *changedWindowDescription becomes a new description (not retained): a copy of
// windowDescription (empty for null) with a size property appended.
void zel_window_size2__nodeEvent(ZelWindowDescription windowDescription, ZelInteger width, ZelInteger height,
                                 ZelCoordinateUnit unit, ZelWindowDescription *changedWindowDescription);

#ifdef __cplusplus
}
#endif
