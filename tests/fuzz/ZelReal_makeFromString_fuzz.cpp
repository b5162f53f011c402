// Arbitrary text through makeFromString, then back out as JSON text and summary: no step may
// crash or leak, and the JSON text must read back as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZelReal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const auto value = ZelReal_makeFromString(text.c_str());
  char *string = ZelReal_getString(value);
  const auto back = ZelReal_makeFromString(string);
  if (memcmp(&back, &value, sizeof value) != 0 && !(back != back && value != value)) // NaN never equals itself
    abort();
  free(string);
  free(ZelReal_getSummary(value));
  return 0;
}
