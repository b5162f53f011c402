// Arbitrary text through makeFromString, then back out as JSON and summary: no step may crash
// or leak, whatever the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZelPoint4d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const ZelPoint4d value = ZelPoint4d_makeFromString(text.c_str());
  free(ZelPoint4d_getString(value));
  free(ZelPoint4d_getSummary(value));
  return 0;
}
