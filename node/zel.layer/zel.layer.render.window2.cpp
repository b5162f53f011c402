#include "zel.layer.render.window2.h"

#include "ZelDispatch.h"
#include "ZelEventLoop.h"
#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelInteraction.h"
#include "ZelLayer.h"
#include "ZelList_ZelInteraction.h"
#include "ZelList_ZelLayer.h"
#include "ZelList_ZelWindowProperty.h"
#include "ZelLog.h"
#include "ZelModifierKey.h"
#include "ZelMouse.h"
#include "ZelMouseButton.h"
#include "ZelSceneRenderer.h"
#include "ZelTransform2d.h"
#include "ZelWindow.h"
#include "ZelWindowProperty.h"
#include "ZelWindowReference.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

const char *zel_layer_render_window2__moduleDetails =
    "{\"title\":\"Render Layers to Window\","
    "\"keywords\":[\"draw\",\"graphics\",\"2D\",\"display\",\"view\",\"screen\",\"full screen\",\"fullscreen\"],"
    "\"version\":\"3.0.0\","
    "\"dependencies\":[\"ZelSceneRenderer\",\"ZelWindow\",\"ZelMouse\"]}";

namespace {

// The node's state. Lock order: the render queue never waits on the main thread; the main
// thread hops onto the render queue only asynchronously.
struct Instance {
  ZelHeld<ZelWindowOpenGl> window;
  ZelHeld<ZelSceneRenderer> sceneRenderer;
  std::atomic<ZelMultisample> multisampling;
  // The interactions that window descriptions brought, one per UUID (node threads only).
  ZelHeld<ZelList_ZelInteraction> interactions;
  ZelDispatchQueue *renderQueue;
  // The interaction the mouse drives: written on the main thread, copied on the render queue.
  std::mutex interactionLock;
  ZelInteraction defaultInteraction;
  // Set for good once a window description has brought interactions.
  std::atomic<bool> descriptionInteractionsSeen;
  ZelHeld<ZelMouse> moves;
  ZelHeld<ZelMouse> presses;
  ZelHeld<ZelMouse> releases;
  std::atomic<void (*)(ZelRenderedLayers)> updatedWindow;
};

// Runs the destructor, which lets go of what fini didn't.
void destroyInstance(void *pointer) {
  static_cast<Instance *>(pointer)->~Instance();
  free(pointer);
}

// Runs f on the render queue and waits for it.
template <typename F> void onRenderQueue(Instance *instance, F &&f) {
  ZelDispatch_syncF(instance->renderQueue, &f, [](void *context) { (*static_cast<F *>(context))(); });
}

// The mouse changed the default interaction: fire rendered layers holding a copy of it, as it
// was at the change, and the current root, with no window (receivers keep the window of earlier
// updates).
void onDefaultInteractionChanged(Instance *instance, const ZelInteraction &interaction) {
  if (instance->descriptionInteractionsSeen)
    return;
  struct Change {
    ZelHeld<Instance *> instance;
    ZelInteraction interaction;
  };
  auto fire = [](void *context) {
    std::unique_ptr<Change> change(static_cast<Change *>(context));
    Instance *instance = change->instance;
    if (instance->descriptionInteractionsSeen)
      return;
    auto updatedWindow = instance->updatedWindow.load();
    if (!updatedWindow)
      return;
    ZelList_ZelInteraction list = ZelListCreate_ZelInteraction();
    ZelListAppendValue_ZelInteraction(list, change->interaction);
    ZelRenderedLayers renderedLayers = ZelRenderedLayers_makeEmpty();
    ZelRenderedLayers_setInteractions(renderedLayers, list);
    bool hasRoot = false;
    ZelSceneObject root = instance->sceneRenderer
                              ? ZelSceneRenderer_getRootSceneObject(instance->sceneRenderer, &hasRoot)
                              : ZelSceneObject{};
    if (hasRoot)
      ZelRenderedLayers_setRootSceneObject(renderedLayers, root);
    updatedWindow(renderedLayers);
  };
  // Asynchronously: a mouse change never makes the main thread wait on a render in progress;
  // the serial queue keeps the changes in order. Each change carries its own copy of the
  // interaction, so a press and release that both come before the queue runs stay two events
  // (copying on the queue would show both as the release, and the button would miss the click).
  ZelDispatch_asyncF(instance->renderQueue, new Change{ZelHeld<Instance *>(instance), interaction}, fire);
}

void updateInteraction(Instance *instance, ZelPoint2d position, int pressed) {
  bool changed;
  ZelInteraction interaction;
  {
    std::lock_guard<std::mutex> lock(instance->interactionLock);
    const bool isPressed = pressed < 0 ? instance->defaultInteraction.isPressed : pressed > 0;
    changed = ZelInteraction_update(isPressed, &instance->defaultInteraction, position);
    interaction = instance->defaultInteraction;
  }
  if (changed)
    onDefaultInteractionChanged(instance, interaction);
}

// The 1-based index of the first interaction with uuid; -1 when there is none.
int64_t indexOfUuid(ZelList_ZelInteraction list, const ZelUuid &uuid) {
  const uint64_t count = ZelListGetCount_ZelInteraction(list);
  for (uint64_t i = 1; i <= count; ++i) {
    ZelInteraction interaction = ZelListGetValue_ZelInteraction(list, i);
    if (memcmp(&interaction.uuid, &uuid, sizeof uuid) == 0)
      return static_cast<int64_t>(i);
  }
  return -1;
}

// The interactions of the properties that are new or changed since the last description.
ZelList_ZelInteraction getModifiedInteractions(Instance *instance, ZelList_ZelWindowProperty properties) {
  ZelList_ZelInteraction result = ZelListCreate_ZelInteraction();
  const uint64_t count = ZelListGetCount_ZelWindowProperty(properties);
  for (uint64_t i = 1; i <= count; ++i) {
    ZelWindowProperty property = ZelListGetValue_ZelWindowProperty(properties, i);
    if (property.type != ZelWindowProperty_Interaction)
      continue;
    const int64_t index = indexOfUuid(instance->interactions, property.interaction.uuid);
    if (index < 0) {
      ZelListAppendValue_ZelInteraction(instance->interactions, property.interaction);
      ZelListAppendValue_ZelInteraction(result, property.interaction);
    } else if (!ZelInteraction_areEqual(ZelListGetValue_ZelInteraction(instance->interactions, index),
                                        property.interaction)) {
      ZelListSetValue_ZelInteraction(instance->interactions, property.interaction, static_cast<uint64_t>(index), false);
      ZelListAppendValue_ZelInteraction(result, property.interaction);
    }
  }
  return result;
}

} // namespace

