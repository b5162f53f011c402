// The console window's typing rules, apart from the toolkit: which changes of its text are
// allowed, and what typing reports (each character, each word ended by white space, each line
// ended by a line break).
#pragma once

#include <string>
#include <vector>

struct ZelConsoleTypingReport {
  enum class Kind { character, word, line };
  Kind kind;
  std::u16string text;
};

// Whether replacing the text at location (UTF-16 units; the change's start) with replacement
// is allowed: only at the end of the text, counting an input method's unfinished text
// (markedLength) as not yet part of it. When it is allowed, triggers are enabled, no input-
// method composition is under way and the replacement isn't empty, reports receives what the
// typing reports, in order: each unit as a character; at white space or a line break, the
// word that the text before the change ends with, when not empty; at a line break, the line
// it ends with, when not empty.
bool ZelConsoleTyping_shouldChange(const std::u16string &text, size_t location, size_t markedLength,
                                   const std::u16string &replacement, bool triggersEnabled, bool composing,
                                   std::vector<ZelConsoleTypingReport> &reports);
