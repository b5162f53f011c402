// Render Layers to Window: opens the graphics window, shows the layers in it, turns mouse
// input into interactions and fires its updated-window trigger. Stateful, and fires its
// trigger between events, from its own render queue.
//
// Declared here for the composition; the windows subsystem implements it. Every call is
// made with the composition state in the calling thread's local storage; the instance rules
// are those of the other stateful classes (registered, returned not yet retained, swapped by
// the caller after each call with the slot).
#pragma once

#include <stdbool.h>

#include "ZelListTypes.h"
#include "ZelMultisample.h"
#include "ZelRenderedLayers.h"
#include "ZelWindowDescription.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *zel_layer_render_window2__moduleDetails;

// A new instance (not yet retained) holding the graphics window, a serial render queue,
// three mouse listeners, an empty interaction list and a default interaction.
void *zel_layer_render_window2__nodeInstanceInit(void);

// Enables the window's updated-window trigger with the function and starts listening for
// mouse moves, presses and releases.
void zel_layer_render_window2__nodeInstanceTriggerStart(void **instance,
                                                        void (*updatedWindow)(ZelRenderedLayers renderedLayers));

// Shows the layers; writes no output port.
void zel_layer_render_window2__nodeInstanceEvent(void **instance, ZelList_ZelLayer layers, ZelMultisample multisampling,
                                                 ZelWindowDescription setWindowDescription,
                                                 bool setWindowDescriptionEvent,
                                                 void (*updatedWindow)(ZelRenderedLayers renderedLayers));

// Stops the mouse listeners and disables the window's triggers: no firing after it returns.
void zel_layer_render_window2__nodeInstanceTriggerStop(void **instance);

// Closes the window; takes a reference to the instance of its own until the close has
// completed. Does not replace the instance in the slot.
void zel_layer_render_window2__nodeInstanceFini(void **instance);

#ifdef __cplusplus
}
#endif
