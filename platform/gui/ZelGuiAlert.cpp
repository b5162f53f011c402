#include "ZelGuiAlert.h"

#include "ZelGuiDialogFocus.h"
#include "ZelGuiWindow.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

void *ZelGuiAlert_show(void *parentWidget, const std::string &title, const std::string &text) {
  auto *parent = static_cast<QWidget *>(parentWidget ? parentWidget : ZelGuiWindow::programWindowWidget());
  auto *box = new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setIcon(QMessageBox::Warning);
  box->setWindowTitle(QString::fromStdString(title));
  box->setText(QString::fromStdString(title));
  box->setInformativeText(QString::fromStdString(text));
  // Names of files and folders are shown as they are, never read as markup (the box would
  // take a text that looks like markup for markup).
  for (QLabel *label : box->findChildren<QLabel *>())
    label->setTextFormat(Qt::PlainText);
  QPushButton *ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box->setDefaultButton(ok);
  box->setEscapeButton(ok);
  box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  QObject::connect(box, &QDialog::finished, box,
                   [over = QPointer<QWidget>(parent)] { ZelGuiDialogFocus_returnTo(over.data()); });
  box->show();
  return box;
}
