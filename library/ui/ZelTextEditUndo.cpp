/*
 * Keeps undo and redo records in one array and their characters in another, with the undo side at
 * the bottom and the redo side at the top of each. A new edit drops the redo side and appends an
 * undo record. Undo and redo each take the newest record of their side, write its reverse on the
 * other side and apply it to the text. When space runs short, a new edit discards the oldest undo
 * records and an undo discards the oldest redo records.
 */
#include "ZelTextEditUndo.h"

#include <cstring>
#include <limits>

#include "ZelTextEditText.h"

namespace {

constexpr int16_t recordCount = ZelTextEditUndo_recordCount;
constexpr int16_t characterCount = ZelTextEditUndo_characterCount;

// Both points go one past the end, which is how an empty redo side looks; the old contents stay in
// the arrays unread.
void dropRedo(StbUndoState &h) {
  h.redoPoint = recordCount;
  h.redoCharPoint = characterCount;
}

// Drops the oldest redo record, record 98, whose characters (if any) are the top of the store.
void discardRedo(StbUndoState &h) {
  constexpr int16_t last = recordCount - 1;
  if (h.redoPoint > last)
    return;
  const StbUndoRecord &oldest = h.records[last];
  if (oldest.charStorage >= 0) {
    // With redoCharPoint 990 and n 4, the five characters at 990 to 994 move to 994 to 998, and
    // each remaining record's charStorage grows by 4 to follow them.
    const int16_t n = oldest.insertLength;
    // The redo characters below the oldest record's move up into its place.
    memmove(&h.characters[h.redoCharPoint + n], &h.characters[h.redoCharPoint],
            sizeof(uint64_t) * static_cast<size_t>(characterCount - n - h.redoCharPoint));
    h.redoCharPoint = static_cast<int16_t>(h.redoCharPoint + n);
    for (int i = h.redoPoint; i < last; ++i)
      if (h.records[i].charStorage >= 0)
        h.records[i].charStorage = static_cast<int16_t>(h.records[i].charStorage + n);
  }
  memmove(&h.records[h.redoPoint + 1], &h.records[h.redoPoint],
          sizeof(StbUndoRecord) * static_cast<size_t>(last - h.redoPoint));
  ++h.redoPoint;
}

} // namespace

extern "C" void ZelTextEditUndo_clear(StbUndoState *history) {
  history->undoPoint = 0;
  history->undoCharPoint = 0;
  dropRedo(*history);
}

extern "C" void stb_textedit_discard_undo(StbUndoState *history) {
  StbUndoState &h = *history;
  if (h.undoPoint <= 0)
    return;
  if (h.records[0].charStorage >= 0) {
    // The oldest record's characters lie at the bottom of the store, so the others slide down by n
    // and their records' charStorage must drop by the same amount.
    const int16_t n = h.records[0].insertLength;
    h.undoCharPoint = static_cast<int16_t>(h.undoCharPoint - n);
    memmove(&h.characters[0], &h.characters[n], sizeof(uint64_t) * static_cast<size_t>(h.undoCharPoint));
    for (int i = 0; i < h.undoPoint; ++i)
      if (h.records[i].charStorage >= 0)
        h.records[i].charStorage = static_cast<int16_t>(h.records[i].charStorage - n);
  }
  --h.undoPoint;
  memmove(&h.records[0], &h.records[1], sizeof(StbUndoRecord) * static_cast<size_t>(h.undoPoint));
}

extern "C" uint64_t *stb_text_createundo(StbUndoState *history, int32_t where, int32_t insertLength,
                                         int32_t deleteLength) {
  StbUndoState &h = *history;
  dropRedo(h);
  if (h.undoPoint == recordCount)
    stb_textedit_discard_undo(&h);
  // The lengths are stored in 16 bits; an edit that doesn't fit, or stores more characters
  // than the whole store holds, can't be undone and leaves nothing before it to undo.
  if (insertLength > characterCount || insertLength < 0 || deleteLength < 0 ||
      deleteLength > std::numeric_limits<int16_t>::max()) {
    h.undoPoint = 0;
    h.undoCharPoint = 0;
    return nullptr;
  }
  // This ends because insertLength is at most 999 here and discarding every record brings
  // undoCharPoint to 0. With 990 characters stored and 20 to add, the oldest records go until at
  // most 979 are left.
  while (h.undoCharPoint + insertLength > characterCount)
    stb_textedit_discard_undo(&h);
  StbUndoRecord &r = h.records[h.undoPoint++];
  r.where = where;
  r.insertLength = static_cast<int16_t>(insertLength);
  r.deleteLength = static_cast<int16_t>(deleteLength);
  if (insertLength == 0) {
    r.charStorage = -1;
    return nullptr;
  }
  // The space is only reserved here; its characters are not yet written.
  r.charStorage = h.undoCharPoint;
  h.undoCharPoint = static_cast<int16_t>(h.undoCharPoint + insertLength);
  return &h.characters[r.charStorage];
}

