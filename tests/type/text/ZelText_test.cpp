/*
 * Checks the core text operations: making, joining, measuring, cutting, searching, replacing,
 * splitting, comparing, summarising and JSON. Texts are stored as UTF-8, but lengths and positions
 * count UTF-16 units, and positions start at 1. Some calls hand back their argument itself when
 * there is nothing to change, and those are checked by pointer. Other results stay in holders or
 * guards until the end of their scope, while arrays and plain strings are freed by hand.
 */
#include "ZelText.h"

#include "ZelHeap.h"
#include "ZelList_ZelInteger.h"
#include "ZelList_ZelText.h"

#include <json-c/json.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Leaves null without quotes, so that messages and the join test can tell it from an empty text.
std::string show(ZelText text) {
  return text ? std::string("\"") + text + "\"" : std::string("null");
}

// The parts of a split, released after being read.
std::vector<std::string> splitParts(ZelText text, ZelText separator, bool includeEmptyParts, bool *isNull = nullptr) {
  // Starts at a wrong value, so the check for 0 further down proves that a null result still
  // writes the count.
  uint64_t count = 99;
  ZelText *parts = ZelText_split(text, separator, includeEmptyParts, &count);
  if (isNull)
    *isNull = parts == nullptr;
  std::vector<std::string> out;
  for (uint64_t i = 0; parts && i < count; ++i) {
    // The holder lives for one round, just long enough for the part to be copied.
    ZelHeld<ZelText> part(parts[i]);
    out.emplace_back(part.get());
  }
  if (!parts) {
    EXPECT_EQ(count, 0u);
  }
  // Frees only the array; the parts were dealt with one by one in the loop. A null array is fine
  // here.
  free(parts);
  return out;
}

const char *emoji = "\xF0\x9F\x98\x80"; // U+1F600, two UTF-16 units

TEST(TextMaking, NullGivesTheEmptyTextAndMaxLengthStopsAtZero) {
  ZelHeld<ZelText> empty(ZelText_make(nullptr));
  ASSERT_NE(empty.get(), nullptr);
  EXPECT_STREQ(empty.get(), "");
  ZelHeld<ZelText> cut(ZelText_makeWithMaxLength("abcdef", 3));
  EXPECT_STREQ(cut.get(), "abc");
  ZelHeld<ZelText> zero(ZelText_makeWithMaxLength("ab\0cd", 5));
  EXPECT_STREQ(zero.get(), "ab");
  ZelHeld<ZelText> none(ZelText_makeWithMaxLength(nullptr, 4));
  EXPECT_STREQ(none.get(), "");
}

TEST(TextAppend, SkipsNullAndInvalidItems) {
  // No items at all give null, while a list whose items are all skipped gives the empty text, as
  // checked below.
  EXPECT_EQ(ZelText_append(nullptr, 0), nullptr);
  // An item with bad bytes is left out as a whole and does not spoil its neighbours.
  ZelText items[] = {"a", nullptr, "\xFF", "b"};
  ZelHeld<ZelText> joined(ZelText_append(items, 4));
  EXPECT_STREQ(joined.get(), "ab");
  ZelText nothing[] = {nullptr, "\xC3"};
  ZelHeld<ZelText> empty(ZelText_append(nothing, 2));
  EXPECT_STREQ(empty.get(), "");
}

// One bad byte makes the whole text count as 0: "ab" followed by a cut sequence is not 2.
TEST(TextLength, CountsUtf16UnitsAndGivesZeroForInvalidText) {
  const std::pair<ZelText, uint64_t> cases[] = {
      {nullptr, 0}, {"", 0}, {"abc", 3}, {"\xC3\xA9", 1}, {emoji, 2}, {"\xFF", 0}, {"ab\xC3", 0},
  };
  for (const auto &[text, length] : cases)
    EXPECT_EQ(ZelText_length(text), length) << show(text);
  // Bytes and units differ: this character takes four bytes but two units.
  EXPECT_EQ(ZelText_byteCount(emoji), 4u);
  EXPECT_EQ(ZelText_byteCount(nullptr), 0u);
  EXPECT_TRUE(ZelText_isEmpty(nullptr));
  EXPECT_TRUE(ZelText_isEmpty(""));
  EXPECT_TRUE(ZelText_isPopulated("a"));
}

