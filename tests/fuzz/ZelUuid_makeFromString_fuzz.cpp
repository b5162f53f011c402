// Arbitrary text through makeFromString, then back out as JSON text and summary: no step may
// crash or leak, and the JSON text must read back as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZelUuid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const auto value = ZelUuid_makeFromString(text.c_str());
  char *string = ZelUuid_getString(value);
  const auto back = ZelUuid_makeFromString(string);
  if (memcmp(&back, &value, sizeof value) != 0)
    abort();
  free(string);
  free(ZelUuid_getSummary(value));
  return 0;
}
