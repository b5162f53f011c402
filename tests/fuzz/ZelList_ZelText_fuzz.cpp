// Text lists read from outside text: reading must never crash, and what was read must write
// back as text that reads as the same list. The first bytes also drive index operations.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZelList_ZelText.h"

namespace {

// Frees a list that nobody holds yet (new lists start without references).
void discard(ZelList_ZelText list) {
  ZelList_ZelText_retain(list);
  ZelList_ZelText_release(list);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  ZelList_ZelText list = ZelList_ZelText_makeFromString(text.c_str());
  ZelList_ZelText_retain(list);

  char *written = ZelList_ZelText_getString(list);
  ZelList_ZelText again = ZelList_ZelText_makeFromString(written);
  ZelList_ZelText_retain(again);
  char *rewritten = ZelList_ZelText_getString(again);
  if (std::strcmp(written, rewritten) != 0)
    std::abort();
  std::free(written);
  std::free(rewritten);
  std::free(ZelList_ZelText_getSummary(list));

  for (size_t i = 0; i + 1 < size && i < 16; i += 2) {
    const uint64_t index = data[i + 1] < 128 ? data[i + 1] : static_cast<uint64_t>(-int64_t(data[i + 1]));
    switch (data[i] % 8) {
    case 0:
      ZelListSetValue_ZelText(list, ZelListGetValue_ZelText(again, index), index, data[i] & 8);
      break;
    case 1:
      ZelListInsertValue_ZelText(list, ZelListGetValue_ZelText(again, index), index);
      break;
    case 2:
      ZelListRemoveValue_ZelText(list, index);
      break;
    case 3:
      ZelListExchangeValues_ZelText(list, index, data[i]);
      break;
    case 4:
      ZelListSort_ZelText(list);
      break;
    case 5:
      ZelListShuffle_ZelText(list, data[i + 1] / 64.0);
      break;
    case 6:
      discard(ZelListRemoveDuplicates_ZelText(list));
      break;
    default:
      discard(ZelListSubset_ZelText(list, int8_t(data[i]), int8_t(data[i + 1])));
      break;
    }
  }
  ZelList_ZelText_release(again);
  ZelList_ZelText_release(list);
  return 0;
}
