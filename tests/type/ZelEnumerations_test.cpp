// The enumerations built on the shared table: each case row is one type's expectation.
#include "ZelCoordinateUnit.h"
#include "ZelFileType.h"
#include "ZelHeap.h"
#include "ZelHorizontalAlignment.h"
#include "ZelList_ZelCoordinateUnit.h"
#include "ZelList_ZelFileType.h"
#include "ZelList_ZelHorizontalAlignment.h"
#include "ZelList_ZelTextCase.h"
#include "ZelList_ZelVerticalAlignment.h"
#include "ZelTextCase.h"
#include "ZelVerticalAlignment.h"

#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// One enumeration seen through its C functions, with its values widened to uint32_t.
struct Enumeration {
  const char *name;
  // Takes the JSON text with its quotes, as the rows of the round-trip test pass it. Widening to
  // uint32_t lets unrelated enum types share one table and one set of loops.
  std::function<uint32_t(const char *)> makeFromString;
  std::function<char *(uint32_t)> getString;
  std::function<char *(uint32_t)> getSummary;
  std::function<std::vector<uint32_t>()> allowed;
  // The position is the value: jsonNames[v] is the name of value v, and summaries[v] its summary.
  // Both lists need the same length, since the tests index summaries with positions taken from
  // jsonNames.
  std::vector<std::string> jsonNames;
  std::vector<std::string> summaries;
  // The value expected for text that can't be read. It also indexes jsonNames and summaries, so it
  // must be smaller than their size.
  uint32_t fallback;
  // Compared in order, and may leave values out: the ZelFileType row has 13 names but 12 allowed
  // values, without 9 ("data").
  std::vector<uint32_t> allowedValues;
};

// Copies a typed list into plain numbers through the count and data functions of its type, so that
// lists of different enumerations compare with the same vector type.
template <typename List, typename Count, typename Data>
std::vector<uint32_t> valuesOf(List list, Count count, Data data) {
  // The guard must outlive the loop: the elements are copied out while the list is still held.
  ZelRetainGuard guard(list);
  std::vector<uint32_t> values;
  for (uint64_t i = 0; i < count(list); ++i)
    values.push_back(static_cast<uint32_t>(data(list)[i]));
  return values;
}

