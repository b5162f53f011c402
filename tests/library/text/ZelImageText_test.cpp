/*
 * Checks the text layout record and the queries that read it, in two ways. The query and
 * conversion tests use a small hand-filled record whose answers can be worked out on paper, while
 * the layout tests lay out real strings and compare the records with one another or with simple
 * arithmetic. A Record holds the layout data while a test reads its arrays by line and by
 * character. In these queries y grows upward, and a line's character count includes the newline or
 * the space at which the line broke.
 */
#include "ZelImageText.h"
#include "ZelTextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ZelApp.h"
#include "ZelGuard.h"
#include "ZelHeap.h"

namespace {

// White and left-aligned, with just the point size left to the caller, so differences between two
// layouts come from the text or the arguments under test.
ZelFont lato(double pointSize) {
  return ZelFont_make("Avenir-Medium", pointSize, false, ZelColor{1, 1, 1, 1}, ZelHorizontalAlignment_Left, 1, 1);
}

// Holds a record for a test.
struct Record {
  // Retains on entry and releases at the end of the scope, so the data stays valid even when an
  // ASSERT leaves the test early.
  explicit Record(ZelImageTextData d) : data(d) { ZelRetain(data); }
  ~Record() { ZelRelease(data); }
  ZelImageTextData data;
  ZelImageTextData operator->() const { return data; }
};

// Two lines of 3 and 2 units, every advance 10, rows 20 high, in a 40 x 40 image, left-aligned.
Record fixedRecord() {
  ZelImageTextData d = ZelImageTextData_make();
  d->width = 40;
  d->height = 40;
  d->lineHeight = 20;
  d->lineCount = 2;
  // calloc leaves the line centres at zero; the fixed values below fill in the sizes and advances
  // that the expected results are derived from.
  d->lineCharacterCounts = static_cast<uint32_t *>(calloc(2, sizeof(uint32_t)));
  d->lineCharacterCounts[0] = 3;
  d->lineCharacterCounts[1] = 2;
  d->lineBounds = static_cast<ZelRectangle *>(calloc(2, sizeof(ZelRectangle)));
  d->lineBounds[0].size = ZelPoint2d{30, 20};
  d->lineBounds[1].size = ZelPoint2d{20, 20};
  d->characterCount = 5;
  d->characterAdvances = static_cast<double *>(calloc(5, sizeof(double)));
  for (int k = 0; k < 5; ++k)
    d->characterAdvances[k] = 10;
  d->horizontalAlignment = ZelHorizontalAlignment_Left;
  d->anchor = 5;
  // Returning the temporary directly builds the caller's Record in place, so the single retain is
  // matched by a single release.
  return Record(d);
}

// EXPECT_FLOAT_EQ allows 4 units in the last place, so an expected 0 is in effect an exact
// comparison.
void expectPoint(ZelPoint2d p, float x, float y) {
  EXPECT_FLOAT_EQ(p.x, x);
  EXPECT_FLOAT_EQ(p.y, y);
}

void expectRect(ZelRectangle r, float cx, float cy, float w, float h) {
  EXPECT_FLOAT_EQ(r.center.x, cx);
  EXPECT_FLOAT_EQ(r.center.y, cy);
  EXPECT_FLOAT_EQ(r.size.x, w);
  EXPECT_FLOAT_EQ(r.size.y, h);
}

TEST(ZelImageTextQueries, LinePositionsStackUpFromTheBottom) {
  Record r = fixedRecord();
  // The image is centred on the origin, so its left edge is at -40 / 2 = -20 and its top at 20. A
  // line's position is its lower left corner: 20 - 20 = 0 for the first line and -20 for the
  // second.
  expectPoint(ZelImageTextData_getPositionForLineIndex(r.data, 0), -20, 0);
  expectPoint(ZelImageTextData_getPositionForLineIndex(r.data, 1), -20, -20);
  r->horizontalAlignment = ZelHorizontalAlignment_Center;
  // The second line is 20 wide, so centring starts it at -20 / 2 = -10. Right alignment below
  // starts the 30 wide first line at 20 - 30 = -10.
  expectPoint(ZelImageTextData_getPositionForLineIndex(r.data, 1), -10, -20);
  r->horizontalAlignment = ZelHorizontalAlignment_Right;
  expectPoint(ZelImageTextData_getPositionForLineIndex(r.data, 0), -10, 0);
}

TEST(ZelImageTextQueries, CaretPositionsAndLines) {
  Record r = fixedRecord();
  struct Case {
    uint32_t index;
    float x, y;
    uint32_t line, lineStart;
  } cases[] = {
      {0, -20, 0, 0, 0}, {2, 0, 0, 0, 0}, {3, -20, -20, 1, 3}, {5, 0, -20, 1, 3}, {9, 0, -20, 1, 3},
  };
  // Index 2 is two advances into the first line, -20 + 2 * 10 = 0. Index 3 belongs to the start of
  // the second line, not to the end of the first. Index 9 is past the 5 characters and gives the
  // same caret as index 5.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.index);
    // Starting from 99, which no case expects, shows up an output that was not written.
    uint32_t line = 99, start = 99;
    expectPoint(ZelImageTextData_getPositionForCharIndex(r.data, c.index, &line), c.x, c.y);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(ZelImageTextData_getLineWithCharIndex(r.data, c.index, &start), c.line);
    EXPECT_EQ(start, c.lineStart);
  }
  EXPECT_EQ(ZelImageTextData_getCharIndexForLine(r.data, 0), 0u);
  EXPECT_EQ(ZelImageTextData_getCharIndexForLine(r.data, 1), 3u);
  // A line index past the last line gives the character count, here 5.
  EXPECT_EQ(ZelImageTextData_getCharIndexForLine(r.data, 7), 5u);
}

