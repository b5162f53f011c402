/*
 * Formats in two passes: one measures the text, the other writes it into a buffer of that size.
 */
#include "ZelText.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

extern "C" char *ZelText_format(const char *format, ...) {
  if (!format)
    return nullptr;
  va_list args;
  va_start(args, format);
  va_list measure;
  // Measuring uses up its argument list, so it gets a copy.
  va_copy(measure, args);
  int size = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  char *out = nullptr;
  if (size >= 0) {
    out = static_cast<char *>(malloc(static_cast<size_t>(size) + 1));
    if (out)
      vsnprintf(out, static_cast<size_t>(size) + 1, format, args);
  }
  va_end(args);
  return out;
}
