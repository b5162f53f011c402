/*
 * Edits a text one key at a time, keeping caret, selection, line limit and undo history in a state
 * that the caller owns. A key is split into modifiers and code, looked up in a table of actions,
 * and inserted as a character when no row matches. The actions are built from a few selection
 * primitives, and removals and insertions go through deleteChars and insertAtCursor, which record
 * them for undo. Line and vertical moves read the layout in the state; nothing here rebuilds it
 * after an edit, so the caller has to supply one that fits the text before the next key.
 */
#include "ZelTextEdit.h"

#include <algorithm>
#include <vector>

#include "ZelGuard.h"
#include "ZelList_ZelInteger.h"
#include "ZelLog.h"
#include "ZelModifierKey.h"
#include "ZelTextEditClipboard.h"
#include "ZelTextEditKeys.h"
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
  // A negative index is raised to 0 first, because the cast to unsigned would turn it into a huge
  // one.
  const ZelPoint2d p = layout->positionForCharIndex(static_cast<uint32_t>(std::max(n, 0)), &line);
  find.x = p.x;
  find.y = p.y;
  find.height = static_cast<float>(layout->lineHeight());
  find.firstChar = static_cast<int32_t>(layout->charIndexForLine(line));
  find.length = static_cast<int32_t>(layout->lineCharacterCount(line));
  // On the first line this is the line's own first character. vertical relies on that equality to
  // see that there is no line above.
  find.prevFirst = static_cast<int32_t>(layout->charIndexForLine(line == 0 ? 0 : line - 1));
}

// Without a layout the row has no size and holds the characters from start to the end of the text,
// never a negative number of them.
StbTexteditRow layoutRow(const Text &text, int32_t start, const State &state) {
  const ZelTextEditLayout *layout = state.layout;
  if (!layout)
    return {0, 0, 0, 0, 0, std::max(text.length() - start, 0)};
  uint32_t n = 0;
  const ZelRectangle r = layout->layoutRowAtIndex(static_cast<uint32_t>(std::max(start, 0)), &n);
  StbTexteditRow row;
  // The layout gives the row by its centre, so the left edge is half a width back: centre 50 and
  // width 80 give 10.
  row.x0 = static_cast<float>(static_cast<double>(r.center.x) - 0.5 * static_cast<double>(r.size.x));
  row.x1 = r.size.x;
  row.baselineYDelta = r.size.y;
  row.yMin = r.center.y - 0.5f * r.size.y;
  row.yMax = r.size.y;
  row.numChars = static_cast<int32_t>(n);
  return row;
}

// Returns 0 without a layout or for a negative index; vertical takes a zero width as the signal to
// stop walking along the row.
float charWidth(const State &state, int32_t k) {
  return state.layout && k >= 0 ? static_cast<float>(state.layout->characterAdvance(static_cast<uint32_t>(k))) : 0;
}

// --- Selection primitives ---

bool hasSelection(const State &s) {
  // selectStart is the fixed end and selectEnd the moving one, so either may be the larger. Equal
  // ends mean no selection whatever their value, and then cursor alone tells where the caret is.
  return s.selectStart != s.selectEnd;
}

// Bounds positions from above only; they are expected not to be negative. Without a selection the
// two equal ends are left as they are.
void clamp(const Text &text, State &s) {
  const int32_t n = text.length();
  if (hasSelection(s)) {
    s.selectStart = std::min(s.selectStart, n);
    s.selectEnd = std::min(s.selectEnd, n);
    // Both ends lay at or past the text's end, so the selection has vanished. With 3 characters, a
    // selection from 5 to 8 becomes 3 to 3 and the caret goes to 3.
    if (s.selectStart == s.selectEnd)
      s.cursor = s.selectStart;
  }
  s.cursor = std::min(s.cursor, n);
}

// Sorting forgets which end was the moving one, so it suits callers that collapse the selection
// right afterwards, as moveToFirst and moveToLast do.
void sortSelection(State &s) {
  if (s.selectEnd < s.selectStart)
    std::swap(s.selectStart, s.selectEnd);
}

// Prepares an extending move. Without a selection both ends start at the caret; with one, the
// caret jumps to the moving end, so that the move continues from there and selectStart stays
// fixed.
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

