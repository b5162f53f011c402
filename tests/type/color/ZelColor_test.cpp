/*
 * Checks the colour functions from text to colour and back, then their hex and HTML output,
 * comparisons, HSL conversion, brightness and the functions over lists. Most tests pass literal
 * colours and compare channel by channel through expectColor, or compare the finished text.
 * Returned texts come in two kinds: malloc'ed ones go through ZelTest_take, which frees them, and
 * ZelText ones through takeText, which holds them while copying. Lists come from colors without a
 * reference, so each test puts them in a ZelHeld before use. NaN and out-of-range channels recur,
 * because each function has its own rule for them.
 */
#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "ZelColor.h"
#include "ZelHeap.h"
#include "ZelList_ZelColor.h"

namespace {

// NaN is unequal even to itself, so a NaN result is checked with isnan or through its text, not
// with expectColor.
const float nanValue = std::numeric_limits<float>::quiet_NaN();

// A text made by the colour module, held for the scope and compared as a string.
std::string takeText(ZelText text) {
  // The returned string is built before the guard is destroyed, so the characters are copied while
  // the text is still held.
  ZelRetainGuard hold(text);
  return text ? text : "(null)";
}

// A new list of the colours (no reference yet).
ZelList_ZelColor colors(std::initializer_list<ZelColor> items) {
  ZelList_ZelColor list = ZelListCreate_ZelColor();
  for (const ZelColor &c : items)
    ZelListAppendValue_ZelColor(list, c);
  return list;
}

// The bound of 1e-6 is tighter than the tolerance of ZelColor_areEqual, which accepts a difference
// of 0.00001. A NaN channel fails here, whatever is expected.
void expectColor(const ZelColor &c, float r, float g, float b, float a, const std::string &what) {
  EXPECT_NEAR(c.r, r, 1e-6) << what;
  EXPECT_NEAR(c.g, g, 1e-6) << what;
  EXPECT_NEAR(c.b, b, 1e-6) << what;
  EXPECT_NEAR(c.a, a, 1e-6) << what;
}

} // namespace

// Hex lengths count the "#": 4, 5, 7 and 9 are read, while the other lengths listed give opaque
// black. A short digit stands for two equal ones, so the 8 in #0f08 is 0x88 = 136, and 136/255 =
// 8/15. Channels left out of an array or object are 0, except alpha, which is 1.
TEST(ZelColor, readsEveryTextualForm) {
  struct Case {
    const char *text;
    float r, g, b, a;
  } cases[] = {
      {"\"#f00\"", 1, 0, 0, 1},
      {"\"#F00F\"", 1, 0, 0, 1},
      {"\"#ff0000\"", 1, 0, 0, 1},
      {"\"#ff000080\"", 1, 0, 0, 128 / 255.0f},
      {"\"#0f08\"", 0, 1, 0, 8 / 15.0f},
      {"\"#ff000\"", 0, 0, 0, 1},   // length 6
      {"\"#ff00000\"", 0, 0, 0, 1}, // length 8
      {"\"#\"", 0, 0, 0, 1},
      {"\"#zzz\"", 0, 0, 0, 1}, // non-digits count as 0
      {"\"#z8z\"", 0, 8 / 15.0f, 0, 1},
      {"\"0.5, 0.25, 1\"", 0.5f, 0.25f, 1, 1},
      {"\"0.5, 0.25, 1, 0.5\"", 0.5f, 0.25f, 1, 0.5f},
      {"\"0.5 , 1\"", 0.5f, 0, 0, 1},
      {"\"red\"", 0, 0, 0, 1},
      {"[1]", 1, 0, 0, 1},
      {"[0.1, 0.2, 0.3, 0.4, 0.5]", 0.1f, 0.2f, 0.3f, 0.4f},
      {"[]", 0, 0, 0, 1},
      {"{\"a\": 0}", 0, 0, 0, 0},
      {"{\"r\": 2, \"g\": -1, \"b\": \"0.5\"}", 2, -1, 0.5f, 1}, // out-of-range values are kept
      {"7", 0, 0, 0, 1},
      {"null", 0, 0, 0, 1},
      {"not json", 0, 0, 0, 1},
  };
  for (const Case &c : cases)
    expectColor(ZelColor_makeFromString(c.text), c.r, c.g, c.b, c.a, c.text);
  expectColor(ZelColor_makeFromString(nullptr), 0, 0, 0, 1, "no text");
  // JSON has no NaN number, so it travels as the string "nan", the same form getString writes.
  EXPECT_TRUE(std::isnan(ZelColor_makeFromString("{\"g\": \"nan\"}").g));
}

