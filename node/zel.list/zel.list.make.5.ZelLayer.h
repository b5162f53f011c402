// Make List (5 layers).
#pragma once

#include "ZelLayer.h"
#include "ZelListTypes.h"

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

extern const char *zel_list_make_5_ZelLayer__moduleDetails;

// *list becomes a new list (not retained) of the five items in order, null items included.
// The event flags are not used.
void zel_list_make_5_ZelLayer__nodeEvent(ZelLayer item1, bool item1Event, ZelLayer item2, bool item2Event,
                                         ZelLayer item3, bool item3Event, ZelLayer item4, bool item4Event,
                                         ZelLayer item5, bool item5Event, ZelList_ZelLayer *list, bool *listEvent);

#ifdef __cplusplus
}
#endif
