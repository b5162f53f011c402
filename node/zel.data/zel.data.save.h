// Save Data: writes binary data to a file.
#pragma once

#include "ZelData.h"
#include "ZelInteger.h"
#include "ZelText.h"

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

extern const char *zel_data_save__moduleDetails;

// With an event on saveData, writes the data's bytes to the file that url names (normalised
// for writing). overwriteUrl 0 never changes an existing file, 2 appends to it, any other
// value replaces it; a missing file is created. The file never holds partial data: new
// contents are written to a temporary file in the same folder and moved into place. *done is
// set to whether the data was written; failures are logged with the path.
void zel_data_save__nodeEvent(ZelText url, ZelData saveData, bool saveDataEvent, ZelInteger overwriteUrl,
                              bool *done);

#ifdef __cplusplus
}
#endif
