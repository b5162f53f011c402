// Get Item from List.
#pragma once

#include "ZelInteger.h"
#include "ZelListTypes.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *zel_list_get_ZelText__moduleDetails;

// *item becomes the item at the 1-based index which (the first for which <= 1, the last past
// the end, null for a null or empty list). Borrowed from the list, not retained.
void zel_list_get_ZelText__nodeEvent(ZelList_ZelText list, ZelInteger which, ZelText *item);

#ifdef __cplusplus
}
#endif
