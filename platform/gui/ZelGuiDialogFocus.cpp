#include "ZelGuiDialogFocus.h"

#include "ZelGuiWindowX11.h"

#include <QApplication>
#include <QWidget>

void ZelGuiDialogFocus_returnTo(void *parentWidget) {
  auto *widget = static_cast<QWidget *>(parentWidget);
  if (!widget)
    return;
  QWidget *window = widget->window();
  if (!window->isVisible() || QApplication::activeModalWidget())
    return;
  window->activateWindow();
  // Qt asks a window manager for the focus when the root's properties say one runs; they
  // outlive it, so without a live one the focus is given here.
  if (!ZelGuiX11::hasWindowManager())
    ZelGuiX11::giveInputFocus(uint32_t(window->winId()));
}
