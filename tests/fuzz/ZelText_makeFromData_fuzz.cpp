// Arbitrary bytes through makeFromData: a text made from them must be valid UTF-8, so it
// measures 0 only when it is empty, and every cut of it stays within bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ZelHeap.h"
#include "ZelText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ZelText text = ZelText_makeFromData(data, size);
  if (!text)
    return 0;
  ZelRetainGuard hold(text);
  uint64_t length = ZelText_length(text);
  if ((length == 0) != ZelText_isEmpty(text))
    abort();
  int32_t half = static_cast<int32_t>(length / 2);
  ZelRetainGuard substring(ZelText_substring(text, half, half + 1));
  ZelRetainGuard truncated(ZelText_truncateWithEllipsis(text, half, half % 2));
  ZelRetainGuard removed(ZelText_removeAt(text, half, 2));
  ZelRetainGuard lower(ZelText_changeCase(text, ZelTextCase_Sentence));
  uint64_t count = 0;
  uint32_t *values = ZelText_getUtf32Values(text, &count);
  ZelRetainGuard back(ZelText_makeFromUtf32(values, count));
  free(values);
  return 0;
}
