// The user's current locale.
#pragma once

// The identifier of the user's locale ("en_US", "de_DE"; "en_US_POSIX" when the environment
// names none). Borrowed, valid for the life of the process.
const char *ZelUnicode_getCurrentLocaleIdentifier();
