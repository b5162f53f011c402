// Decoding of data: URLs (percent escapes and Base64) as the fetcher reads them.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "ZelUrlFetch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string url = "data:" + std::string(reinterpret_cast<const char *>(data), size);
  void *bytes = nullptr;
  uint64_t length = 0;
  if (ZelUrl_fetch(url.c_str(), &bytes, &length)) {
    // The zero byte after the content must be there.
    if (static_cast<const char *>(bytes)[length] != 0)
      abort();
    free(bytes);
  }
  return 0;
}
