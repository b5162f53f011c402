/*
 * Converts signed 64-bit integers to and from JSON and text, and compares, aggregates, wraps and
 * randomly draws them. Range work is done in unsigned 64-bit arithmetic, where overflow wraps
 * instead of being undefined: one helper gives the inclusive width of a range, another steps from
 * a bound by an offset. Wrapping and both random functions order their bounds first, so callers
 * may pass them either way round. The seeded draws keep their state in the caller's array, which
 * must be filled before the first draw.
 */
#include "ZelInteger.h"

#include "ZelList_ZelInteger.h"
#include "ZelTypeFamily.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

ZEL_MODULE_DETAILS(ZelInteger, R"({ "title": "Integer", "description": "A signed 64-bit integer.", )"
                               R"("keywords": [ "number", "signed" ], "version": "1.0.0", )"
                               R"("dependencies": [ "ZelList_ZelInteger", ], })");

namespace {

constexpr int64_t largest = std::numeric_limits<int64_t>::max();
constexpr int64_t smallest = std::numeric_limits<int64_t>::min();

// Truncates toward zero; out-of-range values saturate instead of being undefined.
int64_t truncateToInteger(long double value) {
  if (std::isnan(value))
    return 0;
  // The limit is 2^63, one above the largest result: a power of two is exact in a binary long
  // double, whereas 2^63 - 1 may round.
  if (value >= 9223372036854775808.0L)
    return largest;
  if (value <= -9223372036854775808.0L)
    return smallest;
  return static_cast<int64_t>(value);
}

// Widths as unsigned 64-bit numbers, so that no range overflows; the full range is 0 (2^64).
uint64_t widthOf(int64_t low, int64_t high) {
  // Both ends count: -2..3 gives 3 - (-2) + 1 = 6. Test for 0 before dividing by the result.
  return static_cast<uint64_t>(high) - static_cast<uint64_t>(low) + 1;
}

int64_t offsetFrom(int64_t low, uint64_t offset) {
  // The sum is taken modulo 2^64, so low -2 with offset 3 gives 1. An offset below the width stays
  // inside the range.
  return static_cast<int64_t>(static_cast<uint64_t>(low) + offset);
}

constexpr std::array<uint8_t, 256> makeHexTable() {
  // Entries not set below stay 0, so a byte that is no hex digit reads the same as '0'.
  std::array<uint8_t, 256> table{};
  for (int c = '0'; c <= '9'; ++c)
    table[c] = static_cast<uint8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c)
    table[c] = static_cast<uint8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c)
    table[c] = static_cast<uint8_t>(c - 'a' + 10);
  return table;
}

constexpr auto hexTable = makeHexTable();

} // namespace

extern "C" ZelInteger ZelInteger_makeFromJson(json_object *js) {
  if (!js)
    return 0;
  if (json_object_get_type(js) == json_type_int)
    return json_object_get_int64(js);
  // Anything but a JSON integer is read from its text, as far as that forms a number: "12.7" gives
  // 12, and text without a leading number gives 0.
  const char *text = json_object_get_string(js);
  return text ? truncateToInteger(strtold(text, nullptr)) : 0;
}

extern "C" json_object *ZelInteger_getJson(const ZelInteger value) {
  return json_object_new_int64(value);
}

extern "C" char *ZelInteger_getSummary(const ZelInteger value) {
  return ZelInteger_getString(value);
}

extern "C" ZelInteger ZelInteger_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelInteger_makeFromJson);
}

extern "C" char *ZelInteger_getString(const ZelInteger value) {
  return ZelTypeFamily_getString(ZelInteger_getJson, value);
}

extern "C" void ZelInteger_retain(const ZelInteger) {}

extern "C" void ZelInteger_release(const ZelInteger) {}

extern "C" bool ZelInteger_areEqual(const ZelInteger a, const ZelInteger b) {
  return a == b;
}

extern "C" bool ZelInteger_isLessThan(const ZelInteger a, const ZelInteger b) {
  return ZelInteger_isLessThanInline(a, b);
}

extern "C" ZelInteger ZelInteger_minList(ZelList_ZelInteger list, uint64_t *position) {
  const uint64_t count = ZelListGetCount_ZelInteger(list);
  const ZelInteger *items = ZelListGetData_ZelInteger(list);
  if (position)
    *position = 0;
  if (!count || !items)
    return 0;
  ZelInteger best = largest;
  // The strict comparison keeps the first of equal items, and positions count from 1: 5, 2, 2
  // gives 2 at position 2.
  for (uint64_t i = 0; i < count; ++i)
    if (items[i] < best) {
      best = items[i];
      if (position)
        *position = i + 1;
    }
  return best;
}

extern "C" ZelInteger ZelInteger_maxList(ZelList_ZelInteger list, uint64_t *position) {
  const uint64_t count = ZelListGetCount_ZelInteger(list);
  const ZelInteger *items = ZelListGetData_ZelInteger(list);
  if (position)
    *position = 0;
  if (!count || !items)
    return 0;
  // Starting from the smallest value, not 0, gives the right maximum for lists of negative
  // numbers.
  ZelInteger best = smallest;
  for (uint64_t i = 0; i < count; ++i)
    if (items[i] > best) {
      best = items[i];
      if (position)
        *position = i + 1;
    }
  return best;
}

extern "C" ZelInteger ZelInteger_average(ZelList_ZelInteger list) {
  const uint64_t count = ZelListGetCount_ZelInteger(list);
  const ZelInteger *items = ZelListGetData_ZelInteger(list);
  if (!count || !items)
    return 0;
  // The sum wraps like the 64-bit sum it is, without the undefined signed overflow.
  uint64_t sum = 0;
  for (uint64_t i = 0; i < count; ++i)
    sum += static_cast<uint64_t>(items[i]);
  // The count is cast to keep the division signed; an unsigned one would turn a negative sum into
  // a huge number. It truncates toward zero: -3 and -4 give -7 / 2 = -3.
  return static_cast<int64_t>(sum) / static_cast<int64_t>(count);
}

