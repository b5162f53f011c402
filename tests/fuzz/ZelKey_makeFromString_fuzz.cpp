// Arbitrary text through makeFromString, then back out as JSON text and summary: no step may
// crash or leak, and the JSON text must read back as the same key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZelKey.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const ZelKey value = ZelKey_makeFromString(text.c_str());
  char *string = ZelKey_getString(value);
  if (ZelKey_makeFromString(string) != value)
    abort();
  free(string);
  free(ZelKey_getSummary(value));
  return 0;
}