TEST(ZelColor, writesJsonThatReadsBack) {
  EXPECT_EQ(ZelTest_take(ZelColor_getString({1, 0.5f, 0, 1})), "{\"r\":1.0,\"g\":0.5,\"b\":0.0,\"a\":1.0}");
  EXPECT_EQ(ZelTest_take(ZelColor_getString({nanValue, 0, 0, 1})), "{\"r\":\"nan\",\"g\":0.0,\"b\":0.0,\"a\":1.0}");
  const ZelColor c{0.25f, 0.5f, 0.75f, 0.125f};
  // These channels are exact binary fractions, so printing them as decimals loses nothing. The
  // temporary string lives until the whole expression is done, which keeps c_str() valid for the
  // parser.
  EXPECT_TRUE(ZelColor_areEqual(ZelColor_makeFromString(ZelTest_take(ZelColor_getString(c)).c_str()), c));
}

TEST(ZelColor, hexClampsAndTruncatesChannels) {
  const ZelColor c{1.2f, -0.1f, nanValue, 0.5f};
  // 1.2 clamps to ff, while -0.1 and NaN become 00. Alpha is truncated: 0.5 × 255 = 127.5 gives
  // 127, or 7f, where rounding would give 80.
  EXPECT_EQ(takeText(ZelColor_getHex(c, true)), "#ff00007f");
  EXPECT_EQ(takeText(ZelColor_getHex(c, false)), "#ff0000");
  // 0.674 × 255 = 171.87 is cut to 171, or ab. The first channel lies just above 10/255, so
  // truncation still gives 0a.
  EXPECT_EQ(takeText(ZelColor_getHex({0.0392157f, 0.674f, 1, 1}, false)), "#0aabff");
}

TEST(ZelColor, summariesShowASwatch) {
  EXPECT_EQ(ZelTest_take(ZelColor_getShortSummary({1, 0.5f, 0, 1})),
            "<span style='background-color:#ff7f00;'>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</span> 1.00, 0.50, 0.00, 1.00");
  const std::string summary = ZelTest_take(ZelColor_getSummary({1, 0.5f, 0, 1}));
  EXPECT_NE(summary.find("<span style='background-color:#ff7f00;'>"), std::string::npos);
  EXPECT_NE(summary.find("<th>Normalized:</th> <td>1.000</td> <td>0.500</td> <td>0.000</td> <td>1.000</td>"),
            std::string::npos);
  // The 8-bit row truncates as the hex form does: 0.5 shows as 127.
  EXPECT_NE(summary.find("<th>8-bit:</th> <td>255</td> <td>127</td> <td>0</td> <td>255</td>"), std::string::npos);
  EXPECT_NE(summary.find("colspan=4>&nbsp;#ff7f00</td> </tr> </table>"), std::string::npos);
  // Searching backwards from position 0 can only match at the start, so this checks that the
  // summary begins with the style block.
  EXPECT_EQ(summary.rfind("<style> th,td { text-align: right; }", 0), 0u);
}

