// Arbitrary text through makeFromString, then back out as JSON text and summary: no step may
// crash or leak, and the JSON text must read back as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZelCoordinateUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const auto value = ZelCoordinateUnit_makeFromString(text.c_str());
  char *string = ZelCoordinateUnit_getString(value);
  const auto back = ZelCoordinateUnit_makeFromString(string);
  if (back != value)
    abort();
  free(string);
  free(ZelCoordinateUnit_getSummary(value));
  return 0;
}
