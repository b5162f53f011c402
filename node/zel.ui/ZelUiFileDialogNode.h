// What the open and save dialog nodes share: showing a file dialog over the window of their
// rendered layers (or on its own without one) from a node's thread, and waiting for the
// answer there while the main thread keeps running.
#pragma once

#include "ZelFileType.h"
#include "ZelGuard.h"
#include "ZelRenderedLayers.h"
#include "ZelText.h"

#include <string>
#include <vector>

#ifdef __cplusplus
extern "C" {
#endif

// Cancels every file dialog still open and refuses new ones, so that a stopping composition
// never waits on one (the node that showed it then fires nothing). Any thread; doesn't wait.
void ZelUiFileDialogNode_cancelOpenDialogs(void);

// Lets dialogs be shown again (a composition starting). Any thread.
void ZelUiFileDialogNode_allowDialogs(void);

#ifdef __cplusplus
}

// The instance both dialog nodes keep: the rendered layers that give the parent window.
struct ZelUiFileDialogNodeInstance {
  ZelHeld<ZelRenderedLayers> renderedLayers;
};

// A new instance (registered, not yet retained) holding empty rendered layers.
ZelUiFileDialogNodeInstance *ZelUiFileDialogNode_makeInstance();
// Lets go of the instance's rendered layers.
void ZelUiFileDialogNode_finiInstance(ZelUiFileDialogNodeInstance *instance);

struct ZelUiFileDialogRequest {
  bool save = false;
  ZelText title = nullptr;
  ZelText buttonLabel = nullptr;
  ZelText fieldLabel = nullptr;
  ZelText defaultFileName = nullptr;
  ZelFileType fileType = ZelFileType_Any;
  ZelText defaultURL = nullptr;
  bool selectMultiple = false;
};

enum class ZelUiFileDialogOutcome {
  accepted, // the chosen items' URLs are given
  canceled, // the user cancelled
  stopped,  // the composition is stopping: the node fires nothing
};

// Shows the dialog and waits for it on the calling thread (never the main thread); gives the
// chosen items' URLs when it was accepted.
std::vector<std::string> ZelUiFileDialogNode_run(const ZelUiFileDialogRequest &request,
                                                 ZelRenderedLayers renderedLayers, ZelUiFileDialogOutcome *outcome);
#endif
