// Arbitrary text through makeFromString, then back out as JSON and summary: no step may crash
// or leak, whatever the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZelColor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const ZelColor value = ZelColor_makeFromString(text.c_str());
  free(ZelColor_getString(value));
  free(ZelColor_getSummary(value));
  return 0;
}
