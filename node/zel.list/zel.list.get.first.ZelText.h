// Get First Item in List.
#pragma once

#include "ZelListTypes.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *zel_list_get_first_ZelText__moduleDetails;

// *firstItem becomes the list's first item, null for a null or empty list. Not retained.
void zel_list_get_first_ZelText__nodeEvent(ZelList_ZelText list, ZelText *firstItem);

#ifdef __cplusplus
}
#endif
