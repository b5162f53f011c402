/*
 * Checks how a text field answers keys, clicks and clipboard calls, using an EditorFixture that
 * holds the text slot and the edit state. Single key presses are covered by a table of rows run
 * through one parameterised test; behaviour that needs several keys, a missing layout or a
 * clipboard has tests of its own. Positions are offsets in UTF-16 units, which matters where a
 * character takes two of them. Selection ends may be in either order, and when they are equal
 * nothing is selected, even if the caret lies elsewhere.
 */
#include "ZelTextEdit.h"

#include <gtest/gtest.h>

#include "ZelModifierKey.h"
#include "ZelTextEditKeys.h"
#include "ZelTextEditTestSupport.h"

namespace {

constexpr uint32_t Shift = ZelModifierKey_Shift;
constexpr uint32_t Control = ZelModifierKey_Control;
constexpr uint32_t Option = ZelModifierKey_Option;
constexpr uint32_t Command = ZelModifierKey_Command;

constexpr uint32_t Home = ZelTextEditCode_Home, End = ZelTextEditCode_End, Backspace = ZelTextEditCode_Backspace;
constexpr uint32_t Tab = ZelTextEditCode_Tab, Return = ZelTextEditCode_Return, Escape = ZelTextEditCode_Escape;
constexpr uint32_t Left = ZelTextEditCode_LeftArrow, Right = ZelTextEditCode_RightArrow;
constexpr uint32_t Up = ZelTextEditCode_UpArrow, Down = ZelTextEditCode_DownArrow;
constexpr uint32_t ForwardDelete = ZelTextEditCode_ForwardDelete;

// One row gives the text and selection before a key, the key itself, and the text, caret and
// selection ends expected afterwards.
struct KeyCase {
  const char *name;
  const char *text;
  int32_t selectStart, selectEnd; // the caret is at selectEnd
  uint32_t codePoint, modifiers;
  const char *expectedText;
  // With nothing selected the two ends may stay behind the caret. In "left moves back one" the
  // caret goes to 1 while both ends remain at 2, so a row must state all three numbers.
  int32_t cursor, expectedStart, expectedEnd;
};

// "|" marks nothing: positions are given as numbers. Lines of "ab\ncd\nef" start at 0, 3, 6.
const KeyCase keyCases[] = {
    {"left moves back one", "abc", 2, 2, Left, 0, "abc", 1, 2, 2},
    {"left stops at the start", "abc", 0, 0, Left, 0, "abc", 0, 0, 0},
    {"left with a selection goes to its start", "abc", 3, 1, Left, 0, "abc", 1, 1, 1},
    {"right moves on one", "abc", 1, 1, Right, 0, "abc", 2, 1, 1},
    {"right stops at the end", "abc", 3, 3, Right, 0, "abc", 3, 3, 3},
    {"right with a selection goes to its end", "abc", 2, 0, Right, 0, "abc", 2, 2, 2},
    {"shift-left extends", "abc", 2, 2, Left, Shift, "abc", 1, 2, 1},
    {"shift-right extends", "abc", 1, 1, Right, Shift, "abc", 2, 1, 2},
    {"shift-right stops at the end", "abc", 3, 3, Right, Shift, "abc", 3, 3, 3},
    {"home goes to the line start", "ab\ncd\nef", 4, 4, Home, 0, "ab\ncd\nef", 3, 4, 4},
    {"end stops before the line break", "ab\ncd\nef", 3, 3, End, 0, "ab\ncd\nef", 5, 3, 3},
    {"end of the last line is the text end", "ab\ncd\nef", 6, 6, End, 0, "ab\ncd\nef", 8, 6, 6},
    {"command-left is line start", "ab\ncd", 5, 5, Left, Command, "ab\ncd", 3, 5, 5},
    {"command-right is line end", "ab\ncd", 0, 0, Right, Command, "ab\ncd", 2, 0, 0},
    {"shift-home selects to the line start", "ab\ncd", 5, 5, Home, Shift, "ab\ncd", 3, 5, 3},
    {"shift-end selects to the line end", "ab\ncd", 0, 0, End, Shift, "ab\ncd", 2, 0, 2},
    {"command-shift-right selects to the line end", "ab\ncd", 3, 3, Right, Command | Shift, "ab\ncd", 5, 3, 5},
    {"control-a is the text start", "ab\ncd", 4, 4, ZelTextEditCode_ControlA, Control, "ab\ncd", 0, 0, 0},
    {"control-e is the text end", "ab\ncd", 1, 1, ZelTextEditCode_ControlE, Control, "ab\ncd", 5, 0, 0},
    {"command-up is the text start", "ab\ncd", 4, 4, Up, Command, "ab\ncd", 0, 0, 0},
    {"command-down is the text end", "ab\ncd", 1, 1, Down, Command, "ab\ncd", 5, 0, 0},
    {"control-shift-a selects to the start", "abc", 2, 2, ZelTextEditCode_ControlA, Control | Shift, "abc", 0, 2, 0},
    {"command-shift-down selects to the end", "abc", 1, 1, Down, Command | Shift, "abc", 3, 1, 3},
    {"command-a selects all from the end", "abc", 1, 1, ZelTextEditCode_CommandA, Command, "abc", 3, 3, 0},
    {"backspace deletes before the caret", "abc", 2, 2, Backspace, 0, "ac", 1, 2, 2},
    {"shift-backspace deletes too", "abc", 2, 2, Backspace, Shift, "ac", 1, 2, 2},
    {"backspace at the start does nothing", "abc", 0, 0, Backspace, 0, "abc", 0, 0, 0},
    {"backspace deletes the selection", "abcd", 1, 3, Backspace, 0, "ad", 1, 1, 1},
    {"forward delete deletes at the caret", "abc", 1, 1, ForwardDelete, 0, "ac", 1, 1, 1},
    {"forward delete at the end does nothing", "abc", 3, 3, ForwardDelete, 0, "abc", 3, 3, 3},
    {"option-backspace deletes the word before", "hello world", 11, 11, Backspace, Option, "hello ", 6, 11, 11},
    {"option-forward delete deletes to the word end", "hello world", 0, 0, ForwardDelete, Option, " world", 0, 0, 0},
    {"command-backspace keeps the line break", "ab\ncd", 5, 5, Backspace, Command, "ab\n", 3, 5, 5},
    {"command-backspace before the line break", "ab\ncd", 2, 2, Backspace, Command, "\ncd", 0, 2, 2},
    {"command-forward delete deletes to the line end", "ab\ncd", 0, 0, ForwardDelete, Command, "\ncd", 0, 0, 0},
    {"command-forward delete before a line break deletes nothing", "ab\ncd", 2, 2, ForwardDelete, Command, "ab\ncd", 2,
     2, 2},
    {"option-right stops at the word end", "hello world", 2, 2, Right, Option, "hello world", 5, 2, 2},
    {"option-right from a word end goes to the next word end", "hello world", 5, 5, Right, Option, "hello world", 11, 5,
     5},
    {"option-right at the end stays at the end", "hello world", 11, 11, Right, Option, "hello world", 11, 11, 11},
    {"option-left stops at the word start", "hello world", 11, 11, Left, Option, "hello world", 6, 11, 11},
    {"underscore joins words", "foo_bar baz", 0, 0, Right, Option, "foo_bar baz", 7, 0, 0},
    {"option-shift-right selects to the word end", "hello world", 0, 0, Right, Option | Shift, "hello world", 5, 0, 5},
    {"option-shift-left selects to the word start", "hello world", 8, 8, Left, Option | Shift, "hello world", 6, 8, 6},
    {"typing inserts at the caret", "ac", 1, 1, 'b', 0, "abc", 2, 1, 1},
    {"typing replaces the selection", "abcd", 1, 3, 'x', 0, "axd", 2, 1, 1},
    {"tab is typed", "ab", 1, 1, Tab, 0, "a\tb", 2, 1, 1},
    {"return below the line limit types a line break", "ab", 2, 2, Return, 0, "ab\n", 3, 2, 2},
    {"shift-return types a line break too", "ab", 2, 2, Return, Shift, "ab\n", 3, 2, 2},
    {"return at the line limit does nothing", "a\nb\nc", 5, 5, Return, 0, "a\nb\nc", 5, 5, 5},
    {"control characters are not typed", "ab", 1, 1, 2, 0, "ab", 1, 1, 1},
    {"command-escape does nothing", "ab", 1, 1, Escape, Command, "ab", 1, 1, 1},
    {"an unlisted modifier set types the letter", "ab", 2, 2, 'c', Command | Option, "abc", 3, 2, 2},
    {"a key is reduced to 16 bits", "", 0, 0, 0x10041, 0, "A", 1, 0, 0},
};

class KeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, KeyActs) {
  const KeyCase &c = GetParam();
  // The limit of three lines applies to each row. This is why Return does nothing in "a\nb\nc",
  // which is full already, but adds a break to "ab".
  EditorFixture f(c.text, 3);
  f.select(c.selectStart, c.selectEnd);
  f.key(c.codePoint, c.modifiers);
  EXPECT_EQ(f.text(), c.expectedText);
  EXPECT_EQ(f.state.cursor, c.cursor);
  EXPECT_EQ(f.state.selectStart, c.expectedStart);
  EXPECT_EQ(f.state.selectEnd, c.expectedEnd);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique. "shift-left extends" becomes "shift_left_extends", so two row names must differ in more
// than their punctuation.
INSTANTIATE_TEST_SUITE_P(TextEdit, KeyTable, testing::ValuesIn(keyCases), [](const auto &info) {
  std::string name;
  // The cast is needed because isalnum is undefined for negative values other than EOF, which a
  // plain char may hold.
  for (const char *p = info.param.name; *p; ++p)
    name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// Select all leaves the start at 3 and the moving end at 0. Shift-left cannot take that end below
// 0 and just brings the caret to it; Shift-right then moves it to 1, leaving "bc" selected.
TEST(TextEdit, SelectAllThenShiftLeftChangesNothingAndShiftRightShrinksFromTheStart) {
  EditorFixture f("abc");
  f.key(ZelTextEditCode_CommandA, Command);
  f.key(Left, Shift);
  EXPECT_EQ(f.state.selectStart, 3);
  EXPECT_EQ(f.state.selectEnd, 0);
  EXPECT_EQ(f.state.cursor, 0);
  f.key(Right, Shift);
  EXPECT_EQ(f.state.selectStart, 3);
  EXPECT_EQ(f.state.selectEnd, 1);
}

// With a single line there is no line above or below to go to, so Down goes to the text's end and
// Up to its start. Both also drop the selection.
TEST(TextEdit, OneLineFieldUpAndDownGoToTheEnds) {
  EditorFixture f("hello", 1);
  f.select(1, 3);
  f.key(Down);
  EXPECT_EQ(f.state.cursor, 5);
  EXPECT_EQ(f.state.selectStart, f.state.selectEnd);
  f.key(Up);
  EXPECT_EQ(f.state.cursor, 0);
  EXPECT_EQ(f.state.selectStart, f.state.selectEnd);
}

// The lines start at 0, 5 and 7. From column 3, Down lands at 6 because "x" is too short, and the
// next Down reaches 7 + 3 = 10. Taking the column afresh from 6 would give 8 instead.
TEST(TextEdit, VerticalMovesKeepTheirColumn) {
  EditorFixture f("abcd\nx\nabcd", 3);
  f.place(3);
  f.key(Down); // the short line: its end, before the line break
  EXPECT_EQ(f.state.cursor, 6);
  f.key(Down); // back at the column of the first move
  EXPECT_EQ(f.state.cursor, 10);
  f.key(Up);
  f.key(Up);
  EXPECT_EQ(f.state.cursor, 3);
  f.key(Up); // the first line: nothing more
  EXPECT_EQ(f.state.cursor, 3);
}

TEST(TextEdit, DownOnTheLastLineGoesToItsEnd) {
  EditorFixture f("ab\ncd", 3);
  f.place(4);
  // The caret is on the second line and there is no line below, so it goes to 5, the end of the
  // text, and does not keep its column.
  f.key(Down);
  EXPECT_EQ(f.state.cursor, 5);
}

TEST(TextEdit, ShiftDownExtendsTheSelection) {
  EditorFixture f("ab\ncd", 3);
  f.place(1);
  f.key(Down, Shift);
  EXPECT_EQ(f.state.selectStart, 1);
  // The caret's column is 1 and the second line starts at 3, so the moving end goes to 3 + 1 = 4
  // while the start stays.
  EXPECT_EQ(f.state.selectEnd, 4);
  EXPECT_EQ(f.state.cursor, 4);
}

TEST(TextEdit, LineKeysWithoutLayoutActAsAtTheStart) {
  for (uint32_t k : std::initializer_list<uint32_t>{Home, End, Up, Down}) {
    EditorFixture f("", 3);
    // Keys that depend on lines must cope with a null layout, with and without Shift, and leave
    // the caret at 0.
    f.state.layout = nullptr;
    f.key(k);
    EXPECT_EQ(f.state.cursor, 0) << k;
    f.key(k, Shift);
    EXPECT_EQ(f.state.cursor, 0) << k;
    EXPECT_EQ(f.text(), "");
  }
}

TEST(TextEdit, LocateCoordAsksTheLayoutOrGivesZero) {
  EditorFixture f("ab\ncd");
  // The expected offsets show y growing upwards: y 25 falls on the upper line, y 5 on the lower.
  // An x of 100 is beyond the lower line's end, so the answer is that end, 5.
  EXPECT_EQ(stb_text_locate_coord(&f.state, 12, 25), 1);
  EXPECT_EQ(stb_text_locate_coord(&f.state, 100, 5), 5);
  f.state.layout = nullptr;
  EXPECT_EQ(stb_text_locate_coord(&f.state, 12, 25), 0);
}

// Character 4 is the second one of the line that starts at 3, so its x is one character's width,
// 10. The length of 3 counts the line break along with "cd".
TEST(TextEdit, FindCharPosReportsTheLine) {
  EditorFixture f("ab\ncd\nef");
  StbFindState find;
  stb_textedit_find_charpos(&find, &f.slot, 4, &f.state);
  EXPECT_EQ(find.firstChar, 3);
  EXPECT_EQ(find.length, 3);
  EXPECT_EQ(find.prevFirst, 0);
  EXPECT_FLOAT_EQ(find.x, 10);
  EXPECT_FLOAT_EQ(find.height, 20);
  stb_textedit_find_charpos(&find, &f.slot, 1, &f.state);
  // The first line has no line before it, and prevFirst is then 0 as well.
  EXPECT_EQ(find.prevFirst, 0);
}

// Offsets can outlast the text they were made for. Here all three lie beyond the length of 3 and
// are brought down to it.
TEST(TextEdit, ClampLowersTheEndsAndTheCaret) {
  EditorFixture f("abc");
  f.state.selectStart = 9;
  f.state.selectEnd = 7;
  f.state.cursor = 8;
  stb_textedit_clamp(&f.slot, &f.state);
  EXPECT_EQ(f.state.selectStart, 3);
  EXPECT_EQ(f.state.selectEnd, 3);
  EXPECT_EQ(f.state.cursor, 3);
}

// The values sit at the edges of the ranges. 47 and 58 are separators while the digit 48 is not;
// 8192 and 8202 are, while 8191 and 8203 are not. 95, the underscore, is left out, which is why it
// joins words.
TEST(TextEdit, CharacterClasses) {
  for (int64_t c : {0, 9, 10, 32, 33, 47, 58, 64, 91, 94, 96, 123, 126, 8192, 8202})
    EXPECT_TRUE(ZelTextEdit_isSeparator(c)) << c;
  for (int64_t c : {-1, 48, 65, 95, 97, 127, 8191, 8203, 0x1F600})
    EXPECT_FALSE(ZelTextEdit_isSeparator(c)) << c;
  for (int64_t c : {10, 11, 12, 13})
    EXPECT_TRUE(ZelTextEdit_isNewLine(c)) << c;
  for (int64_t c : {-1, 9, 14, 32})
    EXPECT_FALSE(ZelTextEdit_isNewLine(c)) << c;
  EXPECT_EQ(stb_textedit_linecount(nullptr), 1);
  // The count is one more than the number of '\n' characters, here 2 + 1. The '\r' adds no line,
  // although ZelTextEdit_isNewLine accepts it.
  EXPECT_EQ(stb_textedit_linecount("a\nb\rc\n"), 3);
}

// The search runs both ways from the caret, to the '-' on the left and to the text's end on the
// right. The separator itself stays outside the selection.
TEST(TextEdit, DoubleClickSelectsTheWord) {
  EditorFixture f("-ab");
  f.place(2);
  ZelTextEdit_selectFromCursorToSeparator(&f.slot, &f.state, ZelTextEdit_isSeparator);
  EXPECT_EQ(f.state.selectStart, 1);
  EXPECT_EQ(f.state.selectEnd, 3);
  EXPECT_EQ(f.state.cursor, 3);
}

// The same call with the line-break test selects a line, as the space no longer stops the search.
// The break at 5 is not selected, and the last line ends at the text's end, 8.
TEST(TextEdit, TripleClickSelectsTheLine) {
  EditorFixture f("ab cd\nef");
  f.place(4);
  ZelTextEdit_selectFromCursorToSeparator(&f.slot, &f.state, ZelTextEdit_isNewLine);
  EXPECT_EQ(f.state.selectStart, 0);
  EXPECT_EQ(f.state.selectEnd, 5);
  f.place(7);
  ZelTextEdit_selectFromCursorToSeparator(&f.slot, &f.state, ZelTextEdit_isNewLine);
  EXPECT_EQ(f.state.selectStart, 6);
  EXPECT_EQ(f.state.selectEnd, 8);
}

TEST(TextEdit, WordSelectionInEmptyTextDoesNothing) {
  // The fixture starts from a null text here, so there is no character to look at on either side.
  EditorFixture f(nullptr);
  f.place(0);
  ZelTextEdit_selectFromCursorToSeparator(&f.slot, &f.state, ZelTextEdit_isSeparator);
  EXPECT_EQ(f.state.selectStart, 0);
  EXPECT_EQ(f.state.selectEnd, 0);
}

// The first n lines are kept without the break that ends the nth: "a\nb\nc" cut to 2 gives "a\nb".
// Zero lines give an empty text, and a text with fewer lines than n comes back unchanged.
TEST(TextEdit, TruncateLines) {
  struct Case {
    const char *text;
    uint64_t n;
    const char *expected;
  } cases[] = {{"a\nb\nc", 1, "a"}, {"a\nb\nc", 2, "a\nb"}, {"a\nb\nc", 3, "a\nb\nc"},
               {"abc", 1, "abc"},   {"\n", 1, ""},          {"a\nb", 0, ""},
               {"", 2, ""}};
  for (const Case &c : cases) {
    ZelText t = ZelTextEdit_truncateLines(c.text, c.n);
    // The test takes its own hold for the comparison and gives it up afterwards.
    ZelText_retain(t);
    EXPECT_STREQ(t, c.expected) << c.text << " " << c.n;
    ZelText_release(t);
  }
}

TEST(TextEdit, CopyHandsTheSelectionToTheClipboard) {
  EditorFixture f("hello world");
  ClipboardDouble clipboard("old");
  // The selection runs backwards, from 6 to 2, so the copy has to put its ends in order first.
  // Characters 2 to 5 are "llo ".
  f.select(6, 2);
  ZelTextEdit_copy(&f.slot, &f.state, &clipboard);
  EXPECT_EQ(clipboard.held(), "llo ");
  EXPECT_EQ(f.text(), "hello world");
}

// An empty selection must not replace what the clipboard holds with an empty text.
TEST(TextEdit, CopyWithNothingSelectedLeavesTheClipboard) {
  EditorFixture f("hello");
  ClipboardDouble clipboard("old");
  f.place(2);
  ZelTextEdit_copy(&f.slot, &f.state, &clipboard);
  EXPECT_EQ(clipboard.held(), "old");
}

TEST(TextEdit, CutCopiesAndDeletes) {
  EditorFixture f("hello world");
  ClipboardDouble clipboard("old");
  f.select(5, 11);
  ZelTextEdit_cut(&f.slot, &f.state, &clipboard);
  EXPECT_EQ(clipboard.held(), " world");
  EXPECT_EQ(f.text(), "hello");
  EXPECT_EQ(f.state.cursor, 5);
  // A caret alone selects nothing, so the second cut changes neither the text nor the clipboard.
  f.place(2);
  ZelTextEdit_cut(&f.slot, &f.state, &clipboard);
  EXPECT_EQ(f.text(), "hello");
  EXPECT_EQ(clipboard.held(), " world");
}

TEST(TextEdit, PasteReplacesTheSelection) {
  EditorFixture f("hello world");
  ClipboardDouble clipboard("there");
  f.select(6, 11);
  ZelTextEdit_paste(&f.slot, &f.state, &clipboard);
  EXPECT_EQ(f.text(), "hello there");
  // The five characters of "there" go in at 6, which leaves the caret at 11.
  EXPECT_EQ(f.state.cursor, 11);
}

// The limit counts the lines already there. "x\n" has two of three, so "one" fills its second
// line, "two" makes the third and "three" is cut off, together with the break before it.
TEST(TextEdit, PasteKeepsWithinTheLineLimit) {
  struct Case {
    const char *text;
    int32_t lineCount;
    const char *expected;
  } cases[] = {{"", 1, "one"}, {"", 2, "one\ntwo"}, {"", 3, "one\ntwo\nthree"}, {"x\n", 3, "x\none\ntwo"}};
  for (const Case &c : cases) {
    EditorFixture f(c.text, c.lineCount);
    ClipboardDouble clipboard("one\ntwo\nthree");
    f.place(static_cast<int32_t>(strlen(c.text)));
    ZelTextEdit_paste(&f.slot, &f.state, &clipboard);
    EXPECT_EQ(f.text(), c.expected) << c.lineCount;
  }
}

TEST(TextEdit, PasteLeavesOutCharactersBeyondTheBasicPlane) {
  EditorFixture f("xy");
  // The literal is in two pieces because 'b' is a hexadecimal digit and would otherwise be read as
  // part of the escape \x80.
  ClipboardDouble clipboard("a\xF0\x9F\x98\x80"
                            "b"); // a, U+1F600, b: three code points, four UTF-16 units
  f.place(1);
  ZelTextEdit_paste(&f.slot, &f.state, &clipboard);
  // U+1F600 is left out, not pasted as U+F600 (its low 16 bits).
  EXPECT_EQ(f.text(), "xaby");
  EXPECT_EQ(f.state.cursor, 3);
  // One undo removes the whole paste, so the record must count the two characters that went in,
  // not the three that were on the clipboard.
  f.key(ZelTextEditCode_CommandZ, Command);
  EXPECT_EQ(f.text(), "xy");
}

// The selection is deleted even though nothing follows to take its place, just as when replacing
// it with text.
TEST(TextEdit, EmptyPasteStillDeletesTheSelection) {
  EditorFixture f("abc");
  ClipboardDouble clipboard("");
  f.select(0, 2);
  ZelTextEdit_paste(&f.slot, &f.state, &clipboard);
  EXPECT_EQ(f.text(), "c");
  EXPECT_EQ(f.state.cursor, 0);
}

// Deleting or inserting at offset 2 would leave one half of the pair without the other, and a lone
// half has no valid UTF-8 form. The text is expected to stay as it was.
TEST(TextEdit, EditsOnTextOutsideTheBasicPlaneNeverLoseTheText) {
  EditorFixture f("a\xF0\x9F\x98\x80"); // a, U+1F600: three UTF-16 units
  f.place(2);                           // between the two halves of the pair
  f.key(Backspace);
  EXPECT_EQ(f.text(), "a\xF0\x9F\x98\x80");
  f.place(2);
  f.key('b');
  EXPECT_EQ(f.text(), "a\xF0\x9F\x98\x80");
}

// Runs typing, movement, deletion and history together on one field that starts from a null text.
// Typing 'Z' over the selection is two steps, so the first undo gives an empty text and the second
// gives "Xgamm". The redos go back the same way, one with Command-Y and one with Command-Shift-Z.
TEST(TextEdit, EditingSequenceWithUndoAndRedo) {
  EditorFixture f(nullptr, 1);
  f.type("gamma");
  f.key(Home);
  f.key('X');
  EXPECT_EQ(f.text(), "Xgamma");
  f.key(End);
  f.key(Backspace);
  EXPECT_EQ(f.text(), "Xgamm");
  f.key(ZelTextEditCode_CommandA, Command);
  f.key('Z');
  EXPECT_EQ(f.text(), "Z");
  f.key(ZelTextEditCode_CommandZ, Command);
  EXPECT_EQ(f.text(), "");
  f.key(ZelTextEditCode_CommandZ, Command);
  EXPECT_EQ(f.text(), "Xgamm");
  f.key(ZelTextEditCode_CommandY, Command);
  EXPECT_EQ(f.text(), "");
  f.key(ZelTextEditCode_CommandZ, Command | Shift);
  EXPECT_EQ(f.text(), "Z");
}

} // namespace
