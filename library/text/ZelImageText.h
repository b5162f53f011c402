// Text layout record: a text laid out for a font, in pixels (point size times the backing
// scale factor) until converted to composition units, with the queries a text field asks of
// it (caret positions, highlight rectangles, the nearest character to a point, layout rows).
//
// Indices are 0-based and count UTF-16 units. The queries work in whichever unit the record
// holds. A record is not locked: one holder converts and queries it at a time; layouts and
// queries keep no shared state and run on any thread.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelAnchor.h"
#include "ZelFont.h"
#include "ZelHorizontalAlignment.h"
#include "ZelPoint2d.h"
#include "ZelRectangle.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

// A heap-registered record; holders retain and release it (ZelRetain / ZelRelease).
typedef struct ZelImageTextDataRecord {
  double width;                   // of the text's image: ceil(transformed text width) + 2, whole pixels
  double height;                  // likewise
  double lineHeight;              // the font's ascent + descent + leading
  ZelRectangle bounds;            // the laid-out lines before rotation and vertical scaling
  ZelRectangle transformedBounds; // bounding box of bounds under the text transform
  // The corners (x, y), (x + w, y), (x + w, y + h), (x, y + h) of bounds under the text
  // transform, each minus the transformed box's minimum corner (pixels, never converted).
  ZelPoint2d transformedCorners[4];
  uint32_t lineCount;                         // the layout's lines, plus one after a final "\n"
  uint32_t *lineCharacterCounts;              // UTF-16 units per line (0 for the line after a final "\n")
  ZelRectangle *lineBounds;                   // each line's box under the text transform
  double *lineImageWidths;                    // width of each line's ink (pixels, never converted)
  double *lineImageLefts;                     // x of each line's ink (pixels, never converted)
  double *characterAdvances;                  // advance of each UTF-16 unit within its line
  uint32_t characterCount;                    // the text's UTF-16 length
  ZelHorizontalAlignment horizontalAlignment; // the font's
  ZelAnchor anchor;                           // where the caller places the text; not set by the layout
} * ZelImageTextData;

// --- The record ---

// A new record, registered with no references yet, its arrays empty (null) and every other
// field 0.
ZelImageTextData ZelImageTextData_make(void);

// The deallocator: frees each array present, then the record. The heap calls it.
void ZelImageTextData_free(void *textData);

// --- Layout ---

// The text laid out for the font without wrapping: a new record (not yet retained) in pixels,
// or null when the text is null, empty or not valid UTF-8. includeTrailingWhiteSpace adds
// each line's trailing spaces to its box.
ZelImageTextData ZelImage_getTextImageData(ZelText text, ZelFont font, double backingScaleFactor, double verticalScale,
                                           double rotation, bool includeTrailingWhiteSpace);

// --- Composition units ---

// Converts the record in place from pixels to composition units of an image pixelsWide
// wide at the backing scale factor: width, height, lineHeight, bounds, lineBounds and the
// advances. Called once per record; a record does not know whether it was converted. A
// zero, negative or non-finite width or factor is logged and changes nothing.
void ZelImageTextData_convertToZelCoordinates(ZelImageTextData textData, double pixelsWide, double backingScaleFactor);

// pixelsWide / backingScaleFactor / the default window width.
double ZelImageText_getVerticalScale(double pixelsWide, double backingScaleFactor);

// The font's line height (ascent + descent + leading) in composition units.
double ZelImageText_getLineHeight(ZelFont font, double pixelsWide, double backingScaleFactor);

// --- Queries ---

// The bottom-left corner of line lineIndex's row relative to the image's centre, y upwards;
// rows stack upwards from the bottom edge by lineHeight (line spacing does not enter).
ZelPoint2d ZelImageTextData_getPositionForLineIndex(ZelImageTextData textData, uint32_t lineIndex);

// The line holding charIndex (an index at a line's end belongs to the next line; one past
// every line, to the last), and that line's first index in *lineStart (may be null).
uint32_t ZelImageTextData_getLineWithCharIndex(ZelImageTextData textData, uint32_t charIndex, uint32_t *lineStart);

// The caret position before charIndex (clamped to the text's length), and its line in
// *lineIndex (may be null).
ZelPoint2d ZelImageTextData_getPositionForCharIndex(ZelImageTextData textData, uint32_t charIndex, uint32_t *lineIndex);

// The first index of line lineIndex; past the last line, the text's length.
uint32_t ZelImageTextData_getCharIndexForLine(ZelImageTextData textData, uint32_t lineIndex);

// One rectangle per line that the run of length units from start touches, each at least
// 0.01 wide and lineHeight high. start is clamped to the text's length. A new malloc'ed array
// of *count rectangles that the caller frees; an empty run (length 0) gives an empty array
// with *count 0, still to be freed. A null or line-less layout gives null with *count 0.
ZelRectangle *ZelImageTextData_getRectsForHighlight(ZelImageTextData textData, uint32_t start, uint32_t length,
                                                    uint32_t *count);

// The row from the caret at charIndex to its line's right edge: size (line width - caret x,
// lineHeight), centred at y = 1.5 x lineHeight whatever the line; *charsToLineEnd (may be
// null) gets the units from charIndex to the line's end.
ZelRectangle ZelImageTextData_layoutRowAtIndex(ZelImageTextData textData, uint32_t charIndex, uint32_t *charsToLineEnd);

// The index of the character nearest to point, given relative to the text's anchor point
// (the record's anchor). Left of a line: its first index; right of it: its last character
// (of the last line: the text's length); above the text: the first line, below: the last.
uint32_t ZelImageTextData_getNearestCharToPoint(ZelImageTextData textData, ZelPoint2d point);

#ifdef __cplusplus
}

#include <memory>

#include "ZelTextBackend.h"

// The layout that the text images draw: fills the record (its arrays must be empty) for the
// text at the font, backing scale factor, vertical scale, rotation (radians) and wrap width
// (composition units; +infinity: none), and gives the text transform (scale y by the vertical
// scale after rotating by -rotation) in *transform. The lines stay drawable while the result
// lives. Null, with the record untouched, for a null, empty or malformed text.
std::unique_ptr<ZelTextLayout> ZelImageText_createLines(ZelText text, ZelFont font, double backingScaleFactor,
                                                        double verticalScale, double rotation, double wrapWidth,
                                                        bool includeTrailingWhiteSpace, ZelImageTextData textData,
                                                        ZelTextTransform *transform);
#endif