// Unlike moveToFirst this needs the text: the higher end may lie past the length, and clamping
// brings it back before the caret takes it over.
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
  // The characters have to be copied before the removal below, while they can still be read. If no
  // storage is returned, the text is still changed but the characters are not saved.
  if (uint64_t *storage = stb_text_createundo(&s.undoState, where, count, 0))
    for (int32_t i = 0; i < count; ++i)
      storage[i] = static_cast<uint64_t>(text.charAt(where + i));
  text.remove(where, count);
  s.hasPreferredX = false;
}

// Clamps first so that the count never reaches past the text. Clamping can itself empty the
// selection, in which case nothing is deleted or recorded.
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
  // The record is made before the caret advances, because it needs the position where the
  // characters went in.
  text.insert(s.cursor, characters, count);
  stb_text_createundo(&s.undoState, s.cursor, 0, count);
  s.cursor += count;
  s.hasPreferredX = false;
}

// --- Word moves ---

int32_t wordPrevious(const Text &text, const State &s) {
  // Starts one character left of the caret, so the caret moves even from the start of a word. In
  // "foo bar" a caret at 7 walks back to 4, where a space precedes the "b"; from 4 the next call
  // reaches 0. A caret at 0 gives -1, which the last line raises to 0.
  int32_t c = s.cursor - 1;
  while (c > 0 && !(ZelTextEdit_isSeparator(text.charAt(c - 1)) && !ZelTextEdit_isSeparator(text.charAt(c))))
    --c;
  return std::max(c, 0);
}

// The end of the word after the caret; the length + 1 for a caret at the length (callers clamp).
int32_t wordNext(const Text &text, const State &s) {
  const int32_t n = text.length();
  // Stops at a separator that follows a word character. In "foo bar" a caret at 0 stops at 3, and
  // from 3 it skips the space and runs to 7, the length.
  int32_t i = s.cursor + 1;
  while (i < n && !(ZelTextEdit_isSeparator(text.charAt(i)) && !ZelTextEdit_isSeparator(text.charAt(i - 1))))
    ++i;
  return i;
}

// --- Actions of the key table ---

// The end of the cursor's line, before its final LF.
int32_t lineEnd(const Text &text, const StbFindState &f) {
  // The line's length counts its LF. A line starting at 4 that holds "bar" and an LF has length 4,
  // so the end is 8 - 1 = 7 and the caret stays on this line.
  int32_t end = f.firstChar + f.length;
  if (f.length > 0 && text.charAt(end - 1) == ZelTextEditCode_LineFeed)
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

// A selection is collapsed to its lower end before the line is looked up, so with several lines
// selected the caret goes to the end of the first of them.
void lineEndMove(Text &text, State &s) {
  clamp(text, s);
  moveToFirst(s);
  StbFindState f;
  findCharPos(f, text, s.cursor, s);
  s.hasPreferredX = false;
  s.cursor = lineEnd(text, f);
}

// With a selection already there, the line is that of its moving end, and the fixed end keeps its
// place even when it is on another line.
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

// The ends are both 0 while the caret is at the length; being equal, they still mean no selection.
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

// Moves one line up or down, keeping the caret near the x it had when the run of vertical moves
// began. The target row is found first, then walked from its left edge until that x would be
// passed.
void vertical(Text &text, State &s, bool down, bool shift) {
  // With a limit of one line, Up and Down go to the start and end of the text. The cast makes a
  // negative limit a very large number, so it counts as many lines, as it does for Return in
  // insertTyped.
  if (static_cast<uint32_t>(s.lineCount) < 2) {
    if (down)
      shift ? selectToTextEnd(text, s) : textEnd(text, s);
    else
      shift ? selectToTextStart(s) : textStart(s);
    return;
  }
  // Extending continues from the moving end. A plain move drops the selection and starts from the
  // end that lies in the direction of travel.
  if (shift)
    prepSelectionAtCursor(s);
  else if (down)
    moveToLast(text, s);
  else
    moveToFirst(s);
  clamp(text, s);
  StbFindState f;
  findCharPos(f, text, s.cursor, s);
  // Up on the first line leaves the caret where it is, as does Down when the line holds no
  // characters.
  if (down ? f.length == 0 : f.prevFirst == f.firstChar)
    return;
  // The remembered x wins over the present one, so passing through a short line does not lose the
  // column.
  const float goal = s.hasPreferredX ? s.preferredX : f.x;
  const int32_t start = down ? f.firstChar + f.length : f.prevFirst;
  s.cursor = start;
  const StbTexteditRow row = layoutRow(text, start, s);
  float x = row.x0;
  // With x0 = 0, widths of 10 and a goal of 25, x grows to 10, 20 and then 30, which is too far,
  // so the caret lands after 2 characters. The row's last character is not stepped over; when that
  // is an LF, passing it would put the caret on the following line.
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
  // Stored after the move, since collapsing a selection above clears the flag.
  s.hasPreferredX = true;
  s.preferredX = goal;
  if (shift)
    s.selectEnd = s.cursor;
}

// A selection is deleted instead of the character before it. deleteChars leaves the caret alone,
// so it is stepped back here by the one character removed.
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

// The caret needs no change, as the text after it closes up to it. The length test also keeps a
// caret past the end from deleting anything.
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
      // In "foo bar" with the caret at 7 this gives 4, so 3 characters go and "foo " remains with
      // the caret at 4.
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
    // This test keeps the count within the text: at the length wordNext would answer one past it,
    // while from any earlier caret its result is at most the length.
    if (s.cursor < text.length()) {
      const int32_t end = std::max(wordNext(text, s), 0);
      deleteChars(text, s, s.cursor, end - s.cursor);
    }
  }
  s.hasPreferredX = false;
}

