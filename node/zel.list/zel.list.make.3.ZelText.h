// Make List (3 texts).
#pragma once

#include "ZelListTypes.h"
#include "ZelText.h"

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

extern const char *zel_list_make_3_ZelText__moduleDetails;

// *list becomes a new list (not retained) of the three items in order, null items included.
// The event flags are not used.
void zel_list_make_3_ZelText__nodeEvent(ZelText item1, bool item1Event, ZelText item2, bool item2Event, ZelText item3,
                                        bool item3Event, ZelList_ZelText *list, bool *listEvent);

#ifdef __cplusplus
}
#endif
