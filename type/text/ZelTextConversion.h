// Text conversions: validated UTF-8 from raw bytes, UTF-32 in and out, platform UTF-16
// strings, Mac OS Roman, and case changes by the rules of the user's locale.
// Included by ZelText.h; include that instead.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "ZelTextCase.h"
#include "ZelUnicodeString.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef const char *ZelText;

// A new registered text of the bytes up to the end or the first zero byte, if they are
// well-formed UTF-8 there; else null. Null bytes or size 0 give null. A multi-byte sequence
// cut short by the end or by a zero byte is dropped: the text keeps the valid part before it.
ZelText ZelText_makeFromData(const void *bytes, uint64_t size);

// A new registered text from count code points in little-endian order; code points UTF-8
// cannot carry become "?". Failure gives the empty text.
ZelText ZelText_makeFromUtf32(const uint32_t *codePoints, uint64_t count);

// A malloc'ed array of the text's code points in host byte order, freed by the caller, and in
// *count the number of values delivered (one per code point, so a character outside the Basic
// Multilingual Plane is one value). Unconvertible characters become "?" (0x3F). The null text,
// the empty text and text that is not valid UTF-8 give null and count 0.
uint32_t *ZelText_getUtf32Values(ZelText text, uint64_t *count);

// A new registered text from a platform UTF-16 string (borrowed); null gives null, and a
// string that can't be carried in UTF-8 (an unpaired surrogate) gives the empty text.
ZelText ZelText_makeFromCFString(const ZelUnicodeString *string);

// A new registered text from a NUL-terminated Mac OS Roman string; null gives null.
ZelText ZelText_makeFromMacRoman(const char *string);

// A new registered text in the given case (by the user's locale); null gives null, and an
// unknown case gives an unchanged copy. Text that is not valid UTF-8 gives the empty text.
ZelText ZelText_changeCase(ZelText text, ZelTextCase textCase);

#ifdef __cplusplus
}
#endif