// Searches the text for a newline character rather than asking the layout for the line, so it also
// works without a layout. The newline itself is kept.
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
      // Stops in front of the newline, so the following line is not joined to this one.
      while (end < n && !ZelTextEdit_isNewLine(text.charAt(end)))
        ++end;
      deleteChars(text, s, c, end - c);
    }
  }
  s.hasPreferredX = false;
}

// The checks come before the selection is deleted, so a refused key leaves text and selection as
// they were. A replacement is recorded as a deletion followed by an insertion.
void insertTyped(Text &text, State &s, uint64_t key) {
  // Keeps the low 16 bits of the code point; the modifiers, held in the upper half of the key,
  // fall away.
  uint64_t c = key & 0xffff;
  if (c == ZelTextEditCode_Return) {
    // Return needs a spare line: with a limit of 3 it works while the text has 1 or 2 lines. The
    // selection still counts here, so line feeds inside it do not make room.
    if (static_cast<uint32_t>(stb_textedit_linecount(text.text())) >= static_cast<uint32_t>(s.lineCount))
      return;
    c = ZelTextEditCode_LineFeed;
  } else if (c < ZelTextEditCode_FirstPrintable && c != ZelTextEditCode_Tab) {
    return;
  }
  deleteSelection(text, s);
  insertAtCursor(text, s, &c, 1);
}

// Modifiers fill the upper 32 bits and the code point the lower 32; the cast comes before the
// shift because shifting a 32-bit value by 32 is undefined.
constexpr uint64_t key(uint32_t codePoint, uint32_t modifiers) {
  return static_cast<uint64_t>(modifiers) << 32 | codePoint;
}

constexpr uint32_t None = ZelModifierKey_None;
constexpr uint32_t Shift = ZelModifierKey_Shift;
constexpr uint32_t Control = ZelModifierKey_Control;
constexpr uint32_t Option = ZelModifierKey_Option;
constexpr uint32_t Command = ZelModifierKey_Command;

// --- The key table's actions ---
//
// Each takes the modifiers held, which only the vertical moves read (Shift extends).

using Action = void (*)(Text &text, State &s, uint32_t modifiers);

void lineStartAction(Text &text, State &s, uint32_t) {
  lineStart(text, s);
}

void lineEndAction(Text &text, State &s, uint32_t) {
  lineEndMove(text, s);
}

void deleteBackwardAction(Text &text, State &s, uint32_t) {
  deleteBackward(text, s);
}

// With a selection the caret goes to its lower end and does not move a further character.
void left(Text &, State &s, uint32_t) {
  if (hasSelection(s))
    moveToFirst(s);
  else if (s.cursor > 0)
    --s.cursor;
  s.hasPreferredX = false;
}

// Stepping past the end is allowed for a moment; the clamp below brings the caret back to the
// length.
void right(Text &text, State &s, uint32_t) {
  if (hasSelection(s))
    moveToLast(text, s);
  else
    ++s.cursor;
  clamp(text, s);
  s.hasPreferredX = false;
}

void up(Text &text, State &s, uint32_t modifiers) {
  vertical(text, s, false, modifiers & Shift);
}

void down(Text &text, State &s, uint32_t modifiers) {
  vertical(text, s, true, modifiers & Shift);
}

void deleteForwardAction(Text &text, State &s, uint32_t) {
  deleteForward(text, s);
}

void selectToLineStartAction(Text &text, State &s, uint32_t) {
  selectToLineStart(text, s);
}

