/*
 * Checks a 16-byte identifier: its grouped hex summary, its JSON form as an array of byte values,
 * and the creation of new ones. Reading is lenient, as short, long or unsuitable input still gives
 * a value, with zeros for bytes that weren't supplied.
 */
#include "ZelUuid.h"

#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Each byte equals its index, so a swapped or shifted byte shows up in the comparison.
ZelUuid counting() {
  ZelUuid uuid{};
  for (int i = 0; i < 16; ++i)
    uuid.bytes[i] = static_cast<uint8_t>(i);
  return uuid;
}

bool same(const ZelUuid &a, const ZelUuid &b) {
  return memcmp(a.bytes, b.bytes, 16) == 0;
}

TEST(ZelUuid, SummaryIsLowerCaseHexInGroups) {
  EXPECT_EQ(ZelTest_take(ZelUuid_getSummary(counting())), "00010203-0405-0607-0809-0a0b0c0d0e0f");
  ZelUuid high{};
  memset(high.bytes, 0xab, 16);
  EXPECT_EQ(ZelTest_take(ZelUuid_getSummary(high)), "abababab-abab-abab-abab-abababababab");
}

TEST(ZelUuid, JsonIsAnArrayOfByteValues) {
  EXPECT_EQ(ZelTest_take(ZelUuid_getString(counting())), "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]");
  EXPECT_TRUE(same(ZelUuid_makeFromString("[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]"), counting()));
}

TEST(ZelUuid, ReadingTakesLowBytesAndFillsWithZeros) {
  ZelUuid partial{};
  partial.bytes[0] = 1;
  partial.bytes[1] = 2;
  partial.bytes[2] = 3;
  EXPECT_TRUE(same(ZelUuid_makeFromString("[1,2,3]"), partial));
  // Elements keep their low 8 bits: 257 is 0x101 and becomes 0x01, and -1 becomes 0xff.
  ZelUuid wrapped{};
  wrapped.bytes[0] = 0x01;
  wrapped.bytes[1] = 0xff;
  wrapped.bytes[2] = 0x03;
  EXPECT_TRUE(same(ZelUuid_makeFromString("[257,-1,3]"), wrapped));
  const ZelUuid zero{};
  // Hex digits in a JSON string aren't parsed. Like other input that isn't an array, they give
  // sixteen zero bytes.
  for (const char *text : {"\"00010203\"", "5", "null", "", "{}", "[]"})
    EXPECT_TRUE(same(ZelUuid_makeFromString(text), zero)) << text;
  // Elements beyond the sixteenth are ignored.
  EXPECT_TRUE(same(ZelUuid_makeFromString("[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]"), counting()));
}

TEST(ZelUuid, NewUuidsDiffer) {
  const ZelUuid a = ZelUuid_make();
  const ZelUuid b = ZelUuid_make();
  EXPECT_FALSE(same(a, b));
  // Also rules out a result that was never filled in.
  EXPECT_FALSE(same(a, ZelUuid{}));
}

} // namespace
