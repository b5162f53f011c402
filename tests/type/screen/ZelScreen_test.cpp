/*
 * Checks the screen value, which is either a selector saying which screen is wanted or a realised
 * screen describing an actual display. Selectors are read from JSON and written back, and both
 * forms are summarised, compared, ordered and kept in lists. A screen is a plain struct whose name
 * is reference counted, so whoever keeps one must pair ZelScreen_retain with ZelScreen_release.
 * Strings returned by the module belong to the caller, and take copies and frees them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ZelHeap.h"
#include "ZelList_ZelScreen.h"
#include "ZelScreen.h"

namespace {

std::string take(char *s) {
  std::string out = s ? s : "(null)";
  free(s);
  return out;
}

// Reads a screen from JSON text and holds its name until the test ends.
struct Read {
  // The constructor takes one hold on the name and the destructor gives it back, so a Read must
  // not be copied: two destructors would release one hold.
  ZelScreen screen;
  explicit Read(const char *json) : screen(ZelScreen_makeFromString(json)) { ZelScreen_retain(screen); }
  ~Read() { ZelScreen_release(screen); }
};

// Builds a realised screen whose name nobody holds yet. The caller must retain the screen or hand
// it to a list that does.
ZelScreen realised(int64_t id, const char *name) {
  ZelScreen s{};
  s.type = ZelScreenType_MatchId;
  s.id = id;
  s.displayMask = 1;
  s.name = ZelText_make(name);
  s.isRealized = true;
  s.topLeft = {0, 0};
  s.width = 1440;
  s.height = 900;
  s.dpiHorizontal = 144;
  s.dpiVertical = 144;
  return s;
}

} // namespace

TEST(ZelScreen, anEmptyObjectReadsAsTheActiveSelector) {
  Read r("{}");
  EXPECT_EQ(r.screen.type, ZelScreenType_Active);
  // Fields missing from the JSON get -1 for id and mask, so 0 remains usable as a real id, and the
  // name becomes an empty text, not null.
  EXPECT_EQ(r.screen.id, -1);
  EXPECT_EQ(r.screen.displayMask, -1);
  ASSERT_NE(r.screen.name, nullptr);
  EXPECT_STREQ(r.screen.name, "");
  EXPECT_FALSE(r.screen.isRealized);
  EXPECT_EQ(r.screen.width, 0);
  EXPECT_EQ(r.screen.dpiVertical, 0);
  EXPECT_EQ(take(ZelScreen_getString(r.screen)), R"({"type":"active"})");
}

TEST(ZelScreen, jsonReadsTheKindAndWritesOnlyWhatItUses) {
  struct Case {
    const char *in;
    ZelScreenType type;
    const char *out;
  };
  // Kind names are case sensitive, and an unknown kind, a kind that is not a string, a JSON array
  // or broken text falls back to the active selector. Writing drops fields the kind has no use
  // for, such as the id next to a match-name.
  const Case cases[] = {
      {R"({"type":"primary"})", ZelScreenType_Primary, R"({"type":"primary"})"},
      {R"({"type":"secondary","id":4})", ZelScreenType_Secondary, R"({"type":"secondary"})"},
      {R"({"type":"Primary"})", ZelScreenType_Active, R"({"type":"active"})"},
      {R"({"type":5})", ZelScreenType_Active, R"({"type":"active"})"},
      {R"({"name":"x"})", ZelScreenType_Active, R"({"type":"active"})"},
      {R"({"type":"match-name","name":"DEL","id":3})", ZelScreenType_MatchName,
       R"({"type":"match-name","name":"DEL"})"},
      {R"({"type":"match-id","id":3,"name":"x"})", ZelScreenType_MatchId, R"({"type":"match-id","id":3})"},
      {R"({"type":"match-name"})", ZelScreenType_MatchName, R"({"type":"match-name","name":""})"},
      {"[1,2]", ZelScreenType_Active, R"({"type":"active"})"},
      {"not json", ZelScreenType_Active, R"({"type":"active"})"},
  };
  for (const Case &c : cases) {
    Read r(c.in);
    EXPECT_EQ(r.screen.type, c.type) << c.in;
    EXPECT_EQ(take(ZelScreen_getString(r.screen)), c.out) << c.in;
  }
}

TEST(ZelScreen, aRealisedScreenWritesItsIdAndReadsBackAsASelector) {
  ZelScreen s = realised(42, "Panel");
  ZelScreen_retain(s);
  char *text = ZelScreen_getString(s);
  EXPECT_STREQ(text, R"({"type":"match-id","id":42})");
  // The text is freed while the parsed screen is still in use, so the screen must not point into
  // it.
  Read back(text);
  free(text);
  EXPECT_EQ(back.screen.type, ZelScreenType_MatchId);
  EXPECT_EQ(back.screen.id, 42);
  EXPECT_FALSE(back.screen.isRealized);
  EXPECT_EQ(back.screen.displayMask, -1);
  ZelScreen_release(s);
}

TEST(ZelScreen, summariesDescribeTheSelectorOrTheDisplay) {
  struct Case {
    ZelScreenType type;
    int64_t id;
    const char *name;
    const char *summary;
  };
  const Case cases[] = {
      {ZelScreenType_Active, -1, "", "The screen with the active window."},
      {ZelScreenType_Primary, -1, "", "The primary screen (with the menu bar)."},
      {ZelScreenType_Secondary, -1, "", "A secondary screen."},
      {ZelScreenType_MatchId, 3, "", "Screen #3"},
      {ZelScreenType_MatchName, -1, "DEL", "The first screen whose name contains \"DEL\""},
      {ZelScreenType_MatchName, -1, nullptr, "The first screen whose name contains \"\""},
      {static_cast<ZelScreenType>(7), -1, "", "Unknown"},
  };
  for (const Case &c : cases) {
    ZelScreen s{};
    s.type = c.type;
    s.id = c.id;
    // The null name covers a screen that was never read from JSON; its summary shows empty quotes.
    s.name = c.name ? ZelText_make(c.name) : nullptr;
    ZelScreen_retain(s);
    EXPECT_EQ(take(ZelScreen_getSummary(s)), c.summary) << c.summary;
    ZelScreen_release(s);
  }
  // The realised flag outranks the kind: this is a match-id screen, yet the summary describes the
  // display in HTML and does not say "Screen #1".
  ZelScreen s = realised(1, "Dell Inc.: U2415");
  ZelScreen_retain(s);
  EXPECT_EQ(take(ZelScreen_getSummary(s)),
            "<div>Screen \"Dell Inc.: U2415\"</div><div>1440 x 900 points</div><div>144 x 144 DPI</div>");
  ZelScreen_release(s);
}

TEST(ZelScreen, equalityComparesTheDisplayButNotTheKindOrMask) {
  ZelScreen a = realised(1, "Panel");
  ZelScreen b = realised(1, "Panel");
  ZelScreen_retain(a);
  ZelScreen_retain(b);
  EXPECT_TRUE(ZelScreen_areEqual(a, b));
  b.displayMask = 8;
  b.type = ZelScreenType_Primary;
  EXPECT_TRUE(ZelScreen_areEqual(a, b));
  // Positions are floats and are compared with a tolerance: 0.000001 counts as equal, while the
  // shift to y = 10 below does not.
  b.topLeft.x = 0.000001f;
  EXPECT_TRUE(ZelScreen_areEqual(a, b)) << "within the tolerance";

  struct Change {
    const char *what;
    void (*apply)(ZelScreen &);
  };
  const Change changes[] = {
      {"id", [](ZelScreen &s) { s.id = 2; }},
      {"realised", [](ZelScreen &s) { s.isRealized = false; }},
      {"position", [](ZelScreen &s) { s.topLeft.y = 10; }},
      {"width", [](ZelScreen &s) { s.width = 1920; }},
      {"height", [](ZelScreen &s) { s.height = 1080; }},
      {"horizontal DPI", [](ZelScreen &s) { s.dpiHorizontal = 72; }},
      {"vertical DPI", [](ZelScreen &s) { s.dpiVertical = 72; }},
      {"name", [](ZelScreen &s) { s.name = nullptr; }},
  };
  for (const Change &c : changes) {
    // A plain struct copy takes no hold on the name, so it needs no release, and setting its name
    // to null leaves the one in a untouched.
    ZelScreen changed = a;
    c.apply(changed);
    EXPECT_FALSE(ZelScreen_areEqual(a, changed)) << c.what;
  }
  ZelScreen_release(a);
  ZelScreen_release(b);
}

TEST(ZelScreen, orderingIsById) {
  ZelScreen a{}, b{};
  // Ids are signed. Compared as unsigned numbers, -1 would be the largest and sort last.
  a.id = -1;
  b.id = 5;
  EXPECT_TRUE(ZelScreen_isLessThan(a, b));
  EXPECT_FALSE(ZelScreen_isLessThan(b, a));
  EXPECT_FALSE(ZelScreen_isLessThan(a, a));
}

TEST(ZelScreen, listsHoldTheirScreensNames) {
  ZelList_ZelScreen list = ZelListCreate_ZelScreen();
  ZelList_ZelScreen_retain(list);
  // The list is the only holder of these names. Sorting moves the screens, and the names must move
  // with them: ids 9 and 2 end up as 2 and 9, with "B" at position 2.
  ZelListAppendValue_ZelScreen(list, realised(9, "B"));
  ZelListAppendValue_ZelScreen(list, realised(2, "A"));
  ZelListSort_ZelScreen(list);
  ASSERT_EQ(ZelListGetCount_ZelScreen(list), 2u);
  EXPECT_EQ(ZelListGetValue_ZelScreen(list, 1).id, 2);
  EXPECT_STREQ(ZelListGetValue_ZelScreen(list, 2).name, "B");
  ZelList_ZelScreen_release(list);
}
