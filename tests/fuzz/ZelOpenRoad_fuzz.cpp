// The Open road on any file bytes: the bytes as data, the data as text, the text split at line
// ends, and the three items the fields show.
#include <stddef.h>
#include <stdint.h>

#include <cstdlib>
#include <cstring>

#include "ZelData.h"
#include "ZelHeap.h"
#include "ZelList_ZelText.h"
#include "ZelText.h"
#include "zel.list.get.ZelText.h"
#include "zel.text.split.ZelText.h"
#include "zel.type.data.text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Read as a fetch gives it: a buffer with one zero byte after the bytes.
  auto *buffer = static_cast<unsigned char *>(malloc(size + 1));
  if (!buffer)
    return 0;
  memcpy(buffer, data, size);
  buffer[size] = 0;
  ZelData bytes = ZelData_make(static_cast<int64_t>(size), buffer);
  ZelData_retain(bytes);

  ZelText text = nullptr;
  zel_type_data_text__nodeEvent(bytes, &text);
  ZelRetain(text);
  ZelText separator = ZelText_make("\n");
  ZelRetain(separator);
  ZelList_ZelText lines = nullptr;
  zel_text_split_ZelText__nodeEvent(text, separator, true, &lines);
  ZelRetain(lines);
  for (ZelInteger which = 1; which <= 3; ++which) {
    ZelText item = nullptr;
    zel_list_get_ZelText__nodeEvent(lines, which, &item);
    ZelRetain(item);
    ZelRelease(item);
  }
  ZelRelease(lines);
  ZelRelease(separator);
  ZelRelease(text);
  ZelData_release(bytes);
  return 0;
}