// Gives the first five fields of a row, from name to allowed, in the order Enumeration declares
// them, because the initialisation goes by position. The row itself adds the other four. The
// lambdas capture nothing; T is pasted into the function names.
#define ZEL_TEST_ENUMERATION(T)                                                                                        \
#T, [](const char *s) { return static_cast<uint32_t>(T##_makeFromString(s)); },                                 \
      [](uint32_t v) { return T##_getString(static_cast<T>(v)); },                                                \
      [](uint32_t v) { return T##_getSummary(static_cast<T>(v)); },                                               \
      [] { return valuesOf(T##_getAllowedValues(), ZelListGetCount_##T, ZelListGetData_##T); }

// The table is built on the first call and then shared, so the returned reference stays valid for
// every test.
const std::vector<Enumeration> &enumerations() {
  static const std::vector<Enumeration> all = {
      {ZEL_TEST_ENUMERATION(ZelFileType),
       {"any", "audio", "image", "mesh", "movie", "scene", "folder", "feed", "app", "data", "json", "table", "xml"},
       {"Any File", "Audio", "Image", "Projection Mesh", "Movie", "Scene", "Folder", "Feed", "App", "Data", "JSON",
        "Table", "XML"},
       0,
       {0, 6, 8, 1, 7, 2, 10, 3, 4, 5, 11, 12}},
      {ZEL_TEST_ENUMERATION(ZelTextCase),
       {"lower", "upper", "word", "sentence"},
       {"Lowercase all", "Uppercase all", "Uppercase first letter of each word",
        "Uppercase first letter of each sentence"},
       3,
       {0, 1, 2, 3}},
      {ZEL_TEST_ENUMERATION(ZelHorizontalAlignment),
       {"left", "center", "right"},
       {"Left", "Center", "Right"},
       0,
       {0, 1, 2}},
      {ZEL_TEST_ENUMERATION(ZelVerticalAlignment),
       {"top", "center", "bottom"},
       {"Top", "Center", "Bottom"},
       0,
       {0, 1, 2}},
      {ZEL_TEST_ENUMERATION(ZelCoordinateUnit),
       {"points", "pixels", "zel"},
       {"Points", "Pixels", "Zel Coordinates"},
       0,
       {0, 1, 2}},
  };
  return all;
}

TEST(Enumerations, QuotedNamesRoundTrip) {
  for (const auto &e : enumerations())
    for (uint32_t v = 0; v < e.jsonNames.size(); ++v) {
      // For value 1 of ZelTextCase this is "upper" with its quotes, which must come out of
      // getString and lead back to 1.
      const std::string quoted = "\"" + e.jsonNames[v] + "\"";
      EXPECT_EQ(ZelTest_take(e.getString(v)), quoted) << e.name;
      EXPECT_EQ(e.makeFromString(quoted.c_str()), v) << e.name << " " << quoted;
      EXPECT_EQ(ZelTest_take(e.getSummary(v)), e.summaries[v]) << e.name;
    }
}

// A name counts only as a JSON string in its exact case. The bare text word, though a name of
// ZelTextCase, gives 3 and not 2, and the number 1 isn't taken as value 1.
TEST(Enumerations, UnknownNamesAndOtherJsonGiveTheFallback) {
  for (const auto &e : enumerations())
    for (const char *text : {"\"title\"", "\"middle\"", "\"Left\"", "\"LOWER\"", "\"\"", "1", "true", "null", "",
                             "word", "[\"left\"]", "{\"a\":\"left\"}"})
      EXPECT_EQ(e.makeFromString(text), e.fallback) << e.name << " " << text;
}

TEST(Enumerations, ValuesBeyondTheTableShowTheFallback) {
  // The first value past the end, one further on and the largest uint32_t. For ZelTextCase these
  // are 4, 11 and 0xffffffff, and all must show "sentence".
  for (const auto &e : enumerations())
    for (uint32_t v : {uint32_t(e.jsonNames.size()), uint32_t(e.jsonNames.size() + 7), 0xffffffffu}) {
      EXPECT_EQ(ZelTest_take(e.getString(v)), "\"" + e.jsonNames[e.fallback] + "\"") << e.name << " " << v;
      EXPECT_EQ(ZelTest_take(e.getSummary(v)), e.summaries[e.fallback]) << e.name << " " << v;
    }
}

TEST(Enumerations, AllowedValuesComeInTheirOfferedOrder) {
  for (const auto &e : enumerations())
    EXPECT_EQ(e.allowed(), e.allowedValues) << e.name;
}

TEST(Enumerations, AlignmentsAndUnitsOrderByValue) {
  EXPECT_TRUE(ZelHorizontalAlignment_isLessThan(ZelHorizontalAlignment_Left, ZelHorizontalAlignment_Center));
  EXPECT_TRUE(ZelHorizontalAlignment_isLessThan(ZelHorizontalAlignment_Center, ZelHorizontalAlignment_Right));
  // The order is strict: a value isn't less than itself.
  EXPECT_FALSE(ZelHorizontalAlignment_isLessThan(ZelHorizontalAlignment_Right, ZelHorizontalAlignment_Right));
  EXPECT_TRUE(ZelVerticalAlignment_isLessThan(ZelVerticalAlignment_Top, ZelVerticalAlignment_Bottom));
  // 7 has no name in the table, yet it must come after Zel. The raw numbers are compared; replaced
  // by the fallback 0, it couldn't be the greater one.
  EXPECT_TRUE(ZelCoordinateUnit_isLessThan(ZelCoordinateUnit_Zel, static_cast<ZelCoordinateUnit>(7)));
  EXPECT_TRUE(ZelCoordinateUnit_areEqual(ZelCoordinateUnit_Pixels, ZelCoordinateUnit_Pixels));
  EXPECT_FALSE(ZelVerticalAlignment_areEqual(ZelVerticalAlignment_Top, ZelVerticalAlignment_Center));
}

} // namespace
