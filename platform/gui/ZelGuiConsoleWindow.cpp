/*
 * Shows a Qt main window around a text view that grows by appended lines and by text entered at
 * its end. Keys, input method commits and pasted text pass through admit, which asks
 * ZelConsoleTyping_shouldChange and hands its reports to the triggers before the base class
 * inserts anything. Appending and clearing work on the document directly, so they skip that check
 * and set off no trigger. Each function that takes a console accepts null, and then does nothing
 * or returns an empty value.
 */
#include "ZelGuiConsoleWindow.h"

#include "ZelApp.h"
#include "ZelGuiConsoleTyping.h"
#include "ZelLog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>

#include <cstdlib>
#include <memory>

namespace {

// The console's text view: refuses every change but typing and pasting at the end, and
// reports typing through the console's triggers.
class ConsoleTextView : public QPlainTextEdit {
public:
  bool triggersEnabled = false;
  // Each may be empty; admit tests a trigger before it calls it.
  ZelConsoleTrigger typedLine, typedWord, typedCharacter;

  // Whether inserting text at the cursor is allowed; reports the typing when it is.
  bool admit(const QString &inserted, bool composing) {
    // The cursor's position counts UTF-16 units, so the text is handed on as UTF-16 too and the
    // two agree even after characters outside the basic plane.
    QTextCursor cursor = textCursor();
    const std::u16string text = toPlainText().toStdU16String();
    std::vector<ZelConsoleTypingReport> reports;
    // Typing over a selection would replace it, so a selection refuses the text before
    // shouldChange is asked, and nothing is reported.
    const bool allowed = !cursor.hasSelection() &&
                         ZelConsoleTyping_shouldChange(text, static_cast<size_t>(cursor.position()), 0,
                                                       inserted.toStdU16String(), triggersEnabled, composing, reports);
    // The triggers run while the new text is not yet in the document: one that calls
    // ZelConsoleWindow_getText sees the text as it was before the key.
    for (const ZelConsoleTypingReport &report : reports) {
      const std::string utf8 = QString::fromStdU16String(report.text).toStdString();
      const ZelConsoleTrigger &trigger = report.kind == ZelConsoleTypingReport::Kind::character ? typedCharacter
                                         : report.kind == ZelConsoleTypingReport::Kind::word    ? typedWord
                                                                                                : typedLine;
      if (trigger)
        trigger(utf8);
    }
    return allowed;
  }

protected:
  void keyPressEvent(QKeyEvent *event) override {
    // Cutting, undoing and deleting change text before the end; pasting goes through
    // insertFromMimeData.
    if (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
        event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
      return;
    QString inserted;
    // Qt's text for these keys is a carriage return, which the typing test below would not
    // recognise; as a line feed the key goes through admit like other typing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
      inserted = QStringLiteral("\n");
    else if (!(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && !event->matches(QKeySequence::Paste))
      inserted = event->text();
    // Arrow keys have no text and Escape has a control character, so neither counts as typing and
    // both go straight to the base class. So does the paste shortcut, which admit then checks
    // once, in insertFromMimeData.
    const bool typing =
        !inserted.isEmpty() && (inserted.at(0).isPrint() || inserted.at(0) == u'\n' || inserted.at(0) == u'\t');
    if (!typing || admit(inserted, false))
      QPlainTextEdit::keyPressEvent(event);
  }

  void inputMethodEvent(QInputMethodEvent *event) override {
    // While a composition is under way the commit string is empty and the event passes unchecked,
    // so the preedit text can show; only the committed text is put to admit.
    const QString committed = event->commitString();
    if (!committed.isEmpty() && !admit(committed, false))
      return;
    QPlainTextEdit::inputMethodEvent(event);
  }

  // The pasted text is admitted or refused as a whole, never in part.
  void insertFromMimeData(const QMimeData *source) override {
    if (source && source->hasText() && admit(source->text(), false))
      QPlainTextEdit::insertFromMimeData(source);
  }

  void contextMenuEvent(QContextMenuEvent *event) override {
    // Qt leaves the ownership of this menu to the caller.
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    for (QAction *action : menu->actions()) {
      // Qt's titles hold a mnemonic mark and may end in a tab and the shortcut: "Cu&t" with its
      // shortcut becomes "Cut" and the rest, hence the test of the beginning only.
      const QString title = action->text().remove('&');
      if (title.startsWith(QStringLiteral("Cut")) || title.startsWith(QStringLiteral("Paste")) ||
          title.startsWith(QStringLiteral("Undo")) || title.startsWith(QStringLiteral("Redo")) ||
          title.startsWith(QStringLiteral("Delete")))
        menu->removeAction(action);
    }
    menu->exec(event->globalPos());
  }
};

bool isUtf8(const char *text) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  // decode returns a lazy object; turning it into a QString is what runs the decoder, so hasError
  // means nothing without this otherwise unused variable.
  QString decoded = decoder.decode(QByteArrayView(text));
  return !decoder.hasError();
}

} // namespace

// Only window is owned here. The text view, the copy action and a running fade belong to Qt
// parents below that window and are deleted with it.
struct ZelConsoleWindow {
  std::unique_ptr<QMainWindow> window;
  ConsoleTextView *text = nullptr;
  QAction *copy = nullptr;
  QPropertyAnimation *fade = nullptr;
};

ZelConsoleWindow *ZelConsoleWindow_make() {
  auto *console = new ZelConsoleWindow;
  // CustomizeWindowHint drops the default title bar controls, so just the title and the minimise
  // and maximise buttons named here are asked for.
  console->window = std::make_unique<QMainWindow>(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                               Qt::WindowMinMaxButtonsHint);
  QMainWindow *window = console->window.get();
  char *name = ZelApp_getName();
  window->setWindowTitle(QString::fromUtf8(name ? name : ""));
  // The name is the caller's to free; a null one gave an empty title and is harmless here.
  free(name);

  console->text = new ConsoleTextView;
  ConsoleTextView *text = console->text;
  // The console's font stands in for a fixed-pitch system font at its default size.
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setFamily(QStringLiteral("DejaVu Sans Mono"));
  // Where that family is not installed, the hint steers Qt's font matching towards another
  // fixed-pitch one.
  font.setStyleHint(QFont::Monospace);
  text->setFont(font);
  text->setUndoRedoEnabled(false);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  window->setCentralWidget(text);

  QMenu *edit = window->menuBar()->addMenu(QStringLiteral("Edit"));
  console->copy = edit->addAction(QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C),
                                  [console] { ZelConsoleWindow_copyText(console); });
  // Nothing is selected yet; from here on copyAvailable switches the action as a selection comes
  // and goes.
  console->copy->setEnabled(false);
  QObject::connect(text, &QPlainTextEdit::copyAvailable, console->copy, &QAction::setEnabled);
  edit->addAction(QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A),
                  [console] { ZelConsoleWindow_selectAllText(console); });
  edit->addAction(QStringLiteral("Clear"), QKeySequence(Qt::CTRL | Qt::Key_K),
                  [console] { ZelConsoleWindow_clear(console); });

  // 400 x 600 points of content below the menu bar.
  window->resize(400, 600 + window->menuBar()->sizeHint().height());
  window->show();
  return console;
}

