/*
 * Checks the font value type: its defaults, JSON in both directions, the HTML summary, retain and
 * release, equality and ordering. A font is a plain struct that points at a counted text for its
 * name, so tests that make a name keep it alive with a guard declared right after it. Fonts read
 * from JSON stay in a holder until the end of their scope, and strings returned as char pointers
 * are copied and freed by a helper.
 */
#include <gtest/gtest.h>

#include <json-c/json.h>

#include <cstdlib>
#include <string>

#include "ZelFont.h"
#include "ZelGuard.h"
#include "ZelHeap.h"

namespace {

// Copies the string before freeing it, so the result outlives the buffer. A null becomes "(null)",
// which makes a failed call show up as a mismatch instead of a crash.
std::string take(char *s) {
  std::string out = s ? s : "(null)";
  free(s);
  return out;
}

// Starts from the default font, so two fonts built here can differ only in name and size. The name
// is stored without a retain: the caller must keep the text alive while the font is in use.
ZelFont named(ZelText name, double size) {
  ZelFont font = ZelFont_makeDefault();
  font.fontName = name;
  font.pointSize = size;
  return font;
}

TEST(ZelFont, defaultFontIsEighteenPointWhiteAndCentred) {
  const ZelFont f = ZelFont_makeDefault();
  EXPECT_EQ(f.fontName, nullptr);
  EXPECT_EQ(f.pointSize, 18);
  EXPECT_FALSE(f.underline);
  EXPECT_TRUE(ZelColor_areEqual(f.color, ZelColor{1, 1, 1, 1}));
  EXPECT_EQ(f.alignment, ZelHorizontalAlignment_Center);
  EXPECT_EQ(f.characterSpacing, 1);
  EXPECT_EQ(f.lineSpacing, 1);
}

// A missing key does not fall back to the default font: the size is 0 instead of 18 and the
// alignment is left instead of centre, while colour and spacings agree. Input that is not a JSON
// object reads just like an empty object.
TEST(ZelFont, emptyJsonGivesPointSizeZeroAndLeftUnlikeTheDefault) {
  for (const char *json : {"{}", "not json", "null", "[1, 2]"}) {
    ZelHeld<ZelFont> held(ZelFont_makeFromString(json));
    EXPECT_EQ(held.get().fontName, nullptr) << json;
    EXPECT_EQ(held.get().pointSize, 0) << json;
    EXPECT_FALSE(held.get().underline) << json;
    EXPECT_TRUE(ZelColor_areEqual(held.get().color, ZelColor{1, 1, 1, 1})) << json;
    EXPECT_EQ(held.get().alignment, ZelHorizontalAlignment_Left) << json;
    EXPECT_EQ(held.get().characterSpacing, 1) << json;
    EXPECT_EQ(held.get().lineSpacing, 1) << json;
  }
}

TEST(ZelFont, jsonWritesTheSevenKeysInFieldOrder) {
  ZelText name = ZelText_make("Avenir-Medium");
  ZelRetainGuard hold(name);
  const ZelFont f = ZelFont_make(name, 12.5, true, ZelColor{1, 0, 0, 1}, ZelHorizontalAlignment_Right, 1.5, 2);
  EXPECT_EQ(take(ZelFont_getString(f)), "{\"fontName\":\"Avenir-Medium\",\"pointSize\":12.5,\"underline\":true,"
                                        "\"color\":{\"r\":1.0,\"g\":0.0,\"b\":0.0,\"a\":1.0},\"alignment\":\"right\","
                                        "\"characterSpacing\":1.5,\"lineSpacing\":2.0}");
  // Searching backwards from position 0 can match only at the start, so a result of 0 means
  // "begins with". A missing name is written as null and its key is kept.
  EXPECT_EQ(take(ZelFont_getString(ZelFont_makeDefault())).rfind("{\"fontName\":null,\"pointSize\":18.0,", 0), 0u);
}

TEST(ZelFont, jsonRoundTripKeepsEveryField) {
  ZelText name = ZelText_make("Monaco");
  ZelRetainGuard hold(name);
  // The fractions used here have exact binary forms, so the trip through decimal text has no
  // rounding to hide.
  const ZelFont f =
      ZelFont_make(name, 9, true, ZelColor{0.25f, 0.5f, 0.75f, 0.5f}, ZelHorizontalAlignment_Right, 1.25, 0.75);
  char *text = ZelFont_getString(f);
  ZelHeld<ZelFont> back(ZelFont_makeFromString(text));
  // The JSON is freed before the font is read, so the font must not point into it.
  free(text);
  EXPECT_TRUE(ZelFont_areEqual(back.get(), f));
  EXPECT_STREQ(back.get().fontName, "Monaco");
  EXPECT_NE(back.get().fontName, name); // a new text
}

// Each reader treats a wrong type in its own way: a number is no name, the string "24" still gives
// size 24, "no" is false, 7 becomes left, and a hex string is accepted as a colour with alpha 1.
TEST(ZelFont, keysOfTheWrongTypeFallToTheirReaders) {
  ZelHeld<ZelFont> held(ZelFont_makeFromString(
      R"({"fontName": 3, "pointSize": "24", "underline": "no", "alignment": 7, "color": "#ff0000"})"));
  EXPECT_EQ(held.get().fontName, nullptr);
  EXPECT_EQ(held.get().pointSize, 24);
  EXPECT_FALSE(held.get().underline);
  EXPECT_EQ(held.get().alignment, ZelHorizontalAlignment_Left);
  EXPECT_TRUE(ZelColor_areEqual(held.get().color, ZelColor{1, 0, 0, 1}));
}

TEST(ZelFont, summaryListsSizeColourAlignmentAndSpacings) {
  const std::string plain = take(ZelFont_getSummary(ZelFont_makeDefault()));
  // Only the start is compared, which leaves the way the colour is written open.
  EXPECT_EQ(plain.rfind("No font 18pt<ul><li>color ", 0), 0u) << plain;
  EXPECT_NE(plain.find("<li>Center-aligned</li><li>character spacing: 1</li><li>line spacing: 1</li></ul>"),
            std::string::npos)
      << plain;
  EXPECT_EQ(plain.find("underlined"), std::string::npos);

  ZelText name = ZelText_make("Helvetica");
  ZelRetainGuard hold(name);
  const std::string underlined =
      take(ZelFont_getSummary(ZelFont_make(name, 10, true, ZelColor{0, 0, 0, 1}, ZelHorizontalAlignment_Left, 2, 1.5)));
  EXPECT_EQ(underlined.rfind("Helvetica 10pt<ul>", 0), 0u) << underlined;
  EXPECT_NE(underlined.find("</li><li>underlined</li><li>Left-aligned</li><li>character spacing: 2</li><li>line "
                            "spacing: 1.5</li>"),
            std::string::npos)
      << underlined;
}

TEST(ZelFont, retainAndReleaseHoldTheName) {
  ZelText name = ZelText_make("Monaco");
  ZelRetainGuard hold(name);
  const ZelFont f = named(name, 10);
  // The retain comes first, so the matching release cannot take away the guard's reference.
  ZelFont_retain(f);
  ZelFont_release(f);
  EXPECT_STREQ(name, "Monaco");          // still alive: the guard's reference remains
  ZelFont_retain(ZelFont_makeDefault()); // no name: nothing to do
  ZelFont_release(ZelFont_makeDefault());
}

TEST(ZelFont, equalityAndOrderingTable) {
  ZelText a = ZelText_make("A");
  ZelText b = ZelText_make("B");
  // Has the same letters as the first text but its own address, to show that names compare by
  // content.
  ZelText otherA = ZelText_make("A");
  ZelRetainGuard ha(a), hb(b), hoa(otherA);
  const ZelFont base = named(a, 12);
  // Changes a copy, so the base font stays the same for all rows.
  auto with = [&](auto change) {
    ZelFont f = base;
    change(f);
    return f;
  };
  struct Case {
    const char *what;
    ZelFont left, right;
    bool equal, less, greater;
  };
  // The name outranks the size: A at 20 points comes before B at 10. In the tolerance row 12 and
  // 12.000001 are equal and yet ordered, so "equal" does not imply "not less". The later rows
  // change one field each and fix its direction: no underline before underline, green 0.5 before
  // 1, left before centre, smaller spacing before larger.
  const Case cases[] = {
      {"identical", base, base, true, false, false},
      {"same name in another text", base, named(otherA, 12), true, false, false},
      {"name decides first", named(a, 20), named(b, 10), false, true, false},
      {"null name orders last", named(nullptr, 12), base, false, false, true},
      {"sizes within tolerance are equal yet ordered", base, named(a, 12.000001), true, true, false},
      {"size", base, named(a, 13), false, true, false},
      {"underline", base, with([](ZelFont &f) { f.underline = true; }), false, true, false},
      {"colour", with([](ZelFont &f) { f.color.g = 0.5f; }), base, false, true, false},
      {"alignment", with([](ZelFont &f) { f.alignment = ZelHorizontalAlignment_Left; }), base, false, true, false},
      {"character spacing", base, with([](ZelFont &f) { f.characterSpacing = 2; }), false, true, false},
      {"line spacing", with([](ZelFont &f) { f.lineSpacing = 0.5; }), base, false, true, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ZelFont_areEqual(c.left, c.right), c.equal) << c.what;
    EXPECT_EQ(ZelFont_isLessThan(c.left, c.right), c.less) << c.what;
    EXPECT_EQ(ZelFont_isLessThan(c.right, c.left), c.greater) << c.what;
  }
}

} // namespace
