#include "ZelTextEdit.h"

#include <algorithm>
#include <vector>

#include "ZelGuard.h"
#include "ZelList_ZelInteger.h"
#include "ZelLog.h"
#include "ZelModifierKey.h"
#include "ZelTextEditClipboard.h"
#include "ZelTextEditText.h"

namespace {

using State = STB_TexteditState;
using Text = ZelTextEditText;

// The row from a character to its line's end.
struct StbTexteditRow {
  float x0;             // caret x of the row's first character
  float x1;             // width of the row from there to the line's end
  float baselineYDelta; // line height
  float yMin;           // row centre y minus half the line height
  float yMax;           // line height
  int32_t numChars;     // characters from the row's first character to its line's end
};

// --- Layout ---

void findCharPos(StbFindState &find, const Text &text, int32_t n, const State &state) {
  const ZelTextEditLayout *layout = state.layout;
  if (!layout) {
    // No layout (the field makes none for an empty text): one line from position 0.
    find = {0, 0, 0, 0, text.length(), 0};
    return;
  }
  uint32_t line = 0;
  const ZelPoint2d p = layout->positionForCharIndex(static_cast<uint32_t>(std::max(n, 0)), &line);
  find.x = p.x;
  find.y = p.y;
  find.height = static_cast<float>(layout->lineHeight());
  find.firstChar = static_cast<int32_t>(layout->charIndexForLine(line));
  find.length = static_cast<int32_t>(layout->lineCharacterCount(line));
  find.prevFirst = static_cast<int32_t>(layout->charIndexForLine(line == 0 ? 0 : line - 1));
}

StbTexteditRow layoutRow(const Text &text, int32_t start, const State &state) {
  const ZelTextEditLayout *layout = state.layout;
  if (!layout)
    return {0, 0, 0, 0, 0, std::max(text.length() - start, 0)};
  uint32_t n = 0;
  const ZelRectangle r = layout->layoutRowAtIndex(static_cast<uint32_t>(std::max(start, 0)), &n);
  StbTexteditRow row;
  row.x0 = static_cast<float>(static_cast<double>(r.center.x) - 0.5 * static_cast<double>(r.size.x));
  row.x1 = r.size.x;
  row.baselineYDelta = r.size.y;
  row.yMin = r.center.y - 0.5f * r.size.y;
  row.yMax = r.size.y;
  row.numChars = static_cast<int32_t>(n);
  return row;
}

float charWidth(const State &state, int32_t k) {
  return state.layout && k >= 0 ? static_cast<float>(state.layout->characterAdvance(static_cast<uint32_t>(k))) : 0;
}

// --- Selection primitives ---

bool hasSelection(const State &s) {
  return s.selectStart != s.selectEnd;
}

void clamp(const Text &text, State &s) {
  const int32_t n = text.length();
  if (hasSelection(s)) {
    s.selectStart = std::min(s.selectStart, n);
    s.selectEnd = std::min(s.selectEnd, n);
    if (s.selectStart == s.selectEnd)
      s.cursor = s.selectStart;
  }
  s.cursor = std::min(s.cursor, n);
}

void sortSelection(State &s) {
  if (s.selectEnd < s.selectStart)
    std::swap(s.selectStart, s.selectEnd);
}

void prepSelectionAtCursor(State &s) {
  if (!hasSelection(s))
    s.selectStart = s.selectEnd = s.cursor;
  else
    s.cursor = s.selectEnd;
}

void moveToFirst(State &s) {
  if (!hasSelection(s))
    return;
  sortSelection(s);
  s.cursor = s.selectEnd = s.selectStart;
  s.hasPreferredX = false;
}

void moveToLast(const Text &text, State &s) {
  if (!hasSelection(s))
    return;
  sortSelection(s);
  clamp(text, s);
  s.cursor = s.selectStart = s.selectEnd;
  s.hasPreferredX = false;
}

// Records the deletion for undo, then removes the characters. The cursor stays.
void deleteChars(Text &text, State &s, int32_t where, int32_t count) {
  if (uint64_t *storage = stb_text_createundo(&s.undoState, where, count, 0))
    for (int32_t i = 0; i < count; ++i)
      storage[i] = static_cast<uint64_t>(text.charAt(where + i));
  text.remove(where, count);
  s.hasPreferredX = false;
}

void deleteSelection(Text &text, State &s) {
  clamp(text, s);
  if (!hasSelection(s))
    return;
  const int32_t low = std::min(s.selectStart, s.selectEnd);
  const int32_t high = std::max(s.selectStart, s.selectEnd);
  deleteChars(text, s, low, high - low);
  s.cursor = s.selectStart = s.selectEnd = low;
  s.hasPreferredX = false;
}

// Inserts characters at the cursor and records the insertion; the cursor advances past them.
void insertAtCursor(Text &text, State &s, const uint64_t *characters, int32_t count) {
  text.insert(s.cursor, characters, count);
  stb_text_createundo(&s.undoState, s.cursor, 0, count);
  s.cursor += count;
  s.hasPreferredX = false;
}

// --- Word moves ---

int32_t wordPrevious(const Text &text, const State &s) {
  int32_t c = s.cursor - 1;
  while (c > 0 && !(ZelTextEdit_isSeparator(text.charAt(c - 1)) && !ZelTextEdit_isSeparator(text.charAt(c))))
    --c;
  return std::max(c, 0);
}

// The end of the word after the caret; the length + 1 for a caret at the length (callers clamp).
int32_t wordNext(const Text &text, const State &s) {
  const int32_t n = text.length();
  int32_t i = s.cursor + 1;
  while (i < n && !(ZelTextEdit_isSeparator(text.charAt(i)) && !ZelTextEdit_isSeparator(text.charAt(i - 1))))
    ++i;
  return i;
}

// --- Actions of the key table ---

// The end of the cursor's line, before its final LF.
int32_t lineEnd(const Text &text, const StbFindState &f) {
  int32_t end = f.firstChar + f.length;
  if (f.length > 0 && text.charAt(end - 1) == 10)
    --end;
  return end;
}

void lineStart(Text &text, State &s) {
  clamp(text, s);
  moveToFirst(s);
  StbFindState f;
  findCharPos(f, text, s.cursor, s);
  s.cursor = f.firstChar;
  s.hasPreferredX = false;
}

void lineEndMove(Text &text, State &s) {
  clamp(text, s);
  moveToFirst(s);
  StbFindState f;
  findCharPos(f, text, s.cursor, s);
  s.hasPreferredX = false;
  s.cursor = lineEnd(text, f);
}

void selectToLineStart(Text &text, State &s) {
  clamp(text, s);
  prepSelectionAtCursor(s);
  StbFindState f;
  findCharPos(f, text, s.cursor, s);
  s.cursor = s.selectEnd = f.firstChar;
  s.hasPreferredX = false;
}

void selectToLineEnd(Text &text, State &s) {
  clamp(text, s);
  prepSelectionAtCursor(s);
  StbFindState f;
  findCharPos(f, text, s.cursor, s);
  s.hasPreferredX = false;
  s.cursor = s.selectEnd = lineEnd(text, f);
}

void textStart(State &s) {
  s.cursor = s.selectStart = s.selectEnd = 0;
  s.hasPreferredX = false;
}

void textEnd(const Text &text, State &s) {
  s.cursor = text.length();
  s.selectStart = s.selectEnd = 0;
  s.hasPreferredX = false;
}

void selectToTextStart(State &s) {
  prepSelectionAtCursor(s);
  s.cursor = s.selectEnd = 0;
  s.hasPreferredX = false;
}

void selectToTextEnd(const Text &text, State &s) {
  prepSelectionAtCursor(s);
  s.cursor = s.selectEnd = text.length();
  s.hasPreferredX = false;
}

void vertical(Text &text, State &s, bool down, bool shift) {
  if (static_cast<uint32_t>(s.lineCount) < 2) {
    if (down)
      shift ? selectToTextEnd(text, s) : textEnd(text, s);
    else
      shift ? selectToTextStart(s) : textStart(s);
    return;
  }
  if (shift)
    prepSelectionAtCursor(s);
  else if (down)
    moveToLast(text, s);
  else
    moveToFirst(s);
  clamp(text, s);
  StbFindState f;
  findCharPos(f, text, s.cursor, s);
  if (down ? f.length == 0 : f.prevFirst == f.firstChar)
    return;
  const float goal = s.hasPreferredX ? s.preferredX : f.x;
  const int32_t start = down ? f.firstChar + f.length : f.prevFirst;
  s.cursor = start;
  const StbTexteditRow row = layoutRow(text, start, s);
  float x = row.x0;
  for (int32_t i = 0; i < row.numChars - 1; ++i) {
    const float dx = charWidth(s, start + i);
    if (dx == 0)
      break;
    x += dx;
    if (x > goal)
      break;
    ++s.cursor;
  }
  clamp(text, s);
  s.hasPreferredX = true;
  s.preferredX = goal;
  if (shift)
    s.selectEnd = s.cursor;
}

void deleteBackward(Text &text, State &s) {
  if (hasSelection(s)) {
    deleteSelection(text, s);
  } else {
    clamp(text, s);
    if (s.cursor > 0) {
      deleteChars(text, s, s.cursor - 1, 1);
      --s.cursor;
    }
  }
  s.hasPreferredX = false;
}

void deleteForward(Text &text, State &s) {
  if (hasSelection(s))
    deleteSelection(text, s);
  else if (s.cursor < text.length())
    deleteChars(text, s, s.cursor, 1);
  s.hasPreferredX = false;
}

void deleteWordBackward(Text &text, State &s) {
  if (hasSelection(s)) {
    deleteSelection(text, s);
  } else {
    clamp(text, s);
    if (s.cursor > 0) {
      const int32_t start = std::max(wordPrevious(text, s), 0);
      deleteChars(text, s, start, s.cursor - start);
      s.cursor = start;
    }
  }
  s.hasPreferredX = false;
}

void deleteWordForward(Text &text, State &s) {
  if (hasSelection(s)) {
    deleteSelection(text, s);
  } else {
    clamp(text, s);
    if (s.cursor < text.length()) {
      const int32_t end = std::max(wordNext(text, s), 0);
      deleteChars(text, s, s.cursor, end - s.cursor);
    }
  }
  s.hasPreferredX = false;
}

void deleteToLineStart(Text &text, State &s) {
  if (hasSelection(s)) {
    deleteSelection(text, s);
  } else {
    clamp(text, s);
    const int32_t c = s.cursor;
    if (c > 0) {
      int32_t start = c;
      while (start > 0 && !ZelTextEdit_isNewLine(text.charAt(start - 1)))
        --start;
      deleteChars(text, s, start, c - start);
      s.cursor = start;
    }
  }
  s.hasPreferredX = false;
}

void deleteToLineEnd(Text &text, State &s) {
  if (hasSelection(s)) {
    deleteSelection(text, s);
  } else {
    clamp(text, s);
    const int32_t c = s.cursor;
    const int32_t n = text.length();
    if (c < n) {
      int32_t end = c;
      while (end < n && !ZelTextEdit_isNewLine(text.charAt(end)))
        ++end;
      deleteChars(text, s, c, end - c);
    }
  }
  s.hasPreferredX = false;
}

void insertTyped(Text &text, State &s, uint64_t key) {
  uint64_t c = key & 0xffff;
  if (c == 13) {
    if (static_cast<uint32_t>(stb_textedit_linecount(text.text())) >= static_cast<uint32_t>(s.lineCount))
      return;
    c = 10;
  } else if (c < 32 && c != 9) {
    return;
  }
  deleteSelection(text, s);
  insertAtCursor(text, s, &c, 1);
}

constexpr uint64_t key(uint32_t codePoint, uint32_t modifiers) {
  return static_cast<uint64_t>(modifiers) << 32 | codePoint;
}

constexpr uint32_t Shift = ZelModifierKey_Shift;
constexpr uint32_t Control = ZelModifierKey_Control;
constexpr uint32_t Option = ZelModifierKey_Option;
constexpr uint32_t Command = ZelModifierKey_Command;

void handleKey(Text &text, State &s, uint64_t k) {
  switch (k) {
  case key(1, 0):
  case key(28, Command):
    return lineStart(text, s);
  case key(4, 0):
  case key(29, Command):
    return lineEndMove(text, s);
  case key(8, 0):
  case key(8, Shift):
    return deleteBackward(text, s);
  case key(28, 0):
    if (hasSelection(s))
      moveToFirst(s);
    else if (s.cursor > 0)
      --s.cursor;
    s.hasPreferredX = false;
    return;
  case key(29, 0):
    if (hasSelection(s))
      moveToLast(text, s);
    else
      ++s.cursor;
    clamp(text, s);
    s.hasPreferredX = false;
    return;
  case key(30, 0):
    return vertical(text, s, false, false);
  case key(30, Shift):
    return vertical(text, s, false, true);
  case key(31, 0):
    return vertical(text, s, true, false);
  case key(31, Shift):
    return vertical(text, s, true, true);
  case key(127, 0):
  case key(127, Shift):
    return deleteForward(text, s);
  case key(1, Shift):
  case key(28, Command | Shift):
    return selectToLineStart(text, s);
  case key(4, Shift):
  case key(29, Command | Shift):
    return selectToLineEnd(text, s);
  case key(28, Shift):
    clamp(text, s);
    prepSelectionAtCursor(s);
    if (s.selectEnd > 0)
      --s.selectEnd;
    s.cursor = s.selectEnd;
    s.hasPreferredX = false;
    return;
  case key(29, Shift):
    prepSelectionAtCursor(s);
    ++s.selectEnd;
    clamp(text, s);
    s.cursor = s.selectEnd;
    s.hasPreferredX = false;
    return;
  case key(65, Control):
  case key(30, Command):
    return textStart(s);
  case key(69, Control):
  case key(31, Command):
    return textEnd(text, s);
  case key(65, Control | Shift):
  case key(30, Command | Shift):
    return selectToTextStart(s);
  case key(69, Control | Shift):
  case key(31, Command | Shift):
    return selectToTextEnd(text, s);
  case key(8, Option):
    return deleteWordBackward(text, s);
  case key(28, Option):
    if (hasSelection(s))
      moveToFirst(s);
    else
      s.cursor = wordPrevious(text, s), clamp(text, s);
    return;
  case key(29, Option):
    if (hasSelection(s))
      moveToLast(text, s);
    else
      s.cursor = wordNext(text, s), clamp(text, s);
    return;
  case key(127, Option):
    return deleteWordForward(text, s);
  case key(28, Option | Shift):
    if (!hasSelection(s))
      prepSelectionAtCursor(s);
    s.cursor = s.selectEnd = wordPrevious(text, s);
    clamp(text, s);
    return;
  case key(29, Option | Shift):
    if (!hasSelection(s))
      prepSelectionAtCursor(s);
    s.cursor = s.selectEnd = wordNext(text, s);
    clamp(text, s);
    return;
  case key(1, Command):
    clamp(text, s);
    s.selectStart = s.cursor = text.length();
    s.selectEnd = 0;
    s.hasPreferredX = false;
    return;
  case key(8, Command):
    return deleteToLineStart(text, s);
  case key(127, Command):
    return deleteToLineEnd(text, s);
  case key(25, Command):
  case key(26, Command | Shift):
    ZelTextEditUndo_redo(s.undoState, text, s.cursor);
    s.hasPreferredX = false;
    return;
  case key(26, Command):
    ZelTextEditUndo_undo(s.undoState, text, s.cursor);
    s.hasPreferredX = false;
    return;
  default:
    return insertTyped(text, s, k);
  }
}

} // namespace

