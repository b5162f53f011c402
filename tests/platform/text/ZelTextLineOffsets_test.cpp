// The offsets of every position of a line, made in one pass over its glyphs, equal those
// that Qt gives position by position, on lines of every kind of script and shaping.
#include "ZelTextBackend.h"
#include "ZelTextTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double noWrap = std::numeric_limits<double>::infinity();

// Zero times gives an empty string. The two long cases below and the 200,000-letter line of the
// last test are built with it.
std::string repeated(const std::string &piece, std::size_t times) {
  std::string s;
  for (std::size_t i = 0; i < times; ++i)
    s += piece;
  return s;
}

struct LineCase {
  const char *name;
  std::string text;
};

// The texts are UTF-8 bytes. A literal is split wherever a letter that is also a hex digit follows
// an escape, because an escape such as \x81 would otherwise take the "a" after it as a third
// digit. The list is built at the first call and lives until the program ends, so the reference
// stays valid. The word longer than an item has 4150 + 2 + 60 = 4212 units: the cut at 4,096 falls
// among the m's, and the "fi" comes 54 units into the next item.
const std::vector<LineCase> &lineCases() {
  static const std::vector<LineCase> cases = {
      {"plain Latin", "Click to enter text"},
      {"ligatures", "office affluent fjord flow ffi"},
      {"Hebrew", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d"},
      {"Arabic, joined, with the lam-alef ligature", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd9\x84\xd8\xa7 "
                                                     "\xd8\xa8\xd8\xa7\xd9\x84\xd8\xb9\xd8\xa7\xd9\x84\xd9\x85"},
      {"right-to-left runs inside left-to-right text",
       "abc \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d def 123 \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 xyz"},
      {"left-to-right runs inside right-to-left text",
       "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d abc \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d 42 def"},
      {"numbers inside Arabic", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 123 456 \xd8\xa8\xd8\xa7"},
      {"combining marks", "e\xcc\x81"
                          "a\xcc\x88o\xcc\xa3\xcc\x82 x\xcc\x81\xcc\x82\xcc\x83\xcc\x84 n\xcc\x83"},
      {"Hebrew points", "\xd7\xa9\xd6\xb8\xd7\x81\xd7\x9c\xd7\x95\xd6\xb9\xd7\x9d"},
      {"characters beyond U+FFFF", "a\xf0\x9f\x98\x80"
                                   "b\xf0\x9d\x90\x80"
                                   "c"},
      {"tabs", "a\tb\t\tc"},
      {"spaces inside and at the end", "ab  cd   ef    "},
      {"line breaks", "first line\nsecond\n\nfourth"},
      {"Greek and Cyrillic", "\xce\xb1\xce\xb2\xce\xb3 \xd0\xb0\xd0\xb1\xd0\xb2 abc"},
      // Qt cuts a run of one script into items of 4,096 units.
      {"a word longer than an item", repeated("m", 4150) + "fi" + repeated("i", 60)},
      {"a long mixed line", repeated("fi \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d e\xcc\x81 42 \xd9\x84\xd8\xa7 ", 100)},
  };
  return cases;
}

struct StyleCase {
  const char *name;
  const char *font;
  double pixelSize;
  double kern;
};

// Kerning is zero, positive and negative here, and 17.5 is a size that is not a whole number, so
// offsets are not compared on whole advances alone.
const StyleCase styleCases[] = {
    {"Lato", "Avenir-Medium", 24, 0},          {"Lato spaced (no ligatures)", "Avenir-Medium", 24, 3},
    {"Liberation Sans", "Helvetica", 17.5, 0}, {"DejaVu Sans", "", 11, 0},
    {"DejaVu Sans tightened", "", 30, -2},
};

// The narrowest width, 25, is about the size of one letter in the 24-pixel styles, so it cuts the
// text into many very short lines, while noWrap leaves only the breaks within the text.
const double wrapWidths[] = {noWrap, 400, 120, 25};

ZelTextStyle styleOf(const StyleCase &c) {
  ZelTextStyle style;
  style.fontName = c.font;
  style.pixelSize = c.pixelSize;
  style.kern = c.kern;
  return style;
}

// Goes through 16 texts, 5 styles and 4 widths, 320 combinations, and lays each out twice with
// nothing different but the way the offsets are made.
TEST(ZelTextLineOffsets, OnePassEqualsPositionByPosition) {
  for (const LineCase &line : lineCases()) {
    for (const StyleCase &styleCase : styleCases) {
      for (double wrap : wrapWidths) {
        SCOPED_TRACE(std::string(line.name) + ", " + styleCase.name + ", wrap " + std::to_string(wrap));
        const ZelTextStyle style = styleOf(styleCase);
        auto fast = ZelTextLayout::make(line.text.c_str(), style, wrap, ZelTextOffsets::OnePass);
        auto slow = ZelTextLayout::make(line.text.c_str(), style, wrap, ZelTextOffsets::PerPosition);
        // The counts must agree before the loop, since the index runs over the lines of one layout
        // and is used on both. The check for emptiness keeps a layout without lines from passing
        // with nothing compared.
        ASSERT_EQ(fast->lines().size(), slow->lines().size());
        ASSERT_FALSE(fast->lines().empty());
        for (std::size_t i = 0; i < fast->lines().size(); ++i) {
          const ZelTextLine &a = fast->lines()[i];
          const ZelTextLine &b = slow->lines()[i];
          ASSERT_EQ(a.start, b.start) << "line " << i;
          ASSERT_EQ(a.length, b.length) << "line " << i;
          ASSERT_EQ(a.offsets.size(), b.offsets.size()) << "line " << i;
          // The comparison is exact, without a tolerance: both ways have to reach the same double,
          // not merely a close one.
          for (std::size_t k = 0; k < a.offsets.size(); ++k)
            ASSERT_EQ(a.offsets[k], b.offsets[k]) << "line " << i << ", position " << k;
          EXPECT_EQ(a.trailingWhitespaceWidth, b.trailingWhitespaceWidth) << "line " << i;
        }
      }
    }
  }
}

// Offsets of a single long line keep growing: no 32-bit total wraps around.
TEST(ZelTextLineOffsets, AVeryLongLineKeepsGrowing) {
  const std::string text = repeated("m", 200000);
  ZelTextStyle style;
  style.fontName = "Avenir-Medium";
  style.pixelSize = 24;
  auto layout = ZelTextLayout::make(text.c_str(), style, noWrap);
  ASSERT_EQ(layout->lines().size(), 1u);
  const std::vector<double> &offsets = layout->lines()[0].offsets;
  // A line of n units has n + 1 positions, counting the one after the last unit, so 200,000
  // letters give 200,001 offsets.
  ASSERT_EQ(offsets.size(), text.size() + 1);
  // Every letter is the same, so the first advance stands for them all and the last offset must be
  // 200,000 times it. A total that wrapped on the way would come out far from that product.
  const double advance = offsets[1] - offsets[0];
  EXPECT_GT(advance, 0);
  EXPECT_DOUBLE_EQ(offsets.back(), advance * static_cast<double>(text.size()));
}

} // namespace
