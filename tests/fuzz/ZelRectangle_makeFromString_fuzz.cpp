// Arbitrary text through makeFromString, then back out as JSON and summary: no step may crash
// or leak, whatever the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZelRectangle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const ZelRectangle value = ZelRectangle_makeFromString(text.c_str());
  free(ZelRectangle_getString(value));
  free(ZelRectangle_getSummary(value));
  return 0;
}
