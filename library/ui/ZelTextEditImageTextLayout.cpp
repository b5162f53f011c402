/*
 * Answers the editing engine's geometry questions from one text layout record, which stays
 * retained from construction to destruction. Questions about points, positions and rows go to the
 * record's own functions, while line counts, advances and the line height are read straight from
 * its fields.
 */
#include "ZelTextEditImageTextLayout.h"

#include "ZelHeap.h"

ZelTextEditImageTextLayout::ZelTextEditImageTextLayout(ZelImageTextData textData) : m_textData(textData) {
  // Pairs with the release in the destructor; copying is deleted, so the two stay balanced.
  ZelRetain(m_textData);
}

ZelTextEditImageTextLayout::~ZelTextEditImageTextLayout() {
  ZelRelease(m_textData);
}

uint32_t ZelTextEditImageTextLayout::nearestCharToPoint(ZelPoint2d point) const {
  return ZelImageTextData_getNearestCharToPoint(m_textData, point);
}

ZelPoint2d ZelTextEditImageTextLayout::positionForCharIndex(uint32_t charIndex, uint32_t *lineIndex) const {
  return ZelImageTextData_getPositionForCharIndex(m_textData, charIndex, lineIndex);
}

uint32_t ZelTextEditImageTextLayout::charIndexForLine(uint32_t lineIndex) const {
  return ZelImageTextData_getCharIndexForLine(m_textData, lineIndex);
}

uint32_t ZelTextEditImageTextLayout::lineCharacterCount(uint32_t lineIndex) const {
  // The array is tested as well as the index, so a record without per-line counts answers 0.
  return lineIndex < m_textData->lineCount && m_textData->lineCharacterCounts
             ? m_textData->lineCharacterCounts[lineIndex]
             : 0;
}

double ZelTextEditImageTextLayout::lineHeight() const {
  return m_textData->lineHeight;
}

ZelRectangle ZelTextEditImageTextLayout::layoutRowAtIndex(uint32_t charIndex, uint32_t *charsToLineEnd) const {
  return ZelImageTextData_layoutRowAtIndex(m_textData, charIndex, charsToLineEnd);
}

double ZelTextEditImageTextLayout::characterAdvance(uint32_t charIndex) const {
  return charIndex < m_textData->characterCount && m_textData->characterAdvances
             ? m_textData->characterAdvances[charIndex]
             : 0;
}
