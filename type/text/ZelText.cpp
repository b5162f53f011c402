#include "ZelText.h"

#include "ZelHeap.h"
#include "ZelList_ZelInteger.h"
#include "ZelList_ZelText.h"
#include "ZelReal.h"
#include "ZelTypeFamily.h"
#include "ZelUnicodeComparison.h"
#include "ZelUnicodeConversion.h"

#include <json-c/json.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

ZEL_MODULE_DETAILS(ZelText, R"({ "title" : "Text", "description" : "A Unicode (UTF-8) text string.", )"
                            R"("keywords" : [ "char *", "character" ], "version" : "1.0.0", )"
                            R"("dependencies" : [ "Carbon.framework", "ZelInteger", "ZelReal", "ZelTextCase", )"
                            R"("ZelList_ZelInteger", "ZelList_ZelText", ] })");

namespace {

std::string_view bytesOf(ZelText text) {
  return text ? std::string_view(text) : std::string_view();
}

std::optional<uint64_t> validLength(ZelText text) {
  return ZelUnicode_getUtf16Length(bytesOf(text));
}

// A new registered text of exactly these bytes (which hold no zero byte).
ZelText makeFromBytes(std::string_view bytes) {
  return ZelText_makeWithMaxLength(bytes.data(), bytes.size());
}

// The same, for bytes known to hold no zero byte (a piece of a text): no search for one.
ZelText makeExactly(std::string_view bytes) {
  char *text = static_cast<char *>(malloc(bytes.size() + 1));
  if (!text)
    return nullptr;
  if (!bytes.empty())
    memcpy(text, bytes.data(), bytes.size());
  text[bytes.size()] = '\0';
  ZelRegister(text, free);
  return text;
}

// The text's UTF-16 form; nullopt for the null text and for text that is not valid UTF-8.
std::optional<std::u16string> utf16Of(ZelText text) {
  if (!text)
    return std::nullopt;
  return ZelUnicode_utf16FromUtf8(text);
}

// A new text from UTF-16 units; a lone half of a surrogate pair can't be carried in UTF-8,
// so such a string gives the empty text, like every conversion of a broken string.
ZelText makeFromUtf16(std::u16string_view units) {
  std::optional<std::string> utf8 = ZelUnicode_utf8FromUtf16(units);
  return utf8 ? makeFromBytes(*utf8) : ZelText_make(nullptr);
}

// The bytes of the UTF-16 range [start, start + length) of valid text; nullopt when either
// end falls inside a surrogate pair.
std::optional<std::string_view> unitRange(std::string_view bytes, uint64_t start, uint64_t length) {
  std::optional<size_t> begin = ZelUnicode_getUtf8Offset(bytes, start);
  if (!begin)
    return std::nullopt;
  std::optional<size_t> end = ZelUnicode_getUtf8Offset(bytes.substr(*begin), length);
  if (!end)
    return std::nullopt;
  return bytes.substr(*begin, *end);
}

// The byte offset of a UTF-16 index, moved back to the start of its character when it falls
// between the halves of a surrogate pair.
size_t offsetAtOrBefore(std::string_view bytes, uint64_t index) {
  while (index > 0) {
    if (std::optional<size_t> offset = ZelUnicode_getUtf8Offset(bytes, index))
      return *offset;
    --index;
  }
  return 0;
}

// A new registered text of the pieces one after the other, measured first so that the bytes
// are copied once into a buffer of exactly the needed size.
ZelText concatenate(const std::vector<std::string_view> &pieces) {
  size_t size = 0;
  for (std::string_view piece : pieces)
    size += piece.size();
  char *text = static_cast<char *>(malloc(size + 1));
  if (!text)
    return nullptr;
  char *end = text;
  for (std::string_view piece : pieces) {
    if (!piece.empty())
      memcpy(end, piece.data(), piece.size());
    end += piece.size();
  }
  *end = '\0';
  ZelRegister(text, free);
  return text;
}

bool isAsciiWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Finds where a pattern occurs by the equality rule of ZelText_areEqual, comparing the
// pattern with the span of its own length at each position, as the text's search contract
// says. The text is converted once; each candidate span is compared in its comparison form.
class OccurrenceSearch {
public:
  OccurrenceSearch(std::u16string text, std::u16string_view pattern)
      : m_text(std::move(text)), m_patternLength(pattern.size()),
        m_patternKey(ZelUnicode_getComparisonKey(pattern, false)), m_plain(isAscii(m_text) && isAscii(m_patternKey)) {}

