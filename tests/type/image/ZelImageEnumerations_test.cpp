/*
 * Checks the image enumerations: colour depth, wrap mode, multisample and blend mode. Values are
 * written as JSON text and as a readable summary, then names are read back, with unknown input
 * falling to value 0. Tables of raw integers drive most cases, so they can include numbers outside
 * an enumeration and reach them by a cast. The last test walks the lists of allowed values and
 * fixes their order. The numbers, names and order are tied together here, so adding or moving a
 * value means changing several tables.
 */
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "ZelTestSupport.h"
#include <json-c/json.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ZelBlendMode.h"
#include "ZelImageColorDepth.h"
#include "ZelImageWrapMode.h"
#include "ZelList_ZelBlendMode.h"
#include "ZelList_ZelImageColorDepth.h"
#include "ZelList_ZelImageWrapMode.h"
#include "ZelList_ZelMultisample.h"
#include "ZelMultisample.h"

namespace {

// Collects a list's values as plain integers. The list functions count from 1, so a list of three
// is read at 1, 2 and 3. Taking the count and get functions as arguments lets one template serve
// the separately typed lists.
template <class List, class Count, class Get> auto valuesOf(List list, Count count, Get get) {
  std::vector<uint32_t> values;
  for (uint64_t i = 1; i <= count(list); ++i)
    values.push_back(get(list, i));
  return values;
}

} // namespace

TEST(ImageColorDepth, namesSummariesAndReading) {
  struct Case {
    // Kept as an integer rather than the enumeration, so a row can hold a value that has no name.
    uint32_t value;
    const char *json, *summary;
  };
  // Value 3 is one past the last depth and shows what an unknown depth gives: no name, and a
  // summary of 0 bits.
  for (const Case &c : {Case{0, "\"8bpc\"", "8 bits per channel"}, Case{1, "\"16bpc\"", "16 bits per channel"},
                        Case{2, "\"32bpc\"", "32 bits per channel"}, Case{3, "\"\"", "0 bits per channel"}}) {
    auto value = static_cast<ZelImageColorDepth>(c.value);
    EXPECT_EQ(ZelTest_take(ZelImageColorDepth_getString(value)), c.json);
    EXPECT_EQ(ZelTest_take(ZelImageColorDepth_getSummary(value)), c.summary);
  }
  EXPECT_EQ(ZelImageColorDepth_makeFromString("\"16bpc\""), 1u);
  EXPECT_EQ(ZelImageColorDepth_makeFromString("\"32bpc\""), 2u);
  // The first text really names value 0; the others reach 0 as the fallback. A caller therefore
  // cannot tell bad input from 8 bits by the result.
  for (const char *text : {"\"8bpc\"", "\"64bpc\"", "16", "null", "not json"})
    EXPECT_EQ(ZelImageColorDepth_makeFromString(text), 0u) << text;
  EXPECT_EQ(ZelImageColorDepth_makeFromJson(nullptr), 0u);
}

TEST(ImageColorDepth, internalFormatsByBaseFormatAndDepth) {
  struct Case {
    unsigned int base, depth, expected;
  };
  // The base format picks the family and the depth picks the precision. GL_BGR and the YCbCr
  // format share the GL_RGB family, and GL_BGRA shares that of GL_RGBA, so GL_BGRA at depth 1
  // gives GL_RGBA16F_ARB.
  const Case cases[] = {
      {GL_RGB, 0, GL_RGB},
      {GL_BGR, 1, GL_RGB16F_ARB},
      {GL_YCBCR_422_APPLE, 2, GL_RGB32F_ARB},
      {GL_RGBA, 0, GL_RGBA},
      {GL_BGRA, 1, GL_RGBA16F_ARB},
      {GL_BGRA, 2, GL_RGBA32F_ARB},
      {GL_BGRA, 5, GL_RGBA}, // an unknown depth counts as 8 bits
      {GL_LUMINANCE, 0, GL_LUMINANCE8},
      {GL_LUMINANCE, 1, GL_LUMINANCE16F_ARB},
      {GL_LUMINANCE, 2, GL_LUMINANCE32F_ARB},
      {GL_LUMINANCE_ALPHA, 0, GL_LUMINANCE8_ALPHA8},
      {GL_LUMINANCE_ALPHA, 1, GL_LUMINANCE_ALPHA16F_ARB},
      {GL_LUMINANCE_ALPHA, 2, GL_LUMINANCE_ALPHA32F_ARB},
      {GL_DEPTH_COMPONENT, 0, GL_RGB}, // unknown base format: logged, GL_RGB
  };
  // A failure prints the base format in hexadecimal, the notation the GL headers use for these
  // constants.
  for (const Case &c : cases)
    EXPECT_EQ(ZelImageColorDepth_getGlInternalFormat(c.base, static_cast<ZelImageColorDepth>(c.depth)), c.expected)
        << std::hex << c.base << " " << c.depth;
}

