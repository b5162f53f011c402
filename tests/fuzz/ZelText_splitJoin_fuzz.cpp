// Split then join with empty parts kept must give the text back. The first byte says how
// many of the following bytes form the separator; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ZelHeap.h"
#include "ZelList_ZelText.h"
#include "ZelText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2)
    return 0;
  size_t separatorSize = 1 + data[0] % 4;
  if (separatorSize >= size)
    return 0;
  ZelText separator = ZelText_makeFromData(data + 1, separatorSize);
  ZelText text = ZelText_makeFromData(data + 1 + separatorSize, size - 1 - separatorSize);
  ZelRetainGuard holdSeparator(separator);
  ZelRetainGuard holdText(text);
  if (!separator || !text || !*separator || !*text)
    return 0;
  uint64_t count = 0;
  ZelText *parts = ZelText_split(text, separator, true, &count);
  if (!parts)
    abort();
  ZelList_ZelText list = ZelListCreate_ZelText();
  ZelRetainGuard holdList(list);
  for (uint64_t i = 0; i < count; ++i)
    ZelListAppendValue_ZelText(list, parts[i]);
  free(parts);
  ZelText joined = ZelText_appendWithSeparator(list, separator, true);
  ZelRetainGuard holdJoined(joined);
  if (!joined || strcmp(joined, text) != 0)
    abort();
  return 0;
}