void selectToLineEndAction(Text &text, State &s, uint32_t) {
  selectToLineEnd(text, s);
}

void extendLeft(Text &text, State &s, uint32_t) {
  clamp(text, s);
  prepSelectionAtCursor(s);
  if (s.selectEnd > 0)
    --s.selectEnd;
  s.cursor = s.selectEnd;
  s.hasPreferredX = false;
}

// At the end of a 3-character text the ends become 3 and 4, and clamping makes them 3 and 3, so no
// selection appears.
void extendRight(Text &text, State &s, uint32_t) {
  prepSelectionAtCursor(s);
  ++s.selectEnd;
  clamp(text, s);
  s.cursor = s.selectEnd;
  s.hasPreferredX = false;
}

void textStartAction(Text &, State &s, uint32_t) {
  textStart(s);
}

void textEndAction(Text &text, State &s, uint32_t) {
  textEnd(text, s);
}

void selectToTextStartAction(Text &, State &s, uint32_t) {
  selectToTextStart(s);
}

void selectToTextEndAction(Text &text, State &s, uint32_t) {
  selectToTextEnd(text, s);
}

void deleteWordBackwardAction(Text &text, State &s, uint32_t) {
  deleteWordBackward(text, s);
}

// A selection is only collapsed; the word move happens when there is none.
void wordLeft(Text &text, State &s, uint32_t) {
  if (hasSelection(s))
    moveToFirst(s);
  else
    s.cursor = wordPrevious(text, s), clamp(text, s);
}

// The clamp is needed because wordNext answers length + 1 for a caret at the end.
void wordRight(Text &text, State &s, uint32_t) {
  if (hasSelection(s))
    moveToLast(text, s);
  else
    s.cursor = wordNext(text, s), clamp(text, s);
}

void deleteWordForwardAction(Text &text, State &s, uint32_t) {
  deleteWordForward(text, s);
}

// An existing selection is extended by a word counted from cursor as it stands; cursor is not
// first moved to selectEnd.
void selectWordLeft(Text &text, State &s, uint32_t) {
  if (!hasSelection(s))
    prepSelectionAtCursor(s);
  s.cursor = s.selectEnd = wordPrevious(text, s);
  clamp(text, s);
}

// Clamping comes after both fields are set, so that the possible length + 1 is taken back in
// selectEnd as well as in cursor.
void selectWordRight(Text &text, State &s, uint32_t) {
  if (!hasSelection(s))
    prepSelectionAtCursor(s);
  s.cursor = s.selectEnd = wordNext(text, s);
  clamp(text, s);
}

// The fixed end is the text's end and the moving end is 0, while the caret shows at the end. Shift
// with the right arrow therefore shrinks the selection from the front, to 1. In an empty text both
// ends are 0 and nothing is selected.
void selectAll(Text &text, State &s, uint32_t) {
  clamp(text, s);
  s.selectStart = s.cursor = text.length();
  s.selectEnd = 0;
  s.hasPreferredX = false;
}

void deleteToLineStartAction(Text &text, State &s, uint32_t) {
  deleteToLineStart(text, s);
}

void deleteToLineEndAction(Text &text, State &s, uint32_t) {
  deleteToLineEnd(text, s);
}

// The remembered x is dropped because the caret may end up in another place; the selection fields
// are not touched here.
void redo(Text &text, State &s, uint32_t) {
  ZelTextEditUndo_redo(s.undoState, text, s.cursor);
  s.hasPreferredX = false;
}

void undo(Text &text, State &s, uint32_t) {
  ZelTextEditUndo_undo(s.undoState, text, s.cursor);
  s.hasPreferredX = false;
}

// --- The key table ---

// The exact modifier set a row takes, or either of two ("none or Shift").
struct Modifiers {
  uint32_t set;
  bool orShift = false;

  // The comparison is exact, so a row for Option does not match Option with Command. With orShift,
  // Shift is the one extra modifier allowed.
  constexpr bool match(uint32_t held) const { return held == set || (orShift && held == (set | Shift)); }
};
constexpr Modifiers NoneOrShift{None, true};

// Rows are tried in order and the first match wins, so a new row must not repeat a combination
// that an earlier one already takes.
struct KeyRow {
  Modifiers modifiers;
  uint32_t code;
  Action action;
};