extern "C" bool ZelInteger_areEqualListWithinTolerance(ZelList_ZelInteger list, const ZelInteger tolerance) {
  const uint64_t count = ZelListGetCount_ZelInteger(list);
  const ZelInteger *items = ZelListGetData_ZelInteger(list);
  if (count < 2 || !items)
    return true;
  ZelInteger low = items[0];
  ZelInteger high = items[0];
  for (uint64_t i = 1; i < count; ++i) {
    low = std::min(low, items[i]);
    high = std::max(high, items[i]);
  }
  // The spread of two 64-bit values needs 64 unsigned bits.
  const uint64_t spread = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
  // The sign is tested first, since a negative tolerance would become a huge unsigned number.
  return tolerance >= 0 && spread <= static_cast<uint64_t>(tolerance);
}

extern "C" bool ZelInteger_isWithinRange(const ZelInteger value, const ZelInteger minimum, const ZelInteger maximum) {
  return minimum <= value && value <= maximum;
}

extern "C" ZelInteger ZelInteger_wrap(const ZelInteger value, const ZelInteger bound1, const ZelInteger bound2) {
  const int64_t low = std::min(bound1, bound2);
  const int64_t high = std::max(bound1, bound2);
  if (value >= low && value <= high)
    return value;
  const uint64_t width = widthOf(low, high);
  if (width == 0) // the full range holds every value
    return value;
  // One step past high lands on low: for 0..9, 12 gives (12 - 9 - 1) % 10 = 2.
  if (value > high)
    return offsetFrom(low, (static_cast<uint64_t>(value) - static_cast<uint64_t>(high) - 1) % width);
  // Below low: count down from high by the distance below low, modulo the width.
  const uint64_t below = (static_cast<uint64_t>(low) - static_cast<uint64_t>(value) - 1) % width;
  // Adding ~below + 1 subtracts below in two's complement: for 0..9, -3 has below 2 and gives 9 -
  // 2 = 7.
  return offsetFrom(high, ~below + 1);
}

extern "C" ZelInteger ZelInteger_random(const ZelInteger bound1, const ZelInteger bound2) {
  if (bound1 == bound2)
    return bound1;
  const int64_t low = std::min(bound1, bound2);
  const int64_t high = std::max(bound1, bound2);
  const uint64_t width = widthOf(low, high);
  if (width != 0 && width <= UINT32_MAX) {
    // Rejecting draws below 2^32 mod width leaves a whole number of copies of the range.
    const auto width32 = static_cast<uint32_t>(width);
    // The unsigned negation is 2^32 - width, which has the same remainder as 2^32. For width 6
    // that is 4, so draws 0 to 3 are repeated and the other 4294967292 split evenly into six.
    const uint32_t reject = (0u - width32) % width32;
    uint32_t draw;
    do
      draw = arc4random();
    while (draw < reject);
    return offsetFrom(low, draw % width32);
  }
  // A width of 0 stands for all 2^64 values, so nothing is rejected and the draw is used whole.
  const uint64_t reject = width ? (0 - width) % width : 0;
  uint64_t draw;
  do
    draw = (static_cast<uint64_t>(arc4random()) << 32) | arc4random();
  while (draw < reject);
  return offsetFrom(low, width ? draw % width : draw);
}

// Only the low 48 bits are used, lowest 16 first, so seeds that differ only above them give the
// same sequence.
extern "C" void ZelInteger_setRandomState(unsigned short state[3], const uint64_t seed) {
  if (!state)
    return;
  state[0] = static_cast<unsigned short>(seed & 0xffff);
  state[1] = static_cast<unsigned short>((seed >> 16) & 0xffff);
  state[2] = static_cast<unsigned short>((seed >> 32) & 0xffff);
}

extern "C" ZelInteger ZelInteger_randomWithState(unsigned short state[3], const ZelInteger bound1,
                                                 const ZelInteger bound2) {
  // Equal bounds leave the state as it was; otherwise every draw advances it, rejected ones
  // included.
  if (bound1 == bound2 || !state)
    return bound1;
  const int64_t low = std::min(bound1, bound2);
  const int64_t high = std::max(bound1, bound2);
  const uint64_t width = widthOf(low, high);
  constexpr uint64_t span31 = uint64_t(1) << 31;
  if (width != 0 && width <= span31) {
    // Only non-negative draws below the largest multiple of the width are kept.
    const uint64_t limit = span31 - span31 % width;
    // For width 6 the limit is 2147483648 - 2 = 2147483646, so the two highest draws are repeated.
    int64_t draw;
    do
      draw = jrand48(state);
    while (draw < 0 || static_cast<uint64_t>(draw) >= limit);
    return offsetFrom(low, static_cast<uint64_t>(draw) % width);
  }
  // Wider ranges: two draws give 64 bits, rejected the same way.
  const uint64_t reject = width ? (0 - width) % width : 0;
  uint64_t draw;
  do
    draw = (static_cast<uint64_t>(static_cast<uint32_t>(jrand48(state))) << 32) | static_cast<uint32_t>(jrand48(state));
  while (draw < reject);
  return offsetFrom(low, width ? draw % width : draw);
}

extern "C" ZelInteger ZelInteger_makeFromHexByte(const char byte) {
  // The cast keeps the index in 0..255 where char is signed.
  return hexTable[static_cast<unsigned char>(byte)];
}