extern "C" ZelTextEditKey ZelTextEdit_makeKey(uint32_t codePoint, uint32_t modifiers) {
  return key(codePoint, modifiers);
}

extern "C" void ZelTextEdit_initializeState(STB_TexteditState *state, int32_t lineCount) {
  *state = {};
  state->lineCount = lineCount;
  ZelTextEditUndo_clear(&state->undoState);
}

extern "C" void ZelTextEdit_clearHistory(STB_TexteditState *state) {
  ZelTextEditUndo_clear(&state->undoState);
}

extern "C" bool ZelTextEdit_isSeparator(int64_t c) {
  return (c >= 0 && c <= 32) || (c >= 8192 && c <= 8202) || (c >= 33 && c <= 47) || (c >= 58 && c <= 64) ||
         (c >= 91 && c <= 94) || c == 96 || (c >= 123 && c <= 126);
}

extern "C" bool ZelTextEdit_isNewLine(int64_t c) {
  return c >= 10 && c <= 13;
}

extern "C" int32_t stb_textedit_linecount(ZelText text) {
  uint64_t count = 0;
  ZelFreePtr<uint32_t> values(ZelText_getUtf32Values(text, &count));
  return 1 + static_cast<int32_t>(values ? std::count(values.get(), values.get() + count, 10u) : 0);
}