TEST(TextSubstring, ClampsTheRange) {
  // The range runs from start to start + length - 1 and is then cut to the text. Start 0 with
  // length 3 covers 0, 1 and 2, which leaves "ab"; start -2 with length 5 ends at 2 and leaves
  // "ab" too. The start is not moved to 1 before the length is applied.
  struct Case {
    ZelText text;
    int32_t start, length;
    const char *expected;
  } cases[] = {
      {"abcdef", 0, 3, "ab"},
      {"abcdef", 5, 10, "ef"},
      {"abcdef", 7, 1, ""},
      {"abcdef", 2, -1, ""},
      {"abcdef", 2, 0, ""},
      {"abcdef", -2, 5, "ab"},
      {"abcdef", 1, 6, "abcdef"},
      {nullptr, 1, 1, ""},
      {"\xFF", 1, 1, ""},
      {"a\xC3\xA9z", 2, 1, "\xC3\xA9"},
      // A range that ends or starts between the halves of a surrogate pair gives the empty text.
      {"a\xF0\x9F\x98\x80z", 2, 1, ""},
      {"a\xF0\x9F\x98\x80z", 2, 2, "\xF0\x9F\x98\x80"},
  };
  for (const Case &c : cases) {
    ZelHeld<ZelText> result(ZelText_substring(c.text, c.start, c.length));
    EXPECT_STREQ(result.get(), c.expected) << show(c.text) << " " << c.start << " " << c.length;
  }
}

TEST(TextTruncation, AddsAnEllipsisAtTheCut) {
  ZelHeld<ZelText> text(ZelText_make("abcdef"));
  // The limit counts the units that are kept, and the ellipsis comes on top of it.
  ZelHeld<ZelText> end(ZelText_truncateWithEllipsis(text.get(), 3, ZelTextTruncation_end));
  EXPECT_STREQ(end.get(), "abc\xE2\x80\xA6");
  ZelHeld<ZelText> beginning(ZelText_truncateWithEllipsis(text.get(), 3, ZelTextTruncation_beginning));
  // The literal is split because "def" would otherwise be read as part of the hex escape.
  EXPECT_STREQ(beginning.get(), "\xE2\x80\xA6"
                                "def");
  ZelHeld<ZelText> shortText(ZelText_make("abc"));
  // A text that already fits comes back as the same pointer.
  EXPECT_EQ(ZelText_truncateWithEllipsis(shortText.get(), 3, ZelTextTruncation_end), shortText.get());
  ZelHeld<ZelText> fromNull(ZelText_truncateWithEllipsis(nullptr, 3, ZelTextTruncation_end));
  EXPECT_STREQ(fromNull.get(), "");
  // A negative limit keeps nothing, which leaves the ellipsis alone.
  ZelHeld<ZelText> negative(ZelText_truncateWithEllipsis(text.get(), -4, ZelTextTruncation_end));
  EXPECT_STREQ(negative.get(), "\xE2\x80\xA6");
  // A cut inside a surrogate pair keeps the character whole by keeping one unit fewer.
  std::string emojis = std::string(emoji) + emoji;
  ZelHeld<ZelText> pairEnd(ZelText_truncateWithEllipsis(emojis.c_str(), 3, ZelTextTruncation_end));
  EXPECT_EQ(std::string(pairEnd.get()), std::string(emoji) + "\xE2\x80\xA6");
  ZelHeld<ZelText> pairBeginning(ZelText_truncateWithEllipsis(emojis.c_str(), 3, ZelTextTruncation_beginning));
  EXPECT_EQ(std::string(pairBeginning.get()), "\xE2\x80\xA6" + std::string(emoji));
}

