/*
 * Checks the message box that ZelGuiAlert_show puts up: its texts and button, the window it
 * belongs to and how it is dismissed. The call returns the box at once, so each test turns the
 * event loop itself before looking at it. Closing a box or letting a window go out of scope
 * matters to later tests, as the box picks its parent from the windows shown.
 */
#include "ZelApp.h"
#include "ZelGuiAlert.h"
#include "ZelGuiWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>

namespace {

// Handling an event may post further ones, hence several rounds; the fixed number keeps it from
// waiting for the box to be dismissed.
void turnLoop() {
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
}

class GuiAlert : public ::testing::Test {
protected:
  // Runs before each test, because widgets can't be made without an application object.
  void SetUp() override { ZelApp_init(true); }
};

// Shows the message and gives its box; the call itself runs no loop of its own.
QMessageBox *show(void *parent) {
  auto *box = static_cast<QMessageBox *>(ZelGuiAlert_show(parent, "Not Saved", "Why, in words."));
  turnLoop();
  return box;
}

TEST_F(GuiAlert, IsAWindowModalMessageOverTheGivenWindowWithOneOkButton) {
  ZelGuiWindow window(400, 300, 5, {});
  window.show();
  turnLoop();
  QMessageBox *box = show(window.topLevelWidget());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->parentWidget(), window.topLevelWidget());
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  EXPECT_EQ(box->windowTitle(), "Not Saved");
  EXPECT_EQ(box->text(), "Not Saved");
  EXPECT_EQ(box->informativeText(), "Why, in words.");
  ASSERT_EQ(box->buttons().size(), 1);
  EXPECT_EQ(box->buttons().front()->text(), "OK");
  box->close();
}

TEST_F(GuiAlert, ShowsNamesAsTheyAreNeverAsMarkup) {
  auto *box = static_cast<QMessageBox *>(ZelGuiAlert_show(nullptr, "<b>a</b>", "\u201c<i>x</i>.xml\u201d"));
  turnLoop();
  int labels = 0;
  // Empty labels are passed over, so only those that carry text are counted.
  for (QLabel *label : box->findChildren<QLabel *>()) {
    if (label->text().isEmpty())
      continue;
    ++labels;
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
  }
  EXPECT_EQ(labels, 2) << "the title and the text";
  box->close();
}

TEST_F(GuiAlert, WithoutAWindowGoesOverTheProgramsWindow) {
  ZelGuiWindow window(400, 300, 5, {});
  window.show();
  turnLoop();
  QMessageBox *box = show(nullptr);
  EXPECT_EQ(box->parentWidget(), window.topLevelWidget());
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  box->close();
}

TEST_F(GuiAlert, WithNoWindowShownStandsAlone) {
  // Relies on the earlier tests' windows being gone.
  QMessageBox *box = show(nullptr);
  EXPECT_EQ(box->parentWidget(), nullptr);
  EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
  EXPECT_TRUE(box->isVisible());
  box->close();
}

TEST_F(GuiAlert, ReturnAndEscapeDismissIt) {
  ZelGuiWindow window(400, 300, 5, {});
  window.show();
  turnLoop();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    // A QPointer turns null when its object is destroyed, which is how the deletion is seen.
    QPointer<QMessageBox> box = show(window.topLevelWidget());
    ASSERT_TRUE(box);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(box.data(), &press);
    turnLoop();
    // Dismissed, the box has deleted itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box);
  }
}

} // namespace
