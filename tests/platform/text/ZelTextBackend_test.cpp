#include "ZelTextBackend.h"
#include "ZelTextFontResolver.h"
#include "ZelTextTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double noWrap = std::numeric_limits<double>::infinity();

ZelTextStyle lato(double pixelSize, double kern = 0) {
  ZelTextStyle style;
  style.fontName = "Avenir-Medium";
  style.pixelSize = pixelSize;
  style.kern = kern;
  return style;
}

double lineWidth(const char *text, const ZelTextStyle &style) {
  auto layout = ZelTextLayout::make(text, style, noWrap);
  return layout->lines().empty() ? 0 : layout->lines()[0].offsets.back();
}

struct FontCase {
  const char *requested;
  const char *postScriptName;
  const char *fileEnding;
  bool exact;
};

TEST(ZelTextFontResolver, MapsTheProgramsFontNamesToInstalledFonts) {
  const FontCase cases[] = {
      {"Avenir-Medium", "Lato-Medium", "lato/Lato-Medium.ttf", true},
      {"Helvetica", "LiberationSans", "liberation2/LiberationSans-Regular.ttf", true},
      {"Monaco", "DejaVuSansMono", "dejavu/DejaVuSansMono.ttf", true},
      {nullptr, "DejaVuSans", "dejavu/DejaVuSans.ttf", true},
      {"", "DejaVuSans", "dejavu/DejaVuSans.ttf", true},
      {"LiberationSans", "LiberationSans", "liberation2/LiberationSans-Regular.ttf", true},
      {"NoSuchFont-Bold", "DejaVuSans", "dejavu/DejaVuSans.ttf", false},
  };
  for (const FontCase &c : cases) {
    SCOPED_TRACE(c.requested ? c.requested : "(null)");
    const ZelTextResolvedFont font = ZelTextFontResolver_resolve(c.requested);
    EXPECT_EQ(font.postScriptName, c.postScriptName);
    EXPECT_EQ(font.exact, c.exact);
    const std::string ending = c.fileEnding;
    ASSERT_GE(font.file.size(), ending.size());
    EXPECT_EQ(font.file.substr(font.file.size() - ending.size()), ending);
  }
}

TEST(ZelTextBackend, FontIsSizedInPixels) {
  // Lato's ascent and descent add up to its em size.
  const ZelTextFontMetrics m = ZelTextBackend_getFontMetrics(lato(48));
  EXPECT_NEAR(m.ascent + m.descent, 48.0, 0.02);
  EXPECT_NEAR(m.ascent, 38.64, 0.02);
}

// Qt ignores "\n" in a layout: it must still end the line, and count in the line's units.
TEST(ZelTextBackend, NewlineEndsALineAndBelongsToIt) {
  auto layout = ZelTextLayout::make("ab cd\nef", lato(24), noWrap);
  ASSERT_EQ(layout->lines().size(), 2u);
  EXPECT_EQ(layout->lines()[0].start, 0u);
  EXPECT_EQ(layout->lines()[0].length, 6u);
  EXPECT_EQ(layout->lines()[1].start, 6u);
  EXPECT_EQ(layout->lines()[1].length, 2u);
  // The break itself has no advance.
  const auto &offsets = layout->lines()[0].offsets;
  EXPECT_DOUBLE_EQ(offsets[6], offsets[5]);
}

// Qt adds an empty line of its own after a final separator; the layout has none.
TEST(ZelTextBackend, FinalNewlineMakesNoLineOfItsOwn) {
  auto layout = ZelTextLayout::make("ab cd\nef\n", lato(24), noWrap);
  ASSERT_EQ(layout->lines().size(), 2u);
  EXPECT_EQ(layout->lines()[1].length, 3u);
  EXPECT_EQ(layout->length(), 9u);
}

// Qt clamps the offset of a space hanging past a wrap to the line's width.
TEST(ZelTextBackend, SpaceHangingPastAWrapKeepsItsAdvance) {
  const double space = lineWidth("a b", lato(24)) - lineWidth("ab", lato(24));
  ASSERT_GT(space, 1.0);
  const double word = lineWidth("aaaa", lato(24));
  auto layout = ZelTextLayout::make("aaaa aaaa", lato(24), word + 0.5 * space);
  ASSERT_EQ(layout->lines().size(), 2u);
  const ZelTextLine &first = layout->lines()[0];
  ASSERT_EQ(first.length, 5u);
  EXPECT_NEAR(first.offsets[5] - first.offsets[4], space, 0.05);
  EXPECT_NEAR(first.trailingWhitespaceWidth, space, 0.05);
  EXPECT_NEAR(first.inkX + first.inkWidth, word, 2.0);
}

// A layout made with a paint device would drop the letter spacing; it is added after every
// glyph, the last one included.
TEST(ZelTextBackend, LetterSpacingFollowsEveryGlyph) {
  auto plain = ZelTextLayout::make("AVA", lato(48), noWrap);
  auto spaced = ZelTextLayout::make("AVA", lato(48, 10), noWrap);
  for (int k = 1; k <= 3; ++k)
    EXPECT_NEAR(spaced->lines()[0].offsets[k] - plain->lines()[0].offsets[k], 10.0 * k, 0.05) << k;
}

// Pair kerning is off, so a pair is as wide as its glyphs apart.
TEST(ZelTextBackend, PairKerningIsOff) {
  const double together = lineWidth("AVA", lato(48));
  const double apart = 2 * lineWidth("A", lato(48)) + lineWidth("V", lato(48));
  EXPECT_NEAR(together, apart, 0.05);
}

