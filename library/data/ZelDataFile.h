// Writing data to a local file, the other side of URL fetching: what a save does with a file
// that exists, how new contents reach the file without ever leaving it half written, and why
// a save wrote nothing, in a person's words.
#pragma once

#include <cstdint>
#include <string>

// What a save does with a file that already exists; a missing file is created either way.
// The values are those of the save node's overwriteUrl port.
enum class ZelDataFileOverwrite : int64_t {
  never = 0,   // an existing file is left as it was
  replace = 1, // an existing file is replaced by the data
  append = 2,  // the data is appended to an existing file
};

// The overwrite rule of a port's value: 0 never, 2 append, any other value replace.
ZelDataFileOverwrite ZelDataFileOverwrite_fromInteger(int64_t value);

// Why a write wrote nothing.
enum class ZelDataFileFailure {
  none,         // written
  exists,       // never overwrite, and the name exists
  danglingLink, // an append to a link to a file that doesn't exist
  foreignLink,  // an append to another user's link in a folder others can write to
  notAFile,     // the location names no local file (given by callers; write never reports it)
  system,       // the system refused: error holds its errno
};

struct ZelDataFileResult {
  ZelDataFileFailure failure = ZelDataFileFailure::none;
  int error = 0;
  bool written() const { return failure == ZelDataFileFailure::none; }
};

// Writes size bytes from bytes (none when bytes is null: the file is created or emptied) to
// the file at path, by the overwrite rule. The file never holds partial data: new contents are
// written and synced to an unnamed file in the same folder (a hidden named one where the file
// system has no unnamed files) and then linked (never) or renamed (replace) into place, and
// the folder is synced; a killed write leaves the old file and, at most, a hidden
// ".brisquel-save-*" file. Linking fails when the name exists, so with never an existing file
// is not touched and there is no moment between looking for it and creating it. An append that
// fails or writes short takes the file back to its old length; a killed append can leave part
// of the data at the file's end. A file is never created through a link to nothing, and in a
// folder others can write to a link another user owns is not followed. New files get mode 0666
// under the umask, which is never changed. Every failure is logged with the path. Blocking;
// any thread.
ZelDataFileResult ZelDataFile_write(const std::string &path, const void *bytes, int64_t size,
                                    ZelDataFileOverwrite overwrite);

// What a person is told when a write to location (a path, or the URL given when it named no
// file) wrote nothing: which file, in which folder, and why, in a sentence or two; empty for a
// write that succeeded.
std::string ZelDataFile_describeFailure(const std::string &location, const ZelDataFileResult &result);
