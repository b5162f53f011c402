/*
 * Checks the text conversions, comparison, search and case mapping with small tables of input and
 * expected result. Conversions that can fail return an optional, so ill-formed input is expected
 * as std::nullopt, whereas the UTF-32 functions put a question mark in place of what they can't
 * carry. Lengths, indices and match ranges count UTF-16 units, which is why a character beyond
 * U+FFFF counts as two. The tests share no state and can run in any order.
 */
#include "ZelUnicodeCase.h"
#include "ZelUnicodeComparison.h"
#include "ZelUnicodeConversion.h"
#include "ZelUnicodeLocale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// An utf16Length of std::nullopt means that the bytes are ill-formed; 0 is a valid length, that of
// the empty text.
struct Utf8Case {
  const char *name;
  std::string bytes;
  std::optional<uint64_t> utf16Length;
};

TEST(Utf8Validation, MeasuresWellFormedAndRefusesIllFormed) {
  // The case with a zero byte gives its length, because a string made from a bare literal would
  // end at the zero. The refused rows each break another rule: C0 80 spells U+0000 in two bytes
  // and E0 80 AF spells "/" in three, ED A0 80 would decode to the surrogate U+D800, and F4 90 80
  // 80 to U+110000, one past the last code point. The 40 letters before FE put the bad byte behind
  // a long stretch of good ones.
  const Utf8Case cases[] = {
      {"empty", "", 0},
      {"ascii", "hello", 5},
      {"two-byte", "\xC3\xA9", 1},
      {"three-byte", "\xE2\x80\xA6", 1},
      {"astral counts two", "a\xF0\x9F\x98\x80", 3},
      {"zero byte is a character", std::string("a\0b", 3), 3},
      {"cut short at the end", "ab\xC3", std::nullopt},
      {"lone continuation", "\x80", std::nullopt},
      {"overlong", "\xC0\x80", std::nullopt},
      {"overlong three-byte", "\xE0\x80\xAF", std::nullopt},
      {"encoded surrogate", "\xED\xA0\x80", std::nullopt},
      {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
      {"invalid lead", "\xFF", std::nullopt},
      {"long ascii then bad byte", std::string(40, 'x') + "\xFE", std::nullopt},
  };
  for (const Utf8Case &c : cases) {
    EXPECT_EQ(ZelUnicode_getUtf16Length(c.bytes), c.utf16Length) << c.name;
    // Measuring and converting must agree on what is well-formed, so that a text with a length can
    // also be converted.
    EXPECT_EQ(ZelUnicode_utf16FromUtf8(c.bytes).has_value(), c.utf16Length.has_value()) << c.name;
  }
}

TEST(Utf8Offsets, MapUtf16IndicesToBytesAndRefuseTheMiddleOfAPair) {
  // In bytes, a is at 0, é at 1-2, the emoji at 3-6 and z at 7. Unit 3 is the second half of the
  // pair and has no byte offset of its own; unit 5 is the end of the text and gives its size, 8;
  // unit 6 lies past the end.
  std::string text = "a\xC3\xA9\xF0\x9F\x98\x80z"; // a, é, 😀, z: units 0, 1, 2-3, 4
  EXPECT_EQ(ZelUnicode_getUtf8Offset(text, 0), 0u);
  EXPECT_EQ(ZelUnicode_getUtf8Offset(text, 1), 1u);
  EXPECT_EQ(ZelUnicode_getUtf8Offset(text, 2), 3u);
  EXPECT_EQ(ZelUnicode_getUtf8Offset(text, 3), std::nullopt);
  EXPECT_EQ(ZelUnicode_getUtf8Offset(text, 4), 7u);
  EXPECT_EQ(ZelUnicode_getUtf8Offset(text, 5), 8u);
  EXPECT_EQ(ZelUnicode_getUtf8Offset(text, 6), std::nullopt);
}

TEST(Utf16ToUtf8, RefusesAnUnpairedSurrogate) {
  EXPECT_EQ(ZelUnicode_utf8FromUtf16(u"a\u00e9"), std::optional<std::string>("a\xC3\xA9"));
  std::u16string lone(1, static_cast<char16_t>(0xD83D));
  EXPECT_EQ(ZelUnicode_utf8FromUtf16(lone), std::nullopt);
}

TEST(Utf32, SubstitutesWhatUtf16CannotCarry) {
  const uint32_t values[] = {0x48, 0x1F600, 0xD800, 0x110000};
  // Four values become five units, as 0x1F600 takes a pair. The surrogate 0xD800 and the too large
  // 0x110000 each turn into one question mark.
  std::u16string units = ZelUnicode_utf16FromUtf32(values, 4);
  EXPECT_EQ(units, std::u16string(u"H\U0001F600??"));
  std::u16string withLone = u"a";
  withLone.push_back(static_cast<char16_t>(0xDC00));
  EXPECT_EQ(ZelUnicode_utf32FromUtf16(withLone), (std::vector<uint32_t>{0x61, 0x3F}));
  EXPECT_EQ(ZelUnicode_utf32FromUtf16(u"a\U0001F600"), (std::vector<uint32_t>{0x61, 0x1F600}));
}

TEST(MacRoman, MapsTheHighHalf) {
  EXPECT_EQ(ZelUnicode_utf16FromMacRoman("\x80"), std::optional<std::u16string>(u"\u00c4"));
  EXPECT_EQ(ZelUnicode_utf16FromMacRoman("\xDB"), std::optional<std::u16string>(u"\u20ac"));
  EXPECT_EQ(ZelUnicode_utf16FromMacRoman("abc"), std::optional<std::u16string>(u"abc"));
}

TEST(Comparison, IgnoresWidthAndCanonicalFormsButNotCase) {
  // The two flags are the expected equality with the case-ignoring argument off and on. The row of
  // É against e with an accent differs in both form and case, so it is equal only with the
  // argument on.
  struct Case {
    std::u16string a, b;
    bool equal;
    bool equalIgnoringCase;
  } cases[] = {
      {u"abc", u"abc", true, true},
      {u"\uff41", u"a", true, true},            // full-width a
      {u"\u00e9", u"e\u0301", true, true},      // precomposed and decomposed é
      {u"\uff76\uff9e", u"\u30ac", true, true}, // half-width ｶﾞ and ガ
      {u"A", u"a", false, true},
      {u"\u00c9", u"e\u0301", false, true},
      {u"a", u"b", false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ZelUnicode_compare(c.a, c.b, false) == 0, c.equal);
    EXPECT_EQ(ZelUnicode_compare(c.a, c.b, true) == 0, c.equalIgnoringCase);
  }
  // Beyond equality the sign gives the order, and swapping the arguments turns it round.
  EXPECT_LT(ZelUnicode_compare(u"a", u"b", false), 0);
  EXPECT_GT(ZelUnicode_compare(u"b", u"a", false), 0);
}

// Each pair is a start and a length in units of the searched text, not of a normalised copy or of
// the pattern.
TEST(CanonicalFind, MapsMatchesBackToWholeCharacters) {
  using Ranges = std::vector<std::pair<size_t, size_t>>;
  EXPECT_EQ(ZelUnicode_findCanonical(u"abcabc", u"bc"), (Ranges{{1, 2}, {4, 2}}));
  // Matches don't overlap: the search goes on after the end of a match, so the "aa" at 1 is not
  // reported.
  EXPECT_EQ(ZelUnicode_findCanonical(u"aaaa", u"aa"), (Ranges{{0, 2}, {2, 2}}));
  // A decomposed é in the text matches a precomposed one in the pattern, and the match covers
  // both of its units.
  EXPECT_EQ(ZelUnicode_findCanonical(u"caf"
                                     u"e\u0301!",
                                     u"\u00e9"),
            (Ranges{{3, 2}}));
  EXPECT_EQ(ZelUnicode_findCanonical(u"caf\u00e9!", u"e\u0301"), (Ranges{{3, 1}}));
  // An "e" followed by a combining accent is not a plain "e".
  EXPECT_EQ(ZelUnicode_findCanonical(u"e\u0301", u"e"), Ranges{});
  // Width counts here.
  EXPECT_EQ(ZelUnicode_findCanonical(u"\uff41", u"a"), Ranges{});
  // An empty pattern matches nowhere, rather than at every position.
  EXPECT_EQ(ZelUnicode_findCanonical(u"abc", u""), Ranges{});
}

TEST(CaseMapping, ChangesCaseByCharacterRules) {
  EXPECT_EQ(ZelUnicode_lowercase(u"HeLLo \u00c9"), u"hello \u00e9");
  // Uppercasing can lengthen a text: ß becomes two letters, so six units turn into seven.
  EXPECT_EQ(ZelUnicode_uppercase(u"stra\u00dfe"), u"STRASSE");
  EXPECT_EQ(ZelUnicode_capitalizeWords(u"hello WORLD. good day"), u"Hello World. Good Day");
}

TEST(SentenceCase, CapitalisesTheFirstLetterOfEachSentence) {
  // The letters after a capital are lowered as well: "HELLO" becomes "Hello". A full stop, a
  // question mark and an exclamation mark each end a sentence.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"hello world. good day", u"Hello world. Good day"},
      {u"HELLO. WORLD? yes! no", u"Hello. World? Yes! No"},
      // Uppercasing ß gives two letters; the capital must still land on the "g".
      {u"stra\u00dfe. gut", u"Stra\u00dfe. Gut"},
      {u"", u""},
  };
  for (const auto &[input, expected] : cases)
    EXPECT_EQ(ZelUnicode_capitalizeSentences(input), expected);
}

TEST(Locale, HasAnIdentifier) {
  const char *identifier = ZelUnicode_getCurrentLocaleIdentifier();
  // Has to stop the test on null, because strlen reads the pointer next.
  ASSERT_NE(identifier, nullptr);
  EXPECT_GT(strlen(identifier), 0u);
}

} // namespace
