// Test doubles for the text-editing engine: a fixed-advance layout that lays out the text in a
// slot on every question, a clipboard that holds one string, and a text slot that owns its text.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZelTextEdit.h"
#include "ZelTextEditClipboard.h"

// Every unit advances `advance`, every line is `height` high; lines end after each LF, and a
// text ending with LF has an empty last line. Lines stack upward from y 0 as the real layout
// stacks them; every line starts at x 0.
class FixedAdvanceLayout : public ZelTextEditLayout {
public:
  // Keeps the address of the slot, not the text in it, so an edit that replaces the text is seen
  // by the next question. The slot must outlive the layout.
  FixedAdvanceLayout(const ZelText *slot, float advance = 10, float height = 20)
      : m_slot(slot), m_advance(advance), m_height(height) {}

  // Walks the lines from the top and takes the first whose lower edge is below the point, or else
  // the last. With "ab\ncd" the point (14, 25) is on the first line and rounds to column 1, while
  // (100, 25) is clamped to 2, before the newline, and (100, 5) to 5.
  uint32_t nearestCharToPoint(ZelPoint2d point) const override {
    const std::vector<uint32_t> counts = lines();
    uint32_t start = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
      const bool last = i + 1 == counts.size();
      // The comparison is strict, so a point exactly on a line's lower edge belongs to the line
      // below.
      if (point.y > lineY(i, counts.size()) || last) {
        const uint32_t end = last ? start + counts[i] : start + counts[i] - 1;
        // A negative column would wrap to a huge value in the cast to uint32_t.
        if (point.x < 0)
          return start;
        const auto column = static_cast<uint32_t>(std::lround(point.x / m_advance));
        return std::min(start + column, end);
      }
      start += counts[i];
    }
    return start;
  }
  ZelPoint2d positionForCharIndex(uint32_t charIndex, uint32_t *lineIndex) const override {
    const std::vector<uint32_t> counts = lines();
    uint32_t start = 0, line = 0;
    charIndex = std::min(charIndex, total(counts));
    for (; line + 1 < counts.size() && charIndex >= start + counts[line]; ++line)
      start += counts[line];
    if (lineIndex)
      *lineIndex = line;
    return {m_advance * static_cast<float>(charIndex - start), lineY(line, counts.size())};
  }
  // Adds up the counts of the lines before it, so a line past the end gives the total count.
  uint32_t charIndexForLine(uint32_t lineIndex) const override {
    const std::vector<uint32_t> counts = lines();
    uint32_t start = 0;
    for (uint32_t i = 0; i < lineIndex && i < counts.size(); ++i)
      start += counts[i];
    return start;
  }
  uint32_t lineCharacterCount(uint32_t lineIndex) const override {
    const std::vector<uint32_t> counts = lines();
    return lineIndex < counts.size() ? counts[lineIndex] : 0;
  }
  double lineHeight() const override { return m_height; }
  ZelRectangle layoutRowAtIndex(uint32_t charIndex, uint32_t *charsToLineEnd) const override {
    uint32_t line = 0;
    const ZelPoint2d p = positionForCharIndex(charIndex, &line);
    // The index is clamped here as well, because positionForCharIndex clamps just its own copy.
    // Without that, index 9 in "ab\ncd" would wrap the unsigned result instead of giving 3 + 2 - 5
    // = 0.
    const uint32_t n = charIndexForLine(line) + lineCharacterCount(line) - std::min(charIndex, total(lines()));
    if (charsToLineEnd)
      *charsToLineEnd = n;
    // From the caret to the line's end, line break included: index 1 of "ab\ncd" gives 3 * 10 - 10
    // = 20, centred at x 20.
    const float width = m_advance * static_cast<float>(lineCharacterCount(line)) - p.x;
    return {{p.x + width / 2, 1.5f * m_height}, {width, m_height}};
  }
  double characterAdvance(uint32_t charIndex) const override { return charIndex < total(lines()) ? m_advance : 0; }

private:
  // Counts the characters per line, the LF with the line it ends: "ab\n" gives 3 and 0. There is
  // at least one entry, even for an empty text, and the other methods rely on that.
  std::vector<uint32_t> lines() const {
    uint64_t count = 0;
    uint32_t *values = ZelText_getUtf32Values(*m_slot, &count);
    std::vector<uint32_t> counts{0};
    for (uint64_t i = 0; i < count; ++i) {
      ++counts.back();
      if (values[i] == 10)
        counts.push_back(0);
    }
    free(values);
    return counts;
  }
  static uint32_t total(const std::vector<uint32_t> &counts) {
    uint32_t sum = 0;
    for (uint32_t c : counts)
      sum += c;
    return sum;
  }
  // The last line lies at 0 and earlier ones above it: with two lines of height 20 the first is at
  // 20.
  float lineY(size_t line, size_t lineCount) const { return m_height * static_cast<float>(lineCount - line - 1); }

  const ZelText *m_slot;
  float m_advance;
  float m_height;
};

class ClipboardDouble : public ZelTextEditClipboard {
public:
  explicit ClipboardDouble(std::string contents = "") : m_contents(std::move(contents)) {}
  ZelText contents() const override { return ZelText_make(m_contents.c_str()); }
  // A null or empty text leaves the earlier contents in place.
  void setText(ZelText text) const override {
    if (text && *text)
      m_contents = text;
  }
  const std::string &held() const { return m_contents; }

private:
  // Mutable because the interface declares setText const.
  mutable std::string m_contents;
};

// A text slot holding its text retained, with an engine state over a fixed-advance layout.
class EditorFixture {
public:
  explicit EditorFixture(const char *text, int32_t lineCount = 3) : layout(&slot) {
    set(text);
    ZelTextEdit_initializeState(&state, lineCount);
    state.layout = &layout;
  }
  ~EditorFixture() { ZelText_release(slot); }
  // The layout and the state hold addresses inside this object, so a copy would still work on the
  // original's slot.
  EditorFixture(const EditorFixture &) = delete;
  EditorFixture &operator=(const EditorFixture &) = delete;

  // The new text is made and retained before the old one is released, so the argument is still
  // readable if it points into the old text. The engine state is untouched: a cursor set earlier
  // keeps its index.
  void set(const char *text) {
    ZelText t = text ? ZelText_make(text) : nullptr;
    ZelText_retain(t);
    ZelText_release(slot);
    slot = t;
  }
  // A null slot reads as an empty string, so this cannot tell the two apart.
  std::string text() const { return slot ? slot : ""; }
  void key(uint32_t codePoint, uint32_t modifiers = 0) {
    ZelTextEdit_key(&slot, &state, ZelTextEdit_makeKey(codePoint, modifiers));
  }
  // Sends one key per byte, so it suits ASCII; a multi-byte UTF-8 character would arrive as
  // several code points. The cast keeps bytes above 127 from turning negative first.
  void type(const char *ascii) {
    for (; *ascii; ++ascii)
      key(static_cast<unsigned char>(*ascii));
  }
  // Equal start and end mean that nothing is selected.
  void place(int32_t cursor) { state.cursor = state.selectStart = state.selectEnd = cursor; }
  // The cursor goes to end, so select(4, 1) makes a backward selection with the cursor at 1.
  void select(int32_t start, int32_t end) {
    state.selectStart = start;
    state.cursor = state.selectEnd = end;
  }

  ZelText slot = nullptr;
  FixedAdvanceLayout layout;
  STB_TexteditState state;
};
