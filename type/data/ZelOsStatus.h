// OS status texts: English texts for the platform's status codes, for log messages.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A malloc'ed text for a status code; the caller frees it. A code in the built-in table
// gives its text; otherwise a code whose four bytes (most significant first) are all
// printable ASCII gives them quoted ("'abcd'"); otherwise the code in decimal ("1005").
char *ZelOsStatus_getText(const int32_t status);

extern const char *const ZelOsStatus__moduleDetails;

#ifdef __cplusplus
}
#endif