extern "C" int32_t stb_text_locate_coord(const STB_TexteditState *state, float x, float y) {
  return state->layout ? static_cast<int32_t>(state->layout->nearestCharToPoint({x, y})) : 0;
}

extern "C" void stb_textedit_find_charpos(StbFindState *find, ZelText *text, int32_t n,
                                          const STB_TexteditState *state) {
  Text t(text);
  findCharPos(*find, t, n, *state);
}

extern "C" void stb_textedit_clamp(ZelText *text, STB_TexteditState *state) {
  Text t(text);
  clamp(t, *state);
}

extern "C" void ZelTextEdit_key(ZelText *text, STB_TexteditState *state, ZelTextEditKey key) {
  Text t(text);
  handleKey(t, *state, key);
}

extern "C" void ZelTextEdit_copy(ZelText *text, STB_TexteditState *state, const ZelTextEditClipboard *clipboard) {
  const int32_t low = std::min(state->selectStart, state->selectEnd);
  const int32_t high = std::max(state->selectStart, state->selectEnd);
  ZelText selected = ZelText_substring(*text, low + 1, high - low);
  ZelRetainGuard guard(selected);
  clipboard->setText(selected);
}

extern "C" void ZelTextEdit_cut(ZelText *text, STB_TexteditState *state, const ZelTextEditClipboard *clipboard) {
  if (!hasSelection(*state))
    return;
  ZelTextEdit_copy(text, state, clipboard);
  if (!hasSelection(*state))
    return;
  Text t(text);
  deleteSelection(t, *state);
  state->hasPreferredX = false;
}

