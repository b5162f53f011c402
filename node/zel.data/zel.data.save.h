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
// for writing), by the overwrite rule of overwriteUrl (ZelDataFileOverwrite: 0 never changes an
// existing file, 2 appends to it, any other value replaces it; a missing file is created),
// through ZelDataFile_write, which never leaves a file half written. *done is set to whether
// the data was written. A save that wrote nothing is logged with the path and shown to the
// person in a message over the program's window (ZelAlert_show: which file, and why); the
// call doesn't wait for the message.
void zel_data_save__nodeEvent(ZelText url, ZelData saveData, bool saveDataEvent, ZelInteger overwriteUrl, bool *done);

#ifdef __cplusplus
}
#endif
