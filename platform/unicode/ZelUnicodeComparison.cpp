/*
 * Compares and searches text through normalized copies. Comparison turns each string into a key
 * (width folded, decomposed, optionally case-folded) and compares the keys unit by unit. Search
 * decomposes the text and the pattern without folding width or case, and keeps a table from
 * decomposed offsets to original ones so that matches can be reported in the caller's text. Both
 * take a shortcut for pure ASCII, which decomposition leaves unchanged.
 */
#include "ZelUnicodeComparison.h"

#include "ZelUnicodeTransform.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

bool isAscii(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t u) { return u < 0x80; });
}

// The instance is ICU's shared one and must not be closed; it is null when ICU can't load it,
// which the callers check.
const UNormalizer2 *nfd() {
  UErrorCode status = U_ZERO_ERROR;
  return unorm2_getNFDInstance(&status);
}

const UNormalizer2 *nfkd() {
  UErrorCode status = U_ZERO_ERROR;
  return unorm2_getNFKDInstance(&status);
}

std::u16string normalizeNfd(std::u16string_view text) {
  const UNormalizer2 *normalizer = nfd();
  if (!normalizer)
    return std::u16string(text);
  return ZelUnicode_transform(text,
                              [normalizer](const UChar *src, int32_t n, UChar *dest, int32_t cap, UErrorCode *status) {
                                return unorm2_normalize(normalizer, src, n, dest, cap, status);
                              });
}

// Full-width and half-width forms become their ordinary characters; nothing else changes.
std::u16string foldWidth(std::u16string_view text) {
  const UNormalizer2 *normalizer = nfkd();
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t start = i;
    UChar32 c;
    U16_NEXT(text.data(), i, text.size(), c);
    // The decomposition type singles out width variants: U+FF21 (wide) becomes "A", while a
    // ligature or superscript has another type and is copied as it is.
    int type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
    if (normalizer && (type == U_DT_WIDE || type == U_DT_NARROW)) {
      UChar decomposition[8];
      UErrorCode status = U_ZERO_ERROR;
      int32_t length = unorm2_getDecomposition(normalizer, c, decomposition, 8, &status);
      // A failed lookup falls through to the copy below, so the character is kept rather than
      // dropped.
      if (U_SUCCESS(status) && length > 0) {
        out.append(reinterpret_cast<const char16_t *>(decomposition), static_cast<size_t>(length));
        continue;
      }
    }
    out.append(text.substr(start, i - start));
  }
  return out;
}

std::u16string foldCase(std::u16string_view text) {
  return ZelUnicode_transform(text, [](const UChar *src, int32_t n, UChar *dest, int32_t cap, UErrorCode *status) {
    return u_strFoldCase(dest, cap, src, n, U_FOLD_CASE_DEFAULT, status);
  });
}

} // namespace

std::u16string ZelUnicode_getComparisonKey(std::u16string_view text, bool caseFold) {
  // Must give the same key as the longer route, since an ASCII string may be compared with one
  // that isn't ASCII.
  if (isAscii(text)) {
    std::u16string key(text);
    if (caseFold)
      for (char16_t &u : key)
        if (u >= u'A' && u <= u'Z')
          u = static_cast<char16_t>(u + (u'a' - u'A'));
    return key;
  }
  // Width goes first so that its results are normalized too: half-width U+FF76 U+FF9E folds to
  // U+30AB U+3099, the key that U+30AC also decomposes to.
  std::u16string key = normalizeNfd(foldWidth(text));
  // Folding case can undo the decomposed form or the order of marks, hence the second
  // normalization.
  if (caseFold)
    key = normalizeNfd(foldCase(key));
  return key;
}

int ZelUnicode_compare(std::u16string_view a, std::u16string_view b, bool caseInsensitive) {
  std::u16string keyA = ZelUnicode_getComparisonKey(a, caseInsensitive);
  std::u16string keyB = ZelUnicode_getComparisonKey(b, caseInsensitive);
  return keyA.compare(keyB);
}

std::vector<std::pair<size_t, size_t>> ZelUnicode_findCanonical(std::u16string_view text, std::u16string_view find) {
  std::vector<std::pair<size_t, size_t>> matches;
  // Refusing an empty find also keeps the pattern from being empty, which the searches below need
  // to move forward.
  if (find.empty() || text.empty())
    return matches;

  if (isAscii(text) && isAscii(find)) {
    for (size_t pos = text.find(find); pos != std::u16string_view::npos; pos = text.find(find, pos + find.size()))
      matches.emplace_back(pos, find.size());
    return matches;
  }

  // Decompose the text segment by segment (a segment starts at each character that canonical
  // reordering can't move past), remembering where each segment begins in both forms. A match
  // counts only from a segment start to a segment end, so it maps back to whole characters.
  const UNormalizer2 *normalizer = nfd();
  constexpr uint32_t notABoundary = std::numeric_limits<uint32_t>::max();
  std::u16string normalized;
  normalized.reserve(text.size());
  std::vector<uint32_t> originalAt; // per normalized offset: the original offset, or notABoundary
  originalAt.reserve(text.size() + 1);
  auto appendSegment = [&](size_t start, size_t end) {
    std::u16string piece = normalizeNfd(text.substr(start, end - start));
    originalAt.push_back(static_cast<uint32_t>(start));
    // Only a segment's first unit maps back. For "éa" with a composed "é", the decomposed units
    // "e", U+0301, "a" get 0, notABoundary, 1, and the closing entry is 2.
    originalAt.insert(originalAt.end(), piece.size() - (piece.empty() ? 0 : 1), notABoundary);
    normalized += piece;
  };
  size_t segmentStart = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t here = i;
    UChar32 c;
    U16_NEXT(text.data(), i, text.size(), c);
    // Without a normalizer each code point is a segment of its own. The first test avoids an empty
    // segment at the start of the text.
    if (here > segmentStart && (!normalizer || unorm2_hasBoundaryBefore(normalizer, c))) {
      appendSegment(segmentStart, here);
      segmentStart = here;
    }
  }
  appendSegment(segmentStart, text.size());
  originalAt.resize(normalized.size(), notABoundary);
  // A match that reaches the end of the text looks up its end here.
  originalAt.push_back(static_cast<uint32_t>(text.size()));

  std::u16string pattern = normalizeNfd(find);
  size_t pos = normalized.find(pattern);
  while (pos != std::u16string::npos) {
    size_t end = pos + pattern.size();
    // In the "éa" example, "e" ends at offset 1, inside a segment, and is refused; "é" spans 0 to
    // 2 and is reported as offset 0, length 1.
    if (originalAt[pos] != notABoundary && originalAt[end] != notABoundary) {
      matches.emplace_back(originalAt[pos], originalAt[end] - originalAt[pos]);
      pos = normalized.find(pattern, end);
    } else {
      // Moves by one unit, not by the pattern's length, because a valid match may overlap the
      // refused one.
      pos = normalized.find(pattern, pos + 1);
    }
  }
  return matches;
}
