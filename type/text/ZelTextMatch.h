// Text matching: whether one text matches another by a chosen kind of match.
// Included by ZelText.h; include that instead.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef const char *ZelText;

typedef enum ZelTextMatchKind : uint32_t {
  ZelTextMatchKind_equals = 0,
  ZelTextMatchKind_contains = 1,
  ZelTextMatchKind_beginsWith = 2,
  ZelTextMatchKind_endsWith = 3,
  ZelTextMatchKind_wildcard = 4,
  ZelTextMatchKind_regularExpression = 5,
} ZelTextMatchKind;

// Passed by value; only the lowest bit of caseSensitive counts.
typedef struct ZelTextMatchRule {
  ZelTextMatchKind kind;
  bool caseSensitive;
} ZelTextMatchRule;

// Whether text1 matches text2 by the rule:
//   equals       ZelText_areEqual
//   contains     text2 occurs in text1 (a null or empty text2 is in anything)
//   beginsWith   text1 starts with text2 (an empty text2 always matches)
//   endsWith     text1 ends with text2 (an empty text2 always matches)
//   wildcard     text1 matches the shell pattern text2 (fnmatch, UTF-8 aware)
//   regularExpression  text1 matches the POSIX extended expression text2; an expression that
//                doesn't compile is logged and gives false
// For wildcard and regular expression, a null or empty text2 matches only a null or empty
// text1. Without caseSensitive, letters match regardless of case. Unknown kinds give false.
bool ZelText_compare(ZelText text1, ZelTextMatchRule rule, ZelText text2);

#ifdef __cplusplus
}
#endif
