// Text: NUL-terminated UTF-8 strings registered with the heap. Lengths and positions count
// UTF-16 code units and start at 1; a character outside the Basic Multilingual Plane counts 2.
//
// Ownership: every function that gives a ZelText gives either a new registered text with no
// references yet (the caller retains it to keep it) or, where its comment says so, one of its
// inputs unchanged. The null text is a valid value meaning "no text", distinct from the empty
// text. Texts whose bytes are not valid UTF-8 measure 0 and give empty or unchanged results.
// The conversions from other encodings, case changes and matching are declared in
// ZelTextConversion.h and ZelTextMatch.h, both included here.
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef const char *ZelText;

// --- Making and formatting ---

// A new registered copy of a NUL-terminated string; a null string gives the empty text.
ZelText ZelText_make(const char *string);

// A new registered text of the bytes up to the first zero byte or up to maxBytes bytes,
// whichever comes first, always NUL-terminated. Null bytes or maxBytes 0 give the empty text.
// The bytes are taken as they are (not validated).
ZelText ZelText_makeWithMaxLength(const char *bytes, size_t maxBytes);

// printf-style formatting into a malloc'ed string of exactly the needed size. Not registered
// with the heap: the caller frees it with free(). Null when the format is null or fails.
char *ZelText_format(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The concatenation of count texts in order: a new registered text. Count 0 (or null texts)
// gives the null text; null items and items that are not valid UTF-8 are skipped, and if
// nothing is left the result is the empty text.
ZelText ZelText_append(const ZelText *texts, uint64_t count);

// --- Measuring ---

// The number of UTF-16 units; the null text and text that is not valid UTF-8 give 0.
uint64_t ZelText_length(ZelText text);

// The number of bytes before the terminator; null gives 0.
size_t ZelText_byteCount(ZelText text);

// True for the null text and the empty text. isPopulated is the opposite.
bool ZelText_isEmpty(ZelText text);
bool ZelText_isPopulated(ZelText text);

// --- Cutting ---

// A new text of length units from startIndex. A start below 1 shortens the length by the
// difference; a range past the end is cut at the end. The null text, a start past the end, a
// negative length, text that is not valid UTF-8 and a cut through a surrogate pair give the
// empty text.
ZelText ZelText_substring(ZelText text, int32_t startIndex, int32_t length);

// Which end of a text truncation removes.
enum {
  ZelTextTruncation_beginning = 0,
  ZelTextTruncation_end = 1,
};

// A text no longer than maxLength units is returned itself (borrowed input). Otherwise a new
// text: truncation 1 keeps the first maxLength units and adds "…"; truncation 0 puts "…"
// before the last maxLength units. The null text gives the empty text; a negative maxLength
// counts as 0.
ZelText ZelText_truncateWithEllipsis(ZelText text, int32_t maxLength, int32_t truncation);

// A new text without leading and trailing ASCII whitespace (space, \t, \n, \v, \f, \r).
// The null text gives the null text.
ZelText ZelText_trim(ZelText text);

// --- Searching (1-based positions; 0 means not found) ---

// The first position at or after startIndex where pattern occurs. A null or empty pattern
// gives 1; a null text, or a text shorter than the pattern, gives 0. Matches compare as
// ZelText_areEqual does (width variants and canonically equivalent forms match).
uint64_t ZelText_findFirstOccurrence(ZelText text, ZelText pattern, uint64_t startIndex);

// The last position where pattern occurs. A null or empty pattern gives the text's length
// plus 1; a null text, or a text shorter than the pattern, gives 0.
uint64_t ZelText_findLastOccurrence(ZelText text, ZelText pattern);

// A new integer list (registered, no references yet) of every position where pattern occurs,
// overlapping ones included, in increasing order; possibly empty. A null or empty text or
// pattern, or a text shorter than the pattern, gives the null list.
ZelList_ZelInteger ZelText_findOccurrences(ZelText text, ZelText pattern);

// --- Editing ---

// A new text with every occurrence of find replaced (canonically equivalent sequences match;
// case and width count). A null replacement removes the occurrences. A null text, a null
// find, or a find or replacement that is not valid UTF-8 gives the text itself.
ZelText ZelText_replace(ZelText text, ZelText find, ZelText replacement);

// newText inserted before position: past the end it is appended, at 1 or below prepended.
// A null newText gives the text itself; a null text gives newText itself; otherwise a new text.
ZelText ZelText_insert(ZelText text, int32_t position, ZelText newText);

// A new text without the length units from startIndex. A start below 1 shortens the length by
// the difference; a start past the end or a length below 1 gives a new copy of the text (the
// empty text for the null text).
ZelText ZelText_removeAt(ZelText text, int32_t startIndex, int32_t length);

// --- Splitting and joining ---

// The parts of text between occurrences of separator (exact match), as a malloc'ed array of
// new registered texts (no references yet) that the caller frees with free() after retaining
// the parts it keeps; their number goes to *partCount. An empty separator gives one part per
// UTF-16 unit (each half of a surrogate pair, which UTF-8 can't carry alone, is empty). Empty parts are kept only with
// includeEmptyParts (then a text ending with the separator gives one more empty part at the end). The empty text gives
// no parts (count 0 and a non-null array). A null or invalid text or separator gives null and sets *partCount to 0.
ZelText *ZelText_split(ZelText text, ZelText separator, bool includeEmptyParts, uint64_t *partCount);

// The texts of the list joined with the separator into a new text. With includeEmptyParts,
// every item but the last is followed by the separator (null items add nothing but keep their
// separators); without it, null and empty items are skipped with their separators. A null or
// empty list, or nothing left to join, gives the null text.
ZelText ZelText_appendWithSeparator(ZelList_ZelText texts, ZelText separator, bool includeEmptyParts);

// --- Comparing ---

// Same pointer, or both null: equal; one null: not equal; either not valid UTF-8: not equal;
// otherwise equal when they match ignoring character width and treating canonically
// equivalent forms as equal (case counts).
bool ZelText_areEqual(ZelText a, ZelText b);

// Unicode order by the same rule as areEqual. A null text sorts after every non-null text;
// either text not valid UTF-8 gives false.
bool ZelText_isLessThan(ZelText a, ZelText b);

// As isLessThan, ignoring case as well.
bool ZelText_isLessThanCaseInsensitive(ZelText a, ZelText b);

// Both texts read as reals (ZelReal_makeFromString, null counting 0): whether a < b.
bool ZelText_isLessThanNumeric(ZelText a, ZelText b);

// --- Type family ---

// A JSON string gives a new registered copy of its characters; anything else gives null.
ZelText ZelText_makeFromJson(struct json_object *js);

// A new JSON string the caller releases with json_object_put; the null text gives null
// (which serialises as JSON null).
struct json_object *ZelText_getJson(ZelText text);

// A malloc'ed HTML summary the caller frees: "<code>…</code>" of the text truncated to 1024
// units with "&" and "<" escaped; "<code>&#0;</code>" for the null or empty text.
char *ZelText_getSummary(ZelText text);

// makeFromJson of the parsed JSON text, so only a quoted JSON string gives a text.
ZelText ZelText_makeFromString(const char *string);

// The compact JSON text of getJson ("null" for the null text), malloc'ed; the caller frees it.
char *ZelText_getString(ZelText text);

// The heap's retain and release; a null text is ignored.
void ZelText_retain(ZelText text);
void ZelText_release(ZelText text);

extern const char *const ZelText__moduleDetails;

#ifdef __cplusplus
}
#endif

#include "ZelTextConversion.h"
#include "ZelTextMatch.h"
