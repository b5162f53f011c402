// Fuzzed texts and patterns through every kind of match. The first byte picks the kind and
// the case flag; the rest is split at its first zero byte into the text and the pattern.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ZelText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  ZelTextMatchRule rule = {static_cast<ZelTextMatchKind>(data[0] % 7), (data[0] & 0x80) != 0};
  std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
  size_t zero = rest.find('\0');
  std::string text = rest.substr(0, zero);
  std::string pattern = zero == std::string::npos ? std::string() : rest.substr(zero + 1);
  // The C library's expression compiler copies a repeated subexpression once per repetition,
  // so stacked repetitions ("a++++", "a{255}{255}") grow exponentially in memory, and
  // back-references in time. Short patterns without counted repetitions keep each run small;
  // what is tested here is the matching around the compiler, not the compiler.
  if (rule.kind == ZelTextMatchKind_regularExpression && pattern.find('{') != std::string::npos)
    return 0;
  if (pattern.size() > 12)
    pattern.resize(12);
  ZelText_compare(text.c_str(), rule, pattern.c_str());
  return 0;
}