// ---- Drawing callbacks (the window's drawing layer) ----

extern "C" void zel_layer_render_window_init(void *userData, float backingScaleFactor) {
  auto *instance = static_cast<Instance *>(userData);
  // Made on the render queue, where every use of the renderer runs, each queued after this: the
  // window (called here on the main thread while it is being built) doesn't wait for the GL
  // driver to load and make its context, and the composition goes on starting meanwhile.
  struct Make {
    ZelHeld<Instance *> instance;
    float backingScaleFactor;
  };
  ZelDispatch_asyncF(instance->renderQueue, new Make{ZelHeld<Instance *>(instance), backingScaleFactor},
                     [](void *context) {
                       std::unique_ptr<Make> make(static_cast<Make *>(context));
                       Instance *instance = make->instance;
                       instance->sceneRenderer.reset(ZelSceneRenderer_make(make->backingScaleFactor));
                     });
}

extern "C" void zel_layer_render_window_updateBacking(void *userData, float backingScaleFactor) {
  auto *instance = static_cast<Instance *>(userData);
  // The root is read on the render queue, so a root handed in meanwhile isn't lost.
  onRenderQueue(instance, [&] {
    bool hasRoot = false;
    ZelSceneObject root = ZelSceneRenderer_getRootSceneObject(instance->sceneRenderer, &hasRoot);
    if (hasRoot)
      ZelSceneObject_retain(root);
    instance->sceneRenderer.reset(ZelSceneRenderer_make(backingScaleFactor));
    if (hasRoot) {
      ZelSceneRenderer_setRootSceneObject(instance->sceneRenderer, root);
      ZelSceneObject_release(root);
    }
  });
}

extern "C" void zel_layer_render_window_resize(void *userData, uint32_t width, uint32_t height) {
  auto *instance = static_cast<Instance *>(userData);
  onRenderQueue(instance, [&] { ZelSceneRenderer_regenerateProjectionMatrix(instance->sceneRenderer, width, height); });
}

extern "C" ZelIoSurfacePoolEntry zel_layer_render_window_draw(void *userData) {
  auto *instance = static_cast<Instance *>(userData);
  ZelIoSurfacePoolEntry surface = nullptr;
  onRenderQueue(instance, [&] {
    surface = ZelSceneRenderer_renderToIOSurface(instance->sceneRenderer, ZelImageColorDepth_8,
                                                 instance->multisampling.load(), false);
  });
  return surface;
}

// ---- Node functions ----

extern "C" void *zel_layer_render_window2__nodeInstanceInit(void) {
  void *memory = calloc(1, sizeof(Instance));
  auto *instance = new (memory) Instance{};
  ZelRegister(instance, destroyInstance);
  instance->renderQueue = ZelDispatchQueue_createSerial("org.brisquel.scene.render.window.sceneRenderer",
                                                        ZelEventLoop_getDispatchInteractiveAttribute());
  instance->interactions.reset(ZelListCreate_ZelInteraction());
  instance->window.reset(ZelWindowOpenGl_make(zel_layer_render_window_init, zel_layer_render_window_updateBacking,
                                              zel_layer_render_window_resize, zel_layer_render_window_draw, instance));
  instance->moves.reset(ZelMouse_make());
  instance->presses.reset(ZelMouse_make());
  instance->releases.reset(ZelMouse_make());
  instance->defaultInteraction = ZelInteraction_makeFromJson(nullptr);
  instance->descriptionInteractionsSeen = false;
  return instance;
}

