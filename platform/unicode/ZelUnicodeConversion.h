// Unicode conversions between UTF-8, UTF-16, UTF-32 and Mac OS Roman. UTF-8 and UTF-16 are
// strict both ways: ill-formed input fails instead of being silently substituted, so callers
// can tell text that is not valid from text that is.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The number of UTF-16 units of well-formed UTF-8 (4-byte sequences count 2); nullopt for
// ill-formed input (overlong forms, surrogates, values past U+10FFFF, stray or missing
// continuation bytes). A zero byte inside the view is a character like any other.
std::optional<uint64_t> ZelUnicode_getUtf16Length(std::string_view utf8);

// True when every byte is below 0x80.
bool ZelUnicode_isAscii(std::string_view bytes);

// Byte offset in well-formed UTF-8 of the character at 0-based UTF-16 index (index up to the
// length, which gives the byte count); nullopt when the index falls between the two halves of
// a surrogate pair or past the end.
std::optional<size_t> ZelUnicode_getUtf8Offset(std::string_view utf8, uint64_t utf16Index);

// Strict UTF-8 to UTF-16; nullopt for ill-formed input.
std::optional<std::u16string> ZelUnicode_utf16FromUtf8(std::string_view utf8);

// Strict UTF-16 to UTF-8; nullopt when an unpaired surrogate can't be carried.
std::optional<std::string> ZelUnicode_utf8FromUtf16(std::u16string_view utf16);

// Code points to UTF-16; surrogates and values past U+10FFFF become "?".
std::u16string ZelUnicode_utf16FromUtf32(const uint32_t *codePoints, size_t count);

// UTF-16 to code points; unpaired surrogates become "?" (0x3F).
std::vector<uint32_t> ZelUnicode_utf32FromUtf16(std::u16string_view utf16);

// Mac OS Roman bytes to UTF-16 (every byte maps to a character); nullopt only when the
// converter is unavailable.
std::optional<std::u16string> ZelUnicode_utf16FromMacRoman(std::string_view bytes);

#pragma GCC visibility pop
