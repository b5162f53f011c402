/*
 * Checks how texts are made from raw bytes, UTF-32, UTF-16 and Mac Roman, how they are read back
 * as UTF-32, and how their case is changed. The tables separate three outcomes for bad input: a
 * null text, an empty text, and a text with substitutes. Converted texts stay in holders until the
 * end of their scope, while the UTF-32 array is freed by hand.
 */
#include "ZelText.h"

#include "ZelHeap.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string show(ZelText text) {
  return text ? std::string("\"") + text + "\"" : std::string("null");
}

TEST(TextFromData, AcceptsWellFormedUtf8Only) {
  struct Case {
    const char *name;
    // A string with an explicit size, because some rows carry zero bytes that a plain literal
    // would lose.
    std::string bytes;
    const char *expected; // null: the null text
  } cases[] = {
      {"plain", "abc", "abc"},
      {"zero byte ends the text", std::string("ab\0cd", 5), "ab"},
      {"lone 0xFF", "\xFF", nullptr},
      {"two-byte", "\xC3\xA9", "\xC3\xA9"},
      {"overlong", "\xC0\x80", nullptr},
      {"encoded surrogate", "\xED\xA0\x80", nullptr},
      {"astral", "a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80"},
      {"invalid after a zero byte is not read", std::string("ok\0\xFF", 4), "ok"},
      // A sequence cut short keeps the complete characters before it, so the text stays
      // measurable instead of being accepted broken.
      {"cut at the end", "line 1\nline \xC3", "line 1\nline "},
      {"cut by a zero byte", std::string("ab\xE2\x80\0z", 6), "ab"},
      {"only a cut sequence", "\xC3", ""},
  };
  for (const Case &c : cases) {
    ZelHeld<ZelText> text(ZelText_makeFromData(c.bytes.data(), c.bytes.size()));
    if (!c.expected) {
      EXPECT_EQ(text.get(), nullptr) << c.name;
      continue;
    }
    ASSERT_NE(text.get(), nullptr) << c.name;
    EXPECT_STREQ(text.get(), c.expected) << c.name;
    // Invalid text measures 0, so a length above 0 for a non-empty result shows that the text is
    // well formed.
    EXPECT_EQ(ZelText_length(text.get()) == 0, std::string(c.expected).empty()) << c.name;
  }
  // No bytes at all give null, whereas a lone cut sequence in the table gives the empty text.
  EXPECT_EQ(ZelText_makeFromData("abc", 0), nullptr);
  EXPECT_EQ(ZelText_makeFromData(nullptr, 3), nullptr);
}

TEST(TextUtf32, ConvertsBothWays) {
  const uint32_t hi[] = {0x48, 0x69};
  ZelHeld<ZelText> text(ZelText_makeFromUtf32(hi, 2));
  EXPECT_STREQ(text.get(), "Hi");
  // 0xD800 is a surrogate and 0x110000 lies just past the last code point, 0x10FFFF. Each turns
  // into one "?" and the values around them survive.
  const uint32_t broken[] = {0x61, 0xD800, 0x110000, 0x1F600};
  ZelHeld<ZelText> substituted(ZelText_makeFromUtf32(broken, 4));
  EXPECT_STREQ(substituted.get(), "a??\xF0\x9F\x98\x80");
  ZelHeld<ZelText> none(ZelText_makeFromUtf32(nullptr, 0));
  EXPECT_STREQ(none.get(), "");

  // The starting value 99 cannot be a right answer, so the checks prove that the count is written,
  // even when the result is null.
  uint64_t count = 99;
  uint32_t *values = ZelText_getUtf32Values("a\xF0\x9F\x98\x80", &count);
  ASSERT_NE(values, nullptr);
  ASSERT_EQ(count, 2u); // values delivered: the astral character is one value
  EXPECT_EQ(values[0], 0x61u);
  EXPECT_EQ(values[1], 0x1F600u);
  free(values);
  for (ZelText empty : {"", static_cast<const char *>(nullptr), "\xFF"}) {
    count = 99;
    EXPECT_EQ(ZelText_getUtf32Values(empty, &count), nullptr) << show(empty);
    EXPECT_EQ(count, 0u);
  }
}

