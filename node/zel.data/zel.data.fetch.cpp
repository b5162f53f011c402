/*
 * Passes the buffer that ZelUrl_fetch fills to ZelData_make without copying it here, and gives an
 * empty URL and a failed fetch the same result.
 */
#include "zel.data.fetch.h"

#include "ZelUrlFetch.h"

#include <cstdlib>

const char *zel_data_fetch__moduleDetails =
    "{"
    "\"title\":\"Fetch Data\","
    "\"keywords\":[\"download\",\"open\",\"load\",\"import\",\"http\",\"url\",\"file\",\"get\",\"read\",\"text\","
    "\"binary\",\"csv\",\"tsv\",\"xml\",\"json\"],"
    "\"version\":\"1.0.0\","
    "\"dependencies\":[\"ZelUrlFetch\"],"
    "\"node\":{\"exampleCompositions\":[\"OpenTextFile.brisquel\"]}"
    "}";

extern "C" void zel_data_fetch__nodeEvent(ZelText url, ZelData *data) {
  void *buffer = nullptr;
  uint64_t length = 0;
  // A fetched resource of 0 bytes gives size 1, so size 0 marks a failure.
  if (url && *url && ZelUrl_fetch(url, &buffer, &length)) {
    // The buffer ends in a NUL that the data counts too.
    *data = ZelData_make(static_cast<int64_t>(length) + 1, buffer);
    return;
  }
  *data = ZelData_make(0, nullptr);
}