TEST(ImageWrapMode, namesSummariesAndReading) {
  struct Case {
    uint32_t value;
    const char *json, *summary;
  };
  // Value 4 lies just past the last mode, so its row covers the out-of-range text and summary.
  for (const Case &c : {Case{0, "\"none\"", "None"}, Case{1, "\"clamp\"", "Clamp Edge"},
                        Case{2, "\"repeat\"", "Repeat"}, Case{3, "\"mirror\"", "Mirror Repeat"}, Case{4, "\"\"", ""}}) {
    auto value = static_cast<ZelImageWrapMode>(c.value);
    EXPECT_EQ(ZelTest_take(ZelImageWrapMode_getString(value)), c.json);
    EXPECT_EQ(ZelTest_take(ZelImageWrapMode_getSummary(value)), c.summary);
    // Row 4 is left out of the reading check because its text names no mode and could not come
    // back as 4.
    if (c.value < 4) {
      EXPECT_EQ(ZelImageWrapMode_makeFromString(c.json), c.value);
    }
  }
  EXPECT_EQ(ZelImageWrapMode_makeFromString("\"wrap\""), 0u);
  // A bare number is not a name: 2 is the value of repeat, yet it reads as 0.
  EXPECT_EQ(ZelImageWrapMode_makeFromString("2"), 0u);
}

TEST(Multisample, namesSummariesReadingAndOrder) {
  struct Case {
    uint32_t value;
    const char *json, *summary;
  };
  // The value is the sample count itself, not a position, so the valid numbers have gaps. Both 3,
  // inside a gap, and 16, past the end, are written as off.
  for (const Case &c : {Case{0, "\"off\"", "Off"}, Case{2, "\"2\"", "2x"}, Case{4, "\"4\"", "4x"},
                        Case{8, "\"8\"", "8x"}, Case{3, "\"off\"", "Off"}, Case{16, "\"off\"", "Off"}}) {
    auto value = static_cast<ZelMultisample>(c.value);
    EXPECT_EQ(ZelTest_take(ZelMultisample_getString(value)), c.json) << c.value;
    EXPECT_EQ(ZelTest_take(ZelMultisample_getSummary(value)), c.summary) << c.value;
  }
  // The names are digits inside a JSON string. Quoted 8 gives 8, while a bare 8 is a number and
  // gives 0, the same as off.
  for (auto [text, value] :
       {std::pair{"\"2\"", 2u}, {"\"4\"", 4u}, {"\"8\"", 8u}, {"\"off\"", 0u}, {"\"16\"", 0u}, {"8", 0u}, {"null", 0u}})
    EXPECT_EQ(ZelMultisample_makeFromString(text), value) << text;
  EXPECT_TRUE(ZelMultisample_areEqual(ZelMultisample_4, ZelMultisample_4));
  EXPECT_FALSE(ZelMultisample_areEqual(ZelMultisample_4, ZelMultisample_8));
  // The order follows the sample count, and the reversed pair below must be false.
  EXPECT_TRUE(ZelMultisample_isLessThan(ZelMultisample_2, ZelMultisample_8));
  EXPECT_FALSE(ZelMultisample_isLessThan(ZelMultisample_8, ZelMultisample_2));
}

TEST(BlendMode, everyModeWritesBackAsItReads) {
  // A name's position in this array is its enumeration value, so the order matters: multiply at
  // index 1 must be written for value 1 and read back as 1.
  const char *names[] = {"normal",
                         "multiply",
                         "darker-components",
                         "darker-color",
                         "linear-burn",
                         "color-burn",
                         "screen",
                         "lighter-components",
                         "lighter-color",
                         "linear-dodge",
                         "color-dodge",
                         "overlay",
                         "soft-light",
                         "hard-light",
                         "vivid-light",
                         "linear-light",
                         "pin-light",
                         "hard-mix",
                         "difference",
                         "exclusion",
                         "subtract",
                         "divide",
                         "hue",
                         "saturation",
                         "color",
                         "luminosity",
                         "power"};
  // The bound has to equal the number of names above, running from normal at 0 to power at 26.
  for (uint32_t value = 0; value < 27; ++value) {
    const std::string quoted = std::string("\"") + names[value] + "\"";
    EXPECT_EQ(ZelTest_take(ZelBlendMode_getString(static_cast<ZelBlendMode>(value))), quoted);
    EXPECT_EQ(ZelBlendMode_makeFromString(quoted.c_str()), value);
  }
}

