/*
 * Runs the save panel for a composition, with the same instance type and the same dialog runner as
 * the open panel. Each event call takes in the parent window; a show event also fills a request,
 * waits for the outcome and reports either one URL or a cancel.
 */
#include "zel.ui.save.h"

#include "ZelHeap.h"
#include "ZelUiFileDialogNode.h"

#include <cstdlib>

const char *zel_ui_save__moduleDetails =
    "{\"title\":\"Display \\\"Save\\\" Window\","
    "\"keywords\":[\"dialog\",\"dialogue\",\"popup\",\"picker\",\"chooser\",\"Finder\",\"write\",\"export\",\"put\","
    "\"output\"],"
    "\"version\":\"1.0.0\",\"dependencies\":[\"AppKit.framework\",\"ZelApp\"]}";

using Instance = ZelUiFileDialogNodeInstance;

extern "C" void *zel_ui_save__nodeInstanceInit(void) {
  return ZelUiFileDialogNode_makeInstance();
}

extern "C" void zel_ui_save__nodeInstanceEvent(void **instanceSlot, bool showEvent, ZelText title, bool,
                                               ZelText fieldLabel, bool, ZelText defaultFileName, bool,
                                               ZelText buttonLabel, bool, ZelFileType fileType, bool,
                                               ZelText defaultURL, bool, ZelRenderedLayers parentWindow, bool,
                                               ZelText *selectedURL, bool *selectedURLEvent, bool *canceledEvent) {
  auto *instance = static_cast<Instance *>(*instanceSlot);
  bool changed = false;
  // Done on every call, since the window may change in an event that doesn't show the panel.
  ZelRenderedLayers_update(instance->renderedLayers, parentWindow, &changed);
  if (!showEvent)
    return;
  ZelUiFileDialogRequest request;
  // The open panel's request leaves this field at its default.
  request.save = true;
  request.title = title;
  request.fieldLabel = fieldLabel;
  request.defaultFileName = defaultFileName;
  request.buttonLabel = buttonLabel;
  request.fileType = fileType;
  request.defaultURL = defaultURL;
  ZelUiFileDialogOutcome outcome;
  std::vector<std::string> urls = ZelUiFileDialogNode_run(request, instance->renderedLayers, &outcome);
  if (outcome == ZelUiFileDialogOutcome::stopped)
    return;
  // front() needs a non-empty vector, so this branch relies on an accepted outcome bringing at
  // least one URL; only the first is reported.
  if (outcome == ZelUiFileDialogOutcome::accepted) {
    *selectedURL = ZelText_make(urls.front().c_str());
    *selectedURLEvent = true;
  } else {
    *selectedURL = nullptr;
    *canceledEvent = true;
  }
}

extern "C" void zel_ui_save__nodeInstanceFini(void **instanceSlot) {
  ZelUiFileDialogNode_finiInstance(static_cast<Instance *>(*instanceSlot));
}
