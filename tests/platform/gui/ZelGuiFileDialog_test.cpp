/*
 * Shows real QFileDialog widgets through the ZelFileDialog functions and checks both directions:
 * how the options become widget settings, and how the person's answer comes back as a result with
 * file URLs. A test shows a dialog, inspects or drives its widget, reads the result where it needs
 * one, and closes the dialog last. The callback given at the start tells that a dialog has ended,
 * whether accepted or cancelled, and counting its calls shows that it runs once per dialog. The
 * tests work in a temporary folder that the fixture makes and removes.
 */
#include "ZelGuiFileDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class FileDialog : public testing::Test {
protected:
  static void SetUpTestSuite() {
    // Static because QApplication refers to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance())
      new QApplication(argc, argv);
  }
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    folder_ = fs::temp_directory_path() / ("brisquel-dialog-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static QFileDialog *widgetOf(ZelFileDialog *dialog) {
    return static_cast<QFileDialog *>(ZelFileDialog_getWidget(dialog));
  }

  // Complete options for saving, also the base for tests that change one field. The extension is
  // given without a dot: "xml" becomes the filter "*.xml" and the default suffix "xml".
  ZelFileDialogOptions saveOptions() const {
    ZelFileDialogOptions options;
    options.save = true;
    options.message = "Save";
    options.acceptLabel = "Save";
    options.nameLabel = "Save As:";
    options.proposedName = "Untitled";
    options.folder = folder_.string();
    options.extensions = {"xml"};
    return options;
  }

  fs::path folder_;
};

