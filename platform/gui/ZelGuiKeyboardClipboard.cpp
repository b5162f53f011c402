/*
 * Passes text between UTF-8 strings and the toolkit's clipboard; without a clipboard object,
 * reading gives an empty string and writing does nothing.
 */
#include "ZelGuiKeyboardClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

std::string ZelGuiKeyboardClipboard_getText() {
  QClipboard *clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->text(QClipboard::Clipboard).toStdString() : std::string();
}

void ZelGuiKeyboardClipboard_setText(const std::string &text) {
  if (QClipboard *clipboard = QGuiApplication::clipboard())
    clipboard->setText(QString::fromStdString(text), QClipboard::Clipboard);
}
