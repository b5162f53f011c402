/*
 * Maps case through ICU in the default locale, with ZelUnicode_transform sizing the buffer for
 * each ICU mapping call. Capitalising sentences is the path with several steps: it lowercases the
 * text, builds an uppercased copy with a table of offsets back into the lowercase text, and looks
 * for sentences in the copy. The result is then put together from the lowercase text, so the
 * copy's own letters never reach the caller.
 */
#include "ZelUnicodeCase.h"

#include "ZelGuard.h"
#include "ZelUnicodeTransform.h"

#include <unicode/ubrk.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <memory>
#include <vector>

namespace {

// The uppercase of one character, apart from its neighbours, so that each piece of the
// uppercased text can be traced back to the character it came from.
std::u16string uppercaseCharacter(std::u16string_view character) {
  // ASCII skips the ICU call: "q" (0x71) less 0x20 is "Q" (0x51). Locale rules for these letters
  // don't matter here, as only the sentence search reads the result.
  if (character.size() == 1 && character[0] < 0x80) {
    char16_t u = character[0];
    return std::u16string(1, u >= u'a' && u <= u'z' ? static_cast<char16_t>(u - (u'a' - u'A')) : u);
  }
  return ZelUnicode_uppercase(character);
}

// Titlecase rather than uppercase: a character that expands gets one capital, so "ß" gives "Ss",
// not "SS".
std::u16string capitalizeCharacter(std::u16string_view character) {
  return ZelUnicode_transform(character, [](const UChar *src, int32_t n, UChar *dest, int32_t cap, UErrorCode *status) {
    return u_strToTitle(dest, cap, src, n, nullptr, nullptr, status);
  });
}

} // namespace

// A null locale is ICU's default locale, the user's.
std::u16string ZelUnicode_lowercase(std::u16string_view text) {
  return ZelUnicode_transform(text, [](const UChar *src, int32_t n, UChar *dest, int32_t cap, UErrorCode *status) {
    return u_strToLower(dest, cap, src, n, nullptr, status);
  });
}

std::u16string ZelUnicode_uppercase(std::u16string_view text) {
  return ZelUnicode_transform(text, [](const UChar *src, int32_t n, UChar *dest, int32_t cap, UErrorCode *status) {
    return u_strToUpper(dest, cap, src, n, nullptr, status);
  });
}

std::u16string ZelUnicode_capitalizeWords(std::u16string_view text) {
  return ZelUnicode_transform(text, [](const UChar *src, int32_t n, UChar *dest, int32_t cap, UErrorCode *status) {
    return u_strToTitle(dest, cap, src, n, nullptr, nullptr, status);
  });
}

std::u16string ZelUnicode_capitalizeSentences(std::u16string_view text) {
  std::u16string lower = ZelUnicode_lowercase(text);

  std::u16string upper;
  upper.reserve(lower.size());
  std::vector<size_t> lowerOffsetAt; // per unit of upper: where its character starts in lower
  lowerOffsetAt.reserve(lower.size() + 1);
  size_t i = 0;
  while (i < lower.size()) {
    size_t start = i;
    U16_FWD_1(lower.data(), i, lower.size());
    std::u16string piece = uppercaseCharacter(std::u16string_view(lower).substr(start, i - start));
    // One entry per uppercase unit: "aß" becomes "ASS" with offsets 0, 1, 1, and the entry added
    // after the loop is 2.
    lowerOffsetAt.insert(lowerOffsetAt.end(), piece.size(), start);
    upper += piece;
  }
  lowerOffsetAt.push_back(lower.size());

  std::vector<size_t> sentenceStarts;
  UErrorCode status = U_ZERO_ERROR;
  ZelUniquePtr<UBreakIterator, ubrk_close> sentences(ubrk_open(UBRK_SENTENCE, nullptr,
                                                               reinterpret_cast<const UChar *>(upper.data()),
                                                               static_cast<int32_t>(upper.size()), &status));
  // Without a sentence iterator the text still comes back lowercased, just without capitals.
  if (U_FAILURE(status))
    return lower;
  for (int32_t start = ubrk_first(sentences.get()), end = ubrk_next(sentences.get()); end != UBRK_DONE;
       start = end, end = ubrk_next(sentences.get()))
    if (end > start)
      sentenceStarts.push_back(lowerOffsetAt[static_cast<size_t>(start)]);

  std::u16string out;
  out.reserve(lower.size());
  size_t copied = 0;
  for (size_t start : sentenceStarts) {
    // Two starts can map to one character; a start before `copied` would repeat text already
    // written. For "hi. yo" the starts 0 and 4 give "H", then "i. " and "Y", and the tail adds
    // "o".
    if (start < copied || start >= lower.size())
      continue;
    out.append(lower, copied, start - copied);
    size_t end = start;
    U16_FWD_1(lower.data(), end, lower.size());
    out += capitalizeCharacter(std::u16string_view(lower).substr(start, end - start));
    copied = end;
  }
  out.append(lower, copied, std::u16string::npos);
  return out;
}
