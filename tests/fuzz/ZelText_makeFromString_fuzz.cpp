// Arbitrary text through makeFromString, then back out as JSON text and summary: no step may
// crash or leak, and the JSON text must read back as the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZelHeap.h"
#include "ZelText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string input(reinterpret_cast<const char *>(data), size);
  ZelText text = ZelText_makeFromString(input.c_str());
  ZelRetainGuard holdText(text);
  char *string = ZelText_getString(text);
  ZelText back = ZelText_makeFromString(string);
  ZelRetainGuard holdBack(back);
  if ((text == nullptr) != (back == nullptr) || (text && strcmp(text, back) != 0))
    abort();
  free(string);
  free(ZelText_getSummary(text));
  return 0;
}
