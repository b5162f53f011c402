/*
 * Converts between encodings and measures UTF-8 without converting it. The measuring functions
 * walk the bytes with two helpers: one skips ASCII runs, the other checks a single sequence where
 * a run stops, so ill-formed bytes end the walk as soon as they are reached. The UTF-8, UTF-16 and
 * Mac OS Roman conversions give ICU a buffer of worst-case size and trim it to the length ICU
 * reports, while the UTF-32 ones work code point by code point and substitute "?".
 */
#include "ZelUnicodeConversion.h"

#include "ZelGuard.h"
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstring>
#include <memory>

namespace {

// Length in bytes of the well-formed sequence starting at p (with n bytes left), 0 when the
// sequence is ill-formed. Follows the table of well-formed byte sequences of the Unicode
// standard, so overlong forms, surrogates and values past U+10FFFF are refused.
size_t wellFormedSequenceLength(const unsigned char *p, size_t n) {
  unsigned char b0 = p[0];
  if (b0 < 0x80)
    return 1;
  // The bound comes first, so a sequence cut off by the end of the input is ill-formed and nothing
  // past it is read.
  auto continuation = [&](size_t i, unsigned char low, unsigned char high) {
    return i < n && p[i] >= low && p[i] <= high;
  };
  if (b0 >= 0xC2 && b0 <= 0xDF)
    return continuation(1, 0x80, 0xBF) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    // Only the second byte's range varies: after 0xE0 a value below 0xA0 would be overlong, and
    // after 0xED one above 0x9F would be a surrogate.
    unsigned char low = b0 == 0xE0 ? 0xA0 : 0x80;
    unsigned char high = b0 == 0xED ? 0x9F : 0xBF;
    return continuation(1, low, high) && continuation(2, 0x80, 0xBF) ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    unsigned char low = b0 == 0xF0 ? 0x90 : 0x80;
    unsigned char high = b0 == 0xF4 ? 0x8F : 0xBF;
    return continuation(1, low, high) && continuation(2, 0x80, 0xBF) && continuation(3, 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

// Skips a run of ASCII bytes eight at a time; the texts measured are mostly ASCII.
size_t skipAscii(const unsigned char *p, size_t n) {
  size_t i = 0;
  while (i + 8 <= n) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    // Tests the top bit of all eight bytes at once, whatever the byte order; the loop below then
    // finds the exact byte.
    if (word & 0x8080808080808080ull)
      break;
    i += 8;
  }
  while (i < n && p[i] < 0x80)
    ++i;
  return i;
}

} // namespace

std::optional<uint64_t> ZelUnicode_getUtf16Length(std::string_view utf8) {
  auto p = reinterpret_cast<const unsigned char *>(utf8.data());
  size_t n = utf8.size();
  uint64_t units = 0;
  size_t i = 0;
  while (i < n) {
    size_t ascii = skipAscii(p + i, n - i);
    i += ascii;
    units += ascii;
    if (i >= n)
      break;
    size_t length = wellFormedSequenceLength(p + i, n - i);
    if (length == 0)
      return std::nullopt;
    // Three bytes reach U+FFFF at most, one unit; four bytes need a surrogate pair. "a€😀" is 1 + 3
    // + 4 bytes and 1 + 1 + 2 units.
    units += length == 4 ? 2 : 1;
    i += length;
  }
  return units;
}

bool ZelUnicode_isAscii(std::string_view bytes) {
  return skipAscii(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size()) == bytes.size();
}

// Walks only as far as the index, so ill-formed bytes after it go unnoticed. In "a€😀", index 2
// gives byte 4, index 4 gives byte 8, and index 3 gives nullopt.
std::optional<size_t> ZelUnicode_getUtf8Offset(std::string_view utf8, uint64_t utf16Index) {
  auto p = reinterpret_cast<const unsigned char *>(utf8.data());
  size_t n = utf8.size();
  uint64_t units = 0;
  size_t i = 0;
  while (units < utf16Index) {
    if (i >= n)
      return std::nullopt;
    // An ASCII byte is one unit, so capping the run at the units still wanted keeps it from
    // passing the index.
    size_t ascii = skipAscii(p + i, std::min<uint64_t>(n - i, utf16Index - units));
    i += ascii;
    units += ascii;
    if (units == utf16Index)
      break;
    if (i >= n)
      return std::nullopt;
    size_t length = wellFormedSequenceLength(p + i, n - i);
    if (length == 0)
      return std::nullopt;
    uint64_t width = length == 4 ? 2 : 1;
    if (units + width > utf16Index)
      return std::nullopt;
    units += width;
    i += length;
  }
  return i;
}

std::optional<std::u16string> ZelUnicode_utf16FromUtf8(std::string_view utf8) {
  if (utf8.empty())
    return std::u16string();
  // ICU takes lengths as int32_t, so a longer text is refused before the casts below.
  if (utf8.size() > INT32_MAX)
    return std::nullopt;
  // A UTF-8 text never needs more UTF-16 units than it has bytes.
  std::u16string out(utf8.size(), u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(reinterpret_cast<UChar *>(out.data()), static_cast<int32_t>(out.size()), &length, utf8.data(),
                static_cast<int32_t>(utf8.size()), &status);
  // Ill-formed input arrives here as a failure status. A result that fills the buffer exactly
  // leaves no room for a terminator, but that is only a warning in ICU.
  if (U_FAILURE(status))
    return std::nullopt;
  out.resize(static_cast<size_t>(length));
  return out;
}

std::optional<std::string> ZelUnicode_utf8FromUtf16(std::u16string_view utf16) {
  if (utf16.empty())
    return std::string();
  if (utf16.size() > INT32_MAX / 3)
    return std::nullopt;
  // One unit takes at most three bytes, and a surrogate pair takes four for its two units. The
  // limit above keeps this product within int32_t.
  std::string out(utf16.size() * 3, '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, reinterpret_cast<const UChar *>(utf16.data()),
              static_cast<int32_t>(utf16.size()), &status);
  if (U_FAILURE(status))
    return std::nullopt;
  out.resize(static_cast<size_t>(length));
  return out;
}

std::u16string ZelUnicode_utf16FromUtf32(const uint32_t *codePoints, size_t count) {
  std::u16string out;
  if (!codePoints)
    return out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t c = codePoints[i];
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(u'?');
    } else if (c >= 0x10000) {
      // U+1F600 becomes 0xD83D 0xDE00.
      out.push_back(static_cast<char16_t>(U16_LEAD(c)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::vector<uint32_t> ZelUnicode_utf32FromUtf16(std::u16string_view utf16) {
  std::vector<uint32_t> out;
  out.reserve(utf16.size());
  size_t i = 0;
  while (i < utf16.size()) {
    UChar32 c;
    U16_NEXT(utf16.data(), i, utf16.size(), c);
    // U16_NEXT returns an unpaired surrogate as its own value, so a surrogate here was never half
    // of a pair.
    out.push_back(U_IS_SURROGATE(c) ? 0x3F : static_cast<uint32_t>(c));
  }
  return out;
}

std::optional<std::u16string> ZelUnicode_utf16FromMacRoman(std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  ZelUniquePtr<UConverter, ucnv_close> converter(ucnv_open("macintosh", &status));
  // The size limit keeps the capacity below, twice the bytes plus one, within int32_t.
  if (U_FAILURE(status) || bytes.size() > INT32_MAX / 2)
    return std::nullopt;
  // Mac OS Roman is a single-byte encoding whose characters are all in the BMP, except that
  // a few map to two units; twice the bytes is always enough.
  std::u16string out(bytes.size() * 2 + 1, u'\0');
  int32_t length =
      ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(out.data()), static_cast<int32_t>(out.size()),
                    bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status))
    return std::nullopt;
  out.resize(static_cast<size_t>(length));
  return out;
}
