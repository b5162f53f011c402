// Port values from text, as the composition sets a port: arbitrary text read by the port-type
// table's reader for one type index into a buffer, held and copied as a port holds it, written
// out as JSON text and summary, the JSON text read back and written again, then released.
// Covers every port type, the layer, list of layers, rendered layers and window description
// among them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZelCompositionTypes.h"

namespace {

// One buffer of the largest port type, aligned for any of them.
struct alignas(16) Buffer {
  unsigned char bytes[16] = {};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  // The first byte picks the port type; the rest is the text.
  const unsigned long typeIndex = data[0] % ZelTypeIndex_Event;
  const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  const ZelCompositionType *type = ZelCompositionTypes_get(typeIndex);
  if (!type || type->bufferSize > sizeof(Buffer))
    abort();

  Buffer value;
  type->makeFromString(text.c_str(), value.bytes);
  type->retain(value.bytes);

  // A second port takes a copy, as a cable carries the value along.
  Buffer port;
  ZelCompositionTypes_copyValue(typeIndex, port.bytes, value.bytes);

  char *string = type->getString(port.bytes);
  free(type->getSummary(port.bytes));
  if (!string)
    abort();
  Buffer back;
  type->makeFromString(string, back.bytes);
  type->retain(back.bytes);
  free(type->getString(back.bytes));
  free(string);

  ZelCompositionTypes_releaseValue(typeIndex, back.bytes);
  ZelCompositionTypes_releaseValue(typeIndex, port.bytes);
  ZelCompositionTypes_releaseValue(typeIndex, value.bytes);
  return 0;
}
