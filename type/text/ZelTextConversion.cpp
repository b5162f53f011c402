#include "ZelTextConversion.h"

#include "ZelHeap.h"
#include "ZelText.h"
#include "ZelUnicodeCase.h"
#include "ZelUnicodeConversion.h"

#include <endian.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The table-driven UTF-8 automaton: the 256 byte-to-class entries, then 9 states of 16
// transitions (state * 16 + class). State 0 accepts, state 1 rejects.
constexpr uint8_t utf8Automaton[400] = {
    // Byte classes.
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   //
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9,   //
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,   //
    8, 8, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,   //
    10, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 3, 3, 11, 6, 6, 6, 5, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, //
    // Transitions.
    0, 1, 2, 3, 5, 8, 7, 1, 1, 1, 4, 6, 1, 1, 1, 1, //
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, //
    1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, //
    1, 2, 1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1, 1, 1, 1, //
    1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, //
    1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, //
    1, 1, 1, 1, 1, 1, 1, 3, 1, 3, 1, 1, 1, 1, 1, 1, //
    1, 3, 1, 1, 1, 1, 1, 3, 1, 3, 1, 1, 1, 1, 1, 1, //
    1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, //
};
constexpr uint8_t acceptState = 0;
constexpr uint8_t rejectState = 1;

// A new text of converted UTF-16 units, registered as a converted string is. Units that
// UTF-8 can't carry (an unpaired surrogate) leave the zeroed buffer empty.
ZelText makeFromUnits(std::u16string_view units) {
  std::optional<std::string> utf8 = ZelUnicode_utf8FromUtf16(units);
  size_t size = utf8 ? utf8->size() : 0;
  char *t = static_cast<char *>(calloc(size + 1, 1));
  if (!t)
    return nullptr;
  if (size)
    memcpy(t, utf8->data(), size);
  ZelRegister(t, free);
  return t;
}

// Lowercases A to Z by hand: the C library's byte classification follows the process locale,
// which must not decide this (a Turkish locale lowercases "I" differently).
ZelText lowercaseAscii(std::string_view bytes) {
  char *processedString = static_cast<char *>(malloc(bytes.size() + 1));
  if (!processedString)
    return nullptr;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    processedString[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  processedString[bytes.size()] = '\0';
  ZelRegister(processedString, free);
  return processedString;
}

} // namespace

extern "C" ZelText ZelText_makeFromData(const void *bytes, uint64_t size) {
  if (!bytes || size == 0)
    return nullptr;
  auto p = static_cast<const uint8_t *>(bytes);
  uint8_t state = acceptState;
  size_t validEnd = 0; // just past the last complete character
  size_t i = 0;
  for (; i < size && p[i] != 0; ++i) {
    state = utf8Automaton[256 + state * 16 + utf8Automaton[p[i]]];
    if (state == rejectState)
      return nullptr;
    if (state == acceptState)
      validEnd = i + 1;
  }
  // A sequence cut short by the end of the data or by a zero byte isn't a character: keep the
  // complete ones before it, so the text stays valid and the rest of it isn't lost with it.
  return ZelText_makeWithMaxLength(static_cast<const char *>(bytes), validEnd);
}

extern "C" ZelText ZelText_makeFromUtf32(const uint32_t *codePoints, uint64_t count) {
  if (!codePoints || count == 0)
    return ZelText_make(nullptr);
  std::u16string units;
#if __BYTE_ORDER == __LITTLE_ENDIAN
  units = ZelUnicode_utf16FromUtf32(codePoints, count);
#else
  {
    std::u32string host(count, U'\0');
    for (uint64_t i = 0; i < count; ++i)
      host[i] = le32toh(codePoints[i]);
    units = ZelUnicode_utf16FromUtf32(reinterpret_cast<const uint32_t *>(host.data()), count);
  }
#endif
  std::optional<std::string> utf8 = ZelUnicode_utf8FromUtf16(units);
  if (!utf8 || utf8->empty())
    return ZelText_make(nullptr);
  return ZelText_makeWithMaxLength(utf8->data(), utf8->size());
}

extern "C" uint32_t *ZelText_getUtf32Values(ZelText text, uint64_t *count) {
  if (count)
    *count = 0;
  if (ZelText_isEmpty(text))
    return nullptr;
  std::optional<std::u16string> units = ZelUnicode_utf16FromUtf8(text);
  if (!units)
    return nullptr;
  std::vector<uint32_t> values = ZelUnicode_utf32FromUtf16(*units);
  auto array = static_cast<uint32_t *>(malloc(values.size() * sizeof(uint32_t)));
  if (!array)
    return nullptr;
  memcpy(array, values.data(), values.size() * sizeof(uint32_t));
  if (count)
    *count = values.size();
  return array;
}

extern "C" ZelText ZelText_makeFromCFString(const ZelUnicodeString *string) {
  if (!string)
    return nullptr;
  if (!string->units)
    return makeFromUnits(std::u16string_view());
  return makeFromUnits(std::u16string_view(reinterpret_cast<const char16_t *>(string->units), string->length));
}

extern "C" ZelText ZelText_makeFromMacRoman(const char *string) {
  if (!string)
    return nullptr;
  std::optional<std::u16string> units = ZelUnicode_utf16FromMacRoman(string);
  return makeFromUnits(units ? *units : std::u16string());
}

extern "C" ZelText ZelText_changeCase(ZelText text, ZelTextCase textCase) {
  if (!text)
    return nullptr;
  std::string_view bytes(text);
  if (textCase == ZelTextCase_Lower && ZelUnicode_isAscii(bytes))
    return lowercaseAscii(bytes);
  std::optional<std::u16string> units = ZelUnicode_utf16FromUtf8(bytes);
  if (!units)
    return ZelText_make(nullptr);
  switch (textCase) {
  case ZelTextCase_Lower:
    return makeFromUnits(ZelUnicode_lowercase(*units));
  case ZelTextCase_Upper:
    return makeFromUnits(ZelUnicode_uppercase(*units));
  case ZelTextCase_Word:
    return makeFromUnits(ZelUnicode_capitalizeWords(*units));
  case ZelTextCase_Sentence:
    return makeFromUnits(ZelUnicode_capitalizeSentences(*units));
  }
  return makeFromUnits(*units);
}