TEST(ZelImageTextQueries, HighlightAcrossTwoLinesGivesARectanglePerLine) {
  Record r = fixedRecord();
  uint32_t count = 0;
  // Start 1 and length 3 cover characters 1 and 2 of the first line and character 3 of the second.
  // The first rectangle runs from x -10 to 10, so its centre is 0 and its width 20; the second
  // runs from -20 to -10, so its centre is -15.
  ZelRectangle *rects = ZelImageTextData_getRectsForHighlight(r.data, 1, 3, &count);
  ASSERT_EQ(count, 2u);
  expectRect(rects[0], 0, 10, 20, 20);
  expectRect(rects[1], -15, -10, 10, 20);
  free(rects);

  // An empty highlight still returns an array to be freed, and the count must be overwritten with
  // 0 rather than left at 7.
  count = 7;
  ZelFreePtr<ZelRectangle> none(ZelImageTextData_getRectsForHighlight(r.data, 1, 0, &count));
  EXPECT_NE(none.get(), nullptr);
  EXPECT_EQ(count, 0u);
}

TEST(ZelImageTextQueries, HighlightClampsAStartPastTheEnd) {
  Record r = fixedRecord();
  uint32_t count = 0;
  // The start is above the largest int32_t, so it must be clamped as an unsigned value. It becomes
  // 5, whose caret is at x 0 on the second line.
  ZelRectangle *rects = ZelImageTextData_getRectsForHighlight(r.data, 4000000000u, 100, &count);
  ASSERT_EQ(count, 1u);
  // Taken as a highlight at the very end: the narrowest rectangle at the last caret.
  expectRect(rects[0], 0.005f, -10, 0.01f, 20);
  free(rects);
}

