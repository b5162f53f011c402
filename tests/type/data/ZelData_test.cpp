/*
 * Exercises a byte value that pairs a size with a buffer on the counted heap, from construction
 * through its text, JSON and summary forms to equality and order. A new buffer starts at count 0,
 * so the tests put fresh values into a ZelHeld, which takes the first reference. A recurring
 * distinction is between the value without a buffer and data of size 0 that does have one.
 */
#include "ZelData.h"
#include "ZelHeap.h"

#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

ZelData bytes(const char *text) {
  return ZelData_makeFromText(text);
}

// Has no buffer at all. That differs from bytes(""), whose size is also 0 but whose buffer exists.
const ZelData empty{0, nullptr};

TEST(ZelData, MakeRegistersTheBufferItTakesOver) {
  void *buffer = calloc(4, 1);
  ZelData data = ZelData_make(4, buffer);
  EXPECT_EQ(data.data, buffer);
  EXPECT_EQ(data.size, 4);
  // Count 0 means registered but not yet owned. The retain below makes it 1, and the release gives
  // up that last reference, so the test neither frees the buffer nor touches it afterwards.
  EXPECT_EQ(ZelHeap_getReferenceCount(buffer), 0);
  ZelData_retain(data);
  EXPECT_EQ(ZelHeap_getReferenceCount(buffer), 1);
  ZelData_release(data);
}

TEST(ZelData, MakeWithoutBufferIsTheEmptyValue) {
  ZelData data = ZelData_make(0, nullptr);
  EXPECT_EQ(data.data, nullptr);
  EXPECT_EQ(data.size, 0);
  // Both calls have to accept the null buffer. Nothing is expected of them beyond returning.
  ZelData_retain(data);
  ZelData_release(data);
}

TEST(ZelData, TextBytesCopyWithoutTerminatorAndBackWithOne) {
  ZelHeld<ZelData> held(bytes("hello"));
  EXPECT_EQ(held.get().size, 5);
  EXPECT_EQ(memcmp(held.get().data, "hello", 5), 0);
  EXPECT_EQ(ZelTest_take(ZelData_copyToString(held.get())), "hello");
  EXPECT_EQ(ZelTest_take(ZelData_copyToString(empty)), "");
}

TEST(ZelData, MakeFromNullTextGivesTheEmptyValue) {
  ZelData data = ZelData_makeFromText(nullptr);
  EXPECT_EQ(data.data, nullptr);
  EXPECT_EQ(data.size, 0);
}

TEST(ZelData, JsonFormIsBase64WithEscapedSlashes) {
  // Two 0xff bytes are sixteen 1 bits, padded with two 0 bits into the 6-bit groups 63, 63 and 60.
  // These are "/", "/" and "8", one "=" fills the quartet, and the JSON form puts a backslash
  // before each slash.
  unsigned char raw[2] = {0xff, 0xff};
  void *buffer = malloc(2);
  memcpy(buffer, raw, 2);
  ZelHeld<ZelData> held(ZelData_make(2, buffer));
  EXPECT_EQ(ZelTest_take(ZelData_getString(held.get())), "\"\\/\\/8=\"");
  EXPECT_EQ(ZelTest_take(ZelData_getString(empty)), "null");
  EXPECT_EQ(ZelData_getJson(empty), nullptr);

  ZelHeld<ZelData> hi(bytes("Hi"));
  EXPECT_EQ(ZelTest_take(ZelData_getString(hi.get())), "\"SGk=\"");
}

TEST(ZelData, StringFormRoundTrips) {
  ZelHeld<ZelData> original(bytes("any bytes \xff\x01 at all"));
  char *text = ZelData_getString(original.get());
  ZelHeld<ZelData> back(ZelData_makeFromString(text));
  free(text);
  EXPECT_TRUE(ZelData_areEqual(original.get(), back.get()));
}

TEST(ZelData, ReadingJsonDecodesStringsOnly) {
  ZelHeld<ZelData> hi(ZelData_makeFromString("\"SGk=\""));
  EXPECT_EQ(hi.get().size, 2);
  EXPECT_EQ(memcmp(hi.get().data, "Hi", 2), 0);

  // An empty string still gets a registered buffer: data of size 0, not the empty value.
  ZelHeld<ZelData> none(ZelData_makeFromString("\"\""));
  EXPECT_NE(none.get().data, nullptr);
  EXPECT_EQ(none.get().size, 0);
  // The one reference is the one ZelHeld took.
  EXPECT_EQ(ZelHeap_getReferenceCount(none.get().data), 1);

  // The list mixes JSON of other types with text that isn't JSON, such as "nothing". The results
  // have no buffer, so nothing needs releasing.
  for (const char *text : {"42", "null", "", "[1]", "nothing", "{}"}) {
    ZelData data = ZelData_makeFromString(text);
    EXPECT_EQ(data.data, nullptr) << text;
    EXPECT_EQ(data.size, 0) << text;
  }
}

TEST(ZelData, SummaryCountsBytes) {
  ZelHeld<ZelData> one(bytes("a"));
  ZelHeld<ZelData> two(bytes("ab"));
  ZelHeld<ZelData> zero(bytes(""));
  EXPECT_EQ(ZelTest_take(ZelData_getSummary(one.get())), "1 byte of data");
  EXPECT_EQ(ZelTest_take(ZelData_getSummary(two.get())), "2 bytes of data");
  EXPECT_EQ(ZelTest_take(ZelData_getSummary(zero.get())), "0 bytes of data");
  EXPECT_EQ(ZelTest_take(ZelData_getSummary(empty)), "no data");
}

TEST(ZelData, EqualityComparesSizeBytesAndPresence) {
  ZelHeld<ZelData> ab(bytes("ab"));
  ZelHeld<ZelData> ab2(bytes("ab"));
  ZelHeld<ZelData> ac(bytes("ac"));
  ZelHeld<ZelData> abc(bytes("abc"));
  ZelHeld<ZelData> zero(bytes(""));
  EXPECT_TRUE(ZelData_areEqual(ab.get(), ab2.get()));
  EXPECT_FALSE(ZelData_areEqual(ab.get(), ac.get()));
  EXPECT_FALSE(ZelData_areEqual(ab.get(), abc.get()));
  EXPECT_TRUE(ZelData_areEqual(empty, empty));
  // Both sizes are 0, so the presence of a buffer alone decides.
  EXPECT_FALSE(ZelData_areEqual(empty, zero.get()));
  EXPECT_TRUE(ZelData_areEqual(zero.get(), zero.get()));
}

TEST(ZelData, OrderIsBytewiseWithValuesWithoutBufferLast) {
  ZelHeld<ZelData> ab(bytes("ab"));
  ZelHeld<ZelData> abc(bytes("abc"));
  ZelHeld<ZelData> b(bytes("b"));
  ZelHeld<ZelData> high(bytes("\xff"));
  // "ab" comes before "abc" because a prefix sorts first. The 0xff byte has to compare as 255,
  // above "a" (97); read as a signed char it would be -1 and sort first. A value is never less
  // than itself here, as a strict order requires.
  const struct {
    ZelData a, b;
    bool less;
  } cases[] = {
      {ab.get(), abc.get(), true}, {abc.get(), ab.get(), false}, {b.get(), abc.get(), false},
      {abc.get(), b.get(), true},  {ab.get(), high.get(), true}, {ab.get(), empty, true},
      {empty, ab.get(), false},    {empty, empty, false},        {ab.get(), ab.get(), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ZelData_isLessThan(cases[i].a, cases[i].b), cases[i].less) << i;
}

} // namespace
