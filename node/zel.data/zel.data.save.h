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
// contents are written and synced to an unnamed file in the same folder (a hidden named one
// where the file system has no unnamed files) and then linked or renamed into place, so a
// killed save leaves the old file and, at most, a hidden ".brisquel-save-*" file. An append
// that fails or writes short takes the file back to its old length; a killed append can leave
// part of the data at the file's end. A file is never created through a link to nothing, and
// in a folder others can write to a link another user owns is not followed. New files get
// mode 0666 under the umask, which is never changed. *done is set to whether the data was
// written; failures are logged with the path.
void zel_data_save__nodeEvent(ZelText url, ZelData saveData, bool saveDataEvent, ZelInteger overwriteUrl, bool *done);

#ifdef __cplusplus
}
#endif
