// Arbitrary text through makeFromString: with no live window, no text may resolve to one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZelWindowReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  if (ZelWindowReference_makeFromString(text.c_str()) != nullptr)
    abort();
  return 0;
}
