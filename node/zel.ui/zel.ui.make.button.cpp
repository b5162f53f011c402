/*
 * Keeps a button's inputs and pointer state from one event to the next and turns the window's
 * interactions into presses and redrawn layers. Each event merges the new rendered layers,
 * compares the inputs with the stored ones, then hit-tests the interactions against the layer id
 * made at init. A completed click fires its trigger during that pass, before any new layer is
 * made. A layer is rendered only for the first event or when an input, the hover or the pressed
 * state differs.
 */
#include "zel.ui.make.button.h"

#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelInteraction.h"
#include "ZelList_ZelInteraction.h"
#include "ZelRenderedLayersGeometry.h"
#include "ZelSceneObject.h"
#include "ZelUiThemeRender.h"

#include <cstdlib>

const char *zel_ui_make_button__moduleDetails =
    "{\"title\":\"Make Action Button\","
    "\"keywords\":[\"gui\",\"user interface\",\"interact\",\"widget\",\"control\",\"on\",\"turn\",\"enable\","
    "\"push\",\"command\"],"
    "\"version\":\"1.0.0\"}";

namespace {

struct Instance {
  bool isFirstEvent;
  ZelHeld<ZelRenderedLayers> renderedLayers;
  uint64_t layerId;
  ZelHeld<ZelText> label;
  ZelAnchor anchor;
  ZelPoint2d position;
  ZelHeld<ZelUiTheme> theme;
  bool isHovered;
  bool isPressed;
};

// Runs the destructor, which lets go of what fini didn't.
void destroyInstance(void *pointer) {
  static_cast<Instance *>(pointer)->~Instance();
  free(pointer);
}

} // namespace

extern "C" void *zel_ui_make_button__nodeInstanceInit(void) {
  // Zeroed memory with placement new, because destroyInstance runs the destructor by hand and then
  // calls free, which must be paired with calloc rather than new.
  void *memory = calloc(1, sizeof(Instance));
  auto *instance = new (memory) Instance{};
  ZelRegister(instance, destroyInstance);
  instance->isFirstEvent = true;
  instance->renderedLayers.reset(ZelRenderedLayers_makeEmpty());
  instance->layerId = ZelSceneObject_getNextId();
  return instance;
}

extern "C" void zel_ui_make_button__nodeInstanceEvent(void **instanceSlot, ZelRenderedLayers window, ZelText label,
                                                      ZelAnchor anchor, ZelPoint2d position, ZelUiTheme theme,
                                                      void (*updatedLayer)(ZelLayer), void (*pressed)(void)) {
  auto *instance = static_cast<Instance *>(*instanceSlot);
  bool dimensionsChanged = false;
  ZelRenderedLayers_update(instance->renderedLayers, window, &dimensionsChanged);

  bool changed = false;
  if (!ZelText_areEqual(label, instance->label)) {
    instance->label.reset(label);
    changed = true;
  }
  if (!ZelAnchor_areEqual(anchor, instance->anchor)) {
    instance->anchor = anchor;
    changed = true;
  }
  if (!ZelPoint2d_areEqual(position, instance->position)) {
    instance->position = position;
    changed = true;
  }
  if (!ZelUiTheme_areEqual(theme, instance->theme)) {
    instance->theme.reset(theme);
    changed = true;
  }
  ZelHeld<ZelUiTheme> buttonTheme(ZelUiTheme_getSpecificTheme(theme, "ZelUiThemeButton"));

  // Both start from the last drawn state, so an event without interactions keeps them, and a press
  // in one event can be completed by a release in a later one.
  bool hovered = instance->isHovered;
  bool pressedNow = instance->isPressed;
  ZelList_ZelInteraction interactions = ZelRenderedLayers_getInteractions(instance->renderedLayers);
  const uint64_t count = interactions ? ZelListGetCount_ZelInteraction(interactions) : 0;
  // The list counts from 1, so the last index is count itself.
  for (uint64_t i = 1; i <= count; ++i) {
    const ZelInteraction interaction = ZelListGetValue_ZelInteraction(interactions, i);
    const bool inside =
        ZelRenderedLayers_isPointInLayerId(instance->renderedLayers, instance->layerId, interaction.position);
    // The last interaction in the list decides the hover.
    hovered = inside;
    switch (interaction.type) {
    // Only a press that starts inside arms the button: pressing elsewhere and releasing over it
    // fires nothing.
    case ZelInteractionType_Press:
    case ZelInteractionType_DragStart:
      if (inside)
        pressedNow = true;
      break;
    case ZelInteractionType_Release:
    case ZelInteractionType_Click:
    // For example, Press, Release and Click, all inside, fire once: Release fires and disarms, so
    // Click finds pressedNow false.
    case ZelInteractionType_DragFinish:
      // A click completes only when it began on the button; the first of several endings
      // in one update disarms it.
      if (pressedNow && inside && pressed)
        pressed();
      pressedNow = false;
      break;
    case ZelInteractionType_Canceled:
      pressedNow = false;
      break;
    default:
      break;
    }
  }

  if (!instance->isFirstEvent && !changed && hovered == instance->isHovered && pressedNow == instance->isPressed)
    return;
  ZelLayer layer =
      ZelUiThemeButton_render(buttonTheme, instance->renderedLayers, label, position, anchor, hovered, pressedNow);
  if (!layer)
    return;
  // Cleared only once a layer exists, so until then later events still try to draw.
  instance->isFirstEvent = false;
  instance->isHovered = hovered;
  instance->isPressed = pressedNow;
  // Every layer carries the same id, which is how the next event's hit test finds the button.
  ZelLayer_setId(layer, instance->layerId);
  if (updatedLayer)
    updatedLayer(layer);
  else
    ZelFreeUnheld(layer);
}

extern "C" void zel_ui_make_button__nodeInstanceFini(void **instanceSlot) {
  auto *instance = static_cast<Instance *>(*instanceSlot);
  instance->renderedLayers.reset();
  instance->label.reset();
  instance->theme.reset();
}
