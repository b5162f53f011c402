// Base64: the standard alphabet with "=" padding and no line breaks, for the JSON form of
// binary data and for data: URLs.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A malloc'ed NUL-terminated Base64 text of size bytes; the caller frees it. No bytes (or
// null bytes) give the empty string. Null only when out of memory.
char *ZelBase64_encode(const uint64_t size, const void *bytes);

// A malloc'ed buffer of exactly the decoded bytes, without a terminator (a zero-size
// allocation when there are none), and their number in *size; the caller frees it.
// Line feeds and backslashes are skipped (so JSON-escaped "\/" reads as "/"); "=" or any other
// character outside the alphabet ends the input, the rest being ignored. A null text decodes
// as the empty one. Null only when out of memory (then *size is 0).
unsigned char *ZelBase64_decode(const char *text, uint64_t *size);

extern const char *const ZelBase64__moduleDetails;

#ifdef __cplusplus
}
#endif
