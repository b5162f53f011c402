#include "ZelImageText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ZelApp.h"
#include "ZelHeap.h"
#include "ZelLog.h"

namespace {

// Holds its corner of smallest x and y plus a size, in doubles, whereas ZelRectangle holds a
// centre and a size in floats; rectangleOf converts between them.
struct Box {
  double x = 0, y = 0, width = 0, height = 0;
};

// The bounding box of a box under the transform, with the four transformed corners.
Box transformBox(const ZelTextTransform &t, const Box &box, ZelPoint2d corners[4]) {
  // The corners go round the box, so neighbours in the array share an edge.
  const double xs[4] = {box.x, box.x + box.width, box.x + box.width, box.x};
  const double ys[4] = {box.y, box.y, box.y + box.height, box.y + box.height};
  // Starting from the infinities lets the first corner set all four limits.
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (int i = 0; i < 4; ++i) {
    const double x = t.a * xs[i] + t.c * ys[i] + t.tx;
    const double y = t.b * xs[i] + t.d * ys[i] + t.ty;
    // corners is null when only the bounding box is wanted, as for the single lines.
    if (corners)
      corners[i] = ZelPoint2d{static_cast<float>(x), static_cast<float>(y)};
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
  return Box{minX, minY, maxX - minX, maxY - minY};
}

ZelRectangle rectangleOf(const Box &box) {
  return ZelRectangle{
      ZelPoint2d{static_cast<float>(box.x + box.width * 0.5), static_cast<float>(box.y + box.height * 0.5)},
      ZelPoint2d{static_cast<float>(box.width), static_cast<float>(box.height)}};
}

// ceil(size) + 2 as a whole number of pixels; a size that is not a finite, non-negative
// number gives the smallest image instead of wrapping around.
double imageSize(double size) {
  if (!std::isfinite(size) || size < 0)
    return 2;
  return static_cast<double>(static_cast<uint32_t>(std::ceil(size) + 2));
}

// Sizes are scaled to backing pixels here, so the layout and its metrics come out in pixels. A
// characterSpacing of 1 adds no kerning; 1.1 at 20 points and scale 2 adds 0.1 * 20 * 2 = 4
// pixels.
ZelTextStyle styleOf(const ZelFont &font, double backingScaleFactor) {
  ZelTextStyle style;
  style.fontName = font.fontName ? font.fontName : "";
  style.pixelSize = font.pointSize * backingScaleFactor;
  style.underline = font.underline;
  style.kern = (font.characterSpacing - 1) * font.pointSize * backingScaleFactor;
  return style;
}

// Zero-filled, so entries that no line writes read as 0. A count of 0 still allocates one element,
// and the array is released with free.
template <typename T> T *allocateArray(uint32_t count) {
  return static_cast<T *>(calloc(std::max<uint32_t>(count, 1), sizeof(T)));
}

} // namespace

extern "C" {

// The zeroed record has null arrays, so it can be freed before or after ZelImageText_createLines
// fills it. The anchor also starts at 0 and is not set by the layout.
ZelImageTextData ZelImageTextData_make(void) {
  auto *record = static_cast<ZelImageTextData>(calloc(1, sizeof(ZelImageTextDataRecord)));
  if (!record)
    return nullptr;
  ZelRegister(record, ZelImageTextData_free);
  return record;
}

// Registered as the record's free function by ZelImageTextData_make. The record owns its five
// arrays, and free accepts those that are still null.
void ZelImageTextData_free(void *textData) {
  auto *record = static_cast<ZelImageTextData>(textData);
  if (!record)
    return;
  free(record->lineCharacterCounts);
  free(record->lineBounds);
  free(record->lineImageWidths);
  free(record->lineImageLefts);
  free(record->characterAdvances);
  free(record);
}

} // extern "C"

// Expects a fresh record, since the arrays are assigned without releasing earlier ones. The result
// is null for a null record, an empty text or a layout without lines, and in these cases the
// record is left as it was.
std::unique_ptr<ZelTextLayout> ZelImageText_createLines(ZelText text, ZelFont font, double backingScaleFactor,
                                                        double verticalScale, double rotation, double wrapWidth,
                                                        bool includeTrailingWhiteSpace, ZelImageTextData textData,
                                                        ZelTextTransform *transform) {
  if (!textData || ZelText_length(text) == 0)
    return nullptr;
  const double s = backingScaleFactor;
  const ZelTextStyle style = styleOf(font, s);

  // Scale y by v after rotating by -r.
  ZelTextTransform t;
  // Points map as x' = a*x + c*y and y' = b*x + d*y. With rotation 0 this keeps x and multiplies y
  // by verticalScale. The transform is handed out before the layout is made, so it is set even
  // when no lines result.
  t.a = std::cos(rotation);
  t.b = -verticalScale * std::sin(rotation);
  t.c = std::sin(rotation);
  t.d = verticalScale * std::cos(rotation);
  if (transform)
    *transform = t;

  // A wrapWidth of 2 spans the default window width, scaled to pixels, and INFINITY stays infinite
  // so that the width sets no limit. Zero and negative widths become one pixel.
  const double frameWidth = std::max(1.0, ZelGraphicsWindowDefaultWidth * wrapWidth * 0.5 * s);
  auto layout = ZelTextLayout::make(text, style, std::isnan(frameWidth) ? 1.0 : frameWidth);
  const std::vector<ZelTextLine> &lines = layout->lines();
  if (lines.empty())
    return nullptr;

  // A final newline gets an extra line with no characters, so a caret placed after it has a line
  // of its own. The empty-text check above keeps the index textBytes - 1 in range.
  const size_t textBytes = strlen(text);
  const uint32_t layoutLines = static_cast<uint32_t>(lines.size());
  const uint32_t lineCount = layoutLines + (text[textBytes - 1] == '\n' ? 1 : 0);
  const ZelTextFontMetrics metrics = layout->metrics();
  const double lineHeight = metrics.ascent + metrics.descent + metrics.leading;
  const uint32_t characterCount = layout->length();

  textData->lineCharacterCounts = allocateArray<uint32_t>(lineCount);
  textData->lineImageWidths = allocateArray<double>(lineCount);
  textData->lineImageLefts = allocateArray<double>(lineCount);
  textData->lineBounds = allocateArray<ZelRectangle>(lineCount);
  textData->characterAdvances = allocateArray<double>(characterCount);
  std::vector<Box> lineBoxes(lineCount);

  // The extra line after a final newline has no entry in lines, so it keeps zero ink and width but
  // still gets a full-height box.
  for (uint32_t i = 0; i < lineCount; ++i) {
    double inkX = 0, inkWidth = 0, lineWidth = 0;
    if (i < layoutLines) {
      const ZelTextLine &line = lines[i];
      textData->lineCharacterCounts[i] = line.length;
      // An advance is the difference of two neighbouring offsets, so a line needs length + 1
      // offsets. The second condition keeps the writes inside the advances array.
      for (uint32_t k = 0; k < line.length && line.start + k < characterCount; ++k)
        textData->characterAdvances[line.start + k] = line.offsets[k + 1] - line.offsets[k];
      inkX = line.inkX;
      inkWidth = line.inkWidth;
      lineWidth = inkWidth + (includeTrailingWhiteSpace ? line.trailingWhitespaceWidth : 0);
    }
    textData->lineImageWidths[i] = inkWidth;
    textData->lineImageLefts[i] = inkX;
    lineBoxes[i] = Box{inkX, lineHeight * i - metrics.ascent, lineWidth, lineHeight};
  }

  // The text box grows line by line; a move of x to the left moves the right edge with it.
  Box box;
  // The box starts empty at the origin, so its x never exceeds 0: a first line with ink from 3 to
  // 13 gives x = 0 and width 13.
  for (uint32_t i = 0; i < lineCount; ++i) {
    const Box &line = lineBoxes[i];
    box.x = std::min(box.x, line.x);
    box.y = std::min(box.y, line.y);
    const double lineMaxX = line.x + line.width;
    if (lineMaxX > box.x + box.width)
      box.width += lineMaxX - (box.x + box.width);
    // The first line counts in full and later ones by the line spacing: three lines of 10 at
    // spacing 1.2 give 10 + 12 + 12 = 34.
    box.height += i == 0 ? lineHeight : lineHeight * font.lineSpacing;
  }

  ZelPoint2d corners[4];
  const Box transformed = transformBox(t, box, corners);
  // Only width and height carry the image's rounding and two extra pixels; the bounds below keep
  // the measured size.
  textData->width = imageSize(transformed.width);
  textData->height = imageSize(transformed.height);
  textData->lineHeight = lineHeight;
  textData->bounds = rectangleOf(box);
  textData->transformedBounds = rectangleOf(transformed);
  // Moves the corners so that the smallest x and y among them are 0, relative to the transformed
  // box.
  for (int i = 0; i < 4; ++i)
    textData->transformedCorners[i] =
        ZelPoint2d{static_cast<float>(corners[i].x - transformed.x), static_cast<float>(corners[i].y - transformed.y)};
  textData->lineCount = lineCount;
  // Each line is transformed on its own, so under a rotation its bounds are the upright box around
  // the turned line.
  for (uint32_t i = 0; i < lineCount; ++i)
    textData->lineBounds[i] = rectangleOf(transformBox(t, lineBoxes[i], nullptr));
  textData->characterCount = characterCount;
  textData->horizontalAlignment = font.alignment;
  return layout;
}

extern "C" {

// Lays the text out without a wrap width and keeps only the record; the layout object is dropped
// at once. The new record is returned without a reference taken here.
ZelImageTextData ZelImage_getTextImageData(ZelText text, ZelFont font, double backingScaleFactor, double verticalScale,
                                           double rotation, bool includeTrailingWhiteSpace) {
  if (ZelText_length(text) == 0)
    return nullptr;
  ZelImageTextData textData = ZelImageTextData_make();
  if (!textData)
    return nullptr;
  if (!ZelImageText_createLines(text, font, backingScaleFactor, verticalScale, rotation, INFINITY,
                                includeTrailingWhiteSpace, textData, nullptr)) {
    // The record has no reference yet, so one is taken first and its release then frees the
    // record.
    ZelRetain(textData);
    ZelRelease(textData);
    return nullptr;
  }
  return textData;
}

// The window's width in points relative to the default width: a window twice as wide gives 2.
// Neither argument is checked for zero here.
double ZelImageText_getVerticalScale(double pixelsWide, double backingScaleFactor) {
  return pixelsWide / backingScaleFactor / ZelGraphicsWindowDefaultWidth;
}

// Converts to units in which the default window width is 2. pixelsWide cancels out apart from
// rounding: 2 * q * x / pixelsWide equals 2 * x / (backingScaleFactor * default width). The line
// image widths and lefts, transformedBounds and transformedCorners stay in pixels.
void ZelImageTextData_convertToZelCoordinates(ZelImageTextData textData, double pixelsWide, double backingScaleFactor) {
  if (!textData)
    return;
  // Writing the tests as !(x > 0) also catches NaN. The record is left unconverted on this path.
  if (!(pixelsWide > 0) || !(backingScaleFactor > 0) || !std::isfinite(pixelsWide) ||
      !std::isfinite(backingScaleFactor)) {
    ZEL_LOG("Can't convert a text layout to an image %g pixels wide at backing scale %g", pixelsWide,
            backingScaleFactor);
    return;
  }
  const double q = ZelImageText_getVerticalScale(pixelsWide, backingScaleFactor);
  auto convert = [&](double x) { return 2 * q * x / pixelsWide; };
  auto convertPoint = [&](ZelPoint2d &p) {
    p.x = static_cast<float>(convert(p.x));
    p.y = static_cast<float>(convert(p.y));
  };
  // The height is derived from the old ratio of height to width, so the old width must survive
  // until after that line. A width of 0 gives height 0 instead of a division by zero.
  const double width = convert(textData->width);
  textData->height = textData->width != 0 ? width * textData->height / textData->width : 0;
  textData->width = width;
  textData->lineHeight = convert(textData->lineHeight);
  convertPoint(textData->bounds.center);
  convertPoint(textData->bounds.size);
  for (uint32_t i = 0; i < textData->lineCount && textData->lineBounds; ++i) {
    convertPoint(textData->lineBounds[i].center);
    convertPoint(textData->lineBounds[i].size);
  }
  for (uint32_t k = 0; k < textData->characterCount && textData->characterAdvances; ++k)
    textData->characterAdvances[k] = static_cast<float>(q * textData->characterAdvances[k]) * 2 / pixelsWide;
}

// Gives the same value, up to rounding, as a converted record's lineHeight, but from the font
// metrics alone, without laying out a text.
double ZelImageText_getLineHeight(ZelFont font, double pixelsWide, double backingScaleFactor) {
  const ZelTextFontMetrics metrics = ZelTextBackend_getFontMetrics(styleOf(font, backingScaleFactor));
  const double lineHeight = metrics.ascent + metrics.descent + metrics.leading;
  return lineHeight * (pixelsWide / backingScaleFactor / ZelGraphicsWindowDefaultWidth) / pixelsWide * 2;
}

ZelPoint2d ZelImageTextData_getPositionForLineIndex(ZelImageTextData textData, uint32_t lineIndex) {
  if (!textData || !textData->lineBounds || lineIndex >= textData->lineCount)
    return ZelPoint2d{0, 0};
  const double lineWidth = textData->lineBounds[lineIndex].size.x;
  double x;
  if (textData->horizontalAlignment == ZelHorizontalAlignment_Center)
    x = -0.5 * lineWidth;
  else if (textData->horizontalAlignment == ZelHorizontalAlignment_Left)
    x = -0.5 * textData->width;
  else
    x = 0.5 * textData->width - lineWidth;
  const double h = textData->lineHeight;
  const double y = h * (textData->lineCount - lineIndex) - h - 0.5 * textData->height;
  return ZelPoint2d{static_cast<float>(x), static_cast<float>(y)};
}

uint32_t ZelImageTextData_getLineWithCharIndex(ZelImageTextData textData, uint32_t charIndex, uint32_t *lineStart) {
  if (lineStart)
    *lineStart = 0;
  if (!textData || !textData->lineCharacterCounts || textData->lineCount == 0)
    return 0;
  uint64_t start = 0;
  for (uint32_t i = 0; i < textData->lineCount; ++i) {
    const uint64_t end = start + textData->lineCharacterCounts[i];
    if (charIndex < end) {
      if (lineStart)
        *lineStart = static_cast<uint32_t>(start);
      return i;
    }
    start = end;
  }
  // start has passed the last line by now, so that line's count is taken off again.
  const uint32_t last = textData->lineCount - 1;
  if (lineStart)
    *lineStart = static_cast<uint32_t>(start - textData->lineCharacterCounts[last]);
  return last;
}

ZelPoint2d ZelImageTextData_getPositionForCharIndex(ZelImageTextData textData, uint32_t charIndex,
                                                    uint32_t *lineIndex) {
  if (lineIndex)
    *lineIndex = 0;
  if (!textData)
    return ZelPoint2d{0, 0};
  charIndex = std::min(charIndex, textData->characterCount);
  uint32_t start = 0;
  const uint32_t line = ZelImageTextData_getLineWithCharIndex(textData, charIndex, &start);
  ZelPoint2d position = ZelImageTextData_getPositionForLineIndex(textData, line);
  for (uint32_t k = start; k < charIndex && textData->characterAdvances; ++k)
    position.x += static_cast<float>(textData->characterAdvances[k]);
  if (lineIndex)
    *lineIndex = line;
  return position;
}

// The sum of the counts of the earlier lines; an index past the last line gives the total of all
// lines.
uint32_t ZelImageTextData_getCharIndexForLine(ZelImageTextData textData, uint32_t lineIndex) {
  if (!textData || !textData->lineCharacterCounts)
    return 0;
  uint32_t index = 0;
  for (uint32_t i = 0; i < std::min(lineIndex, textData->lineCount); ++i)
    index += textData->lineCharacterCounts[i];
  return index;
}

// Gives one rectangle per line touched, in an array the caller releases with free. With lines of 3
// and 2 characters, start 1 and length 3 give one for characters 1 and 2 and one for character 3.
ZelRectangle *ZelImageTextData_getRectsForHighlight(ZelImageTextData textData, uint32_t start, uint32_t length,
                                                    uint32_t *count) {
  if (count)
    *count = 0;
  if (!textData || !textData->lineCharacterCounts || textData->lineCount == 0)
    return nullptr;
  // Unlike the caret query the callers clamp start before asking; clamp it here as well, so
  // that the advances are never read past the text.
  start = std::min(start, textData->characterCount);
  // Summed in 64 bits so that a very large length, meaning up to the end, cannot wrap below start.
  const uint64_t end = static_cast<uint64_t>(start) + length;
  const float h = static_cast<float>(textData->lineHeight);

  uint32_t lineStart = 0;
  uint32_t line = ZelImageTextData_getLineWithCharIndex(textData, start, &lineStart);
  // Only the first rectangle can begin inside a line; later ones begin at their line's left edge.
  ZelPoint2d p = ZelImageTextData_getPositionForCharIndex(textData, start, nullptr);
  uint64_t k = start;
  std::vector<ZelRectangle> rects;
  for (;;) {
    if (k >= end)
      break;
    const uint64_t lineEnd = static_cast<uint64_t>(lineStart) + textData->lineCharacterCounts[line];
    double sum = 0;
    // Characters past the end are stepped over without reading an advance. A run that starts at
    // the end of the text therefore still yields one rectangle, of the minimum width 0.01.
    do {
      if (k < textData->characterCount && textData->characterAdvances)
        sum += textData->characterAdvances[k];
      ++k;
    } while (k < lineEnd && k < end);
    const float wd = static_cast<float>(std::max(0.01, sum));
    rects.push_back(ZelRectangle{ZelPoint2d{p.x + wd / 2, p.y + h / 2}, ZelPoint2d{wd, h}});
    // This needs the count of the line just finished, so it must come before line is incremented.
    lineStart += textData->lineCharacterCounts[line];
    if (++line >= textData->lineCount)
      break;
    p = ZelImageTextData_getPositionForLineIndex(textData, line);
  }
  // An empty run still gives an array (of no rectangles) that the caller frees.
  auto *result = static_cast<ZelRectangle *>(malloc(std::max<size_t>(rects.size(), 1) * sizeof(ZelRectangle)));
  if (!result)
    return nullptr;
  std::copy(rects.begin(), rects.end(), result);
  if (count)
    *count = static_cast<uint32_t>(rects.size());
  return result;
}

ZelRectangle ZelImageTextData_layoutRowAtIndex(ZelImageTextData textData, uint32_t charIndex,
                                               uint32_t *charsToLineEnd) {
  if (charsToLineEnd)
    *charsToLineEnd = 0;
  if (!textData || !textData->lineCharacterCounts || !textData->lineBounds || textData->lineCount == 0)
    return ZelRectangle{};
  uint32_t line = 0;
  const ZelPoint2d p = ZelImageTextData_getPositionForCharIndex(textData, charIndex, &line);
  if (charsToLineEnd) {
    // charIndex is not clamped here, so the difference is taken signed and an index past the text
    // gives 0. With a first line of 3 characters, index 1 gives 0 + 3 - 1 = 2.
    const int64_t n = static_cast<int64_t>(ZelImageTextData_getCharIndexForLine(textData, line)) +
                      textData->lineCharacterCounts[line] - charIndex;
    *charsToLineEnd = static_cast<uint32_t>(std::max<int64_t>(n, 0));
  }
  const float wd = textData->lineBounds[line].size.x - p.x;
  const float h = static_cast<float>(textData->lineHeight);
  // The row's centre sits at 1.5 line heights whatever the line: its callers place it.
  return ZelRectangle{ZelPoint2d{p.x + wd / 2, 1.5f * h}, ZelPoint2d{wd, h}};
}

uint32_t ZelImageTextData_getNearestCharToPoint(ZelImageTextData textData, ZelPoint2d point) {
  if (!textData)
    return 0;
  double x = point.x, y = point.y;
  // Moves the point into the centred coordinates of the line positions. The anchor's low two bits
  // say where x is measured from: 0 the left edge, 2 the right edge, otherwise the centre. The
  // next two bits do the same for y with top, bottom and centre.
  switch (textData->anchor & 3) {
  case 0:
    x -= textData->width / 2;
    break;
  case 2:
    x += textData->width / 2;
    break;
  default:
    break;
  }
  switch ((textData->anchor >> 2) & 3) {
  case 0:
    y += textData->height / 2;
    break;
  case 2:
    y -= textData->height / 2;
    break;
  default:
    break;
  }
  if (textData->lineCount == 0 || !textData->lineCharacterCounts || !textData->lineBounds)
    return textData->characterCount;

  uint32_t line = 0, start = 0;
  for (;; ++line) {
    if (line == textData->lineCount - 1 || y > ZelImageTextData_getPositionForLineIndex(textData, line).y)
      break;
    start += textData->lineCharacterCounts[line];
  }
  const uint32_t n = textData->lineCharacterCounts[line];
  const bool last = line == textData->lineCount - 1;
  const uint32_t endPosition = last ? start + n : start + n - (n ? 1 : 0);
  float x0 = ZelImageTextData_getPositionForLineIndex(textData, line).x;
  if (x < x0)
    return start;
  if (x > x0 + textData->lineBounds[line].size.x)
    return endPosition;
  // The middle of a character decides: with an advance of 0.2 from x0 = 0, a point at 0.09 gives
  // this character and one at 0.11 moves on to the next.
  for (uint32_t j = 0; j < n; ++j) {
    const uint32_t k = start + j;
    const float a = k < textData->characterCount && textData->characterAdvances
                        ? static_cast<float>(textData->characterAdvances[k])
                        : 0.0f;
    if (x < x0 + a / 2)
      return k;
    x0 += a;
  }
  return endPosition;
}

} // extern "C"