TEST(BlendMode, summariesAliasesAndOutOfRange) {
  // A summary is a title followed by a formula where the mode has one; Hue shows a title alone.
  EXPECT_EQ(ZelTest_take(ZelBlendMode_getSummary(ZelBlendMode_Normal)), "Normal — Alpha");
  EXPECT_EQ(ZelTest_take(ZelBlendMode_getSummary(ZelBlendMode_Screen)), "Screen — 1-(1-b)•(1-f)");
  EXPECT_EQ(ZelTest_take(ZelBlendMode_getSummary(ZelBlendMode_LinearDodge)), "Linear Dodge (Add) — b+f");
  EXPECT_EQ(ZelTest_take(ZelBlendMode_getSummary(ZelBlendMode_Power)), "Power — b^f");
  EXPECT_EQ(ZelTest_take(ZelBlendMode_getSummary(ZelBlendMode_Hue)), "Hue");
  // The singular spellings are accepted on reading only. Writing the value again gives the plural,
  // so a text can change after one round trip.
  EXPECT_EQ(ZelBlendMode_makeFromString("\"darker-component\""), ZelBlendMode_DarkerComponents);
  EXPECT_EQ(ZelBlendMode_makeFromString("\"lighter-component\""), ZelBlendMode_LighterComponents);
  EXPECT_EQ(ZelTest_take(ZelBlendMode_getString(ZelBlendMode_makeFromString("\"lighter-component\""))),
            "\"lighter-components\"");
  // Names are case-sensitive, and an unknown one falls to 0, which is normal.
  EXPECT_EQ(ZelBlendMode_makeFromString("\"Multiply\""), 0u);
  EXPECT_EQ(ZelBlendMode_makeFromString("1"), 0u);
  // 27 is the first value past power and has neither a name nor a summary.
  EXPECT_EQ(ZelTest_take(ZelBlendMode_getString(static_cast<ZelBlendMode>(27))), "\"\"");
  EXPECT_EQ(ZelTest_take(ZelBlendMode_getSummary(static_cast<ZelBlendMode>(27))), "");
}

TEST(ImageEnumerations, allowedValuesInTheirOrder) {
  auto depths = ZelImageColorDepth_getAllowedValues();
  EXPECT_EQ(valuesOf(depths, ZelListGetCount_ZelImageColorDepth, ZelListGetValue_ZelImageColorDepth),
            (std::vector<uint32_t>{0, 1, 2}));
  // The values are read before this pair, since the release may drop the list's last reference.
  ZelList_ZelImageColorDepth_retain(depths);
  ZelList_ZelImageColorDepth_release(depths);

  auto wraps = ZelImageWrapMode_getAllowedValues();
  EXPECT_EQ(valuesOf(wraps, ZelListGetCount_ZelImageWrapMode, ZelListGetValue_ZelImageWrapMode),
            (std::vector<uint32_t>{0, 1, 2, 3}));
  ZelList_ZelImageWrapMode_retain(wraps);
  ZelList_ZelImageWrapMode_release(wraps);

  auto samples = ZelMultisample_getAllowedValues();
  // The list holds the sample counts 0, 2, 4 and 8, not the positions 0 to 3.
  EXPECT_EQ(valuesOf(samples, ZelListGetCount_ZelMultisample, ZelListGetValue_ZelMultisample),
            (std::vector<uint32_t>{0, 2, 4, 8}));
  ZelList_ZelMultisample_retain(samples);
  ZelList_ZelMultisample_release(samples);

  auto blends = ZelBlendMode_getAllowedValues();
  // The expected list is 0 to 26, so blend modes must be offered in the order of their values.
  std::vector<uint32_t> all;
  for (uint32_t i = 0; i < 27; ++i)
    all.push_back(i);
  EXPECT_EQ(valuesOf(blends, ZelListGetCount_ZelBlendMode, ZelListGetValue_ZelBlendMode), all);
  ZelList_ZelBlendMode_retain(blends);
  ZelList_ZelBlendMode_release(blends);
}
