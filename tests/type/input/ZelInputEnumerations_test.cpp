// Cursor, mouse button and modifier key: reading names, writing values inside and outside
// their tables, and the offered values.
#include "ZelCursor.h"
#include "ZelHeap.h"
#include "ZelList_ZelCursor.h"
#include "ZelList_ZelModifierKey.h"
#include "ZelList_ZelMouseButton.h"
#include "ZelModifierKey.h"
#include "ZelMouseButton.h"

#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// One enum type's functions behind plain uint32_t signatures, next to the results expected of
// them. This lets every test run the same body over three unrelated enum types, and a failure
// names the type through the name field.
struct Enumeration {
  const char *name;
  std::function<uint32_t(const char *)> makeFromString;
  std::function<char *(uint32_t)> getString;
  std::function<char *(uint32_t)> getSummary;
  std::function<std::vector<uint32_t>()> allowed;
  // {value, JSON name, summary} for every value in the table.
  std::vector<std::tuple<uint32_t, std::string, std::string>> rows;
  // The value that text naming nothing reads as. It is itself a row of the table, so a caller
  // can't tell a failed read from a real one: for the cursor, both "none" and nonsense give 0.
  uint32_t readFallback;
  // JSON text and summary of a value outside the table.
  std::string outsideJson, outsideSummary;
  // In the order the list hands them out, which need not be the row order: modifier keys run from
  // 65535 down to 0.
  std::vector<uint32_t> allowedValues;
};

// Copies a list into a vector. Each list type has its own count and get functions, so they come in
// as arguments. Positions start at 1 and include the count itself.
template <typename List, typename Count, typename Get> std::vector<uint32_t> values(List list, Count count, Get get) {
  std::vector<uint32_t> out;
  for (uint64_t i = 1; i <= count(list); ++i)
    out.push_back(get(list, i));
  // This pair must stay after the last read, because the release may end the list's life. The
  // vector holds its own copies by then.
  ZelRetain(list);
  ZelRelease(list);
  return out;
}

std::vector<Enumeration> enumerations() {
  return {
      {"ZelCursor",
       [](const char *s) { return uint32_t(ZelCursor_makeFromString(s)); },
       [](uint32_t v) { return ZelCursor_getString(ZelCursor(v)); },
       [](uint32_t v) { return ZelCursor_getSummary(ZelCursor(v)); },
       [] { return values(ZelCursor_getAllowedValues(), ZelListGetCount_ZelCursor, ZelListGetValue_ZelCursor); },
       {{0, "none", "No cursor"},
        {1, "pointer", "Pointer"},
        {2, "crosshair", "Crosshair"},
        {3, "hand-open", "Hand (open)"},
        {4, "hand-closed", "Hand (closed)"},
        {5, "i-beam", "I-beam"},
        {6, "circle", "Circle"}},
       0,
       R"("none")",
       "No cursor",
       {0, 1, 2, 3, 4, 5, 6}},
      {"ZelMouseButton",
       [](const char *s) { return uint32_t(ZelMouseButton_makeFromString(s)); },
       [](uint32_t v) { return ZelMouseButton_getString(ZelMouseButton(v)); },
       [](uint32_t v) { return ZelMouseButton_getSummary(ZelMouseButton(v)); },
       [] {
         return values(ZelMouseButton_getAllowedValues(), ZelListGetCount_ZelMouseButton,
                       ZelListGetValue_ZelMouseButton);
       },
       {{0, "left", "Left"}, {1, "middle", "Middle"}, {2, "right", "Right"}, {3, "any", "Any"}},
       0,
       R"("")",
       "",
       {0, 1, 2, 3}},
      {"ZelModifierKey",
       [](const char *s) { return uint32_t(ZelModifierKey_makeFromString(s)); },
       [](uint32_t v) { return ZelModifierKey_getString(ZelModifierKey(v)); },
       [](uint32_t v) { return ZelModifierKey_getSummary(ZelModifierKey(v)); },
       [] {
         return values(ZelModifierKey_getAllowedValues(), ZelListGetCount_ZelModifierKey,
                       ZelListGetValue_ZelModifierKey);
       },
       {{0, "none", "None"},
        {2, "shift", "Shift"},
        {4, "control", "Control"},
        {8, "option", "Option"},
        {16, "command", "Command"},
        {65535, "any", "Any"}},
       65535,
       R"("")",
       "",
       {65535, 16, 8, 4, 2, 0}},
  };
}

// Reading and writing both work on JSON text, so the bare name is quoted first: shift becomes
// "shift" in quotes, reads as 4, and 4 must write the same quoted text. The summary carries no
// quotes.
TEST(InputEnumerations, namesReadAndWriteBothWays) {
  for (const Enumeration &e : enumerations()) {
    for (const auto &[value, name, summary] : e.rows) {
      std::string json = "\"" + name + "\"";
      EXPECT_EQ(e.makeFromString(json.c_str()), value) << e.name << " " << name;
      EXPECT_EQ(ZelTest_take(e.getString(value)), json) << e.name;
      EXPECT_EQ(ZelTest_take(e.getSummary(value)), summary) << e.name;
    }
  }
}

// "Left" differs from a real name only by its capital, so matching is case-sensitive. The bare 3
// is a valid cursor and button value, yet numbers are not read as values. A modifier key falls
// back to 65535, "any", not to "none".
TEST(InputEnumerations, unknownNamesAndOtherJsonGiveTheReadFallback) {
  for (const Enumeration &e : enumerations())
    for (const char *text : {R"("Left")", R"("nothing")", "3", "null", "", "{"})
      EXPECT_EQ(e.makeFromString(text), e.readFallback) << e.name << " " << text;
}

// 7 lies outside all three tables: cursors end at 6, buttons at 3, and modifier keys jump from 4
// to 8. The cursor writes "none" here, while the other two write an empty name and summary.
TEST(InputEnumerations, valuesOutsideTheTableWriteTheirOwnWay) {
  for (const Enumeration &e : enumerations()) {
    for (uint32_t outside : {7u, 1000u}) {
      EXPECT_EQ(ZelTest_take(e.getString(outside)), e.outsideJson) << e.name;
      EXPECT_EQ(ZelTest_take(e.getSummary(outside)), e.outsideSummary) << e.name;
    }
  }
}

// Comparing whole vectors checks count and order as well as content.
TEST(InputEnumerations, allowedValuesInTheirOwnOrder) {
  for (const Enumeration &e : enumerations())
    EXPECT_EQ(e.allowed(), e.allowedValues) << e.name;
}

// Only 0 counts as unpopulated. 7 and 1000 are populated although they are written as "none", so
// the written name can't replace this check.
TEST(InputEnumerations, aCursorIsPopulatedUnlessItIsNone) {
  const std::pair<uint32_t, bool> cases[] = {{ZelCursor_None, false},
                                             {ZelCursor_Pointer, true},
                                             {ZelCursor_Crosshair, true},
                                             {ZelCursor_HandOpen, true},
                                             {ZelCursor_HandClosed, true},
                                             {ZelCursor_IBeam, true},
                                             {ZelCursor_Circle, true},
                                             {7u, true},
                                             {1000u, true}};
  for (const auto &[value, populated] : cases)
    EXPECT_EQ(ZelCursor_isPopulated(ZelCursor(value)), populated) << value;
}

} // namespace
