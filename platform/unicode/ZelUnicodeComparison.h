// Unicode comparison and search that look past the encoded form: full-width and half-width
// forms compare equal to their ordinary counterparts, and canonically equivalent sequences
// ("é" and "e" + U+0301) compare equal.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The form in which two strings compare: width variants folded, canonically decomposed, and
// with foldCase case-folded too. Two strings are equal by the rule exactly when their keys
// are, and ordering the keys by code unit orders the strings.
std::u16string ZelUnicode_getComparisonKey(std::u16string_view text, bool foldCase);

// <0, 0 or >0 as a orders before, equal to or after b, ignoring width and canonical
// differences (and case with caseInsensitive).
int ZelUnicode_compare(std::u16string_view a, std::u16string_view b, bool caseInsensitive);

// The ranges (UTF-16 offset, length) of the original text where find occurs, compared
// canonically (case and width count), left to right without overlap. A match covers whole
// characters with their combining marks, so replacing it never leaves a mark stranded.
// An empty find occurs nowhere.
std::vector<std::pair<size_t, size_t>> ZelUnicode_findCanonical(std::u16string_view text, std::u16string_view find);

#pragma GCC visibility pop
