// The enumeration readers that have no target of their own: arbitrary text through
// makeFromString, out as JSON text and summary, and the JSON text read back as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZelBlendMode.h"
#include "ZelCursor.h"
#include "ZelImageColorDepth.h"
#include "ZelImageWrapMode.h"
#include "ZelInteractionType.h"
#include "ZelModifierKey.h"
#include "ZelMouseButton.h"
#include "ZelMultisample.h"
#include "ZelTimeUnit.h"

namespace {

template <auto makeFromString, auto getString, auto getSummary> void roundTrip(const std::string &text) {
  const auto value = makeFromString(text.c_str());
  char *string = getString(value);
  const auto back = makeFromString(string);
  if (back != value)
    abort();
  free(string);
  free(getSummary(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  // The first byte picks the enumeration; the rest is the text.
  const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  switch (data[0] % 9) {
  case 0:
    roundTrip<ZelBlendMode_makeFromString, ZelBlendMode_getString, ZelBlendMode_getSummary>(text);
    break;
  case 1:
    roundTrip<ZelCursor_makeFromString, ZelCursor_getString, ZelCursor_getSummary>(text);
    break;
  case 2:
    roundTrip<ZelImageColorDepth_makeFromString, ZelImageColorDepth_getString, ZelImageColorDepth_getSummary>(text);
    break;
  case 3:
    roundTrip<ZelImageWrapMode_makeFromString, ZelImageWrapMode_getString, ZelImageWrapMode_getSummary>(text);
    break;
  case 4:
    roundTrip<ZelInteractionType_makeFromString, ZelInteractionType_getString, ZelInteractionType_getSummary>(text);
    break;
  case 5:
    roundTrip<ZelModifierKey_makeFromString, ZelModifierKey_getString, ZelModifierKey_getSummary>(text);
    break;
  case 6:
    roundTrip<ZelMouseButton_makeFromString, ZelMouseButton_getString, ZelMouseButton_getSummary>(text);
    break;
  case 7:
    roundTrip<ZelMultisample_makeFromString, ZelMultisample_getString, ZelMultisample_getSummary>(text);
    break;
  default:
    roundTrip<ZelTimeUnit_makeFromString, ZelTimeUnit_getString, ZelTimeUnit_getSummary>(text);
    break;
  }
  return 0;
}
