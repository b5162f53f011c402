// Arbitrary text through the decoder: it must never read or write out of bounds, it must give
// what a plain one-character-at-a-time reading of the same rules gives, and what it decodes
// must survive an encode and decode unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZelBase64.h"

namespace {

// The decoding rules read one character at a time: line feeds and backslashes are skipped,
// anything outside the alphabet ends the text, 2 or 3 characters left over give 1 or 2 bytes.
std::string plainDecode(const char *text) {
  std::string bytes;
  uint32_t accumulated = 0;
  int kept = 0;
  for (const char *c = text; *c; ++c) {
    int v;
    if (*c >= 'A' && *c <= 'Z')
      v = *c - 'A';
    else if (*c >= 'a' && *c <= 'z')
      v = *c - 'a' + 26;
    else if (*c >= '0' && *c <= '9')
      v = *c - '0' + 52;
    else if (*c == '+')
      v = 62;
    else if (*c == '/')
      v = 63;
    else if (*c == '\n' || *c == '\\')
      continue;
    else
      break;
    accumulated = (accumulated << 6) | static_cast<uint32_t>(v);
    if (++kept == 4) {
      bytes += static_cast<char>(accumulated >> 16);
      bytes += static_cast<char>(accumulated >> 8);
      bytes += static_cast<char>(accumulated);
      accumulated = 0;
      kept = 0;
    }
  }
  if (kept == 2) {
    bytes += static_cast<char>(accumulated >> 4);
  } else if (kept == 3) {
    bytes += static_cast<char>(accumulated >> 10);
    bytes += static_cast<char>(accumulated >> 2);
  }
  return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  uint64_t decodedSize = 0;
  unsigned char *decoded = ZelBase64_decode(text.c_str(), &decodedSize);
  if (!decoded)
    abort();
  if (std::string(reinterpret_cast<const char *>(decoded), decodedSize) != plainDecode(text.c_str()))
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
