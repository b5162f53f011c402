// Text-edit undo history: a fixed-size history of the text-editing engine's changes, so that
// they can be undone and redone. At most 99 records and 999 stored characters; undo records
// and redo records share both stores, the undo side growing from the bottom and the redo side
// from the top. Nothing is allocated while editing.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  ZelTextEditUndo_recordCount = 99,
  ZelTextEditUndo_characterCount = 999,
};

// One change. Applying it deletes deleteLength characters at where, then inserts the
// insertLength characters stored from charStorage at where.
typedef struct StbUndoRecord {
  int32_t where;
  int16_t insertLength;
  int16_t deleteLength;
  int16_t charStorage; // -1 when the record stores no characters
} StbUndoRecord;

typedef struct StbUndoState {
  // Undo records at 0 to undoPoint - 1 (the newest last); redo records at redoPoint to 98
  // (the newest first).
  StbUndoRecord records[ZelTextEditUndo_recordCount];
  // Undo characters at 0 to undoCharPoint - 1; redo characters at redoCharPoint to 998.
  uint64_t characters[ZelTextEditUndo_characterCount];
  int16_t undoPoint;
  int16_t redoPoint;
  int16_t undoCharPoint;
  int16_t redoCharPoint;
} StbUndoState;

// Empties the history: no undo and no redo records.
void ZelTextEditUndo_clear(StbUndoState *history);

// Makes a record and drops every redo record. Returns the storage for insertLength characters
// (borrowed, in the history's character store), or null when the record stores none. An edit
// that can't be recorded (more than 999 characters to store, or a length beyond 16 bits)
// empties the history and makes no record, so nothing before it can be undone either.
uint64_t *stb_text_createundo(StbUndoState *history, int32_t where, int32_t insertLength, int32_t deleteLength);

// Drops the oldest undo record, when there is one.
void stb_textedit_discard_undo(StbUndoState *history);

#ifdef __cplusplus
}

class ZelTextEditText;

// Undoes the newest undo record, making the redo record that reverses it; the cursor goes to
// the end of what was restored. Nothing without undo records.
void ZelTextEditUndo_undo(StbUndoState &history, ZelTextEditText &text, int32_t &cursor);

// Redoes the newest redo record, making the undo record that reverses it. Nothing without
// redo records.
void ZelTextEditUndo_redo(StbUndoState &history, ZelTextEditText &text, int32_t &cursor);
#endif
