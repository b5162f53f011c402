#include "ZelBase64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string encode(const std::string &bytes) {
  char *text = ZelBase64_encode(bytes.size(), bytes.data());
  std::string result = text ? text : "<null>";
  free(text);
  return result;
}

std::string decode(const char *text) {
  uint64_t size = 99;
  unsigned char *bytes = ZelBase64_decode(text, &size);
  EXPECT_NE(bytes, nullptr);
  std::string result(reinterpret_cast<const char *>(bytes), size);
  free(bytes);
  return result;
}

TEST(ZelBase64, EncodingPadsToFourCharacters) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"", ""},
      {"H", "SA=="},
      {"Hi", "SGk="},
      {"abc", "YWJj"},
      {"abcd", "YWJjZA=="},
      {std::string("\xff\xff\xfe", 3), "///+"},
      {std::string("\0\0", 2), "AAA="},
  };
  for (const auto &c : cases)
    EXPECT_EQ(encode(c.bytes), c.text) << c.text;
}

TEST(ZelBase64, EncodingNullBytesGivesEmptyText) {
  char *text = ZelBase64_encode(5, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");
  free(text);
}

TEST(ZelBase64, DecodingSkipsLineFeedsAndBackslashesAndStopsAtAnythingElse) {
  const struct {
    const char *text;
    std::string bytes;
  } cases[] = {
      {"SGk=", "Hi"},
      {"SG\nk=", "Hi"},
      {"SG k=", "H"},    // a space ends the input
      {"SG\r\nk=", "H"}, // so does a carriage return
      {"S", ""},         // a single leftover character gives nothing
      {"SA", "H"},
      {"YWJj", "abc"},
      {"YWJjZA==", "abcd"},
      {"YWJj=ZA==", "abc"},     // "=" ends the input
      {"\\/\\/8=", "\xff\xff"}, // JSON-escaped slashes
      {"", ""},
      {"!!!!", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(decode(c.text), c.bytes) << c.text;
}

TEST(ZelBase64, DecodingStopsAtCharactersOutsideTheAlphabet) {
  const struct {
    const char *text;
    std::string bytes;
  } cases[] = {
      {"SGk-SGk=", "Hi"}, // the URL-safe alphabet is not read
      {"SGk_", "Hi"},
      {"SGk\tSGk=", "Hi"},     // nor are tabs
      {"SGkh\x80QUJD", "Hi!"}, // nor bytes above 127
      {"SGkh\xffQUJD", "Hi!"},
      {"=SGk=", ""},
      {"SGk=SGk=", "Hi"}, // padding ends the input, the rest is ignored
      {"SGkhSGkh=", "Hi!Hi!"},
      {"SGkhSGkhS", "Hi!Hi!"}, // one leftover character gives nothing
      {"S\\G\nk\\h", "Hi!"},   // skipped characters may fall inside a group
      {"\n\n\\\\", ""},
      {"SGkh\n", "Hi!"},
      {"SGkhQUJDREVG.QUJD", "Hi!ABCDEF"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(decode(c.text), c.bytes) << c.text;
}

// Long texts are decoded many groups at a time: a character that ends or is skipped must act
// the same wherever it falls, whatever the position in a group or in a run of groups.
TEST(ZelBase64, OddCharactersActTheSameAtEveryPosition) {
  std::string bytes;
  for (int i = 0; i < 120; ++i)
    bytes.push_back(static_cast<char>(i * 37 + 11));
  const std::string text = encode(bytes); // 160 characters, no padding
  for (const char odd : {'=', ' ', '-', '\0', '\x90', '\n', '\\'}) {
    const bool skipped = odd == '\n' || odd == '\\';
    for (size_t at = 0; at <= text.size(); ++at) {
      std::string changed = text;
      changed.insert(at, 1, odd);
      // Every 4 characters kept give 3 bytes; 2 or 3 left over give 1 or 2.
      const size_t kept = skipped ? text.size() : at;
      ASSERT_EQ(decode(changed.c_str()), bytes.substr(0, kept * 3 / 4)) << int(odd) << " at " << at;
      if (skipped) {
        changed.insert(at / 2, 2, odd);
        ASSERT_EQ(decode(changed.c_str()), bytes) << int(odd) << " twice more at " << at / 2;
      }
    }
  }
}

TEST(ZelBase64, DecodingNullTextGivesNoBytes) {
  EXPECT_EQ(decode(nullptr), "");
}

TEST(ZelBase64, EveryByteValueRoundTrips) {
  std::string bytes;
  for (int i = 0; i < 256 * 3 + 1; ++i)
    bytes.push_back(static_cast<char>(i * 7));
  for (size_t length : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(255), bytes.size()}) {
    const std::string part = bytes.substr(0, length);
    EXPECT_EQ(decode(encode(part).c_str()), part) << length;
  }
}

} // namespace
