// Fetch Data: reads the whole content of a URL into binary data.
#pragma once

#include "ZelData.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *zel_data_fetch__moduleDetails;

// Writes the fetched bytes followed by one NUL into *data (counted in its size); data of
// size 0 without a buffer when the URL is empty or can't be fetched. The data is not retained.
void zel_data_fetch__nodeEvent(ZelText url, ZelData *data);

#ifdef __cplusplus
}
#endif
