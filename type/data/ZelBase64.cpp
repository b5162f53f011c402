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

// The inverse alphabet for one position of a 4-character group: each entry is the
// character's 6 bits already shifted into place, so a group is four lookups or-ed together.
// Anything outside the alphabet (skipped or ending) sets the top bit.
constexpr uint32_t kNotInAlphabet = 0x80000000u;
constexpr std::array<uint32_t, 256> makeGroupTable(int shift) {
  std::array<uint32_t, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[c] = decodeTable[c] < 0 ? kNotInAlphabet : static_cast<uint32_t>(decodeTable[c]) << shift;
  return table;
}

constexpr auto group0 = makeGroupTable(18);
constexpr auto group1 = makeGroupTable(12);
constexpr auto group2 = makeGroupTable(6);
constexpr auto group3 = makeGroupTable(0);

// The 24 bits of the group at in, or a value with kNotInAlphabet set.
inline uint32_t groupAt(const unsigned char *in) {
  return group0[in[0]] | group1[in[1]] | group2[in[2]] | group3[in[3]];
}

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
  const auto *in = reinterpret_cast<const unsigned char *>(text);
  uint32_t accumulated = 0;
  int kept = 0;
  for (size_t i = 0; i < length; ++i) {
    // Whole groups of plain alphabet characters go four at a time; the first group holding
    // anything else is read a character at a time below.
    if (kept == 0) {
      while (i + 8 <= length) {
        const uint32_t a = groupAt(in + i), b = groupAt(in + i + 4);
        if ((a | b) & kNotInAlphabet)
          break;
        o[0] = static_cast<unsigned char>(a >> 16);
        o[1] = static_cast<unsigned char>(a >> 8);
        o[2] = static_cast<unsigned char>(a);
        o[3] = static_cast<unsigned char>(b >> 16);
        o[4] = static_cast<unsigned char>(b >> 8);
        o[5] = static_cast<unsigned char>(b);
        o += 6;
        i += 8;
      }
      if (i == length)
        break;
      if (i + 4 <= length) {
        const uint32_t a = groupAt(in + i);
        if (!(a & kNotInAlphabet)) {
          o[0] = static_cast<unsigned char>(a >> 16);
          o[1] = static_cast<unsigned char>(a >> 8);
          o[2] = static_cast<unsigned char>(a);
          o += 3;
          i += 4;
          if (i == length)
            break;
        }
      }
    }
    const signed char v = decodeTable[in[i]];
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
