/*
 * Checks the console at two levels: the typing rule alone, as a function of the text, the changed
 * range and the typed string, and then the real Qt widget fed with synthetic key events. The first
 * level fixes which reports a change yields and which changes are refused. The second checks that
 * those reports arrive at the callbacks and that a refused change leaves the text as it was.
 * Widget tests get a fresh console from the fixture, while the QApplication is shared and has to
 * exist before a console is made.
 */
#include "ZelGuiConsoleTyping.h"
#include "ZelGuiConsoleWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPlainTextEdit>

#include <string>
#include <vector>

namespace {

using Kind = ZelConsoleTypingReport::Kind;

// Flattens the reports into one string so that a table row also pins their order: a space typed
// after "hi" reads "c:  w:hi ". UTF-16 units are narrowed to one char, so the texts in the table
// have to stay ASCII.
std::string describe(const std::vector<ZelConsoleTypingReport> &reports) {
  std::string out;
  for (const ZelConsoleTypingReport &r : reports) {
    out += r.kind == Kind::character ? "c:" : r.kind == Kind::word ? "w:" : "l:";
    for (char16_t c : r.text)
      out += c == u'\n' ? std::string("\\n") : std::string(1, static_cast<char>(c));
    out += ' ';
  }
  return out;
}

TEST(ConsoleTyping, ReportsCharactersWordsAndLinesAtTheEnd) {
  struct Case {
    std::u16string text;
    std::u16string typed;
    std::string reports;
  };
  const Case cases[] = {
      {u"", u"h", "c:h "},
      {u"h", u"i", "c:i "},
      {u"hi", u" ", "c:  w:hi "},
      {u"hi ", u"\n", "c:\\n l:hi  "},            // the line ends with a space, so no word
      {u"hi  ", u" ", "c:  "},                    // a space after a space ends no word
      {u"one\ntwo", u"\n", "c:\\n w:two l:two "}, // the word and the line after the last break
      {u"", u"\n", "c:\\n "},                     // an empty line reports nothing more
  };
  for (const Case &c : cases) {
    std::vector<ZelConsoleTypingReport> reports;
    EXPECT_TRUE(ZelConsoleTyping_shouldChange(c.text, c.text.size(), 0, c.typed, true, false, reports));
    EXPECT_EQ(describe(reports), c.reports);
  }
}

TEST(ConsoleTyping, RefusesChangesBeforeTheEndAndReportsNothingWhileComposingOrDisabled) {
  std::vector<ZelConsoleTypingReport> reports;
  // Position 1 of a text of length 3 lies before the end. In the next call the replaced range
  // starts at 2 and is 1 long, so it reaches the end and is allowed.
  EXPECT_FALSE(ZelConsoleTyping_shouldChange(u"abc", 1, 0, u"x", true, false, reports));
  EXPECT_TRUE(ZelConsoleTyping_shouldChange(u"abc", 2, 1, u"x", true, false, reports)); // marked text at the end
  // Drops whatever the accepted replacement reported, so that the last check covers just the
  // composing, disabled and empty-string calls.
  reports.clear();
  EXPECT_TRUE(ZelConsoleTyping_shouldChange(u"abc", 3, 0, u"x", true, true, reports));
  EXPECT_TRUE(ZelConsoleTyping_shouldChange(u"abc", 3, 0, u"x", false, false, reports));
  EXPECT_TRUE(ZelConsoleTyping_shouldChange(u"abc", 3, 0, u"", true, false, reports));
  EXPECT_TRUE(reports.empty());
}

class ConsoleWindow : public testing::Test {
protected:
  static void SetUpTestSuite() {
    // QApplication keeps referring to argc and argv, so they must outlive this function. Qt allows
    // one application object at a time, hence the check for an existing one.
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance())
      new QApplication(argc, argv);
  }
  void SetUp() override { console_ = ZelConsoleWindow_make(); }
  void TearDown() override { ZelConsoleWindow_destroy(console_); }

