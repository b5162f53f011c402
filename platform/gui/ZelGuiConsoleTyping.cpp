/*
 * Decides whether a change to the console text may go ahead and, if so, appends what it reports. A
 * refused change leaves reports untouched. Words and lines are cut from the text as it was before
 * the change.
 */
#include "ZelGuiConsoleTyping.h"

namespace {

bool isLineBreak(char16_t c) {
  return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029 || c == 0x85;
}

bool isWhiteSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000 || c == 0x0B || c == 0x0C;
}

// The end of text after its last unit that stops is true for.
template <typename Stops> std::u16string tailAfter(const std::u16string &text, Stops stops) {
  size_t start = text.size();
  while (start > 0 && !stops(text[start - 1]))
    --start;
  return text.substr(start);
}

} // namespace

bool ZelConsoleTyping_shouldChange(const std::u16string &text, size_t location, size_t markedLength,
                                   const std::u16string &replacement, bool triggersEnabled, bool composing,
                                   std::vector<ZelConsoleTypingReport> &reports) {
  // The size of text includes the marked units: with 6 units of which 2 are marked, only location
  // 4 passes.
  if (location + markedLength != text.size())
    return false;
  if (!triggersEnabled || composing || replacement.empty())
    return true;
  for (char16_t c : replacement) {
    reports.push_back({ZelConsoleTypingReport::Kind::character, std::u16string(1, c)});
    if (isWhiteSpace(c) || isLineBreak(c)) {
      // After "go north" a space reports itself and the word "north"; a line break also reports
      // the line "go north". A second space finds an empty tail and adds no word.
      std::u16string word = tailAfter(text, [](char16_t u) { return isWhiteSpace(u) || isLineBreak(u); });
      if (!word.empty())
        reports.push_back({ZelConsoleTypingReport::Kind::word, word});
    }
    if (isLineBreak(c)) {
      std::u16string line = tailAfter(text, isLineBreak);
      if (!line.empty())
        reports.push_back({ZelConsoleTypingReport::Kind::line, line});
    }
  }
  return true;
}