TEST(ZelImageTextQueries, LayoutRowRunsToTheLinesEndAtOneAndAHalfRows) {
  Record r = fixedRecord();
  uint32_t n = 0;
  // The row starts at the caret, x -10, and its width is the line's width less that x: 30 - (-10)
  // = 40, which puts the centre at 10. The y is 1.5 * 20 = 30 whichever line is asked for. For
  // index 4 the same sum gives 20 - (-10) = 30 and a centre of 5.
  expectRect(ZelImageTextData_layoutRowAtIndex(r.data, 1, &n), 10, 30, 40, 20);
  EXPECT_EQ(n, 2u);
  expectRect(ZelImageTextData_layoutRowAtIndex(r.data, 4, &n), 5, 30, 30, 20);
  EXPECT_EQ(n, 1u);
}

TEST(ZelImageTextQueries, NearestCharacterToAPoint) {
  Record r = fixedRecord();
  struct Case {
    float x, y;
    ZelAnchor anchor;
    uint32_t index;
  } cases[] = {
      {-14, 5, 5, 1},    {100, 5, 5, 2}, {100, -30, 5, 5}, {-100, -30, 5, 3},
      {-100, 500, 5, 0}, {6, -15, 0, 1}, {-4, 5, 5, 2},    {-100, 5, 5, 0},
  };
  // With anchor 5 the origin is the image's centre: x -14 is 6 units into the line and rounds to
  // character 1. With anchor 0 the origin is the left top corner, so x 6 gives character 1 as
  // well. Far right of the first line gives 2, before its last character, because 3 would be the
  // next line's start; the last line may give 5. Points above the text fall to the first line,
  // points below it to the last.
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " anchor " << c.anchor);
    r->anchor = c.anchor;
    EXPECT_EQ(ZelImageTextData_getNearestCharToPoint(r.data, ZelPoint2d{c.x, c.y}), c.index);
  }
}

