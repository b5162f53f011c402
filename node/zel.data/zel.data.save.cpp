/*
 * Runs a save in one pass: normalises the URL, takes its file path, writes the bytes, then reports
 * the outcome. A URL without a path and a failed write end in the same result object, so one test
 * at the end covers both.
 */
#include "zel.data.save.h"

#include "ZelAlert.h"
#include "ZelDataFile.h"
#include "ZelHeap.h"
#include "ZelLog.h"
#include "ZelUrl.h"

#include <string>

const char *zel_data_save__moduleDetails =
    "{"
    "\"title\":\"Save Data\","
    "\"keywords\":[\"write\",\"file\",\"output\",\"append\",\"store\",\"txt\",\"text\",\"csv\",\"xml\"],"
    "\"version\":\"1.1.0\","
    "\"dependencies\":[\"ZelUrl\"],"
    "\"node\":{\"exampleCompositions\":[\"SaveTextFile.brisquel\"]}"
    "}";

namespace {
constexpr const char *kNotSavedTitle = "Not Saved";
} // namespace

extern "C" void zel_data_save__nodeEvent(ZelText url, ZelData saveData, bool saveDataEvent, ZelInteger overwriteUrl,
                                         bool *done) {
  // Cleared before the event test, so a call without an event reports false rather than an earlier
  // save's result.
  if (done)
    *done = false;
  if (!saveDataEvent)
    return;

  ZelText normalized = ZelUrl_normalize(url, ZelUrlNormalize_forWriting);
  // Each new text is retained before its next use and released once below.
  ZelRetain(normalized);
  ZelText path = ZelUrl_getPosixPath(normalized);
  ZelRetain(path);

  ZelDataFileResult result;
  std::string location;
  if (!path) {
    location = url ? url : "";
    ZEL_LOG("Couldn't save to %s: it isn't a file URL", url ? url : "(no URL)");
    result.failure = ZelDataFileFailure::notAFile;
  } else {
    location = path;
    result = ZelDataFile_write(location, saveData.data, saveData.size, ZelDataFileOverwrite_fromInteger(overwriteUrl));
  }

  // The message below can still name the file, because location holds its own copy of the path.
  ZelRelease(path);
  ZelRelease(normalized);
  if (done)
    *done = result.written();
  // The person who saved learns that nothing was written, over the program's window; the
  // message is shown later on the main thread, and nothing here waits for it.
  if (!result.written())
    ZelAlert_show(nullptr, kNotSavedTitle, ZelDataFile_describeFailure(location, result).c_str());
}