// Row for row as the engine's key table lists the keys; every other key is inserted.
constexpr KeyRow keyTable[] = {
    {{None}, ZelTextEditCode_Home, lineStartAction},
    {{None}, ZelTextEditCode_End, lineEndAction},
    {NoneOrShift, ZelTextEditCode_Backspace, deleteBackwardAction},
    {{None}, ZelTextEditCode_LeftArrow, left},
    {{None}, ZelTextEditCode_RightArrow, right},
    {NoneOrShift, ZelTextEditCode_UpArrow, up},
    {NoneOrShift, ZelTextEditCode_DownArrow, down},
    {NoneOrShift, ZelTextEditCode_ForwardDelete, deleteForwardAction},
    {{Shift}, ZelTextEditCode_Home, selectToLineStartAction},
    {{Shift}, ZelTextEditCode_End, selectToLineEndAction},
    {{Shift}, ZelTextEditCode_LeftArrow, extendLeft},
    {{Shift}, ZelTextEditCode_RightArrow, extendRight},
    {{Control}, ZelTextEditCode_ControlA, textStartAction},
    {{Control}, ZelTextEditCode_ControlE, textEndAction},
    {{Control | Shift}, ZelTextEditCode_ControlA, selectToTextStartAction},
    {{Control | Shift}, ZelTextEditCode_ControlE, selectToTextEndAction},
    {{Option}, ZelTextEditCode_Backspace, deleteWordBackwardAction},
    {{Option}, ZelTextEditCode_LeftArrow, wordLeft},
    {{Option}, ZelTextEditCode_RightArrow, wordRight},
    {{Option}, ZelTextEditCode_ForwardDelete, deleteWordForwardAction},
    {{Option | Shift}, ZelTextEditCode_LeftArrow, selectWordLeft},
    {{Option | Shift}, ZelTextEditCode_RightArrow, selectWordRight},
    {{Command}, ZelTextEditCode_CommandA, selectAll},
    {{Command}, ZelTextEditCode_Backspace, deleteToLineStartAction},
    {{Command}, ZelTextEditCode_CommandY, redo},
    {{Command}, ZelTextEditCode_CommandZ, undo},
    {{Command}, ZelTextEditCode_LeftArrow, lineStartAction},
    {{Command}, ZelTextEditCode_RightArrow, lineEndAction},
    {{Command}, ZelTextEditCode_UpArrow, textStartAction},
    {{Command}, ZelTextEditCode_DownArrow, textEndAction},
    {{Command}, ZelTextEditCode_ForwardDelete, deleteToLineEndAction},
    {{Command | Shift}, ZelTextEditCode_CommandZ, redo},
    {{Command | Shift}, ZelTextEditCode_LeftArrow, selectToLineStartAction},
    {{Command | Shift}, ZelTextEditCode_RightArrow, selectToLineEndAction},
    {{Command | Shift}, ZelTextEditCode_UpArrow, selectToTextStartAction},
    {{Command | Shift}, ZelTextEditCode_DownArrow, selectToTextEndAction},
};

// Keys are matched on the whole key value: the modifier set and all 32 bits of the code point.
void handleKey(Text &text, State &s, uint64_t k) {
  // Takes apart what key() packed: the upper half is the modifier set, and the narrowing cast
  // below keeps the code point.
  const auto modifiers = static_cast<uint32_t>(k >> 32);
  const auto code = static_cast<uint32_t>(k);
  for (const KeyRow &row : keyTable)
    if (row.code == code && row.modifiers.match(modifiers))
      return row.action(text, s, modifiers);
  // An unlisted combination ends up here, and insertTyped decides by the character whether it goes
  // in.
  insertTyped(text, s, k);
}

} // namespace

extern "C" ZelTextEditKey ZelTextEdit_makeKey(uint32_t codePoint, uint32_t modifiers) {
  return key(codePoint, modifiers);
}

extern "C" void ZelTextEdit_initializeState(STB_TexteditState *state, int32_t lineCount) {
  *state = {};
  // Set after the reset above, which would wipe it; the same holds for the undo history cleared
  // below.
  state->lineCount = lineCount;
  ZelTextEditUndo_clear(&state->undoState);
}

// Undo records hold positions in the text they were made on, so they no longer fit once a text is
// replaced other than by these functions. Caret and selection stay.
extern "C" void ZelTextEdit_clearHistory(STB_TexteditState *state) {
  ZelTextEditUndo_clear(&state->undoState);
}