TEST(TextTrim, DropsAsciiWhitespaceAtBothEnds) {
  const std::pair<ZelText, const char *> cases[] = {
      {" \t\n\v\f\rabc d \r\n", "abc d"},         {"abc", "abc"}, {" \t ", ""}, {"", ""},
      {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"}, // no-break spaces are not ASCII whitespace
  };
  for (const auto &[text, expected] : cases) {
    ZelHeld<ZelText> result(ZelText_trim(text));
    EXPECT_STREQ(result.get(), expected) << show(text);
  }
  // Null stays null here, unlike in the substring call, which turns it into the empty text.
  EXPECT_EQ(ZelText_trim(nullptr), nullptr);
}

TEST(TextSearch, FindsOverlappingOccurrences) {
  // Position 0 means not found. An empty pattern is found first at 1 and last at length + 1, so at
  // 4 in "aaa", but has no list of occurrences. A list can be null or empty: "x" in "abc" gives an
  // empty list, while a pattern longer than the text gives null. The decomposed "café" has five
  // units and the pattern four, so no stretch of four units equals it.
  struct Case {
    ZelText text, pattern;
    uint64_t first, last;
    std::vector<int64_t> all;
    bool allIsNull;
  } cases[] = {
      {"aaa", "aa", 1, 2, {1, 2}, false},
      {"aaa", "", 1, 4, {}, true},
      {"aaa", nullptr, 1, 4, {}, true},
      {nullptr, "a", 0, 0, {}, true},
      {"ab", "abc", 0, 0, {}, true},
      {"abcabc", "bc", 2, 5, {2, 5}, false},
      {"abc", "x", 0, 0, {}, false},
      {"x\xEF\xBD\x81y", "a", 2, 2, {2}, false},        // full-width a matches a
      {"x\xE2\x84\xAB", "\xC3\x85", 2, 2, {2}, false},  // the angstrom sign matches Å
      {"cafe\xCC\x81", "caf\xC3\xA9", 0, 0, {}, false}, // spans are the pattern's length
      {"A", "a", 0, 0, {}, false},
      {emoji, "a", 0, 0, {}, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ZelText_findFirstOccurrence(c.text, c.pattern, 1), c.first) << show(c.text) << show(c.pattern);
    EXPECT_EQ(ZelText_findLastOccurrence(c.text, c.pattern), c.last) << show(c.text) << show(c.pattern);
    ZelList_ZelInteger all = ZelText_findOccurrences(c.text, c.pattern);
    EXPECT_EQ(all == nullptr, c.allIsNull) << show(c.text) << show(c.pattern);
    // The list may be null here. Those rows expect no positions, so the loop below relies on a
    // null list having a count of 0.
    ZelRetainGuard hold(all);
    std::vector<int64_t> positions;
    // List indexes start at 1, like text positions.
    for (uint64_t i = 1; i <= ZelListGetCount_ZelInteger(all); ++i)
      positions.push_back(ZelListGetValue_ZelInteger(all, i));
    EXPECT_EQ(positions, c.all) << show(c.text) << show(c.pattern);
  }
  // The search includes the start position, and the result still counts from the beginning of the
  // text: of the matches at 2 and 5, only 5 is left when starting at 3.
  EXPECT_EQ(ZelText_findFirstOccurrence("abcabc", "bc", 3), 5u);
  EXPECT_EQ(ZelText_findFirstOccurrence("abcabc", "bc", 6), 0u);
  // The rule length + 1 also holds for null, whose length is 0.
  EXPECT_EQ(ZelText_findLastOccurrence(nullptr, ""), 1u);
}

TEST(TextReplace, ReplacesEveryCanonicalOccurrence) {
  // Matches do not overlap, so "aaaa" holds "aa" twice. Unlike the search above, a match may
  // differ in length from the pattern: the composed "é" also takes "e" with its combining accent,
  // and both go. Width counts here although the search ignores it. A null replacement deletes the
  // match.
  struct Case {
    ZelText text, find, replacement;
    const char *expected;
  } cases[] = {
      {"a-b-c", "-", "+", "a+b+c"},
      {"a-b-c", "-", nullptr, "abc"},
      {"aaaa", "aa", "b", "bb"},
      {"abc", "", "x", "abc"},
      {"cafe\xCC\x81!", "\xC3\xA9", "E", "cafE!"},
      {"Abc", "a", "x", "Abc"},                   // case counts
      {"\xEF\xBD\x81", "a", "x", "\xEF\xBD\x81"}, // width counts
      {"a&b<c", "&", "&amp;", "a&amp;b<c"},
  };
  for (const Case &c : cases) {
    ZelHeld<ZelText> result(ZelText_replace(c.text, c.find, c.replacement));
    EXPECT_STREQ(result.get(), c.expected) << show(c.text) << show(c.find);
  }
  // Kept in a variable because the next checks compare pointers: an unusable pattern or
  // replacement gives back the text that was passed in.
  ZelText text = "abc";
  EXPECT_EQ(ZelText_replace(nullptr, "a", "b"), nullptr);
  EXPECT_EQ(ZelText_replace(text, nullptr, "b"), text);
  EXPECT_EQ(ZelText_replace(text, "\xFF", "b"), text);
  EXPECT_EQ(ZelText_replace(text, "a", "\xFF"), text);
}

TEST(TextInsertAndRemove, ClampPositions) {
  // The new text goes in front of the given position. Positions up to 1 mean the front, and those
  // from 4 on, one past the three letters, mean the end.
  struct Case {
    int32_t position;
    const char *expected;
  } inserts[] = {{2, "aXbc"}, {4, "abcX"}, {0, "Xabc"}, {1, "Xabc"}, {-5, "Xabc"}, {3, "abXc"}, {99, "abcX"}};
  for (const Case &c : inserts) {
    ZelHeld<ZelText> result(ZelText_insert("abc", c.position, "X"));
    EXPECT_STREQ(result.get(), c.expected) << c.position;
  }
  ZelText text = "abc";
  EXPECT_EQ(ZelText_insert(text, 2, nullptr), text);
  // With no text to insert into, the inserted text itself comes back.
  EXPECT_EQ(ZelText_insert(nullptr, 2, text), text);

  // The range is cut to the text as for substrings: start 0 with length 2 covers 0 and 1 and
  // removes only "a", while start -1 with length 2 ends before the text and removes nothing.
  struct RemoveCase {
    ZelText text;
    int32_t start, length;
    const char *expected;
  } removals[] = {
      {"abcdef", 2, 2, "adef"},   {"abcdef", 0, 2, "bcdef"},   {"abcdef", 5, 9, "abcd"}, {"abcdef", 7, 1, "abcdef"},
      {"abcdef", 2, 0, "abcdef"}, {"abcdef", -1, 2, "abcdef"}, {nullptr, 1, 1, ""},
  };
  for (const RemoveCase &c : removals) {
    ZelHeld<ZelText> result(ZelText_removeAt(c.text, c.start, c.length));
    EXPECT_STREQ(result.get(), c.expected) << show(c.text) << " " << c.start << " " << c.length;
  }
}

TEST(TextSplit, KeepsOrDropsEmptyParts) {
  using Parts = std::vector<std::string>;
  EXPECT_EQ(splitParts("a\n\nb\n", "\n", true), (Parts{"a", "", "b", ""}));
  EXPECT_EQ(splitParts("a\n\nb\n", "\n", false), (Parts{"a", "b"}));
  // An empty separator splits the text into its characters.
  EXPECT_EQ(splitParts("abc", "", false), (Parts{"a", "b", "c"}));
  EXPECT_EQ(splitParts("\n", "\n", true), (Parts{"", ""}));
  EXPECT_EQ(splitParts("a, b, c", ", ", true), (Parts{"a", "b", "c"}));
  EXPECT_EQ(splitParts("no separator", ",", true), (Parts{"no separator"}));
  EXPECT_EQ(splitParts("\xC3\xA9,\xF0\x9F\x98\x80", ",", true), (Parts{"\xC3\xA9", "\xF0\x9F\x98\x80"}));
  // A separator found at the very end adds the last empty part; the same bytes inside an
  // earlier match do not.
  EXPECT_EQ(splitParts("aaa", "aa", true), (Parts{"", "a"}));
  // The matches at 1 and 3 use up the whole text, leaving an empty part before, between and after
  // them.
  EXPECT_EQ(splitParts("aaaa", "aa", true), (Parts{"", "", ""}));

  bool isNull = false;
  // The empty text has no parts even when empty parts are wanted, but it still gives an array.
  // Null is kept for a missing or invalid text or separator.
  EXPECT_EQ(splitParts("", "\n", true, &isNull), Parts{});
  EXPECT_FALSE(isNull);
  for (auto [text, separator] :
       {std::pair<ZelText, ZelText>{nullptr, ","}, {"a,b", nullptr}, {"\xFF,", ","}, {"a", "\xFF"}}) {
    splitParts(text, separator, true, &isNull);
    EXPECT_TRUE(isNull) << show(text) << show(separator);
  }
}

TEST(TextJoin, KeepsSeparatorsOfNullItemsOnlyWithEmptyParts) {
  auto join = [](const std::vector<ZelText> &items, bool includeEmptyParts) {
    ZelList_ZelText list = ZelListCreate_ZelText();
    // Keeps the list alive until the lambda returns. The joined text is copied into a string
    // first, so nothing returned depends on either.
    ZelRetainGuard hold(list);
    for (ZelText item : items)
      ZelListAppendValue_ZelText(list, item ? ZelText_make(item) : nullptr);
    ZelHeld<ZelText> joined(ZelText_appendWithSeparator(list, ",", includeEmptyParts));
    return show(joined.get());
  };
  EXPECT_EQ(join({"a", "", "b"}, true), "\"a,,b\"");
  EXPECT_EQ(join({"a", "", "b"}, false), "\"a,b\"");
  // With empty parts kept, a null item counts as an empty one and keeps its separator.
  EXPECT_EQ(join({"a", nullptr, "b"}, true), "\"a,,b\"");
  EXPECT_EQ(join({"a", nullptr, nullptr}, true), "\"a,,\"");
  // When every item is dropped the result is null and not the empty text.
  EXPECT_EQ(join({"", ""}, false), "null");
  EXPECT_EQ(join({}, true), "null");
  EXPECT_EQ(ZelText_appendWithSeparator(nullptr, ",", true), nullptr);
}

// Splitting and joining with the same separator must cancel out, also where the separator does not
// occur or could overlap itself: "aaa" split by "aa" gives "" and "a", which join to "aaa" again.
// This works only with empty parts kept, since a separator at the end shows up as a last empty
// part.
TEST(TextSplitAndJoin, GiveTheTextBack) {
  for (ZelText text : {"a\nb\n", "\n\n", "x", "a,,b,", "aaa"}) {
    for (ZelText separator : {"\n", ",", "aa"}) {
      uint64_t count = 0;
      ZelText *parts = ZelText_split(text, separator, true, &count);
      ZelList_ZelText list = ZelListCreate_ZelText();
      ZelRetainGuard hold(list);
      for (uint64_t i = 0; i < count; ++i)
        ZelListAppendValue_ZelText(list, parts[i]);
      // Only the array is freed; the parts went into the list, which is still needed for the join.
      free(parts);
      ZelHeld<ZelText> joined(ZelText_appendWithSeparator(list, separator, true));
      EXPECT_STREQ(joined.get(), text) << show(text) << show(separator);
    }
  }
}

TEST(TextComparison, IgnoresWidthAndCanonicalDifferences) {
  // Full-width and plain letters are equal, and so are a composed letter and its decomposed form.
  // Case still counts, and null equals only null.
  struct Case {
    ZelText a, b;
    bool equal;
  } cases[] = {
      {"abc", "abc", true},     {"\xEF\xBD\x81", "a", true}, {"\xC3\xA9", "e\xCC\x81", true}, {"A", "a", false},
      {nullptr, nullptr, true}, {"a", nullptr, false},       {nullptr, "a", false},           {"", "", true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ZelText_areEqual(c.a, c.b), c.equal) << show(c.a) << show(c.b);
  // Two strings with the same bytes at different addresses; equal literals might share one.
  // Invalid text is unequal to its copy but equal to itself, so the same pointer is enough for
  // equality.
  std::string invalid = "\xFF", invalidCopy = "\xFF";
  EXPECT_FALSE(ZelText_areEqual(invalid.c_str(), invalidCopy.c_str()));
  EXPECT_TRUE(ZelText_areEqual(invalid.c_str(), invalid.c_str()));

  // Null sorts after every text here, but the numeric order below puts it before "1".
  EXPECT_TRUE(ZelText_isLessThan("a", nullptr));
  EXPECT_FALSE(ZelText_isLessThan(nullptr, "a"));
  EXPECT_FALSE(ZelText_isLessThan(nullptr, nullptr));
  EXPECT_TRUE(ZelText_isLessThan("a", "b"));
  EXPECT_FALSE(ZelText_isLessThan("b", "a"));
  EXPECT_FALSE(ZelText_isLessThan("a", "\xFF"));
  // Capitals come before small letters in the plain order, so "B" precedes "a"; the order that
  // ignores case turns this round.
  EXPECT_TRUE(ZelText_isLessThan("B", "a"));
  EXPECT_FALSE(ZelText_isLessThanCaseInsensitive("B", "a"));
  EXPECT_TRUE(ZelText_isLessThanCaseInsensitive("a", "B"));
  // Digits compare by value: 9 comes before 10, although the character "1" comes before "9".
  EXPECT_TRUE(ZelText_isLessThanNumeric("9", "10"));
  EXPECT_FALSE(ZelText_isLessThanNumeric("10", "9"));
  EXPECT_TRUE(ZelText_isLessThanNumeric(nullptr, "1"));
}

TEST(TextSummary, EscapesAndTruncates) {
  // Copies the string and frees it. A null summary is not handled, so the call must return a
  // string for every text used here.
  auto summary = [](ZelText text) {
    char *s = ZelText_getSummary(text);
    std::string out = s;
    free(s);
    return out;
  };
  EXPECT_EQ(summary("a<b & c"), "<code>a&lt;b &amp; c</code>");
  // Null and the empty text share one visible placeholder, so the summary does not tell them
  // apart.
  EXPECT_EQ(summary(nullptr), "<code>&#0;</code>");
  EXPECT_EQ(summary(""), "<code>&#0;</code>");
  // The sign and the mark together are canonically one character, yet the "<" must still be
  // escaped on its own.
  EXPECT_EQ(summary("<\xCC\xB8"), "<code>&lt;\xCC\xB8</code>"); // a "<" with a combining mark
  ZelHeld<ZelText> longText(ZelText_make(std::string(2000, 'x').c_str()));
  // The limit of 1024 leaves out the ellipsis, which is added after the last kept character.
  EXPECT_EQ(summary(longText.get()), "<code>" + std::string(1024, 'x') + "\xE2\x80\xA6</code>");
}

TEST(TextFamily, ReadsAndWritesJsonStrings) {
  ZelHeld<ZelText> slash(ZelText_makeFromString("\"a/b\""));
  EXPECT_STREQ(slash.get(), "a/b");
  char *string = ZelText_getString(slash.get());
  // The writer escapes the slash, which JSON allows but does not require, and the reader above
  // accepts it unescaped.
  EXPECT_STREQ(string, "\"a\\/b\"");
  free(string);
  char *null = ZelText_getString(nullptr);
  EXPECT_STREQ(null, "null");
  free(null);
  // Only a quoted JSON string gives a text: 42 is valid JSON of another type, and a bare word is
  // not JSON at all.
  for (const char *notAString : {"null", "", "42", "hello"})
    EXPECT_EQ(ZelText_makeFromString(notAString), nullptr) << notAString;
  EXPECT_EQ(ZelText_makeFromJson(nullptr), nullptr);
  EXPECT_EQ(ZelText_getJson(nullptr), nullptr);
  json_object *js = ZelText_getJson("hi");
  EXPECT_STREQ(json_object_get_string(js), "hi");
  // The string compared above belongs to the JSON object, so the object is let go only after the
  // check.
  json_object_put(js);
  ZelText_retain(nullptr);
  ZelText_release(nullptr);
  // The parser returns null on malformed input, so this checks that the details are valid JSON and
  // nothing about what they hold.
  json_object *details = json_tokener_parse(ZelText__moduleDetails);
  EXPECT_NE(details, nullptr);
  json_object_put(details);
}

} // namespace