void ZelConsoleWindow_destroy(ZelConsoleWindow *window) {
  delete window;
}

void ZelConsoleWindow_appendLine(ZelConsoleWindow *window, const char *utf8) {
  if (!window || !utf8)
    return;
  if (!isUtf8(utf8)) {
    ZEL_LOG("Warning: Attempting to write non-UTF-8 text to a console window.  Ignoring.");
    return;
  }
  QScrollBar *bar = window->text->verticalScrollBar();
  // Measured before the insertion, which can raise the maximum. With a maximum of 20, a value of
  // 20 follows the new line, while a value of 15 leaves the reader where they scrolled to.
  const bool atBottom = bar->maximum() - bar->value() < 1;
  // A cursor of its own leaves the user's selection in place and inserts at the end wherever the
  // user's cursor stands.
  QTextCursor end(window->text->document());
  end.movePosition(QTextCursor::End);
  end.insertText(QString::fromUtf8(utf8) + QLatin1Char('\n'));
  if (atBottom)
    bar->setValue(bar->maximum());
}

void ZelConsoleWindow_clear(ZelConsoleWindow *window) {
  if (window)
    window->text->clear();
}

void ZelConsoleWindow_copyText(ZelConsoleWindow *window) {
  if (window && window->text->textCursor().hasSelection())
    window->text->copy();
}

