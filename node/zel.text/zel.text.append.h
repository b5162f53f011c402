// Append Texts: joins a list of texts with a separator.
#pragma once

#include "ZelBoolean.h"
#include "ZelListTypes.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *zel_text_append__moduleDetails;

// *compositeText becomes the joined text (not retained).
void zel_text_append__nodeEvent(ZelList_ZelText texts, ZelText separator, ZelBoolean includeEmptyParts,
                                ZelText *compositeText);

#ifdef __cplusplus
}
#endif
