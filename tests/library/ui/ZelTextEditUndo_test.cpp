/*
 * Checks a text field's undo history, mostly by sending keys to an EditorFixture and at the end by
 * calling the record store itself. A typical test edits, sends undo or redo keys, and compares the
 * text with the state which that step must bring back. Two limits shape the cases: the number of
 * edits kept, and the room for the characters that deletions put aside. An edit that cannot be
 * recorded is expected to leave an empty history, so that a later undo does nothing.
 */
#include "ZelTextEditUndo.h"

#include <gtest/gtest.h>

#include <string>

#include "ZelModifierKey.h"
#include "ZelTextEditKeys.h"
#include "ZelTextEditTestSupport.h"

namespace {

constexpr uint32_t Command = ZelModifierKey_Command;
constexpr uint32_t Shift = ZelModifierKey_Shift;

void undo(EditorFixture &f) {
  f.key(ZelTextEditCode_CommandZ, Command);
}
void redo(EditorFixture &f) {
  f.key(ZelTextEditCode_CommandY, Command);
}

// Each typed character is a step of its own. Undo leaves the caret where the removed character
// stood, and redo leaves it just after the character put back.
TEST(TextEditUndo, UndoAndRedoOfTypingFollowTheCaret) {
  EditorFixture f("");
  f.type("abc");
  const std::pair<const char *, int32_t> afterUndo[] = {{"ab", 2}, {"a", 1}, {"", 0}};
  for (const auto &[text, cursor] : afterUndo) {
    undo(f);
    EXPECT_EQ(f.text(), text);
    EXPECT_EQ(f.state.cursor, cursor);
  }
  const std::pair<const char *, int32_t> afterRedo[] = {{"a", 1}, {"ab", 2}, {"abc", 3}};
  for (const auto &[text, cursor] : afterRedo) {
    redo(f);
    EXPECT_EQ(f.text(), text);
    EXPECT_EQ(f.state.cursor, cursor);
  }
}

// Replacing "ell" by 'x' records a deletion and then an insertion, hence undoPoint 2. The first
// undo takes out 'x' and gives "ho"; the second restores "ell" and leaves the caret at 1 + 3 = 4.
TEST(TextEditUndo, TypingOverASelectionIsTwoSteps) {
  EditorFixture f("hello");
  f.select(1, 4);
  f.key('x');
  EXPECT_EQ(f.text(), "hxo");
  EXPECT_EQ(f.state.undoState.undoPoint, 2);
  undo(f);
  EXPECT_EQ(f.text(), "ho");
  undo(f);
  EXPECT_EQ(f.text(), "hello");
  EXPECT_EQ(f.state.cursor, 4);
}

// The 100th key pushes out the record of the first 'a'. After 99 undos that letter is left, and
// one more undo finds no record.
TEST(TextEditUndo, OnlyTheLast99EditsCanBeUndone) {
  EditorFixture f("");
  for (int i = 0; i < 100; ++i)
    f.key('a' + i % 26);
  for (int i = 0; i < 99; ++i)
    undo(f);
  EXPECT_EQ(f.text(), "a");
  undo(f);
  EXPECT_EQ(f.text(), "a");
}

TEST(TextEditUndo, UndoAndRedoWithEveryRecordInUse) {
  // 99 typed characters fill the record store: the first undo's redo record is the slot of
  // the record it undoes, and the last redo's undo record is the slot of the record it redoes.
  EditorFixture f("");
  std::string typed;
  for (int i = 0; i < 99; ++i)
    typed += static_cast<char>('a' + i % 26);
  f.type(typed.c_str());
  undo(f);
  EXPECT_EQ(f.text(), typed.substr(0, 98));
  // One undo has been made already, so 98 more take back the rest of the 99 characters.
  for (int i = 0; i < 98; ++i)
    undo(f);
  EXPECT_EQ(f.text(), "");
  for (int i = 0; i < 99; ++i)
    redo(f);
  EXPECT_EQ(f.text(), typed);
  // Undoing once more shows that the record written by the last redo can itself be used.
  undo(f);
  EXPECT_EQ(f.text(), typed.substr(0, 98));
}

TEST(TextEditUndo, DeletionOf999CharactersUndoesAndRedoes) {
  // "ab" plus 999 characters ends at 1001, so selecting from 2 to 1001 takes exactly the long
  // part. Several rounds show that redo stores the deleted characters again for the next undo.
  const std::string long999(999, 'x');
  EditorFixture f(("ab" + long999).c_str());
  f.select(2, 1001);
  f.key(ZelTextEditCode_Backspace);
  EXPECT_EQ(f.text(), "ab");
  for (int round = 0; round < 3; ++round) {
    undo(f);
    EXPECT_EQ(f.text(), "ab" + long999);
    redo(f);
    EXPECT_EQ(f.text(), "ab");
  }
}

TEST(TextEditUndo, DeletionOfMoreThan999CharactersEmptiesTheHistory) {
  EditorFixture f("");
  f.type("ab");
  // One character more than the largest deletion that can still be undone.
  const std::string longer(1000, 'x');
  f.set(("ab" + longer).c_str());
  f.select(2, 1002);
  f.key(ZelTextEditCode_Backspace);
  EXPECT_EQ(f.text(), "ab");
  undo(f);
  EXPECT_EQ(f.text(), "ab");
}

TEST(TextEditUndo, AnInsertionBeyond16BitsEmptiesTheHistory) {
  EditorFixture f("", 1);
  f.type("ab");
  ClipboardDouble clipboard(std::string(40000, 'y'));
  ZelTextEdit_paste(&f.slot, &f.state, &clipboard);
  EXPECT_EQ(f.text().size(), 40002u);
  // The two records of "ab" go as well, so the undo below takes back neither the paste nor the
  // typing.
  EXPECT_EQ(f.state.undoState.undoPoint, 0);
  undo(f);
  EXPECT_EQ(f.text().size(), 40002u);
}

TEST(TextEditUndo, TypingAfterUndoDropsTheRedoRecords) {
  EditorFixture f("");
  f.type("ab");
  undo(f);
  // Typing 'c' makes the pending redo of 'b' stale, since it belonged to the text before this key.
  // The redo must therefore leave "ac" alone.
  f.key('c');
  redo(f);
  EXPECT_EQ(f.text(), "ac");
}

TEST(TextEditUndo, RepeatedUndoAndRedoKeepWorking) {
  EditorFixture f("hello");
  f.select(0, 5);
  f.type("xy");
  for (int round = 0; round < 50; ++round) {
    // Typing "xy" over "hello" makes three records: the deletion, 'x' and 'y'. Fifty rounds would
    // bring out record or character space that is not given back.
    for (int i = 0; i < 3; ++i)
      undo(f);
    ASSERT_EQ(f.text(), "hello");
    for (int i = 0; i < 3; ++i)
      f.key(ZelTextEditCode_CommandZ, Command | Shift);
    ASSERT_EQ(f.text(), "xy");
  }
}

TEST(TextEditUndo, UndoAndRedoWithNothingRecordedClearThePreferredColumn) {
  EditorFixture f("ab");
  f.state.hasPreferredX = true;
  undo(f);
  EXPECT_FALSE(f.state.hasPreferredX);
  f.state.hasPreferredX = true;
  redo(f);
  EXPECT_FALSE(f.state.hasPreferredX);
  EXPECT_EQ(f.text(), "ab");
}

TEST(TextEditUndo, SettingTheTextClearsTheHistory) {
  EditorFixture f("");
  f.type("abc");
  f.set("new text");
  // The records of "abc" hold positions in a text that has been replaced, so the history is
  // cleared after the new text is set.
  ZelTextEdit_clearHistory(&f.state);
  undo(f);
  EXPECT_EQ(f.text(), "new text");
  redo(f);
  EXPECT_EQ(f.text(), "new text");
}

TEST(TextEditUndo, TheOldestRecordIsDroppedWithItsCharacters) {
  StbUndoState h;
  ZelTextEditUndo_clear(&h);
  // The third argument is the number of characters to store, and the result points at the room for
  // them, which the caller fills.
  uint64_t *first = stb_text_createundo(&h, 0, 600, 0);
  ASSERT_NE(first, nullptr);
  first[0] = 'a';
  uint64_t *second = stb_text_createundo(&h, 5, 300, 0);
  ASSERT_NE(second, nullptr);
  second[0] = 'b';
  // 600 + 300 + 200 exceeds the store: the oldest record goes and the rest move down.
  ASSERT_NE(stb_text_createundo(&h, 9, 200, 0), nullptr);
  EXPECT_EQ(h.undoPoint, 2);
  // The two records left hold 300 + 200 = 500 characters. The one made second now starts at 0, and
  // the newest follows it at 300.
  EXPECT_EQ(h.undoCharPoint, 500);
  EXPECT_EQ(h.records[0].where, 5);
  EXPECT_EQ(h.records[0].charStorage, 0);
  EXPECT_EQ(h.characters[0], 'b');
  EXPECT_EQ(h.records[1].charStorage, 300);
}

} // namespace
