// Convert Text to Data.
#pragma once

#include "ZelData.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *zel_type_text_data__moduleDetails;

// *data becomes a copy of the text's bytes without its NUL; a null text leaves *data alone.
void zel_type_text_data__nodeEvent(ZelText text, ZelData *data);

#ifdef __cplusplus
}
#endif