  uint64_t textLength() const { return m_text.size(); }

  // Whether the pattern occurs at the 0-based position.
  bool matchesAt(size_t position) const {
    std::u16string_view span = std::u16string_view(m_text).substr(position, m_patternLength);
    if (m_plain)
      return span == m_patternKey;
    return ZelUnicode_getComparisonKey(span, false) == m_patternKey;
  }

private:
  static bool isAscii(std::u16string_view units) {
    for (char16_t u : units)
      if (u >= 0x80)
        return false;
    return true;
  }

  std::u16string m_text;
  size_t m_patternLength;
  std::u16string m_patternKey;
  bool m_plain; // both ASCII: a span matches only when it is the pattern itself
};

} // namespace

// --- Making and formatting ---

extern "C" ZelText ZelText_make(const char *string) {
  return ZelText_makeWithMaxLength(string, string ? strlen(string) : 0);
}

extern "C" ZelText ZelText_makeWithMaxLength(const char *bytes, size_t maxBytes) {
  size_t length = bytes ? strnlen(bytes, maxBytes) : 0;
  char *text = static_cast<char *>(malloc(length + 1));
  if (!text)
    return nullptr;
  if (length)
    memcpy(text, bytes, length);
  text[length] = '\0';
  ZelRegister(text, free);
  return text;
}

extern "C" char *ZelText_format(const char *format, ...) {
  if (!format)
    return nullptr;
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  int size = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  char *out = nullptr;
  if (size >= 0) {
    out = static_cast<char *>(malloc(static_cast<size_t>(size) + 1));
    if (out)
      vsnprintf(out, static_cast<size_t>(size) + 1, format, args);
  }
  va_end(args);
  return out;
}

extern "C" ZelText ZelText_append(const ZelText *texts, uint64_t count) {
  if (!texts || count == 0)
    return nullptr;
  std::vector<std::string_view> pieces;
  pieces.reserve(count);
  for (uint64_t i = 0; i < count; ++i)
    if (texts[i] && validLength(texts[i]))
      pieces.emplace_back(texts[i]);
  return concatenate(pieces);
}

// --- Measuring ---

extern "C" uint64_t ZelText_length(ZelText text) {
  return validLength(text).value_or(0);
}

extern "C" size_t ZelText_byteCount(ZelText text) {
  return text ? strlen(text) : 0;
}

extern "C" bool ZelText_isEmpty(ZelText text) {
  return !text || text[0] == '\0';
}

extern "C" bool ZelText_isPopulated(ZelText text) {
  return !ZelText_isEmpty(text);
}

// --- Cutting ---

extern "C" ZelText ZelText_substring(ZelText text, int32_t startIndex, int32_t length) {
  if (!text)
    return ZelText_make(nullptr);
  int64_t n = static_cast<int64_t>(ZelText_length(text));
  int64_t start = startIndex;
  int64_t count = length;
  if (start > n)
    return ZelText_make(nullptr);
  if (start < 1) {
    count += start - 1;
    start = 1;
  }
  if (count < 0)
    return ZelText_make(nullptr);
  if (start + count - 1 > n)
    count = n - start + 1;
  std::optional<std::string_view> bytes =
      unitRange(text, static_cast<uint64_t>(start - 1), static_cast<uint64_t>(count));
  return bytes ? makeFromBytes(*bytes) : ZelText_make(nullptr);
}

extern "C" ZelText ZelText_truncateWithEllipsis(ZelText text, int32_t maxLength, int32_t truncation) {
  if (!text)
    return ZelText_make(nullptr);
  uint64_t keep = maxLength > 0 ? static_cast<uint64_t>(maxLength) : 0;
  uint64_t n = ZelText_length(text);
  if (n <= keep)
    return text;
  // A cut inside a surrogate pair moves to the character's edge, keeping one unit fewer
  // rather than breaking the character.
  std::string_view bytes(text);
  std::string result;
  if (truncation == ZelTextTruncation_beginning) {
    std::optional<size_t> from = ZelUnicode_getUtf8Offset(bytes, n - keep);
    if (!from)
      from = ZelUnicode_getUtf8Offset(bytes, n - keep + 1);
    result = "\u2026";
    result += bytes.substr(from.value_or(bytes.size()));
  } else {
    result = bytes.substr(0, offsetAtOrBefore(bytes, keep));
    result += "\u2026";
  }
  return makeFromBytes(result);
}