extern "C" bool ZelTextEdit_isSeparator(int64_t c) {
  // Takes control characters and the space, the spaces U+2000 to U+200A, and ASCII punctuation
  // except 95, the underscore, so "foo_bar" is one word. Other characters, accented letters among
  // them, belong to words.
  return (c >= 0 && c <= 32) || (c >= 8192 && c <= 8202) || (c >= 33 && c <= 47) || (c >= 58 && c <= 64) ||
         (c >= 91 && c <= 94) || c == 96 || (c >= 123 && c <= 126);
}

extern "C" bool ZelTextEdit_isNewLine(int64_t c) {
  // Line feed, vertical tab, form feed and carriage return. stb_textedit_linecount is narrower and
  // counts line feeds alone.
  return c >= 10 && c <= 13;
}

// One more than the number of line feeds, so an empty or unreadable text has 1 line and "a"
// followed by an LF has 2.
extern "C" int32_t stb_textedit_linecount(ZelText text) {
  uint64_t count = 0;
  ZelFreePtr<uint32_t> values(ZelText_getUtf32Values(text, &count));
  return 1 + static_cast<int32_t>(
                 values ? std::count(values.get(), values.get() + count, uint32_t{ZelTextEditCode_LineFeed}) : 0);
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

// The action runs against the layout as the caller left it, so that has to match the text at the
// time of the call.
extern "C" void ZelTextEdit_key(ZelText *text, STB_TexteditState *state, ZelTextEditKey key) {
  Text t(text);
  handleKey(t, *state, key);
}

extern "C" void ZelTextEdit_copy(ZelText *text, STB_TexteditState *state, const ZelTextEditClipboard *clipboard) {
  const int32_t low = std::min(state->selectStart, state->selectEnd);
  const int32_t high = std::max(state->selectStart, state->selectEnd);
  // Selection positions count from 0 and ZelText_substring from 1. Selecting 4 to 7 in "foo bar"
  // asks for 3 characters from 5, which is "bar".
  ZelText selected = ZelText_substring(*text, low + 1, high - low);
  ZelRetainGuard guard(selected);
  clipboard->setText(selected);
}

extern "C" void ZelTextEdit_cut(ZelText *text, STB_TexteditState *state, const ZelTextEditClipboard *clipboard) {
  if (!hasSelection(*state))
    return;
  ZelTextEdit_copy(text, state, clipboard);
  // The clipboard's setText has run since the first test, so the selection is tested again before
  // it is deleted.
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
  // A limit of 5 with 3 lines present leaves room for 5 - 3 + 1 = 3 pasted lines: the first joins
  // the caret's line and two are new. The lines are counted before the selection is deleted.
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
  // The selection is removed even when no characters are left to insert.
  deleteSelection(t, *state);
  if (!characters.empty())
    insertAtCursor(t, *state, characters.data(), static_cast<int32_t>(characters.size()));
  state->hasPreferredX = false;
}

// Keeps the first n lines without the line feed that ends the last of them; a text with fewer than
// n line feeds is returned whole.
extern "C" ZelText ZelTextEdit_truncateLines(ZelText text, uint64_t n) {
  if (n == 0)
    return ZelText_make("");
  ZelText newline = ZelText_make("\n");
  ZelRetainGuard newlineGuard(newline);
  ZelList_ZelInteger positions = ZelText_findOccurrences(text, newline);
  ZelRetainGuard positionsGuard(positions);
  if (ZelListGetCount_ZelInteger(positions) < n)
    return ZelText_make(text);
  // Positions in the text count from 1, as do those in the list. For "a", "b" and "c" on three
  // lines and n = 2, the second line feed is at 4, so 3 characters are kept: "a", LF, "b".
  const int64_t at = ZelListGetValue_ZelInteger(positions, n);
  return ZelText_substring(text, 1, static_cast<int32_t>(at - 1));
}

// Widens the selection, or the bare caret, in both directions until classTest accepts a character.
// In "foo bar baz" a caret at 5 gives 4 to 7, the word "bar", when classTest is
// ZelTextEdit_isSeparator. An empty text leaves the state as it was.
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
  // Bounded by the length because the loop reads the character just before start.
  int64_t start = std::min<int64_t>(s.selectStart, n);
  while (start > 0 && !classTest(values.get()[start - 1]))
    --start;
  s.selectStart = static_cast<int32_t>(std::max<int64_t>(start, 0));
  int64_t p = std::max<int64_t>(oldEnd, 0);
  // Tests the character after the end, so a caret directly behind a word stays there and the word
  // to its left is selected.
  while (p < n && !classTest(values.get()[p]))
    ++p;
  s.cursor = s.selectEnd = static_cast<int32_t>(p);
}
