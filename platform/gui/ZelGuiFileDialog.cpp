/*
 * Shows Qt file dialogs without blocking and keeps their outcome until the caller closes them.
 * ZelFileDialog_show sets up the widget, lists the dialog and returns at once; the widget's
 * finished signal then leads to finish, which stores the result, returns the focus and runs the
 * callback. Closing or rejecting a pending dialog goes through finish as well, and the done flag
 * lets it take effect once per dialog. A dialog stays listed until ZelFileDialog_close.
 */
#include "ZelGuiFileDialog.h"

#include "ZelGuiDialogFocus.h"
#include "ZelLog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <memory>

struct ZelFileDialog {
  // These pointers turn null when Qt deletes the widget, for instance together with its parent, so
  // they are tested before use.
  QPointer<QFileDialog> widget;
  QPointer<QWidget> parent;
  std::function<void()> finished;
  ZelFileDialogResult result;
  bool done = false;
};

namespace {

// The dialogs shown and not yet closed; main thread only.
std::vector<ZelFileDialog *> &openDialogs() {
  static std::vector<ZelFileDialog *> dialogs;
  return dialogs;
}

// An empty, missing or non-folder path falls back to the home folder.
QString startFolder(const std::string &folder) {
  if (!folder.empty() && QFileInfo(QString::fromStdString(folder)).isDir())
    return QString::fromStdString(folder);
  return QDir::homePath();
}

void finish(ZelFileDialog *dialog, int code) {
  if (dialog->done)
    return;
  dialog->done = true;
  if (code == QDialog::Accepted && dialog->widget) {
    dialog->result.accepted = true;
    // Paths become percent-encoded file URLs: a space turns into %20.
    for (const QString &file : dialog->widget->selectedFiles())
      dialog->result.urls.push_back(QUrl::fromLocalFile(file).toEncoded().toStdString());
    // Accepting without any file counts as cancelling.
    if (dialog->result.urls.empty())
      dialog->result.accepted = false;
  }
  ZelGuiDialogFocus_returnTo(dialog->parent.data());
  // Last, so that the callback finds the complete result through ZelFileDialog_getResult.
  if (dialog->finished)
    dialog->finished();
}

} // namespace

ZelFileDialog *ZelFileDialog_show(const ZelFileDialogOptions &options, void *parentWidget,
                                  std::function<void()> finished) {
  auto *dialog = new ZelFileDialog;
  dialog->finished = std::move(finished);
  auto *widget = new QFileDialog(static_cast<QWidget *>(parentWidget));
  dialog->widget = widget;
  dialog->parent = static_cast<QWidget *>(parentWidget);
  widget->setOption(QFileDialog::DontUseNativeDialog);
  widget->setWindowTitle(QString::fromStdString(options.message));
  widget->setDirectory(startFolder(options.folder));
  if (options.save) {
    widget->setAcceptMode(QFileDialog::AcceptSave);
    widget->setFileMode(QFileDialog::AnyFile);
    // The composition never replaces an existing file, so asking whether to would promise
    // what doesn't happen.
    widget->setOption(QFileDialog::DontConfirmOverwrite);
    if (!options.nameLabel.empty())
      widget->setLabelText(QFileDialog::FileName, QString::fromStdString(options.nameLabel));
    widget->selectFile(QString::fromStdString(options.proposedName));
  } else {
    widget->setAcceptMode(QFileDialog::AcceptOpen);
    // foldersOnly wins: selectMultiple and the extensions are then ignored.
    if (options.foldersOnly) {
      widget->setFileMode(QFileDialog::Directory);
      widget->setOption(QFileDialog::ShowDirsOnly);
    } else {
      widget->setFileMode(options.selectMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
  }
  if (!options.acceptLabel.empty())
    widget->setLabelText(QFileDialog::Accept, QString::fromStdString(options.acceptLabel));
  if (!options.extensions.empty() && !options.foldersOnly) {
    // Extensions come without a dot and form one filter: png and jpg give "*.png *.jpg". When
    // saving, the first is added to a name typed without one, so "a" becomes "a.png".
    QStringList patterns;
    for (const std::string &extension : options.extensions)
      patterns << QStringLiteral("*.") + QString::fromStdString(extension);
    widget->setNameFilter(patterns.join(' '));
    if (options.save)
      widget->setDefaultSuffix(QString::fromStdString(options.extensions.front()));
  }
  widget->setWindowModality(parentWidget ? Qt::WindowModal : Qt::ApplicationModal);
  QObject::connect(widget, &QDialog::finished, widget, [dialog](int code) { finish(dialog, code); });
  openDialogs().push_back(dialog);
  widget->open();
  return dialog;
}

ZelFileDialogResult ZelFileDialog_getResult(const ZelFileDialog *dialog) {
  return dialog ? dialog->result : ZelFileDialogResult{};
}

void ZelFileDialog_close(ZelFileDialog *dialog) {
  if (!dialog)
    return;
  auto &dialogs = openDialogs();
  dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
  if (dialog->widget) {
    // A dialog still pending is cancelled first, so its callback runs during this call.
    if (!dialog->done)
      dialog->widget->reject();
    finish(dialog, QDialog::Rejected);
    delete dialog->widget.data();
  }
  delete dialog;
}

void ZelFileDialog_rejectAll() {
  // Rejecting runs finished callbacks, which may close dialogs: work on a copy.
  std::vector<ZelFileDialog *> dialogs = openDialogs();
  for (ZelFileDialog *dialog : dialogs) {
    if (!dialog->done) {
      ZEL_LOG("A file dialog was still open; it is cancelled.");
      if (dialog->widget)
        dialog->widget->reject();
      // Does nothing when reject has already led here; it finishes a dialog whose widget is gone
      // and can send no signal.
      finish(dialog, QDialog::Rejected);
    }
  }
}

void *ZelFileDialog_getWidget(const ZelFileDialog *dialog) {
  return dialog ? dialog->widget.data() : nullptr;
}