TEST(ZelColor, comparisons) {
  // Equality has a small tolerance: a difference of 0.00001 still passes and 0.00002 doesn't.
  EXPECT_TRUE(ZelColor_areEqual({0, 0, 0, 1}, {0.00001f, 0, 0, 1}));
  EXPECT_FALSE(ZelColor_areEqual({0, 0, 0, 1}, {0, 0.00002f, 0, 1}));
  EXPECT_FALSE(ZelColor_areEqual({nanValue, 0, 0, 1}, {nanValue, 0, 0, 1}));
  // The tolerance is inclusive, as the difference here is exactly 0.1f.
  EXPECT_TRUE(ZelColor_areEqualWithinTolerance({0, 0, 0, 1}, {0.1f, 0, 0, 1}, 0.1f));
  EXPECT_FALSE(ZelColor_areEqualWithinTolerance({0, 0, 0, 1}, {0.2f, 0, 0, 1}, 0.1f));
  // Even a tolerance of 1 doesn't make two NaN channels equal.
  EXPECT_FALSE(ZelColor_areEqualWithinTolerance({nanValue, 0, 0, 1}, {nanValue, 0, 0, 1}, 1));
  // Red decides before the other channels are looked at, although those are all greater on the
  // left.
  EXPECT_TRUE(ZelColor_isLessThan({0, 1, 1, 1}, {1, 0, 0, 0}));
  EXPECT_TRUE(ZelColor_isLessThan({nanValue, 0, 0, 0}, {0, 1, 0, 0})); // NaN ties, the next channel decides
  EXPECT_FALSE(ZelColor_isLessThan({1, 1, 1, 1}, {1, 1, 1, 1}));
}

TEST(ZelColor, hueSaturationLightness) {
  // Hue is a fraction of a full turn: a third is green, two thirds blue.
  const float third = 1.0f / 3.0f;
  expectColor(ZelColor_makeWithHSLA(third, 1, 0.5, 1), 0, 1, 0, 1, "green");
  expectColor(ZelColor_makeWithHSLA(2 * third, 1, 0.5, 1), 0, 0, 1, 1, "blue");
  expectColor(ZelColor_makeWithHSLA(0, 1, 0.5, 0.5), 1, 0, 0, 0.5f, "red");
  // With almost no saturation every channel is the lightness, and neither 1.5 nor the alpha of 2
  // is clamped.
  expectColor(ZelColor_makeWithHSLA(0.3, 0.000001, 1.5, 2), 1.5f, 1.5f, 1.5f, 2, "grey, unclamped");
  // Hue wraps around, so 1.25 turns equal 0.25.
  EXPECT_TRUE(ZelColor_areEqual(ZelColor_makeWithHSLA(1.25, 0.7, 0.4, 1), ZelColor_makeWithHSLA(0.25, 0.7, 0.4, 1)));

  // For {1, 0, 0.5} red is the largest channel, so the hue is (0 - 0.5) / 6 = -1/12 of a turn,
  // which wraps to 11/12. A grey has no hue of its own and reports 0.
  struct Case {
    ZelColor color;
    double h, s, l;
  } cases[] = {
      {{1, 0, 0, 1}, 0, 1, 0.5},          {{0, 0, 1, 1}, 2 / 3.0, 1, 0.5},      {{0, 1, 0, 1}, 1 / 3.0, 1, 0.5},
      {{0.5f, 0.5f, 0.5f, 1}, 0, 0, 0.5}, {{1, 0, 0.5f, 1}, 11 / 12.0, 1, 0.5},
  };
  for (const Case &c : cases) {
    double h, s, l, a;
    ZelColor_getHSLA(c.color, &h, &s, &l, &a);
    EXPECT_NEAR(h, c.h, 1e-6) << c.color.r << " " << c.color.g << " " << c.color.b;
    EXPECT_NEAR(s, c.s, 1e-6);
    EXPECT_NEAR(l, c.l, 1e-6);
    EXPECT_EQ(a, 1);
    EXPECT_NEAR(ZelColor_getLightness(c.color), c.l, 1e-6);
    expectColor(ZelColor_makeWithHSLA(h, s, l, a), c.color.r, c.color.g, c.color.b, 1, "round trip");
  }
  // Each output pointer may be null; the call only has to return.
  ZelColor_getHSLA({1, 0, 0, 1}, nullptr, nullptr, nullptr, nullptr);
}

