// Make Action Button: a drawn button that reports its layer and its presses. Stateful.
//
// Declared here for the composition; the UI widgets subsystem implements it. Every call is
// made with the composition state in the calling thread's local storage. The instance is a
// heap value registered with ZelRegisterF (deallocator free) and returned not yet retained;
// after every call that receives the instance slot, the caller retains whatever instance the
// slot holds and releases the one it held before.
#pragma once

#include "ZelAnchor.h"
#include "ZelLayer.h"
#include "ZelPoint2d.h"
#include "ZelRenderedLayers.h"
#include "ZelText.h"
#include "ZelUiTheme.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *zel_ui_make_button__moduleDetails;

// A new instance (not yet retained): a first-event flag that is set, empty rendered layers
// (retained) and a new layer id.
void *zel_ui_make_button__nodeInstanceInit(void);

// Hit-tests the window's interactions against the button's layer; may fire either trigger
// (updatedLayer with a ZelLayer, pressed with no argument) before it returns.
void zel_ui_make_button__nodeInstanceEvent(void **instance, ZelRenderedLayers window, ZelText label, ZelAnchor anchor,
                                           ZelPoint2d position, ZelUiTheme theme, void (*updatedLayer)(ZelLayer layer),
                                           void (*pressed)(void));

// Releases the instance's rendered layers, label and theme.
void zel_ui_make_button__nodeInstanceFini(void **instance);

#ifdef __cplusplus
}
#endif
