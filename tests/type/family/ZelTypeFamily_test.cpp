// The shared helpers, exercised on an enumeration of the test's own so that their rules are
// pinned apart from any one type's table.
#include "ZelTypeFamily.h"

#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <string>
#include <vector>

namespace {

enum Shade : uint32_t { Shade_Dark = 0, Shade_Mid = 1, Shade_Light = 2 };

// For Shade_Mid the JSON name and the display text differ in more than case, so a mix-up of the
// two columns shows. The slash in Middle/Grey also proves that a summary is plain text, without
// the escaping that JSON output applies to a slash.
constexpr ZelEnumRow<Shade> rows[] = {
    {Shade_Dark, "dark", "Dark"},
    {Shade_Mid, "mid", "Middle/Grey"},
    {Shade_Light, "light", "Light"},
};
// The fallback is Shade_Mid, which is neither zero nor the first row, so a fallback result cannot
// be mistaken for a zeroed value or for a match on row 0.
constexpr ZelEnumTable table(rows, Shade_Mid);
static_assert(table.isDense());
static_assert(table.size() == 3);

// Row 1 holds the value 2, so the value no longer equals the row index and isDense() has to be
// false.
constexpr ZelEnumRow<Shade> gappy[] = {{Shade_Dark, "dark", "Dark"}, {Shade_Light, "light", "Light"}};
static_assert(!ZelEnumTable(gappy, Shade_Dark).isDense(), "a table with a gap is caught at compile time");

TEST(ZelTypeFamily, GetStringIsCompactJsonWithEscapedSlashes) {
  EXPECT_EQ(ZelTest_take(ZelTypeFamily_getStringAndRelease(json_object_new_string("a/b"))), "\"a\\/b\"");
  EXPECT_EQ(ZelTest_take(ZelTypeFamily_getStringAndRelease(nullptr)), "null");
  // json_object_object_add takes over the reference to the number and the helper takes over the
  // object, so the test releases neither.
  json_object *object = json_object_new_object();
  json_object_object_add(object, "k", json_object_new_int64(1));
  EXPECT_EQ(ZelTest_take(ZelTypeFamily_getStringAndRelease(object)), "{\"k\":1}");
}

TEST(ZelTypeFamily, ParsingIsAsLenientAsJsonC) {
  // The outcomes follow json-c's lenient tokener: a trailing comma is accepted and reading stops
  // after the first value, so 12 34 still parses. A null result does not prove that the text was
  // bad, because a valid null gives it too.
  const struct {
    const char *text;
    bool parses;
  } cases[] = {
      {"[1,2,]", true}, {"{\"a\":1,}", true}, {"\"a\" trailing", true}, {"12 34", true}, {"hello", false},
      {"", false},      {"{", false},         {"null", false}, // null parses to no object
  };
  for (const auto &c : cases)
    EXPECT_EQ(ZelTypeFamily_parse(c.text) != nullptr, c.parses) << c.text;
  EXPECT_EQ(ZelTypeFamily_parse(nullptr), nullptr);
}

TEST(ZelTypeFamily, EnumerationNamesMatchExactly) {
  EXPECT_EQ(table.makeFromString("\"light\""), Shade_Light);
  EXPECT_EQ(table.makeFromString("\"dark\""), Shade_Dark);
  // The whole name must match, case included: lightish begins with light but still falls back, and
  // the number 0 is not taken for Shade_Dark although that is its value.
  EXPECT_EQ(table.makeFromString("\"Light\""), Shade_Mid);
  EXPECT_EQ(table.makeFromString("\"lightish\""), Shade_Mid);
  EXPECT_EQ(table.makeFromString("0"), Shade_Mid);
  EXPECT_EQ(table.makeFromJson(nullptr), Shade_Mid);
  EXPECT_EQ(table.fromName(nullptr), Shade_Mid);
}

TEST(ZelTypeFamily, EnumerationTextsFallBackOutsideTheTable) {
  EXPECT_EQ(ZelTest_take(table.getString(Shade_Light)), "\"light\"");
  EXPECT_EQ(ZelTest_take(table.getString(static_cast<Shade>(3))), "\"mid\"");
  EXPECT_EQ(ZelTest_take(table.getSummary(Shade_Mid)), "Middle/Grey");
  EXPECT_EQ(ZelTest_take(table.getSummary(static_cast<Shade>(99))), "Middle/Grey");
  EXPECT_STREQ(table.rowOf(static_cast<Shade>(99)).jsonName, "mid");
}

TEST(ZelTypeFamily, EnumerationOrderIsUnsigned) {
  EXPECT_TRUE(table.isLessThan(Shade_Dark, Shade_Light));
  // As a signed number 0x80000000 would be negative and sort before 2; compared unsigned it sorts
  // after.
  EXPECT_TRUE(table.isLessThan(Shade_Light, static_cast<Shade>(0x80000000u)));
  EXPECT_FALSE(table.isLessThan(Shade_Mid, Shade_Mid));
  EXPECT_TRUE(table.areEqual(Shade_Mid, Shade_Mid));
}

TEST(ZelTypeFamily, MakeListAppendsInTheGivenOrder) {
  // Light before Dark goes against value order, so a helper that sorted its list would fail here.
  constexpr Shade offered[] = {Shade_Light, Shade_Dark};
  auto list = ZelTypeFamily_makeList([] { return std::vector<Shade>{}; },
                                     [](std::vector<Shade> &l, Shade s) { l.push_back(s); }, offered);
  EXPECT_EQ(list, (std::vector<Shade>{Shade_Light, Shade_Dark}));
}

} // namespace

#include "ZelAnchor.h"
#include "ZelBase64.h"
#include "ZelBoolean.h"
#include "ZelCoordinateUnit.h"
#include "ZelData.h"
#include "ZelFileType.h"
#include "ZelHorizontalAlignment.h"
#include "ZelInteger.h"
#include "ZelOsStatus.h"
#include "ZelReal.h"
#include "ZelTextCase.h"
#include "ZelUuid.h"
#include "ZelVerticalAlignment.h"

namespace {

TEST(ZelTypeFamily, ModuleDetailsReadAsJsonObjectsWithTitles) {
  const struct {
    const char *details;
    const char *title;
  } cases[] = {
      {ZelAnchor__moduleDetails, "Anchor"},
      {ZelBase64__moduleDetails, "ZelBase64"},
      {ZelBoolean__moduleDetails, "Boolean"},
      {ZelCoordinateUnit__moduleDetails, "Coordinate Unit"},
      {ZelData__moduleDetails, "Binary Data"},
      {ZelFileType__moduleDetails, "File Type"},
      {ZelHorizontalAlignment__moduleDetails, "Horizontal Alignment"},
      {ZelInteger__moduleDetails, "Integer"}, // written with trailing commas
      {ZelOsStatus__moduleDetails, "ZelOsStatus"},
      {ZelReal__moduleDetails, "Real"},
      {ZelTextCase__moduleDetails, "Text Case"},
      {ZelUuid__moduleDetails, "UUID"},
      {ZelVerticalAlignment__moduleDetails, "Vertical Alignment"},
  };
  for (const auto &c : cases) {
    ZelJsonPtr js = ZelTypeFamily_parse(c.details);
    ASSERT_NE(js, nullptr) << c.title;
    // json_object_object_get_ex lends its result without adding a reference, so title is valid
    // only while js holds the parsed object.
    json_object *title = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(js.get(), "title", &title)) << c.title;
    EXPECT_STREQ(json_object_get_string(title), c.title);
  }
}

} // namespace
