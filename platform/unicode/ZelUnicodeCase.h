// Case mapping by the rules of the user's locale (ICU's default locale, which follows the
// environment even while the process's C locale is "C").
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <string>
#include <string_view>

// The text lowercased, uppercased, or capitalised word by word (the first letter of each word
// uppercase, the rest lowercase).
std::u16string ZelUnicode_lowercase(std::u16string_view text);
std::u16string ZelUnicode_uppercase(std::u16string_view text);
std::u16string ZelUnicode_capitalizeWords(std::u16string_view text);

// The text lowercased, then with the first character of each sentence capitalised. Sentence
// starts are found on an uppercased copy (the sentence rules only see a new sentence before
// an uppercase letter) and mapped back character by character, so a character whose uppercase
// is longer ("ß" to "SS") doesn't shift the capital onto the wrong letter.
std::u16string ZelUnicode_capitalizeSentences(std::u16string_view text);

#pragma GCC visibility pop