  QPlainTextEdit *text() const { return static_cast<QPlainTextEdit *>(ZelConsoleWindow_getTextWidget(console_)); }
  void press(int key, const QString &typed = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, typed);
    // sendEvent delivers before it returns, so callers can check text and callbacks at once and
    // the event can live on the stack.
    QApplication::sendEvent(text(), &down);
  }
  void moveCursorTo(int position) {
    // textCursor() gives a copy; the move takes effect when the copy is set back.
    QTextCursor cursor = text()->textCursor();
    cursor.setPosition(position);
    text()->setTextCursor(cursor);
  }

  ZelConsoleWindow *console_ = nullptr;
};

TEST_F(ConsoleWindow, IsAnUnclosableWindowOfTheApplicationsName) {
  auto *window = static_cast<QMainWindow *>(ZelConsoleWindow_getWidget(console_));
  EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(window->centralWidget()->width(), 400);
  EXPECT_EQ(window->centralWidget()->height(), 600);
  EXPECT_TRUE(text()->font().fixedPitch() || text()->font().family() == "DejaVu Sans Mono");
}

TEST_F(ConsoleWindow, TypingAtTheEndIsReportedAndElsewhereRefused) {
  std::vector<std::string> characters, words, lines;
  ZelConsoleWindow_enableTriggers(
      console_, [&](const std::string &s) { lines.push_back(s); }, [&](const std::string &s) { words.push_back(s); },
      [&](const std::string &s) { characters.push_back(s); });
  press(Qt::Key_H, "h");
  press(Qt::Key_I, "i");
  press(Qt::Key_Space, " ");
  // Return comes in as "\r" but is stored and reported as "\n". The line "hi " ends with a space,
  // so the word list doesn't grow.
  press(Qt::Key_Return, "\r");
  EXPECT_EQ(characters, (std::vector<std::string>{"h", "i", " ", "\n"}));
  EXPECT_EQ(words, (std::vector<std::string>{"hi"}));
  EXPECT_EQ(lines, (std::vector<std::string>{"hi "}));
  EXPECT_EQ(ZelConsoleWindow_getText(console_), "hi \n");

  moveCursorTo(1);
  press(Qt::Key_X, "x");
  press(Qt::Key_Backspace);
  EXPECT_EQ(ZelConsoleWindow_getText(console_), "hi \n");
  EXPECT_EQ(characters.size(), 4u);

  ZelConsoleWindow_disableTriggers(console_);
  // "hi \n" is four characters long, so 4 is the end again: the key is accepted but no longer
  // reported.
  moveCursorTo(4);
  press(Qt::Key_Y, "y");
  EXPECT_EQ(ZelConsoleWindow_getText(console_), "hi \ny");
  EXPECT_EQ(characters.size(), 4u);
}

TEST_F(ConsoleWindow, AppendsLinesAndIgnoresTextThatIsntUtf8) {
  ZelConsoleWindow_appendLine(console_, "first");
  // The bytes 0xff and 0xfe can't occur in UTF-8. The whole call is dropped, line break included.
  ZelConsoleWindow_appendLine(console_, "\xff\xfe");
  ZelConsoleWindow_appendLine(console_, "zweite Zeile ü");
  EXPECT_EQ(ZelConsoleWindow_getText(console_), "first\nzweite Zeile ü\n");
  ZelConsoleWindow_clear(console_);
  EXPECT_EQ(ZelConsoleWindow_getText(console_), "");
}

TEST_F(ConsoleWindow, CopyIsEnabledOnlyWithASelection) {
  auto *copy = static_cast<QAction *>(ZelConsoleWindow_getCopyAction(console_));
  ZelConsoleWindow_appendLine(console_, "some text");
  EXPECT_FALSE(copy->isEnabled());
  ZelConsoleWindow_selectAllText(console_);
  EXPECT_TRUE(copy->isEnabled());
  moveCursorTo(0);
  EXPECT_FALSE(copy->isEnabled());
}

} // namespace
