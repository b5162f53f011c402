// Text-edit engine: edits the text of one text field. It keeps the caret and the selection,
// turns a key into a move, an extension of the selection, a deletion or an insertion, copies
// to and pastes from a clipboard with a limit on the number of lines, selects the word or line
// around the caret, and records every change in its undo history.
//
// The text is the owner's text slot: a ZelText the slot holds retained (absent counts as
// empty). Every change makes a new text, stores it in the slot retained and releases the old
// one. Positions are 0-based and count UTF-16 units; every character the engine inserts is
// reduced to its low 16 bits. Line geometry comes from a layout (ZelTextEditLayout.h) that the
// owner hands to the state after every render; without one the text counts as one line that
// starts at position 0.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelPoint2d.h"
#include "ZelText.h"
#include "ZelTextEditLayout.h"
#include "ZelTextEditUndo.h"

#ifdef __cplusplus
class ZelTextEditClipboard;
extern "C" {
#else
typedef struct ZelTextEditClipboard ZelTextEditClipboard;
#endif

typedef struct STB_TexteditState {
  int32_t cursor;
  int32_t selectStart;             // the fixed end of the selection
  int32_t selectEnd;               // the moving end; the selection is empty when the two ends are equal
  const ZelTextEditLayout *layout; // borrowed from the owner; may be null
  bool hasPreferredX;              // whether preferredX holds the column vertical moves aim at
  int32_t lineCount;               // the greatest number of lines the text may have
  float preferredX;
  StbUndoState undoState;
} STB_TexteditState;

// Filled by the find operation for one character.
typedef struct StbFindState {
  float x, y;        // the character's caret position
  float height;      // the layout's line height
  int32_t firstChar; // first position of the character's line
  int32_t length;    // characters on the line, its line break included
  int32_t prevFirst; // first position of the line before, or of line 0 on line 0
} StbFindState;

// A key value: the modifier set (ZelModifierKey bits) shifted left by 32, or'ed with the
// code point.
typedef uint64_t ZelTextEditKey;

// A key value of a code point and a modifier set.
ZelTextEditKey ZelTextEdit_makeKey(uint32_t codePoint, uint32_t modifiers);

// A new state: caret and selection at 0, no layout, no preferred column, an empty history.
void ZelTextEdit_initializeState(STB_TexteditState *state, int32_t lineCount);

// Empties the undo history; the owner calls this when it sets the whole text from outside, so
// that no record made for the earlier text is applied to the new one.
void ZelTextEdit_clearHistory(STB_TexteditState *state);

// --- Character classes ---

// Controls and space, U+2000 to U+200A, and every ASCII punctuation mark but the underscore.
bool ZelTextEdit_isSeparator(int64_t codePoint);
// Code points 10 to 13.
bool ZelTextEdit_isNewLine(int64_t codePoint);
// 1 plus the number of LF (10) code points.
int32_t stb_textedit_linecount(ZelText text);

// --- Layout queries ---

// The position nearest to a point in the layout's coordinates; 0 without a layout.
int32_t stb_text_locate_coord(const STB_TexteditState *state, float x, float y);
// Where character n lies and the extent of its line.
void stb_textedit_find_charpos(StbFindState *find, ZelText *text, int32_t n, const STB_TexteditState *state);

// --- Editing ---

// Lowers the selection ends and the caret to the text's length.
void stb_textedit_clamp(ZelText *text, STB_TexteditState *state);

// Handles one key as the key table says: a move, a selection, a deletion, undo or redo, or an
// insertion of the code point.
void ZelTextEdit_key(ZelText *text, STB_TexteditState *state, ZelTextEditKey key);

// Hands the selected text to the clipboard; nothing selected leaves the clipboard as it was.
void ZelTextEdit_copy(ZelText *text, STB_TexteditState *state, const ZelTextEditClipboard *clipboard);
// Copies and deletes the selection; nothing with an empty selection.
void ZelTextEdit_cut(ZelText *text, STB_TexteditState *state, const ZelTextEditClipboard *clipboard);
// Replaces the selection with the clipboard's text, cut so the text keeps within lineCount lines.
void ZelTextEdit_paste(ZelText *text, STB_TexteditState *state, const ZelTextEditClipboard *clipboard);

// A new text (not yet retained): the part of text before its n-th "\n", or a copy of the whole
// text when it has fewer; n 0 gives the empty text.
ZelText ZelTextEdit_truncateLines(ZelText text, uint64_t n);

// Selects from the class boundary before the caret to the one after it: classTest is
// ZelTextEdit_isSeparator for a word, ZelTextEdit_isNewLine for a line. Nothing for empty text.
void ZelTextEdit_selectFromCursorToSeparator(ZelText *text, STB_TexteditState *state, bool (*classTest)(int64_t));

#ifdef __cplusplus
}
#endif
