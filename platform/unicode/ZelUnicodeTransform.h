// Internal to the Unicode layer: runs one of ICU's length-changing string functions into a
// std::u16string, growing the buffer once when the first guess is short.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <unicode/utypes.h>

#include <string>
#include <string_view>

// call(src, srcLength, dest, destCapacity, status) returns the length it needs or wrote.
// On failure the text comes back unchanged.
template <typename Call> std::u16string ZelUnicode_transform(std::u16string_view text, Call call) {
  std::u16string out(text.size() + 16, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = call(reinterpret_cast<const UChar *>(text.data()), static_cast<int32_t>(text.size()),
                          reinterpret_cast<UChar *>(out.data()), static_cast<int32_t>(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<size_t>(length), u'\0');
      continue;
    }
    if (U_FAILURE(status))
      return std::u16string(text);
    out.resize(static_cast<size_t>(length));
    return out;
  }
  return std::u16string(text);
}

#pragma GCC visibility pop