void ZelTextEditUndo_undo(StbUndoState &h, ZelTextEditText &text, int32_t &cursor) {
  if (h.undoPoint <= 0)
    return;
  // A copy: with every record in use, the redo record written below is this very slot.
  const StbUndoRecord u = h.records[h.undoPoint - 1];
  bool saved = false;
  // The text about to be deleted is kept for redo if it fits. The undone record's own characters
  // still count in undoCharPoint, because the insertion below reads them and the copy must not
  // overwrite them.
  if (u.deleteLength > 0 && h.undoCharPoint + u.deleteLength < characterCount) {
    while (h.undoCharPoint + u.deleteLength > h.redoCharPoint && h.redoPoint < recordCount)
      discardRedo(h);
    saved = h.undoCharPoint + u.deleteLength <= h.redoCharPoint;
  }
  StbUndoRecord &r = h.records[h.redoPoint - 1];
  r.where = u.where;
  // Insert and delete swap roles in the reverse record. Undoing two characters typed at 3 (delete
  // 2, insert 0) stores them at 997 and 998 when the redo side is empty, and the redo record
  // inserts 2 and deletes 0.
  r.insertLength = saved ? u.deleteLength : 0;
  r.deleteLength = u.insertLength;
  r.charStorage = -1;
  if (saved) {
    r.charStorage = static_cast<int16_t>(h.redoCharPoint - u.deleteLength);
    h.redoCharPoint = r.charStorage;
    for (int i = 0; i < u.deleteLength; ++i)
      h.characters[r.charStorage + i] = static_cast<uint64_t>(text.charAt(u.where + i));
  }
  // The removal has to come after the copy above, which reads these characters from the text.
  if (u.deleteLength > 0)
    text.remove(u.where, u.deleteLength);
  if (u.insertLength > 0) {
    text.insert(u.where, &h.characters[u.charStorage], u.insertLength);
    h.undoCharPoint = static_cast<int16_t>(h.undoCharPoint - u.insertLength);
  }
  cursor = u.where + u.insertLength;
  // Both points move down together, so the slot given up by undo is matched by the one redo gains
  // and the two sides can't meet.
  --h.undoPoint;
  --h.redoPoint;
}

void ZelTextEditUndo_redo(StbUndoState &h, ZelTextEditText &text, int32_t &cursor) {
  if (h.redoPoint >= recordCount)
    return;
  // A copy: with every record in use, the undo record written below is this very slot.
  const StbUndoRecord r = h.records[h.redoPoint];
  StbUndoRecord &u = h.records[h.undoPoint];
  u.deleteLength = r.insertLength;
  u.insertLength = r.deleteLength;
  u.where = r.where;
  u.charStorage = -1;
  if (r.deleteLength > 0) {
    // The redo record's own characters are still in the store and are read below, so the undo copy
    // has to end at or before redoCharPoint. Otherwise the undo record is made with both lengths 0
    // and changes no text when undone.
    if (h.redoCharPoint < h.undoCharPoint + u.insertLength) {
      u.insertLength = 0;
      u.deleteLength = 0;
    } else {
      u.charStorage = h.undoCharPoint;
      h.undoCharPoint = static_cast<int16_t>(h.undoCharPoint + u.insertLength);
      for (int i = 0; i < u.insertLength; ++i)
        h.characters[u.charStorage + i] = static_cast<uint64_t>(text.charAt(r.where + i));
    }
    text.remove(r.where, r.deleteLength);
  }
  if (r.insertLength > 0) {
    text.insert(r.where, &h.characters[r.charStorage], r.insertLength);
    h.redoCharPoint = static_cast<int16_t>(h.redoCharPoint + r.insertLength);
  }
  cursor = r.where + r.insertLength;
  ++h.undoPoint;
  ++h.redoPoint;
}