extern "C" void ZelTextEdit_paste(ZelText *text, STB_TexteditState *state, const ZelTextEditClipboard *clipboard) {
  ZelText contents = clipboard->contents();
  ZelRetainGuard contentsGuard(contents);
  // The pasted text may add lineCount - (the text's lines) more lines; at least its first line
  // is pasted even when the text already has more lines than that.
  const int64_t room = static_cast<int64_t>(state->lineCount) - stb_textedit_linecount(*text) + 1;
  ZelText limited = ZelTextEdit_truncateLines(contents, static_cast<uint64_t>(std::max<int64_t>(room, 1)));
  ZelRetainGuard limitedGuard(limited);
  // One value per code point that is there. The engine holds only characters of the Basic
  // Multilingual Plane (it keeps 16 bits of each), so one beyond it is left out, logged, rather
  // than pasted as the unrelated character of its low 16 bits.
  uint64_t count = 0;
  ZelFreePtr<uint32_t> values(ZelText_getUtf32Values(limited, &count));
  std::vector<uint64_t> characters;
  characters.reserve(values ? count : 0);
  uint64_t leftOut = 0;
  for (uint64_t i = 0; values && i < count; ++i) {
    if (values.get()[i] > 0xffff)
      ++leftOut;
    else
      characters.push_back(values.get()[i]);
  }
  if (leftOut)
    ZEL_LOG("%llu pasted characters beyond U+FFFF can't be edited here; they are left out.",
            static_cast<unsigned long long>(leftOut));
  Text t(text);
  clamp(t, *state);
  deleteSelection(t, *state);
  if (!characters.empty())
    insertAtCursor(t, *state, characters.data(), static_cast<int32_t>(characters.size()));
  state->hasPreferredX = false;
}