extern "C" ZelText ZelText_trim(ZelText text) {
  if (!text)
    return nullptr;
  std::string_view bytes(text);
  size_t first = 0;
  while (first < bytes.size() && isAsciiWhitespace(bytes[first]))
    ++first;
  size_t last = bytes.size();
  while (last > first && isAsciiWhitespace(bytes[last - 1]))
    --last;
  return makeFromBytes(bytes.substr(first, last - first));
}

// --- Searching ---

extern "C" uint64_t ZelText_findFirstOccurrence(ZelText text, ZelText pattern, uint64_t startIndex) {
  if (ZelText_isEmpty(pattern))
    return 1;
  if (!text)
    return 0;
  std::optional<std::u16string> units = utf16Of(text);
  std::optional<std::u16string> patternUnits = utf16Of(pattern);
  if (!units || !patternUnits || units->size() < patternUnits->size())
    return 0;
  OccurrenceSearch search(std::move(*units), *patternUnits);
  uint64_t last = search.textLength() - patternUnits->size() + 1;
  for (uint64_t position = startIndex < 1 ? 1 : startIndex; position <= last; ++position)
    if (search.matchesAt(position - 1))
      return position;
  return 0;
}

extern "C" uint64_t ZelText_findLastOccurrence(ZelText text, ZelText pattern) {
  if (ZelText_isEmpty(pattern))
    return ZelText_length(text) + 1;
  if (!text)
    return 0;
  std::optional<std::u16string> units = utf16Of(text);
  std::optional<std::u16string> patternUnits = utf16Of(pattern);
  if (!units || !patternUnits || units->size() < patternUnits->size())
    return 0;
  OccurrenceSearch search(std::move(*units), *patternUnits);
  for (uint64_t position = search.textLength() - patternUnits->size() + 1; position >= 1; --position)
    if (search.matchesAt(position - 1))
      return position;
  return 0;
}

extern "C" ZelList_ZelInteger ZelText_findOccurrences(ZelText text, ZelText pattern) {
  if (ZelText_isEmpty(text) || ZelText_isEmpty(pattern))
    return nullptr;
  std::optional<std::u16string> units = utf16Of(text);
  std::optional<std::u16string> patternUnits = utf16Of(pattern);
  if (!units || !patternUnits || units->size() < patternUnits->size())
    return nullptr;
  OccurrenceSearch search(std::move(*units), *patternUnits);
  ZelList_ZelInteger positions = ZelListCreate_ZelInteger();
  uint64_t last = search.textLength() - patternUnits->size() + 1;
  for (uint64_t position = 1; position <= last; ++position)
    if (search.matchesAt(position - 1))
      ZelListAppendValue_ZelInteger(positions, static_cast<ZelInteger>(position));
  return positions;
}

// --- Editing ---

extern "C" ZelText ZelText_replace(ZelText text, ZelText find, ZelText replacement) {
  if (!text || !find)
    return text;
  std::optional<std::u16string> units = utf16Of(text);
  std::optional<std::u16string> findUnits = utf16Of(find);
  std::optional<std::u16string> replacementUnits = replacement ? utf16Of(replacement) : std::u16string();
  if (!units || !findUnits || !replacementUnits)
    return text;
  std::u16string result;
  result.reserve(units->size());
  size_t copied = 0;
  for (auto [start, length] : ZelUnicode_findCanonical(*units, *findUnits)) {
    result.append(*units, copied, start - copied);
    result += *replacementUnits;
    copied = start + length;
  }
  result.append(*units, copied, std::u16string::npos);
  return makeFromUtf16(result);
}

extern "C" ZelText ZelText_insert(ZelText text, int32_t position, ZelText newText) {
  if (!newText)
    return text;
  if (!text)
    return newText;
  int64_t n = static_cast<int64_t>(ZelText_length(text));
  std::string_view bytes(text);
  std::string result;
  if (position > n) {
    result.append(bytes).append(newText);
  } else if (position <= 1) {
    result.append(newText).append(bytes);
  } else {
    std::optional<size_t> at = ZelUnicode_getUtf8Offset(bytes, static_cast<uint64_t>(position - 1));
    if (!at) // inside a surrogate pair: the halves can't be carried apart
      return ZelText_make(nullptr);
    result.append(bytes.substr(0, *at)).append(newText).append(bytes.substr(*at));
  }
  return makeFromBytes(result);
}

