// Display "Open" Window: shows the open panel as a sheet of the parent window. Stateful.
//
// Declared here for the composition; the UI widgets subsystem implements it. Every call is
// made with the composition state in the calling thread's local storage; the instance rules
// are those of the other stateful classes (registered, returned not yet retained, swapped by
// the caller after each call with the slot).
#pragma once

#include <stdbool.h>

#include "ZelBoolean.h"
#include "ZelFileType.h"
#include "ZelListTypes.h"
#include "ZelRenderedLayers.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *zel_ui_open__moduleDetails;

// A new instance (not yet retained) holding empty rendered layers, which later give the
// parent window.
void *zel_ui_open__nodeInstanceInit(void);

// Always takes the parent window into the instance. Only with a show event does it show the
// panel and wait for the answer: then *selectedURLs becomes a new list (not retained) of the
// chosen URLs and *selectedURLsEvent is set, or null with *canceledEvent set. Without a show
// event it writes none of the three.
void zel_ui_open__nodeInstanceEvent(void **instance, bool showEvent, ZelText title, bool titleEvent,
                                    ZelText buttonLabel, bool buttonLabelEvent, ZelFileType fileType,
                                    bool fileTypeEvent, ZelText defaultURL, bool defaultURLEvent,
                                    ZelBoolean selectMultiple, bool selectMultipleEvent, ZelRenderedLayers parentWindow,
                                    bool parentWindowEvent, ZelList_ZelText *selectedURLs, bool *selectedURLsEvent,
                                    bool *canceledEvent);

// Releases the instance's rendered layers.
void zel_ui_open__nodeInstanceFini(void **instance);

#ifdef __cplusplus
}
#endif
