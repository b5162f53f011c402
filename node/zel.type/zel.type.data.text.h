// Convert Data to Text.
#pragma once

#include "ZelData.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *zel_type_data_text__moduleDetails;

// *text becomes the data's bytes up to the first NUL as a new text when they are valid
// UTF-8, else the null text. Not retained.
void zel_type_data_text__nodeEvent(ZelData data, ZelText *text);

#ifdef __cplusplus
}
#endif
