// Arbitrary text through makeFromString, then back out as JSON and summary: no step may crash
// or leak, whatever the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZelTransform2d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const ZelTransform2d value = ZelTransform2d_makeFromString(text.c_str());
  free(ZelTransform2d_getString(value));
  free(ZelTransform2d_getSummary(value));
  return 0;
}
