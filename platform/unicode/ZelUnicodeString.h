// The platform's Unicode string: UTF-16 code units, as the UI and text-layout layers hold
// them. A borrowed view; whoever made the units owns them.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZelUnicodeString {
  const uint16_t *units; // borrowed; may be null when length is 0
  uint64_t length;       // in UTF-16 code units
} ZelUnicodeString;

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
