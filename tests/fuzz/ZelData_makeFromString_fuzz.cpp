// Arbitrary text through makeFromString, then back out as JSON text and summary: no step may
// crash or leak, and the JSON text must read back as the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const ZelData value = ZelData_makeFromString(text.c_str());
  ZelData_retain(value);
  char *string = ZelData_getString(value);
  const ZelData back = ZelData_makeFromString(string);
  ZelData_retain(back);
  if (!ZelData_areEqual(value, back))
    abort();
  free(string);
  free(ZelData_getSummary(value));
  ZelData_release(back);
  ZelData_release(value);
  return 0;
}
