// Text-edit layout: the questions the text-editing engine asks about where the characters of
// its text lie. The text field answers them from the text layout of its last render; tests
// answer them from a fixed-advance layout. Indices are 0-based and count UTF-16 units;
// coordinates are those of the layout the answers come from.
#pragma once

#include <stdint.h>

#include "ZelPoint2d.h"
#include "ZelRectangle.h"

#ifdef __cplusplus

class ZelTextEditLayout {
public:
  virtual ~ZelTextEditLayout() = default;

  // The character nearest to a point.
  virtual uint32_t nearestCharToPoint(ZelPoint2d point) const = 0;
  // The caret position of a character (clamped to the text's end) and, in *lineIndex, its line.
  virtual ZelPoint2d positionForCharIndex(uint32_t charIndex, uint32_t *lineIndex) const = 0;
  // The first character of a line.
  virtual uint32_t charIndexForLine(uint32_t lineIndex) const = 0;
  // The number of units on a line, its line break included; 0 past the last line.
  virtual uint32_t lineCharacterCount(uint32_t lineIndex) const = 0;
  virtual double lineHeight() const = 0;
  // The row from a character to its line's end (centre and size), and in *charsToLineEnd
  // the number of characters from there to the line's end.
  virtual ZelRectangle layoutRowAtIndex(uint32_t charIndex, uint32_t *charsToLineEnd) const = 0;
  // The advance of one unit; 0 past the text's end.
  virtual double characterAdvance(uint32_t charIndex) const = 0;
};

#else
typedef struct ZelTextEditLayout ZelTextEditLayout;
#endif