TEST(TextFromPlatformStrings, ConvertsUtf16AndMacRoman) {
  // The last two units are a surrogate pair, so four units give three characters.
  const uint16_t units[] = {0x48, 0xE9, 0xD83D, 0xDE00};
  ZelUnicodeString string = {units, 4};
  ZelHeld<ZelText> text(ZelText_makeFromCFString(&string));
  EXPECT_STREQ(text.get(), "H\xC3\xA9\xF0\x9F\x98\x80");
  // Only the first half of the pair: it gives the empty text, neither null nor a "?".
  ZelUnicodeString lone = {units + 2, 1};
  ZelHeld<ZelText> broken(ZelText_makeFromCFString(&lone));
  EXPECT_STREQ(broken.get(), "");
  EXPECT_EQ(ZelText_makeFromCFString(nullptr), nullptr);

  ZelHeld<ZelText> roman(ZelText_makeFromMacRoman("\x80 \xDB"));
  EXPECT_STREQ(roman.get(), "\xC3\x84 \xE2\x82\xAC"); // Ä €
  EXPECT_EQ(ZelText_makeFromMacRoman(nullptr), nullptr);
}

TEST(TextCase, ChangesCaseOfWordsAndSentences) {
  // Some literals are split before an "e" because a hex escape takes in every hex digit that
  // follows. Word case also lowers the rest of each word, so "WORLD" becomes "World". A case value
  // of 9 leaves the text unchanged.
  struct Case {
    ZelText text;
    ZelTextCase textCase;
    const char *expected;
  } cases[] = {
      {"Hello World", ZelTextCase_Lower, "hello world"},
      {"\xC3\x89T\xC3\x89", ZelTextCase_Lower, "\xC3\xA9t\xC3\xA9"},
      {"hello world", ZelTextCase_Upper, "HELLO WORLD"},
      {"stra\xC3\x9F"
       "e",
       ZelTextCase_Upper, "STRASSE"},
      {"hello world. good day", ZelTextCase_Word, "Hello World. Good Day"},
      {"hello WORLD", ZelTextCase_Word, "Hello World"},
      {"hello world. good day", ZelTextCase_Sentence, "Hello world. Good day"},
      {"HELLO WORLD. GOOD DAY", ZelTextCase_Sentence, "Hello world. Good day"},
      // An uppercase that changes length (ß to SS) must not move the capital letter.
      {"stra\xC3\x9F"
       "e. gut",
       ZelTextCase_Sentence,
       "Stra\xC3\x9F"
       "e. Gut"},
      {"abc", static_cast<ZelTextCase>(9), "abc"},
  };
  for (const Case &c : cases) {
    ZelHeld<ZelText> result(ZelText_changeCase(c.text, c.textCase));
    EXPECT_STREQ(result.get(), c.expected) << show(c.text) << " " << c.textCase;
  }
  EXPECT_EQ(ZelText_changeCase(nullptr, ZelTextCase_Upper), nullptr);
}

// Turkish rules lower "I" to a dotless letter, so a conversion that followed the process locale
// would not give "title".
TEST(TextCase, AsciiLowercaseIgnoresTheProcessLocale) {
  const char *previous = setlocale(LC_CTYPE, nullptr);
  // Copied because a later setlocale call may overwrite the string it returned.
  std::string saved = previous ? previous : "C";
  // A failed setlocale changes nothing, so the skip has no locale to restore.
  if (!setlocale(LC_CTYPE, "tr_TR.UTF-8") && !setlocale(LC_CTYPE, "tr_TR"))
    GTEST_SKIP() << "no Turkish locale installed";
  ZelHeld<ZelText> result(ZelText_changeCase("TITLE", ZelTextCase_Lower));
  // The locale belongs to the whole process and is put back at once, before later tests can see
  // it.
  setlocale(LC_CTYPE, saved.c_str());
  EXPECT_STREQ(result.get(), "title");
}

} // namespace
