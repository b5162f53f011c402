// Plug and Play ids: the company names behind the 16-bit manufacturer codes of display EDIDs.
//
// A code packs three letters (big-endian, as EDID bytes 8 and 9 hold it): bits 14-10 the
// first, 9-5 the second, 4-0 the third, each 5-bit value n standing for the character 0x40 + n
// (1 is "A", 26 "Z"); bit 15 is not read. The names come from a copy of the public registry
// compiled into the program.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The registered company name of the code's three letters, or the three characters
// themselves when the registry lacks them. A new malloc'ed UTF-8 text on every call; the
// caller frees it with free().
char *ZelPnpId_getString(uint16_t code);

extern const char *const ZelPnpId__moduleDetails;

#ifdef __cplusplus
}
#endif
