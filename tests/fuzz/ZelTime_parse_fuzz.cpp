// Parsing of date-time texts, and splitting and formatting what they give.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "ZelHeap.h"
#include "ZelTime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  for (ZelTime (*parse)(const char *) :
       {ZelTime_makeFromRFC822, ZelTime_makeFromISO8601, ZelTime_makeFromUnknownFormat}) {
    ZelTime time = parse(text.c_str());
    // Opening a locale costs far more than parsing: one format per input keeps the runs many.
    ZelText formatted = ZelTime_formatWithLocale(time, static_cast<int32_t>(size % 12), "C");
    ZelRetain(formatted);
    ZelRelease(formatted);
    for (int unit = ZelTimeUnit_Millennium; unit <= ZelTimeUnit_Second; ++unit)
      ZelTime_round(time, static_cast<ZelTimeUnit>(unit), size % 3);
  }
  return 0;
}