extern "C" ZelText ZelTextEdit_truncateLines(ZelText text, uint64_t n) {
  if (n == 0)
    return ZelText_make("");
  ZelText newline = ZelText_make("\n");
  ZelRetainGuard newlineGuard(newline);
  ZelList_ZelInteger positions = ZelText_findOccurrences(text, newline);
  ZelRetainGuard positionsGuard(positions);
  if (ZelListGetCount_ZelInteger(positions) < n)
    return ZelText_make(text);
  const int64_t at = ZelListGetValue_ZelInteger(positions, n);
  return ZelText_substring(text, 1, static_cast<int32_t>(at - 1));
}

extern "C" void ZelTextEdit_selectFromCursorToSeparator(ZelText *text, STB_TexteditState *state,
                                                        bool (*classTest)(int64_t)) {
  uint64_t count = 0;
  ZelFreePtr<uint32_t> values(ZelText_getUtf32Values(*text, &count));
  if (!values || count == 0)
    return;
  STB_TexteditState &s = *state;
  prepSelectionAtCursor(s);
  const int64_t n = static_cast<int64_t>(count);
  const int32_t oldEnd = s.selectEnd;
  int64_t start = std::min<int64_t>(s.selectStart, n);
  while (start > 0 && !classTest(values.get()[start - 1]))
    --start;
  s.selectStart = static_cast<int32_t>(std::max<int64_t>(start, 0));
  int64_t p = std::max<int64_t>(oldEnd, 0);
  while (p < n && !classTest(values.get()[p]))
    ++p;
  s.cursor = s.selectEnd = static_cast<int32_t>(p);
}
