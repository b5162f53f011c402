/*
 * Hands out ICU's own default locale string without copying it.
 */
#include "ZelUnicodeLocale.h"

#include <unicode/uloc.h>

const char *ZelUnicode_getCurrentLocaleIdentifier() {
  return uloc_getDefault();
}
