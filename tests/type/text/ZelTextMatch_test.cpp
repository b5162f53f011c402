/*
 * Checks text matching by equality, part, beginning, end, wildcard and regular expression, all
 * through one compare call that takes the kind and the case flag together. A table fixes the
 * results, including those for null and empty patterns. The other tests look at what surrounds a
 * match: the error log, the locale of the calling thread, and calls from several threads at once.
 */
#include "ZelText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <thread>
#include <vector>

namespace {

// Null prints without quotes, so a failure message tells it from the text "null".
std::string show(ZelText text) {
  return text ? std::string("\"") + text + "\"" : std::string("null");
}

TEST(TextMatch, MatchesByKind) {
  using K = ZelTextMatchKind;
  // A null pattern counts as contained in "abc", but as an expression it does not match "a".
  // Full-width and plain "a" are equal even when case counts. The kind 6 matches nothing, not even
  // the same text.
  struct Case {
    ZelText text1;
    K kind;
    bool caseSensitive;
    // The pattern: a piece of text, a wildcard or an expression, depending on the kind.
    ZelText text2;
    bool matches;
  } cases[] = {
      {"Hello", ZelTextMatchKind_equals, true, "hello", false},
      {"Hello", ZelTextMatchKind_equals, false, "hello", true},
      {"\xEF\xBD\x81", ZelTextMatchKind_equals, true, "a", true},
      {"abc", ZelTextMatchKind_contains, true, "b", true},
      {"abc", ZelTextMatchKind_contains, true, "B", false},
      {"abc", ZelTextMatchKind_contains, false, "B", true},
      {"abc", ZelTextMatchKind_contains, true, "", true},
      {"abc", ZelTextMatchKind_contains, true, nullptr, true},
      {nullptr, ZelTextMatchKind_contains, true, "a", false},
      {"abc", ZelTextMatchKind_beginsWith, true, "", true},
      {"abc", ZelTextMatchKind_beginsWith, true, "ab", true},
      {"abc", ZelTextMatchKind_beginsWith, true, "bc", false},
      {"abc", ZelTextMatchKind_beginsWith, false, "AB", true},
      {"abc", ZelTextMatchKind_endsWith, true, "bc", true},
      {"abc", ZelTextMatchKind_endsWith, true, "", true},
      {"bc", ZelTextMatchKind_endsWith, true, "abc", false},
      {"abc", ZelTextMatchKind_endsWith, true, "ab", false},
      {"file.txt", ZelTextMatchKind_wildcard, true, "*.txt", true},
      {"file.TXT", ZelTextMatchKind_wildcard, true, "*.txt", false},
      {"file.TXT", ZelTextMatchKind_wildcard, false, "*.txt", true},
      {"\xC3\xA9t\xC3\xA9", ZelTextMatchKind_wildcard, true, "?t?", true}, // "?" takes a whole character
      {"file.txt", ZelTextMatchKind_wildcard, true, "*.png", false},
      {"", ZelTextMatchKind_wildcard, true, "", true},
      {nullptr, ZelTextMatchKind_wildcard, true, nullptr, true},
      {"a", ZelTextMatchKind_wildcard, true, "", false},
      {"abc123", ZelTextMatchKind_regularExpression, true, "^[a-z]+[0-9]+$", true},
      {"ABC", ZelTextMatchKind_regularExpression, true, "^abc$", false},
      {"ABC", ZelTextMatchKind_regularExpression, false, "^abc$", true},
      {"\xC3\x89T\xC3\x89", ZelTextMatchKind_regularExpression, false, "^\xC3\xA9t\xC3\xA9$", true},
      // Case-insensitive expressions keep the meaning of their escapes: \W is not \w.
      {"abc", ZelTextMatchKind_regularExpression, false, "\\W", false},
      {"a b", ZelTextMatchKind_regularExpression, false, "\\W", true},
      {"", ZelTextMatchKind_regularExpression, true, "", true},
      {"a", ZelTextMatchKind_regularExpression, true, nullptr, false},
      {"a", static_cast<K>(6), true, "a", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ZelText_compare(c.text1, {c.kind, c.caseSensitive}, c.text2), c.matches)
        << show(c.text1) << " kind " << c.kind << (c.caseSensitive ? " case-sensitive " : " ") << show(c.text2);
}

TEST(TextMatch, LogsARegularExpressionThatDoesNotCompile) {
  testing::internal::CaptureStderr();
  // Both arguments are the same text, so the false result comes from the failed compilation and
  // not from a difference.
  bool matches = ZelText_compare("(", {ZelTextMatchKind_regularExpression, true}, "(");
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(matches);
  EXPECT_NE(log.find("Error compiling regular expression: "), std::string::npos) << log;
}

TEST(TextMatch, WildcardLeavesTheThreadLocaleAsItWas) {
  // A null argument only asks for the thread's current locale and does not change it.
  locale_t before = uselocale(static_cast<locale_t>(nullptr));
  EXPECT_TRUE(ZelText_compare("file.txt", {ZelTextMatchKind_wildcard, true}, "*.txt"));
  EXPECT_TRUE(ZelText_compare("ABC", {ZelTextMatchKind_regularExpression, false}, "abc"));
  EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), before);
}

TEST(TextMatch, MatchesFromManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  // Sized before the threads start, and each thread adds only to its own element, so no lock is
  // needed.
  std::vector<int> matches(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t, &matches] {
      for (int i = 0; i < 200; ++i) {
        // Matches only on odd threads, where case is ignored.
        matches[t] += ZelText_compare("file.txt", {ZelTextMatchKind_wildcard, t % 2 == 0}, "*.TXT");
        // Matches in every round, since the expression may be found anywhere in the text.
        matches[t] += ZelText_compare("ABC", {ZelTextMatchKind_regularExpression, false}, "b");
      }
    });
  // All threads must end before the counts are read and before the vector they write to goes away.
  for (std::thread &thread : threads)
    thread.join();
  // Even threads gain one match a round, 200 in all; odd threads gain two, 400 in all. One wrong
  // result in any round changes the sum.
  for (int t = 0; t < 8; ++t)
    EXPECT_EQ(matches[t], t % 2 == 0 ? 200 : 400) << t;
}

} // namespace