extern "C" ZelText ZelText_removeAt(ZelText text, int32_t startIndex, int32_t length) {
  int64_t n = static_cast<int64_t>(ZelText_length(text));
  int64_t start = startIndex;
  int64_t count = length;
  if (start < 1) {
    count += start - 1;
    start = 1;
  }
  if (start > n || count < 1)
    return ZelText_make(text);
  std::string_view bytes(text);
  int64_t end = std::min(start - 1 + count, n);
  std::optional<size_t> from = ZelUnicode_getUtf8Offset(bytes, static_cast<uint64_t>(start - 1));
  std::optional<size_t> to = ZelUnicode_getUtf8Offset(bytes, static_cast<uint64_t>(end));
  if (!from || !to) // inside a surrogate pair: the halves can't be carried apart
    return ZelText_make(nullptr);
  std::string result(bytes.substr(0, *from));
  result.append(bytes.substr(*to));
  return makeFromBytes(result);
}

// --- Splitting and joining ---

extern "C" ZelText *ZelText_split(ZelText text, ZelText separator, bool includeEmptyParts, uint64_t *partCount) {
  // The count is set even on failure: a caller that forgets to check for null then sees none.
  if (partCount)
    *partCount = 0;
  if (!text || !separator || !validLength(text) || !validLength(separator))
    return nullptr;
  std::string_view bytes(text);
  std::string_view separatorBytes(separator);

  if (separatorBytes.empty()) {
    std::optional<std::u16string> units = utf16Of(text);
    std::vector<ZelText> parts;
    parts.reserve(units->size());
    for (char16_t unit : *units)
      parts.push_back(makeFromUtf16(std::u16string_view(&unit, 1)));
    ZelText *array = static_cast<ZelText *>(malloc(sizeof(ZelText) * (parts.empty() ? 1 : parts.size())));
    if (!array) {
      for (ZelText part : parts) {
        ZelRetain(part);
        ZelRelease(part);
      }
      return nullptr;
    }
    if (!parts.empty())
      memcpy(array, parts.data(), sizeof(ZelText) * parts.size());
    if (partCount)
      *partCount = parts.size();
    return array;
  }

  // Valid UTF-8 matches byte for byte exactly where its UTF-16 form matches unit for unit,
  // so the search runs over the bytes and the text is never converted. The parts go straight
  // into the array handed back, which doubles as it fills (a large block grows by remapping,
  // not copying).
  size_t capacity = 16;
  size_t made = 0;
  ZelText *array = static_cast<ZelText *>(malloc(sizeof(ZelText) * capacity));
  if (!array)
    return nullptr;
  bool failed = false;
  auto take = [&](std::string_view part) {
    if (made == capacity) {
      auto *larger = static_cast<ZelText *>(realloc(array, sizeof(ZelText) * capacity * 2));
      if (!larger) {
        failed = true;
        return;
      }
      array = larger;
      capacity *= 2;
    }
    array[made++] = makeExactly(part);
  };
  const bool oneByte = separatorBytes.size() == 1;
  size_t start = 0;
  bool endsWithSeparator = false;
  while (start < bytes.size() && !failed) {
    size_t match = oneByte ? bytes.find(separatorBytes[0], start) : bytes.find(separatorBytes, start);
    size_t end = match == std::string_view::npos ? bytes.size() : match;
    if (end > start || includeEmptyParts)
      take(bytes.substr(start, end - start));
    if (match == std::string_view::npos)
      break;
    start = match + separatorBytes.size();
    endsWithSeparator = start == bytes.size();
  }
  // Only a separator that was found at the very end adds the last empty part: a text that
  // merely ends with the separator's bytes, inside a match already taken ("aaa" at "aa"),
  // has no empty part after it.
  if (includeEmptyParts && endsWithSeparator && !failed)
    take(std::string_view());
  if (failed) {
    for (size_t i = 0; i < made; ++i) {
      ZelRetain(array[i]);
      ZelRelease(array[i]);
    }
    free(array);
    return nullptr;
  }
  if (partCount)
    *partCount = made;
  return array;
}

