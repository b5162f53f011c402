// Make Text Field: a drawn one-line text field that reports its layer and, when editing
// ends or its value is set, its text. Stateful, and fires triggers between events.
//
// Declared here for the composition; the UI widgets subsystem implements it. Every call is
// made with the composition state in the calling thread's local storage. The instance is a
// heap value registered with ZelRegisterF (deallocator free) and returned not yet retained;
// after every call that receives the instance slot, the caller retains whatever instance the
// slot holds and releases the one it held before.
#pragma once

#include <stdbool.h>

#include "ZelAnchor.h"
#include "ZelLayer.h"
#include "ZelPoint2d.h"
#include "ZelReal.h"
#include "ZelRenderedLayers.h"
#include "ZelText.h"
#include "ZelUiTheme.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *zel_ui_make_text__moduleDetails;

// A new instance (not yet retained): empty rendered layers, a text field that reports its
// value when editing ends, a keyboard listener (each retained) and a set first-event flag.
void *zel_ui_make_text__nodeInstanceInit(void);

// Takes the rendered layers that the renderedLayers input holds (borrowed; null before the
// window has drawn), keeps both trigger functions and starts listening for typed characters
// in that window.
void zel_ui_make_text__nodeInstanceTriggerStart(void **instance, ZelRenderedLayers renderedLayers,
                                                void (*updatedLayer)(ZelLayer layer),
                                                void (*updatedValue)(ZelText value));

void zel_ui_make_text__nodeInstanceEvent(void **instance, ZelRenderedLayers renderedLayers, bool renderedLayersEvent,
                                         ZelText setValue, bool setValueEvent, ZelText placeholderText,
                                         ZelAnchor anchor, ZelPoint2d position, ZelReal width, ZelUiTheme theme,
                                         void (*updatedLayer)(ZelLayer layer), void (*updatedValue)(ZelText value));

// Stops the keyboard listening; the trigger function is not used.
void zel_ui_make_text__nodeInstanceTriggerStop(void **instance, void (*updatedLayer)(ZelLayer layer));

// Releases what the instance holds.
void zel_ui_make_text__nodeInstanceFini(void **instance);

#ifdef __cplusplus
}
#endif