void ZelConsoleWindow_selectAllText(ZelConsoleWindow *window) {
  if (window)
    window->text->selectAll();
}

// Replaces the whole earlier set; an empty function simply leaves that kind of typing unreported.
void ZelConsoleWindow_enableTriggers(ZelConsoleWindow *window, ZelConsoleTrigger typedLine, ZelConsoleTrigger typedWord,
                                     ZelConsoleTrigger typedCharacter) {
  if (!window)
    return;
  window->text->typedLine = std::move(typedLine);
  window->text->typedWord = std::move(typedWord);
  window->text->typedCharacter = std::move(typedCharacter);
  window->text->triggersEnabled = true;
}

void ZelConsoleWindow_disableTriggers(ZelConsoleWindow *window) {
  if (!window)
    return;
  window->text->triggersEnabled = false;
  // Emptying the functions also releases whatever they captured.
  window->text->typedLine = nullptr;
  window->text->typedWord = nullptr;
  window->text->typedCharacter = nullptr;
}

void ZelConsoleWindow_close(ZelConsoleWindow *window) {
  if (window)
    window->window->hide();
}

// Doesn't stop a running fade, whose next step sets the opacity again.
void ZelConsoleWindow_setOpacity(ZelConsoleWindow *window, double opacity) {
  if (window)
    window->window->setWindowOpacity(opacity);
}

double ZelConsoleWindow_getOpacity(const ZelConsoleWindow *window) {
  return window ? window->window->windowOpacity() : 0;
}

void ZelConsoleWindow_fadeTo(ZelConsoleWindow *window, double target, double seconds, std::function<void()> done) {
  if (!window)
    return;
  if (window->fade) {
    // Disconnecting comes first, so that stopping the old fade can't run its finished handler and
    // with it the old done.
    QObject::disconnect(window->fade, nullptr, nullptr, nullptr);
    window->fade->stop();
    window->fade->deleteLater();
  }
  auto *fade = new QPropertyAnimation(window->window.get(), "windowOpacity", window->window.get());
  // Milliseconds: 0.25 seconds gives 250, and a negative time gives 0, which jumps to the target.
  fade->setDuration(qMax(0, qRound(seconds * 1000)));
  fade->setStartValue(window->window->windowOpacity());
  fade->setEndValue(target);
  QObject::connect(fade, &QPropertyAnimation::finished, fade, [window, fade, done = std::move(done)] {
    // Cleared before done runs, so that done may start another fade without finding the finished
    // one here.
    if (window->fade == fade)
      window->fade = nullptr;
    fade->deleteLater();
    if (done)
      done();
  });
  // Set before start, because a fade of zero duration finishes inside that call; set afterwards,
  // the field would keep a pointer to an animation already due for deletion.
  window->fade = fade;
  fade->start();
}

bool ZelConsoleWindow_isFullScreen(const ZelConsoleWindow *window) {
  return window && window->window->isFullScreen();
}

std::string ZelConsoleWindow_getText(const ZelConsoleWindow *window) {
  return window ? window->text->toPlainText().toStdString() : std::string();
}

// The console keeps the ownership of what this and the next two functions return; the pointers end
// with ZelConsoleWindow_destroy.
void *ZelConsoleWindow_getWidget(const ZelConsoleWindow *window) {
  return window ? window->window.get() : nullptr;
}

void *ZelConsoleWindow_getTextWidget(const ZelConsoleWindow *window) {
  return window ? window->text : nullptr;
}

void *ZelConsoleWindow_getCopyAction(const ZelConsoleWindow *window) {
  return window ? window->copy : nullptr;
}