TEST(ZelColor, brightnessKinds) {
  const ZelColor halfWhite{1, 1, 1, 0.5f};
  // Half-transparent white gives 0.5 for each of these kinds, so opacity counts in the result.
  // Kinds 0 and 1 are checked with opaque white only.
  for (uint32_t kind = 2; kind <= 12; ++kind)
    EXPECT_NEAR(ZelColor_brightness(halfWhite, kind), 0.5, 1e-6) << kind;
  EXPECT_NEAR(ZelColor_brightness({1, 1, 1, 1}, 0), 1, 1e-6);
  EXPECT_NEAR(ZelColor_brightness({1, 1, 1, 1}, 1), 1, 1e-6);
  const ZelColor c{0.2f, 0.4f, 0.6f, 1};
  // The weighted sum is 0.0598 + 0.2348 + 0.0684 = 0.363.
  EXPECT_NEAR(ZelColor_brightness(c, 0), 0.299 * 0.2 + 0.587 * 0.4 + 0.114 * 0.6, 1e-6);
  EXPECT_NEAR(ZelColor_brightness(c, 3), 0.4, 1e-6);
  EXPECT_NEAR(ZelColor_brightness(c, 4), 0.6, 1e-6);
  EXPECT_NEAR(ZelColor_brightness(c, 5), 0.2, 1e-6);
  EXPECT_NEAR(ZelColor_brightness(c, 7), 0.4, 1e-6);
  // Kind 9 gives the alpha itself: no colour channel here is 0.25, and the largest one times alpha
  // is only 0.15.
  EXPECT_NEAR(ZelColor_brightness({0.2f, 0.4f, 0.6f, 0.25f}, 9), 0.25, 1e-6);
}

TEST(ZelColor, averageWeighsByOpacity) {
  ZelHeld<ZelList_ZelColor> redAndClearBlue(colors({{1, 0, 0, 1}, {0, 0, 1, 0}}));
  expectColor(ZelColor_average(redAndClearBlue.get()), 1, 0, 0, 0.5f, "red and clear blue");
  // The opacities add up to 0, so there is nothing to divide by; the result must be clear black
  // and not NaN.
  ZelHeld<ZelList_ZelColor> clear(colors({{1, 1, 1, 0}, {0, 1, 0, 0}}));
  expectColor(ZelColor_average(clear.get()), 0, 0, 0, 0, "all clear");
  ZelHeld<ZelList_ZelColor> mixed(colors({{1, 0, 0, 1}, {0, 0, 1, 0.5f}}));
  // The weights add up to 1 + 0.5 = 1.5, so red is 1/1.5 and blue 0.5/1.5. Alpha is the plain
  // mean, 1.5 / 2 = 0.75.
  expectColor(ZelColor_average(mixed.get()), 1 / 1.5f, 0, 0.5f / 1.5f, 0.75f, "mixed");
  expectColor(ZelColor_average(nullptr), 0, 0, 0, 0, "no list");
}

TEST(ZelColor, allOpaqueNeedsAtLeastOneColour) {
  ZelHeld<ZelList_ZelColor> empty(colors({}));
  // An alpha above 1 counts as opaque.
  ZelHeld<ZelList_ZelColor> opaque(colors({{1, 0, 0, 1}, {0, 0, 0, 1.5f}}));
  ZelHeld<ZelList_ZelColor> oneClear(colors({{1, 0, 0, 1}, {0, 0, 0, 0.99f}}));
  ZelHeld<ZelList_ZelColor> withNan(colors({{1, 0, 0, nanValue}}));
  // An empty list, like a null one, isn't opaque, although no colour in it is transparent.
  EXPECT_FALSE(ZelColor_areAllOpaque(empty.get()));
  EXPECT_FALSE(ZelColor_areAllOpaque(nullptr));
  EXPECT_TRUE(ZelColor_areAllOpaque(opaque.get()));
  EXPECT_FALSE(ZelColor_areAllOpaque(oneClear.get()));
  EXPECT_FALSE(ZelColor_areAllOpaque(withNan.get()));
}
