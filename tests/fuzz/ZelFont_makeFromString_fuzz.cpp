// Arbitrary text through makeFromString, then back out as JSON and summary, the name held and
// let go as a holder would: no step may crash or leak, whatever the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZelFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const ZelFont font = ZelFont_makeFromString(text.c_str());
  ZelFont_retain(font);
  free(ZelFont_getString(font));
  free(ZelFont_getSummary(font));
  (void)ZelFont_isLessThan(font, ZelFont_makeDefault());
  ZelFont_release(font);
  return 0;
}