extern "C" void zel_layer_render_window2__nodeInstanceTriggerStart(void **instanceSlot,
                                                                   void (*updatedWindow)(ZelRenderedLayers)) {
  auto *instance = static_cast<Instance *>(*instanceSlot);
  instance->updatedWindow = updatedWindow;
  ZelWindowOpenGl_enableTriggers(instance->window, updatedWindow);
  ZelWindowReference window = ZelWindowReference_make(instance->window);
  ZelMouse_startListeningForMovesWithCallback(
      instance->moves,
      [](void *context, ZelPoint2d position) { updateInteraction(static_cast<Instance *>(context), position, -1); },
      instance, window, ZelModifierKey_Any);
  ZelMouse_startListeningForPressesWithCallback(
      instance->presses,
      [](void *context, ZelPoint2d position) { updateInteraction(static_cast<Instance *>(context), position, 1); },
      nullptr, instance, ZelMouseButton_Any, window, ZelModifierKey_Any);
  ZelMouse_startListeningForReleasesWithCallback(
      instance->releases,
      [](void *context, ZelPoint2d position) { updateInteraction(static_cast<Instance *>(context), position, 0); },
      instance, ZelMouseButton_Any, window, ZelModifierKey_Any, true);
}

extern "C" void zel_layer_render_window2__nodeInstanceEvent(void **instanceSlot, ZelList_ZelLayer layers,
                                                            ZelMultisample multisampling,
                                                            ZelWindowDescription setWindowDescription,
                                                            bool setWindowDescriptionEvent,
                                                            void (*updatedWindow)(ZelRenderedLayers)) {
  auto *instance = static_cast<Instance *>(*instanceSlot);
  instance->multisampling = multisampling;
  ZelList_ZelWindowProperty properties = ZelWindowDescription_getWindowProperties(setWindowDescription);
  if (setWindowDescriptionEvent)
    ZelWindowOpenGl_setProperties(instance->window, properties);

  ZelHeld<ZelLayer> root(ZelLayer_makeGroup(layers, ZelTransform2d_makeIdentity()));
  onRenderQueue(instance, [&] { ZelSceneRenderer_setRootSceneObject(instance->sceneRenderer, root); });
  ZelWindowOpenGl_redraw(instance->window);

  ZelList_ZelInteraction changed = nullptr;
  {
    ZelHeld<ZelList_ZelWindowProperty> interactionProperties(
        ZelWindowProperty_getPropertiesWithType(properties, ZelWindowProperty_Interaction));
    if (ZelListGetCount_ZelWindowProperty(interactionProperties) > 0) {
      changed = getModifiedInteractions(instance, interactionProperties);
      instance->descriptionInteractionsSeen = true;
    }
  }

  ZelRenderedLayers renderedLayers = ZelRenderedLayers_makeEmpty();
  ZelRenderedLayers_setRootSceneObject(renderedLayers, root);
  ZelRenderedLayers_setWindow(renderedLayers, ZelWindowReference_make(instance->window));
  ZelRenderedLayers_setInteractions(renderedLayers, changed);
  root.reset();
  if (updatedWindow)
    updatedWindow(renderedLayers);
}

extern "C" void zel_layer_render_window2__nodeInstanceTriggerStop(void **instanceSlot) {
  auto *instance = static_cast<Instance *>(*instanceSlot);
  ZelMouse_stopListening(instance->presses);
  ZelMouse_stopListening(instance->releases);
  ZelMouse_stopListening(instance->moves);
  ZelWindowOpenGl_disableTriggers(instance->window);
  instance->updatedWindow = nullptr;
  // A mouse change queued before the stop fires nothing now; let it pass before returning.
  ZelDispatch_syncF(instance->renderQueue, nullptr, [](void *) {});
}

extern "C" void zel_layer_render_window2__nodeInstanceFini(void **instanceSlot) {
  auto *instance = static_cast<Instance *>(*instanceSlot);
  // The renderer is made on the render queue: let that pass (also when no trigger started),
  // so the window's closing below lets go of a renderer that is there.
  ZelDispatch_syncF(instance->renderQueue, nullptr, [](void *) {});
  instance->moves.reset();
  instance->presses.reset();
  instance->releases.reset();
  // The instance lives on until the window has closed and the callback let go of it.
  auto *closing = new ZelHeld<Instance *>(instance);
  ZelWindowOpenGl_close(
      instance->window,
      [](void *context) {
        std::unique_ptr<ZelHeld<Instance *>> closing(static_cast<ZelHeld<Instance *> *>(context));
        Instance *instance = *closing;
        instance->interactions.reset();
        instance->sceneRenderer.reset();
        ZelDispatchQueue_release(instance->renderQueue);
      },
      closing);
  instance->window.reset();
}