extern "C" ZelText ZelText_appendWithSeparator(ZelList_ZelText texts, ZelText separator, bool includeEmptyParts) {
  uint64_t count = ZelListGetCount_ZelText(texts);
  if (count == 0)
    return nullptr;
  // As appending the items and separators in turn would, but with the separator checked once
  // and each item read once while it is at hand: items and separators that are null or not
  // valid UTF-8 add nothing.
  std::string_view separatorBytes = separator && validLength(separator) ? separator : "";
  std::string joined;
  bool any = false;
  for (uint64_t i = 1; i <= count; ++i) {
    ZelText item = ZelListGetValue_ZelText(texts, i);
    if (!includeEmptyParts && ZelText_isEmpty(item))
      continue;
    if (any)
      joined += separatorBytes;
    any = true;
    if (!item)
      continue;
    std::string_view bytes(item);
    if (ZelUnicode_getUtf16Length(bytes))
      joined += bytes;
  }
  if (!any)
    return nullptr;
  return concatenate({joined});
}

// --- Comparing ---

namespace {

// Orders two valid texts by the comparison rule; nullopt when either is not valid UTF-8.
std::optional<int> compareTexts(ZelText a, ZelText b, bool caseInsensitive) {
  std::string_view bytesA(a), bytesB(b);
  if (ZelUnicode_isAscii(bytesA) && ZelUnicode_isAscii(bytesB)) {
    if (!caseInsensitive)
      return bytesA.compare(bytesB);
  }
  std::optional<std::u16string> unitsA = utf16Of(a);
  std::optional<std::u16string> unitsB = utf16Of(b);
  if (!unitsA || !unitsB)
    return std::nullopt;
  return ZelUnicode_compare(*unitsA, *unitsB, caseInsensitive);
}

bool isLessThan(ZelText a, ZelText b, bool caseInsensitive) {
  if (!a)
    return false;
  if (!b)
    return true;
  std::optional<int> order = compareTexts(a, b, caseInsensitive);
  return order && *order < 0;
}

} // namespace

extern "C" bool ZelText_areEqual(ZelText a, ZelText b) {
  if (a == b)
    return true;
  if (!a || !b)
    return false;
  std::optional<int> order = compareTexts(a, b, false);
  return order && *order == 0;
}

extern "C" bool ZelText_isLessThan(ZelText a, ZelText b) {
  return isLessThan(a, b, false);
}

extern "C" bool ZelText_isLessThanCaseInsensitive(ZelText a, ZelText b) {
  return isLessThan(a, b, true);
}

extern "C" bool ZelText_isLessThanNumeric(ZelText a, ZelText b) {
  ZelReal realA = a ? ZelReal_makeFromString(a) : 0;
  ZelReal realB = b ? ZelReal_makeFromString(b) : 0;
  return realA < realB;
}

// --- Type family ---

extern "C" ZelText ZelText_makeFromJson(struct json_object *js) {
  if (!js || !json_object_is_type(js, json_type_string))
    return nullptr;
  return ZelText_make(json_object_get_string(js));
}

extern "C" struct json_object *ZelText_getJson(ZelText text) {
  return text ? json_object_new_string(text) : nullptr;
}

extern "C" char *ZelText_getSummary(ZelText text) {
  if (ZelText_isEmpty(text))
    return strdup("<code>&#0;</code>");
  ZelText truncated = ZelText_truncateWithEllipsis(text, 1024, ZelTextTruncation_end);
  // The truncation is either the caller's text itself (borrowed) or a new one this owns.
  std::optional<ZelRetainGuard> ownTruncation;
  if (truncated != text)
    ownTruncation.emplace(truncated);
  // Escaped byte by byte: every "<" must go, even one that a combining mark follows.
  std::string escaped;
  for (const char *c = truncated; *c; ++c) {
    if (*c == '&')
      escaped += "&amp;";
    else if (*c == '<')
      escaped += "&lt;";
    else
      escaped += *c;
  }
  return ZelText_format("<code>%s</code>", escaped.c_str());
}

extern "C" ZelText ZelText_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelText_makeFromJson);
}

extern "C" char *ZelText_getString(ZelText text) {
  return ZelTypeFamily_getString(ZelText_getJson, text);
}

extern "C" void ZelText_retain(ZelText text) {
  ZelRetain(text);
}

extern "C" void ZelText_release(ZelText text) {
  ZelRelease(text);
}
