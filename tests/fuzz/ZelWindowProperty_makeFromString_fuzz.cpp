// Arbitrary text through makeFromString, then back out as JSON text and summary, and the same
// for a description (a list of properties): no step may crash or leak, and a property's JSON
// text must read back as the same kind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZelWindowDescription.h"
#include "ZelWindowProperty.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const ZelWindowProperty value = ZelWindowProperty_makeFromString(text.c_str());
  ZelWindowProperty_retain(value);
  char *string = ZelWindowProperty_getString(value);
  const ZelWindowProperty back = ZelWindowProperty_makeFromString(string);
  ZelWindowProperty_retain(back);
  if (back.type != value.type)
    abort();
  free(string);
  free(ZelWindowProperty_getSummary(value));
  ZelWindowProperty_release(back);
  ZelWindowProperty_release(value);

  ZelWindowDescription description = ZelWindowDescription_makeFromString(text.c_str());
  ZelWindowDescription_retain(description);
  free(ZelWindowDescription_getString(description));
  free(ZelWindowDescription_getSummary(description));
  ZelWindowDescription_release(description);
  return 0;
}