TEST_F(FileDialog, SaveDialogShowsItsLabelsFolderAndFilter) {
  int finished = 0;
  // The callback holds a reference to the counter, so the dialog has to be closed before the
  // test's locals go away.
  ZelFileDialog *dialog = ZelFileDialog_show(saveOptions(), nullptr, [&] { ++finished; });
  QFileDialog *widget = widgetOf(dialog);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->windowTitle(), "Save");
  EXPECT_EQ(widget->labelText(QFileDialog::FileName), "Save As:");
  EXPECT_EQ(widget->labelText(QFileDialog::Accept), "Save");
  EXPECT_EQ(widget->directory().absolutePath().toStdString(), folder_.string());
  EXPECT_EQ(widget->nameFilters(), QStringList{"*.xml"});
  EXPECT_EQ(widget->defaultSuffix(), "xml");
  EXPECT_TRUE(widget->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_TRUE(widget->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(widget->acceptMode(), QFileDialog::AcceptSave);
  // "fileNameEdit" is the object name inside Qt's own dialog. The lookup depends on the non-native
  // dialog checked above.
  EXPECT_EQ(widget->findChild<QLineEdit *>("fileNameEdit")->text(), "Untitled");
  EXPECT_EQ(finished, 0);

  // Accepting the proposed name gives its URL with the default suffix.
  static_cast<QDialog *>(widget)->accept();
  // The callback has already run when accept() returns. The call goes through QDialog because
  // QFileDialog makes its override protected.
  EXPECT_EQ(finished, 1);
  ZelFileDialogResult result = ZelFileDialog_getResult(dialog);
  EXPECT_TRUE(result.accepted);
  ASSERT_EQ(result.urls.size(), 1u);
  EXPECT_EQ(result.urls[0], "file://" + (folder_ / "Untitled.xml").string());
  ZelFileDialog_close(dialog);
  // Closing a dialog that has already finished must not call back a second time.
  EXPECT_EQ(finished, 1);
}

TEST_F(FileDialog, CancelGivesNoUrls) {
  int finished = 0;
  ZelFileDialog *dialog = ZelFileDialog_show(saveOptions(), nullptr, [&] { ++finished; });
  widgetOf(dialog)->reject();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(ZelFileDialog_getResult(dialog).accepted);
  EXPECT_TRUE(ZelFileDialog_getResult(dialog).urls.empty());
  ZelFileDialog_close(dialog);
}

TEST_F(FileDialog, OpenDialogChoosesFilesOrFolders) {
  struct Case {
    bool foldersOnly;
    bool selectMultiple;
    std::vector<std::string> extensions;
    QFileDialog::FileMode mode;
    QStringList filters;
  };
  // Choosing folders overrides the extensions: the last row passes "xml" and still expects the
  // filter for all files, the same as a row with no extensions.
  const Case cases[] = {
      {false, false, {"xml"}, QFileDialog::ExistingFile, {"*.xml"}},
      {false, true, {"xml"}, QFileDialog::ExistingFiles, {"*.xml"}},
      {false, false, {}, QFileDialog::ExistingFile, {"All Files (*)"}},
      {true, false, {"xml"}, QFileDialog::Directory, {"All Files (*)"}},
  };
  for (const Case &c : cases) {
    ZelFileDialogOptions options;
    options.message = "Open";
    options.acceptLabel = "Open";
    options.folder = folder_.string();
    options.foldersOnly = c.foldersOnly;
    options.selectMultiple = c.selectMultiple;
    options.extensions = c.extensions;
    ZelFileDialog *dialog = ZelFileDialog_show(options, nullptr, {});
    QFileDialog *widget = widgetOf(dialog);
    EXPECT_EQ(widget->fileMode(), c.mode);
    EXPECT_EQ(widget->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(widget->nameFilters(), c.filters);
    EXPECT_EQ(widget->labelText(QFileDialog::Accept), "Open");
    ZelFileDialog_close(dialog);
  }
}

TEST_F(FileDialog, OpenGivesTheChosenFile) {
  // The temporary stream is closed at the end of this statement, so the file exists before the
  // dialog looks for it.
  std::ofstream(folder_ / "a b.xml") << "x";
  ZelFileDialogOptions options;
  options.folder = folder_.string();
  options.extensions = {"xml"};
  ZelFileDialog *dialog = ZelFileDialog_show(options, nullptr, {});
  QFileDialog *widget = widgetOf(dialog);
  widget->selectFile(QString::fromStdString((folder_ / "a b.xml").string()));
  static_cast<QDialog *>(widget)->accept();
  ZelFileDialogResult result = ZelFileDialog_getResult(dialog);
  ASSERT_TRUE(result.accepted);
  ASSERT_EQ(result.urls.size(), 1u);
  // The space in the name comes back as %20. The folder is compared unescaped, so the test needs a
  // temporary path without characters that a URL would escape.
  EXPECT_EQ(result.urls[0], "file://" + folder_.string() + "/a%20b.xml");
  ZelFileDialog_close(dialog);
}

TEST_F(FileDialog, AMissingFolderShowsTheHomeFolder) {
  ZelFileDialogOptions options = saveOptions();
  // SetUp creates the folder itself but not this subfolder, so the path doesn't exist.
  options.folder = (folder_ / "missing").string();
  ZelFileDialog *dialog = ZelFileDialog_show(options, nullptr, {});
  EXPECT_EQ(widgetOf(dialog)->directory().absolutePath(), QDir::homePath());
  ZelFileDialog_close(dialog);
}

TEST_F(FileDialog, RejectAllCancelsEveryOpenDialogOnce) {
  int finished = 0;
  ZelFileDialog *first = ZelFileDialog_show(saveOptions(), nullptr, [&] { ++finished; });
  ZelFileDialog *second = ZelFileDialog_show(saveOptions(), nullptr, [&] { ++finished; });
  ZelFileDialog_rejectAll();
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(ZelFileDialog_getResult(first).accepted);
  // Both dialogs are finished but not yet closed here. The second call finds nothing to cancel, so
  // the count stays at 2, and the closes that follow don't raise it either.
  ZelFileDialog_rejectAll();
  ZelFileDialog_close(first);
  ZelFileDialog_close(second);
  EXPECT_EQ(finished, 2);
}

} // namespace
