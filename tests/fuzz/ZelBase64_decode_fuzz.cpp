// Arbitrary text through the decoder: it must never read or write out of bounds, and what it
// decodes must survive an encode and decode unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZelBase64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  uint64_t decodedSize = 0;
  unsigned char *decoded = ZelBase64_decode(text.c_str(), &decodedSize);
  if (!decoded)
    abort();
  char *encoded = ZelBase64_encode(decodedSize, decoded);
  uint64_t againSize = 0;
  unsigned char *again = ZelBase64_decode(encoded, &againSize);
  if (againSize != decodedSize || (decodedSize && memcmp(again, decoded, decodedSize) != 0))
    abort();
  free(again);
  free(encoded);
  free(decoded);
  return 0;
}
