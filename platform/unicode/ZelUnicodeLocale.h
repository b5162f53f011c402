// The user's current locale.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

// The identifier of the user's locale ("en_US", "de_DE"; "en_US_POSIX" when the environment
// names none). Borrowed, valid for the life of the process.
const char *ZelUnicode_getCurrentLocaleIdentifier();

#pragma GCC visibility pop
