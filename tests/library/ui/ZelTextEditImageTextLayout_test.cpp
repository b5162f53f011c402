/*
 * Checks that the text-editing engine works on a real text layout through
 * ZelTextEditImageTextLayout. The fixture makes a text, lays it out, converts the record to
 * composition units, wraps it in the adapter and hands that to the engine state. Key presses and
 * clicks then go through the engine, which asks the adapter where lines and characters are.
 */
#include "ZelTextEditImageTextLayout.h"

#include <gtest/gtest.h>

#include "ZelTextTestSupport.h"

#include "ZelGuard.h"
#include "ZelModifierKey.h"
#include "ZelTextEdit.h"
#include "ZelTextEditKeys.h"

namespace {

// A text slot, its layout in composition units and an engine state over it.
class LaidOutField {
public:
  // The layout is made once, here. Keys that change the text would leave it describing the old
  // text, so the tests send keys that move or select.
  explicit LaidOutField(const char *text, int32_t lineCount = 3) {
    ZelText_retain(m_slot = ZelText_make(text));
    relayout();
    ZelTextEdit_initializeState(&state, lineCount);
    state.layout = m_layout.get();
  }
  ~LaidOutField() { ZelText_release(m_slot); }
  // A copy would release the same text twice, and its state would point at the other object's
  // layout.
  LaidOutField(const LaidOutField &) = delete;
  LaidOutField &operator=(const LaidOutField &) = delete;

  void key(uint32_t codePoint, uint32_t modifiers = 0) {
    ZelTextEdit_key(&m_slot, &state, ZelTextEdit_makeKey(codePoint, modifiers));
  }
  ZelImageTextData data() const { return m_data.get(); }
  ZelText *slot() { return &m_slot; }

  STB_TexteditState state;

private:
  // Replaces m_layout, so state.layout has to be set again after another call.
  void relayout() {
    const ZelFont font = ZelFont_make(nullptr, 24, false, {1, 1, 1, 1}, ZelHorizontalAlignment_Left, 1, 1);
    // The last argument counts trailing spaces, so they widen the line's bounds as well.
    m_data = ZelHeld<ZelImageTextData>(ZelImage_getTextImageData(m_slot, font, 1, 1, 0, true));
    ZelImageTextData_convertToZelCoordinates(m_data.get(), 1024, 1);
    m_layout = std::make_unique<ZelTextEditImageTextLayout>(m_data.get());
  }

  ZelText m_slot = nullptr;
  ZelHeld<ZelImageTextData> m_data;
  // Declared after m_data so that it is destroyed first, while the record it reads is still held.
  std::unique_ptr<ZelTextEditImageTextLayout> m_layout;
};

TEST(TextEditImageTextLayout, AnswersFromTheLayoutRecord) {
  LaidOutField f("ab\ncd");
  const ZelTextEditLayout &layout = *f.state.layout;
  // The characters are a, b, newline, c, d: the newline counts in the first line, so the second
  // starts at 3. A line or character past the end answers 0.
  EXPECT_EQ(layout.lineCharacterCount(0), 3u);
  EXPECT_EQ(layout.lineCharacterCount(1), 2u);
  EXPECT_EQ(layout.lineCharacterCount(2), 0u);
  EXPECT_EQ(layout.charIndexForLine(1), 3u);
  EXPECT_DOUBLE_EQ(layout.lineHeight(), f.data()->lineHeight);
  EXPECT_GT(layout.characterAdvance(0), 0);
  EXPECT_EQ(layout.characterAdvance(5), 0);
  uint32_t line = 9;
  layout.positionForCharIndex(4, &line);
  EXPECT_EQ(line, 1u);
}

TEST(TextEditImageTextLayout, LineKeysFollowTheLayout) {
  LaidOutField f("ab\ncd");
  // The steps build on one another; the cursor goes 0, 2, 4, 3, 0.
  f.key(ZelTextEditCode_CommandA, ZelModifierKey_Command); // select all, then Left to the start
  f.key(ZelTextEditCode_LeftArrow);
  EXPECT_EQ(f.state.cursor, 0);
  f.key(ZelTextEditCode_End); // End stops before the line break
  EXPECT_EQ(f.state.cursor, 2);
  f.key(ZelTextEditCode_DownArrow); // Down keeps the column, before the row's last character
  EXPECT_EQ(f.state.cursor, 4);
  f.key(ZelTextEditCode_Home); // Home
  EXPECT_EQ(f.state.cursor, 3);
  f.key(ZelTextEditCode_UpArrow); // Up
  EXPECT_EQ(f.state.cursor, 0);
}

TEST(TextEditImageTextLayout, ClicksLandOnTheNearestCharacter) {
  LaidOutField f("ab\ncd");
  // Far right of the first line: before its line break; far left of the last: its start.
  const ZelPoint2d firstLine = ZelImageTextData_getPositionForLineIndex(f.data(), 0);
  const ZelPoint2d lastLine = ZelImageTextData_getPositionForLineIndex(f.data(), 1);
  const float lh = static_cast<float>(f.data()->lineHeight);
  // Anchor 5 puts the origin at the image's centre, the same origin the line positions are
  // measured from.
  f.data()->anchor = 5;
  // A line's position is its lower edge, so half a line height more aims at the middle of the row.
  // The x of 10 is far beyond the text's width.
  EXPECT_EQ(stb_text_locate_coord(&f.state, 10, firstLine.y + lh / 2), 2);
  EXPECT_EQ(stb_text_locate_coord(&f.state, -10, lastLine.y + lh / 2), 3);
}

} // namespace