TEST(ZelImageTextQueries, NullRecordGivesZeros) {
  // The count starts at a nonzero value to show that it is reset even without a record.
  uint32_t count = 7;
  EXPECT_EQ(ZelImageTextData_getRectsForHighlight(nullptr, 0, 3, &count), nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(ZelImageTextData_getNearestCharToPoint(nullptr, ZelPoint2d{0, 0}), 0u);
  expectPoint(ZelImageTextData_getPositionForCharIndex(nullptr, 3, nullptr), 0, 0);
}

TEST(ZelImageTextConversion, ScalesToCompositionUnits) {
  Record r = fixedRecord();
  r->width = 42;
  r->height = 21;
  r->transformedCorners[2] = ZelPoint2d{42, 21};
  const double dw = ZelGraphicsWindowDefaultWidth;
  // With a width of 2 * dw and a scale of 2, one pixel becomes 1 / dw units, so 42 pixels become
  // 42 / dw. The record is converted in place, so a second valid call would scale it again.
  ZelImageTextData_convertToZelCoordinates(r.data, 2 * dw, 2);
  EXPECT_DOUBLE_EQ(r->width, 42 / dw);
  EXPECT_DOUBLE_EQ(r->height, 21 / dw);
  EXPECT_DOUBLE_EQ(r->lineHeight, 20 / dw);
  EXPECT_FLOAT_EQ(r->lineBounds[0].size.x, static_cast<float>(30 / dw));
  EXPECT_DOUBLE_EQ(r->characterAdvances[0], 10 / dw);
  expectPoint(r->transformedCorners[2], 42, 21); // stays in pixels
  EXPECT_DOUBLE_EQ(ZelImageText_getVerticalScale(2 * dw, 2), 1.0);
  ZelImageTextData_convertToZelCoordinates(r.data, 0, 2); // logged, unchanged
  EXPECT_DOUBLE_EQ(r->width, 42 / dw);
}

// --- Layouts with the pinned font ---

TEST(ZelImageTextLayout, EmptyOrMalformedTextHasNoRecord) {
  EXPECT_EQ(ZelImage_getTextImageData(nullptr, lato(24), 1, 1, 0, false), nullptr);
  EXPECT_EQ(ZelImage_getTextImageData("", lato(24), 1, 1, 0, false), nullptr);
  // The byte 0xff cannot occur in UTF-8, so the whole string is refused instead of being cut after
  // the "a".
  EXPECT_EQ(ZelImage_getTextImageData("a\xff", lato(24), 1, 1, 0, false), nullptr);
}

TEST(ZelImageTextLayout, OneLineIsAWholeImageWithIdentityTransform) {
  Record r(ZelImage_getTextImageData("Click to enter text", lato(24), 1, 1, 0, false));
  ASSERT_NE(r.data, nullptr);
  EXPECT_EQ(r->lineCount, 1u);
  EXPECT_EQ(r->characterCount, 19u);
  EXPECT_EQ(r->lineCharacterCounts[0], 19u);
  EXPECT_EQ(r->width, std::floor(r->width));
  EXPECT_EQ(r->height, std::floor(r->height));
  // The image is the text box rounded up to whole pixels plus 2 more in both directions.
  EXPECT_EQ(r->width, std::ceil(r->bounds.size.x) + 2);
  EXPECT_EQ(r->height, std::ceil(r->bounds.size.y) + 2);
  EXPECT_FLOAT_EQ(r->transformedBounds.size.x, r->bounds.size.x);
  // The text box starts at x = 0 and reaches the line's right edge.
  EXPECT_FLOAT_EQ(r->lineBounds[0].center.x + r->lineBounds[0].size.x / 2, r->bounds.center.x + r->bounds.size.x / 2);
  EXPECT_FLOAT_EQ(r->bounds.center.x - r->bounds.size.x / 2, 0);
  EXPECT_FLOAT_EQ(r->lineBounds[0].size.y, static_cast<float>(r->lineHeight));
  expectPoint(r->transformedCorners[0], 0, 0);
  // 24 pt at scale 1: Lato's line is 1.2 em of 24 pixels.
  EXPECT_NEAR(r->lineHeight, 28.8, 0.1);
}

TEST(ZelImageTextLayout, FinalNewlineAddsAnEmptyLastLine) {
  Record r(ZelImage_getTextImageData("ab\n", lato(24), 1, 1, 0, false));
  ASSERT_EQ(r->lineCount, 2u);
  // The newline counts as the third character of the line it ends. The empty line after it has no
  // characters or width but takes a full line height, and the caret at index 3 already lies on it.
  EXPECT_EQ(r->lineCharacterCounts[0], 3u);
  EXPECT_EQ(r->lineCharacterCounts[1], 0u);
  EXPECT_EQ(r->lineImageWidths[1], 0.0);
  uint32_t line = 0;
  ZelImageTextData_getPositionForCharIndex(r.data, 3, &line);
  EXPECT_EQ(line, 1u);
  EXPECT_NEAR(r->bounds.size.y, 2 * r->lineHeight, 1e-3);
}

TEST(ZelImageTextLayout, TrailingSpacesCountOnlyWhenAsked) {
  Record without(ZelImage_getTextImageData("ab   ", lato(24), 1, 1, 0, false));
  Record with(ZelImage_getTextImageData("ab   ", lato(24), 1, 1, 0, true));
  Record bare(ZelImage_getTextImageData("ab", lato(24), 1, 1, 0, false));
  const double spaces = with->characterAdvances[2] + with->characterAdvances[3] + with->characterAdvances[4];
  // Keeps the comparison below from passing trivially with space advances near zero.
  EXPECT_GT(spaces, 10.0);
  EXPECT_FLOAT_EQ(without->bounds.size.x, bare->bounds.size.x);
  EXPECT_NEAR(with->bounds.size.x, bare->bounds.size.x + spaces, 0.01);
}

TEST(ZelImageTextLayout, CaretMovesRightAlongALine) {
  Record r(ZelImage_getTextImageData("Click to enter text", lato(24), 1, 1, 0, false));
  float previous = -INFINITY;
  // The loop includes characterCount itself, the caret position after the last character.
  for (uint32_t k = 0; k <= r->characterCount; ++k) {
    const ZelPoint2d p = ZelImageTextData_getPositionForCharIndex(r.data, k, nullptr);
    EXPECT_GT(p.x, previous) << k;
    previous = p.x;
  }
}

TEST(ZelImageTextLayout, CharacterSpacingKernsByThePointSize) {
  ZelFont spaced = lato(24);
  spaced.characterSpacing = 2;
  Record plain(ZelImage_getTextImageData("AVA", lato(24), 2, 1, 0, false));
  Record wide(ZelImage_getTextImageData("AVA", spaced, 2, 1, 0, false));
  // Comparing advances at the same index cancels the glyph widths and any pair kerning, which
  // leaves the spacing alone. The last character is widened too.
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(wide->characterAdvances[k] - plain->characterAdvances[k], 48.0, 0.05) << k;
}

TEST(ZelImageTextLayout, QuarterTurnSwapsWidthAndHeight) {
  Record flat(ZelImage_getTextImageData("Click", lato(24), 1, 1, 0, false));
  // The cosine of M_PI / 2 comes out near 6e-17 rather than 0. The exact comparison holds only if
  // that residue does not push a size up to the next whole pixel.
  Record turned(ZelImage_getTextImageData("Click", lato(24), 1, 1, M_PI / 2, false));
  EXPECT_EQ(turned->width, flat->height);
  EXPECT_EQ(turned->height, flat->width);
}

TEST(ZelImageTextLayout, BreaksTwoLinesAtAWidth) {
  const ZelFont font = lato(24);
  ZelImageTextData d = ZelImageTextData_make();
  Record r(d);
  // Wide enough for "Click to " but not for the whole text (composition units: 2 per DW px).
  Record whole(ZelImage_getTextImageData("Click to enter text", font, 1, 1, 0, false));
  // Sixty percent of the one-line width forces a break, and the factor turns pixels into the units
  // createLines expects for its wrap width.
  const double wrap = (whole->bounds.size.x * 0.6) * 2 / ZelGraphicsWindowDefaultWidth;
  ZelTextTransform transform;
  auto lines = ZelImageText_createLines("Click to enter text", font, 1, 1, 0, wrap, false, d, &transform);
  ASSERT_TRUE(lines);
  ASSERT_EQ(d->lineCount, 2u);
  EXPECT_EQ(d->lineCharacterCounts[0], 9u); // "Click to "
  EXPECT_EQ(d->lineCharacterCounts[1], 10u);
  EXPECT_NEAR(d->bounds.size.y, 2 * d->lineHeight, 1e-3);
  // Index 9 sits on the break and belongs to the start of the second line, not to the end of the
  // first.
  expectPoint(ZelImageTextData_getPositionForCharIndex(d, 9, nullptr), ZelImageTextData_getPositionForLineIndex(d, 1).x,
              ZelImageTextData_getPositionForLineIndex(d, 1).y);

  uint32_t count = 0;
  // Characters 6 to 11 are "to " on the first line and "ent" on the second, so the break splits
  // the highlight in two.
  ZelRectangle *rects = ZelImageTextData_getRectsForHighlight(d, 6, 6, &count);
  ASSERT_EQ(count, 2u);
  EXPECT_GT(rects[0].center.y, rects[1].center.y);
  free(rects);
}

TEST(ZelImageTextLayout, WrapWidthZeroGivesAOnePixelFrame) {
  ZelImageTextData d = ZelImageTextData_make();
  Record r(d);
  auto lines = ZelImageText_createLines("abc", lato(24), 1, 1, 0, 0, false, d, nullptr);
  ASSERT_TRUE(lines);
  // A frame too narrow for the text still takes one character per line, so "abc" gives three
  // lines. The null transform argument shows that this output is optional.
  EXPECT_EQ(d->lineCount, 3u);
}

} // namespace
