// Arbitrary text through makeFromString, then back out as JSON text and summary: no step may
// crash or leak, and the JSON text must read back as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZelHorizontalAlignment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const auto value = ZelHorizontalAlignment_makeFromString(text.c_str());
  char *string = ZelHorizontalAlignment_getString(value);
  const auto back = ZelHorizontalAlignment_makeFromString(string);
  if (back != value)
    abort();
  free(string);
  free(ZelHorizontalAlignment_getSummary(value));
  return 0;
}
