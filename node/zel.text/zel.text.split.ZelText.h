// Split Text: splits a text at a separator into a list of texts.
#pragma once

#include "ZelBoolean.h"
#include "ZelListTypes.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *zel_text_split_ZelText__moduleDetails;

// *splitTexts becomes a new list (not retained) of the parts in order; empty when nothing
// was split.
void zel_text_split_ZelText__nodeEvent(ZelText text, ZelText separator, ZelBoolean includeEmptyParts,
                                       ZelList_ZelText *splitTexts);

#ifdef __cplusplus
}
#endif
