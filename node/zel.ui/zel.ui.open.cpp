/*
 * Runs the open panel for a composition and turns the answer into output events. The instance made
 * at init holds the rendered layers that stand for the parent window; each event call refreshes
 * them, and a show event then waits in ZelUiFileDialogNode_run for an outcome. That outcome alone
 * decides which outputs are written.
 */
#include "zel.ui.open.h"

#include "ZelHeap.h"
#include "ZelList_ZelText.h"
#include "ZelUiFileDialogNode.h"

#include <cstdlib>

const char *zel_ui_open__moduleDetails =
    "{\"title\":\"Display \\\"Open\\\" Window\","
    "\"keywords\":[\"dialog\",\"dialogue\",\"popup\",\"picker\",\"chooser\",\"Finder\",\"load\",\"read\",\"get\","
    "\"input\"],"
    "\"version\":\"1.0.0\",\"dependencies\":[\"AppKit.framework\",\"ZelApp\"]}";

using Instance = ZelUiFileDialogNodeInstance;

extern "C" void *zel_ui_open__nodeInstanceInit(void) {
  return ZelUiFileDialogNode_makeInstance();
}

extern "C" void zel_ui_open__nodeInstanceEvent(void **instanceSlot, bool showEvent, ZelText title, bool,
                                               ZelText buttonLabel, bool, ZelFileType fileType, bool,
                                               ZelText defaultURL, bool, ZelBoolean selectMultiple, bool,
                                               ZelRenderedLayers parentWindow, bool, ZelList_ZelText *selectedURLs,
                                               bool *selectedURLsEvent, bool *canceledEvent) {
  auto *instance = static_cast<Instance *>(*instanceSlot);
  bool changed = false;
  // Comes before the show test, so a window that arrives without a show event is kept for a later
  // one. Nothing here depends on changed.
  ZelRenderedLayers_update(instance->renderedLayers, parentWindow, &changed);
  if (!showEvent)
    return;
  ZelUiFileDialogRequest request;
  request.title = title;
  request.buttonLabel = buttonLabel;
  request.fileType = fileType;
  request.defaultURL = defaultURL;
  request.selectMultiple = selectMultiple;
  ZelUiFileDialogOutcome outcome;
  std::vector<std::string> urls = ZelUiFileDialogNode_run(request, instance->renderedLayers, &outcome);
  // A stopped run is not a cancel: no output is written, so neither event fires.
  if (outcome == ZelUiFileDialogOutcome::stopped)
    return;
  if (outcome == ZelUiFileDialogOutcome::accepted) {
    // Picking two files gives one list of two texts, in the order of urls, and one event.
    ZelList_ZelText list = ZelListCreate_ZelText();
    for (const std::string &url : urls)
      ZelListAppendValue_ZelText(list, ZelText_make(url.c_str()));
    *selectedURLs = list;
    *selectedURLsEvent = true;
  } else {
    *selectedURLs = nullptr;
    *canceledEvent = true;
  }
}

extern "C" void zel_ui_open__nodeInstanceFini(void **instanceSlot) {
  ZelUiFileDialogNode_finiInstance(static_cast<Instance *>(*instanceSlot));
}
