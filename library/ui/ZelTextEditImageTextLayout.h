// Text-edit layout over a text layout record: answers the text-editing engine's questions from
// the layout of a text field's last render, in the record's units.
#pragma once

#include "ZelImageText.h"
#include "ZelTextEditLayout.h"

class ZelTextEditImageTextLayout : public ZelTextEditLayout {
public:
  // Holds a reference to the record for its lifetime; the record must not be null.
  explicit ZelTextEditImageTextLayout(ZelImageTextData textData);
  ~ZelTextEditImageTextLayout() override;
  ZelTextEditImageTextLayout(const ZelTextEditImageTextLayout &) = delete;
  ZelTextEditImageTextLayout &operator=(const ZelTextEditImageTextLayout &) = delete;

  uint32_t nearestCharToPoint(ZelPoint2d point) const override;
  ZelPoint2d positionForCharIndex(uint32_t charIndex, uint32_t *lineIndex) const override;
  uint32_t charIndexForLine(uint32_t lineIndex) const override;
  uint32_t lineCharacterCount(uint32_t lineIndex) const override;
  double lineHeight() const override;
  ZelRectangle layoutRowAtIndex(uint32_t charIndex, uint32_t *charsToLineEnd) const override;
  double characterAdvance(uint32_t charIndex) const override;

private:
  ZelImageTextData m_textData;
};
