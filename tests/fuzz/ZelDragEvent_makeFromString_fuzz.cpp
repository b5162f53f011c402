// Arbitrary text through makeFromString, then back out as JSON text and summary: no step may
// crash or leak, and the JSON text must read back as an equal event.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZelDragEvent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const ZelDragEvent value = ZelDragEvent_makeFromString(text.c_str());
  ZelDragEvent_retain(value);
  char *string = ZelDragEvent_getString(value);
  const ZelDragEvent back = ZelDragEvent_makeFromString(string);
  ZelDragEvent_retain(back);
  // NaN positions never compare equal; everything else must survive the round trip.
  bool comparable = value.position.x == value.position.x && value.position.y == value.position.y;
  if (comparable && !ZelDragEvent_areEqual(value, back))
    abort();
  free(string);
  free(ZelDragEvent_getSummary(value));
  ZelDragEvent_release(back);
  ZelDragEvent_release(value);
  return 0;
}