// Hinting would round advances at each size; unhinted ones scale with the size.
TEST(ZelTextBackend, AdvancesScaleWithTheSize) {
  const char *text = "Click to enter text";
  const double small = lineWidth(text, lato(11));
  const double large = lineWidth(text, lato(33));
  EXPECT_NEAR(large, 3 * small, 0.6); // each advance is kept in 64ths of a pixel
  EXPECT_GT(lineWidth(text, lato(24.5)), lineWidth(text, lato(24)));
}

// QRawFont::boundingRect rounds to whole pixels; the ink comes from the outlines.
TEST(ZelTextBackend, InkBoundsAreNotRoundedToPixels) {
  auto layout = ZelTextLayout::make("Click to enter text", lato(48), noWrap);
  const ZelTextLine &line = layout->lines()[0];
  const double fractions = std::fabs(line.inkX - std::round(line.inkX)) +
                           std::fabs(line.inkWidth - std::round(line.inkWidth)) +
                           std::fabs(line.inkY - std::round(line.inkY));
  EXPECT_GT(fractions, 0.01);
  EXPECT_GT(line.inkX, 0.0);
  EXPECT_LT(line.inkY, -30.0); // ascenders reach far above the baseline
  EXPECT_NEAR(line.inkX + line.inkWidth, line.offsets.back(), 4.0);
}

TEST(ZelTextBackend, WrapsWordsAndBreaksLongWordsAnywhere) {
  const double word = lineWidth("enter", lato(24));
  auto words = ZelTextLayout::make("Click to enter text", lato(24), word * 2);
  ASSERT_GE(words->lines().size(), 2u);
  uint32_t total = 0;
  for (const ZelTextLine &line : words->lines()) {
    EXPECT_EQ(line.start, total);
    total += line.length;
  }
  EXPECT_EQ(total, 19u);
  auto letters = ZelTextLayout::make("abcdefgh", lato(24), 1);
  EXPECT_EQ(letters->lines().size(), 8u);
}

TEST(ZelTextBackend, OffsetsGrowAlongALine) {
  auto layout = ZelTextLayout::make("Click to enter text", lato(24), noWrap);
  const auto &offsets = layout->lines()[0].offsets;
  ASSERT_EQ(offsets.size(), 20u);
  EXPECT_DOUBLE_EQ(offsets[0], 0.0);
  for (std::size_t k = 1; k < offsets.size(); ++k)
    EXPECT_GT(offsets[k], offsets[k - 1]) << k;
}

TEST(ZelTextBackend, CountsUtf16Units) {
  // a, U+1F600, b in the default font, which has the emoji (no fallback font is looked for).
  ZelTextStyle style;
  style.pixelSize = 24;
  auto layout = ZelTextLayout::make("a\xF0\x9F\x98\x80"
                                    "b",
                                    style, noWrap);
  ASSERT_EQ(layout->lines().size(), 1u);
  EXPECT_EQ(layout->lines()[0].length, 4u);
  EXPECT_EQ(layout->length(), 4u);
}

TEST(ZelTextBackend, EmptyOrMalformedTextHasNoLines) {
  EXPECT_TRUE(ZelTextLayout::make("", lato(24), noWrap)->lines().empty());
  EXPECT_TRUE(ZelTextLayout::make(nullptr, lato(24), noWrap)->lines().empty());
  EXPECT_TRUE(ZelTextLayout::make("a\xC3(", lato(24), noWrap)->lines().empty());
}

TEST(ZelTextBackend, DrawsPremultipliedGlyphsWithYUp) {
  const ZelTextStyle style = lato(40);
  auto layout = ZelTextLayout::make("l", style, noWrap);
  const ZelTextFontMetrics m = layout->metrics();
  const int width = 30, height = 60;
  std::vector<unsigned char> pixels(width * height * 4, 0);
  // The baseline at 10 + ascent above the bottom edge: glyphs are y-down in y-up coordinates,
  // so the glyph hangs upside down from there to about 10 above the bottom edge.
  const float red[4] = {1, 0, 0, 1};
  layout->draw(pixels.data(), width, height, width * 4, ZelTextTransform{}, {{2, 10 + m.ascent}}, red);
  int inked = 0;
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      const unsigned char *p = &pixels[(row * width + col) * 4];
      EXPECT_EQ(p[1], 0);
      EXPECT_EQ(p[2], 0);
      EXPECT_EQ(p[0], p[3]);
      if (p[3] > 128) {
        ++inked;
        // Rows are top first: drawing y from 10 to 10 + ascent is rows height - 10 - ascent .. height - 10.
        EXPECT_GE(row, height - 11 - static_cast<int>(m.ascent));
        EXPECT_LT(row, height - 9);
      }
    }
  EXPECT_GT(inked, 50);
}

} // namespace

// A window shrunk to a pixel lays its texts out at a tiny fraction of a pixel: Qt gives no
// usable font there, and nothing may break.
TEST(ZelTextBackend, TinyPixelSizesLayOutAndDraw) {
  const double sizes[] = {1e-9, 1e-3, 0.01, 0.05, 0.2, 0.5, 1};
  for (double size : sizes) {
    SCOPED_TRACE(size);
    auto layout = ZelTextLayout::make("Click to enter text \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", lato(size), noWrap);
    ASSERT_EQ(layout->lines().size(), 1u);
    const ZelTextLine &line = layout->lines()[0];
    EXPECT_EQ(line.offsets.size(), line.length + 1);
    for (double offset : line.offsets)
      EXPECT_TRUE(std::isfinite(offset));
    EXPECT_TRUE(std::isfinite(line.inkWidth));
    std::vector<unsigned char> pixels(4 * 4 * 4, 0);
    layout->draw(pixels.data(), 4, 4, 16, ZelTextTransform{}, {{1, 1}}, std::array<float, 4>{1, 1, 1, 1}.data());
  }
}
