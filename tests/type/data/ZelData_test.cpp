#include "ZelData.h"
#include "ZelHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string take(char *text) {
  std::string result = text ? text : "<null>";
  free(text);
  return result;
}

// Holds one reference to a data buffer for a test's lifetime.
struct HeldData {
  explicit HeldData(ZelData d) : data(d) { ZelData_retain(data); }
  ~HeldData() { ZelData_release(data); }
  HeldData(const HeldData &) = delete;
  HeldData &operator=(const HeldData &) = delete;
  ZelData data;
};

ZelData bytes(const char *text) {
  return ZelData_makeFromText(text);
}

const ZelData empty{0, nullptr};

TEST(ZelData, MakeRegistersTheBufferItTakesOver) {
  void *buffer = calloc(4, 1);
  ZelData data = ZelData_make(4, buffer);
  EXPECT_EQ(data.data, buffer);
  EXPECT_EQ(data.size, 4);
  EXPECT_EQ(ZelHeap_getReferenceCount(buffer), 0);
  ZelData_retain(data);
  EXPECT_EQ(ZelHeap_getReferenceCount(buffer), 1);
  ZelData_release(data);
}

TEST(ZelData, MakeWithoutBufferIsTheEmptyValue) {
  ZelData data = ZelData_make(0, nullptr);
  EXPECT_EQ(data.data, nullptr);
  EXPECT_EQ(data.size, 0);
  ZelData_retain(data);
  ZelData_release(data);
}

TEST(ZelData, TextBytesCopyWithoutTerminatorAndBackWithOne) {
  HeldData held(bytes("hello"));
  EXPECT_EQ(held.data.size, 5);
  EXPECT_EQ(memcmp(held.data.data, "hello", 5), 0);
  EXPECT_EQ(take(ZelData_copyToString(held.data)), "hello");
  EXPECT_EQ(take(ZelData_copyToString(empty)), "");
}

TEST(ZelData, MakeFromNullTextGivesTheEmptyValue) {
  ZelData data = ZelData_makeFromText(nullptr);
  EXPECT_EQ(data.data, nullptr);
  EXPECT_EQ(data.size, 0);
}

TEST(ZelData, JsonFormIsBase64WithEscapedSlashes) {
  unsigned char raw[2] = {0xff, 0xff};
  void *buffer = malloc(2);
  memcpy(buffer, raw, 2);
  HeldData held(ZelData_make(2, buffer));
  EXPECT_EQ(take(ZelData_getString(held.data)), "\"\\/\\/8=\"");
  EXPECT_EQ(take(ZelData_getString(empty)), "null");
  EXPECT_EQ(ZelData_getJson(empty), nullptr);

  HeldData hi(bytes("Hi"));
  EXPECT_EQ(take(ZelData_getString(hi.data)), "\"SGk=\"");
}

TEST(ZelData, StringFormRoundTrips) {
  HeldData original(bytes("any bytes \xff\x01 at all"));
  char *text = ZelData_getString(original.data);
  HeldData back(ZelData_makeFromString(text));
  free(text);
  EXPECT_TRUE(ZelData_areEqual(original.data, back.data));
}

TEST(ZelData, ReadingJsonDecodesStringsOnly) {
  HeldData hi(ZelData_makeFromString("\"SGk=\""));
  EXPECT_EQ(hi.data.size, 2);
  EXPECT_EQ(memcmp(hi.data.data, "Hi", 2), 0);

  // An empty string still gets a registered buffer: data of size 0, not the empty value.
  HeldData none(ZelData_makeFromString("\"\""));
  EXPECT_NE(none.data.data, nullptr);
  EXPECT_EQ(none.data.size, 0);
  EXPECT_EQ(ZelHeap_getReferenceCount(none.data.data), 1);

  for (const char *text : {"42", "null", "", "[1]", "nothing", "{}"}) {
    ZelData data = ZelData_makeFromString(text);
    EXPECT_EQ(data.data, nullptr) << text;
    EXPECT_EQ(data.size, 0) << text;
  }
}

TEST(ZelData, SummaryCountsBytes) {
  HeldData one(bytes("a"));
  HeldData two(bytes("ab"));
  HeldData zero(bytes(""));
  EXPECT_EQ(take(ZelData_getSummary(one.data)), "1 byte of data");
  EXPECT_EQ(take(ZelData_getSummary(two.data)), "2 bytes of data");
  EXPECT_EQ(take(ZelData_getSummary(zero.data)), "0 bytes of data");
  EXPECT_EQ(take(ZelData_getSummary(empty)), "no data");
}

TEST(ZelData, EqualityComparesSizeBytesAndPresence) {
  HeldData ab(bytes("ab"));
  HeldData ab2(bytes("ab"));
  HeldData ac(bytes("ac"));
  HeldData abc(bytes("abc"));
  HeldData zero(bytes(""));
  EXPECT_TRUE(ZelData_areEqual(ab.data, ab2.data));
  EXPECT_FALSE(ZelData_areEqual(ab.data, ac.data));
  EXPECT_FALSE(ZelData_areEqual(ab.data, abc.data));
  EXPECT_TRUE(ZelData_areEqual(empty, empty));
  EXPECT_FALSE(ZelData_areEqual(empty, zero.data));
  EXPECT_TRUE(ZelData_areEqual(zero.data, zero.data));
}

TEST(ZelData, OrderIsBytewiseWithValuesWithoutBufferLast) {
  HeldData ab(bytes("ab"));
  HeldData abc(bytes("abc"));
  HeldData b(bytes("b"));
  HeldData high(bytes("\xff"));
  const struct {
    ZelData a, b;
    bool less;
  } cases[] = {
      {ab.data, abc.data, true}, {abc.data, ab.data, false}, {b.data, abc.data, false},
      {abc.data, b.data, true},  {ab.data, high.data, true}, {ab.data, empty, true},
      {empty, ab.data, false},   {empty, empty, false},      {ab.data, ab.data, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ZelData_isLessThan(cases[i].a, cases[i].b), cases[i].less) << i;
}

} // namespace
