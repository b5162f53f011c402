// File dialogs: the toolkit's own (non-native) open and save dialogs, window-modal over a
// parent window, or application-modal without one. Every function runs on the main thread;
// code on other threads reaches it through ZelApp_executeOnMainThread, and waits for the
// answer outside the main thread (the finished callback can signal a semaphore).
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ZelFileDialogOptions {
  bool save = false;
  // Shown as the dialog's window title.
  std::string message;
  // The accept button's label; empty keeps the toolkit's own ("Open", "Save").
  std::string acceptLabel;
  // Save dialogs: the label in front of the name field (empty keeps the toolkit's own) and
  // the name it holds first.
  std::string nameLabel;
  std::string proposedName;
  // The folder shown first, a local path; empty or missing: the user's home folder.
  std::string folder;
  // Open dialogs: only folders can be chosen.
  bool foldersOnly = false;
  // File-name extensions without the dot that the dialog offers; empty: every file. A save
  // dialog adds the first one to a name typed without it.
  std::vector<std::string> extensions;
  // Open dialogs: several items can be chosen.
  bool selectMultiple = false;
};

struct ZelFileDialogResult {
  bool accepted = false;
  // The chosen items as absolute file URLs ("file:///…", percent-encoded), in the dialog's order.
  std::vector<std::string> urls;
};

// One shown dialog, owned by the caller of ZelFileDialog_show until ZelFileDialog_close.
struct ZelFileDialog;

// Shows a dialog and returns at once. parentWidget is the window to attach it to (the
// toolkit's widget of a graphics window) or null. finished runs on the main thread once, when
// the dialog is answered, cancelled, or rejected by ZelFileDialog_rejectAll.
ZelFileDialog *ZelFileDialog_show(const ZelFileDialogOptions &options, void *parentWidget,
                                  std::function<void()> finished);

// The answer of a finished dialog; not accepted while it is still open.
ZelFileDialogResult ZelFileDialog_getResult(const ZelFileDialog *dialog);

// Closes the dialog if it is still open (its finished callback runs first) and frees it.
void ZelFileDialog_close(ZelFileDialog *dialog);

// Cancels every dialog still open, so that nothing waits on one when the program stops.
void ZelFileDialog_rejectAll();

// The dialog's window, for tests that drive it through the toolkit; null once closed.
void *ZelFileDialog_getWidget(const ZelFileDialog *dialog);
