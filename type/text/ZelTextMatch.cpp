#include "ZelTextMatch.h"

#include "ZelHeap.h"
#include "ZelLog.h"
#include "ZelText.h"

#include <fnmatch.h>
#include <locale.h>
#include <regex.h>

#include <optional>

namespace {

// The UTF-8 locale in which patterns are matched, so that "?" and "." take a whole character
// and case-insensitive expressions fold non-ASCII letters. Made once and kept for the life of
// the process; null when no UTF-8 locale is installed, and matching then runs in the thread's
// own locale.
locale_t matchingLocale() {
  static const locale_t locale = [] {
    for (const char *name : {"en_US.UTF-8", "C.UTF-8"})
      if (locale_t made = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr)))
        return made;
    return static_cast<locale_t>(nullptr);
  }();
  return locale;
}

// Switches the calling thread to the matching locale for its lifetime, and back after.
class MatchingLocaleScope {
public:
  MatchingLocaleScope() {
    if (locale_t locale = matchingLocale())
      m_previous = uselocale(locale);
  }
  ~MatchingLocaleScope() {
    if (m_previous)
      uselocale(m_previous);
  }
  MatchingLocaleScope(const MatchingLocaleScope &) = delete;
  MatchingLocaleScope &operator=(const MatchingLocaleScope &) = delete;

private:
  locale_t m_previous = static_cast<locale_t>(nullptr);
};

// Owns a text made here (not a caller's), releasing it at the end of the match.
class OwnedText {
public:
  explicit OwnedText(ZelText text) : m_text(text) { ZelRetain(m_text); }
  ~OwnedText() { ZelRelease(m_text); }
  OwnedText(const OwnedText &) = delete;
  OwnedText &operator=(const OwnedText &) = delete;
  ZelText get() const { return m_text; }

private:
  ZelText m_text;
};

class CompiledExpression {
public:
  CompiledExpression(const char *pattern, int flags) : m_status(regcomp(&m_expression, pattern, flags)) {}
  ~CompiledExpression() {
    if (m_status == 0)
      regfree(&m_expression);
  }
  CompiledExpression(const CompiledExpression &) = delete;
  CompiledExpression &operator=(const CompiledExpression &) = delete;

  int status() const { return m_status; }
  const regex_t *get() const { return &m_expression; }

private:
  regex_t m_expression;
  int m_status;
};

bool matchesWildcard(ZelText text, ZelText pattern) {
  if (ZelText_isEmpty(pattern))
    return ZelText_isEmpty(text);
  MatchingLocaleScope scope;
  return fnmatch(pattern, text ? text : "", 0) != FNM_NOMATCH;
}

bool matchesRegularExpression(ZelText text, ZelText pattern, bool caseSensitive) {
  if (ZelText_isEmpty(pattern))
    return ZelText_isEmpty(text);
  // Case is ignored by the matcher itself: lowercasing the pattern would change what its
  // escapes mean ("\W" is not "\w").
  std::optional<MatchingLocaleScope> scope;
  if (!caseSensitive)
    scope.emplace();
  CompiledExpression expression(pattern, REG_EXTENDED | REG_NOSUB | (caseSensitive ? 0 : REG_ICASE));
  if (expression.status() != 0) {
    char message[256];
    regerror(expression.status(), expression.get(), message, sizeof message);
    ZEL_LOG("Error compiling regular expression: %s", message);
    return false;
  }
  int result = regexec(expression.get(), text ? text : "", 0, nullptr, 0);
  if (result == 0)
    return true;
  if (result != REG_NOMATCH) {
    char message[256];
    regerror(result, expression.get(), message, sizeof message);
    ZEL_LOG("Error executing regular expression: %s", message);
  }
  return false;
}

bool matchesByKind(ZelText text1, ZelTextMatchKind kind, ZelText text2) {
  switch (kind) {
  case ZelTextMatchKind_equals:
    return ZelText_areEqual(text1, text2);
  case ZelTextMatchKind_contains:
    return ZelText_findFirstOccurrence(text1, text2, 1) != 0;
  case ZelTextMatchKind_beginsWith: {
    uint64_t m = ZelText_length(text2);
    if (m == 0)
      return true;
    OwnedText start(ZelText_substring(text1, 1, static_cast<int32_t>(m)));
    return ZelText_areEqual(start.get(), text2);
  }
  case ZelTextMatchKind_endsWith: {
    uint64_t m = ZelText_length(text2);
    if (m == 0)
      return true;
    uint64_t n = ZelText_length(text1);
    if (n < m)
      return false;
    OwnedText end(ZelText_substring(text1, static_cast<int32_t>(n - m + 1), static_cast<int32_t>(m)));
    return ZelText_areEqual(end.get(), text2);
  }
  case ZelTextMatchKind_wildcard:
    return matchesWildcard(text1, text2);
  case ZelTextMatchKind_regularExpression:
  default:
    return false;
  }
}

} // namespace

extern "C" bool ZelText_compare(ZelText text1, ZelTextMatchRule rule, ZelText text2) {
  bool caseSensitive = rule.caseSensitive;
  if (rule.kind == ZelTextMatchKind_regularExpression)
    return matchesRegularExpression(text1, text2, caseSensitive);
  if (caseSensitive)
    return matchesByKind(text1, rule.kind, text2);
  OwnedText lower1(ZelText_changeCase(text1, ZelTextCase_Lower));
  OwnedText lower2(ZelText_changeCase(text2, ZelTextCase_Lower));
  return matchesByKind(lower1.get(), rule.kind, lower2.get());
}
