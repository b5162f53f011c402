#include "ZelBase64.h"

#include "ZelTypeFamily.h"

#include <array>
#include <cstdlib>
#include <cstring>

ZEL_MODULE_DETAILS(ZelBase64, R"({ "title" : "ZelBase64" })");

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse alphabet; -1 ends the input, -2 is skipped.
constexpr std::array<signed char, 256> makeDecodeTable() {
  std::array<signed char, 256> table{};
  for (auto &entry : table)
    entry = -1;
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
  table['\n'] = -2;
  table['\\'] = -2;
  return table;
}

constexpr auto decodeTable = makeDecodeTable();

} // namespace

extern "C" char *ZelBase64_encode(const uint64_t size, const void *bytes) {
  const uint64_t count = bytes ? size : 0;
  const uint64_t groups = count / 3 + (count % 3 ? 1 : 0);
  if (groups > (SIZE_MAX - 1) / 4)
    return nullptr;
  char *out = static_cast<char *>(malloc(groups * 4 + 1));
  if (!out)
    return nullptr;
  const auto *in = static_cast<const unsigned char *>(bytes);
  char *o = out;
  uint64_t i = 0;
  for (; i + 3 <= count; i += 3) {
    const uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
    o[0] = alphabet[v >> 18];
    o[1] = alphabet[(v >> 12) & 63];
    o[2] = alphabet[(v >> 6) & 63];
    o[3] = alphabet[v & 63];
    o += 4;
  }
  if (const uint64_t left = count - i) {
    const uint32_t v = (uint32_t(in[i]) << 16) | (left == 2 ? uint32_t(in[i + 1]) << 8 : 0);
    o[0] = alphabet[v >> 18];
    o[1] = alphabet[(v >> 12) & 63];
    o[2] = left == 2 ? alphabet[(v >> 6) & 63] : '=';
    o[3] = '=';
    o += 4;
  }
  *o = 0;
  return out;
}

extern "C" unsigned char *ZelBase64_decode(const char *text, uint64_t *size) {
  if (size)
    *size = 0;
  // The whole length is measured: counting it in 32 bits would silently cut long inputs.
  const size_t length = text ? strlen(text) : 0;
  // Every 4 kept characters give 3 bytes; skipped characters only lower the count.
  auto *out = static_cast<unsigned char *>(malloc(length / 4 * 3 + 2));
  if (!out)
    return nullptr;
  unsigned char *o = out;
  uint32_t accumulated = 0;
  int kept = 0;
  for (size_t i = 0; i < length; ++i) {
    const signed char v = decodeTable[static_cast<unsigned char>(text[i])];
    if (v == -2)
      continue;
    if (v < 0)
      break;
    accumulated = (accumulated << 6) | static_cast<uint32_t>(v);
    if (++kept == 4) {
      o[0] = static_cast<unsigned char>(accumulated >> 16);
      o[1] = static_cast<unsigned char>(accumulated >> 8);
      o[2] = static_cast<unsigned char>(accumulated);
      o += 3;
      accumulated = 0;
      kept = 0;
    }
  }
  if (kept == 2) {
    *o++ = static_cast<unsigned char>(accumulated >> 4);
  } else if (kept == 3) {
    *o++ = static_cast<unsigned char>(accumulated >> 10);
    *o++ = static_cast<unsigned char>(accumulated >> 2);
  }
  const auto decoded = static_cast<size_t>(o - out);
  // Shrink to exactly the decoded size (realloc to 0 would free, so none gets a new empty
  // allocation); a failed shrink keeps the larger, still valid buffer.
  if (decoded == 0) {
    if (auto *empty = static_cast<unsigned char *>(malloc(0))) {
      free(out);
      out = empty;
    }
  } else if (auto *exact = static_cast<unsigned char *>(realloc(out, decoded))) {
    out = exact;
  }
  if (size)
    *size = decoded;
  return out;
}
