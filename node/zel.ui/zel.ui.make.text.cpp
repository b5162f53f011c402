#include "zel.ui.make.text.h"

#include "ZelDispatch.h"
#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelKeyboard.h"
#include "ZelTextField.h"

#include <atomic>
#include <cstdlib>

const char *zel_ui_make_text__moduleDetails =
    "{\"title\":\"Make Text Field\","
    "\"keywords\":[\"gui\",\"user interface\",\"interact\",\"widget\",\"control\",\"form\",\"enter\",\"input\","
    "\"write\",\"submit\",\"type\",\"edit\"],"
    "\"version\":\"1.0.0\",\"dependencies\":[\"ZelTextField\"]}";

namespace {

// The node's state. The text field has no lock of its own: every call into it runs on the
// instance's serial queue. Typed keys reach it from the main thread asynchronously (the main
// thread never waits on the queue); node events wait for their turn on it. Nothing on the
// queue waits for the main thread.
struct Instance {
  ZelHeld<ZelRenderedLayers> renderedLayers;
  ZelHeld<ZelTextField> textField;
  ZelHeld<ZelKeyboard *> keyboard;
  ZelDispatchQueue *fieldQueue;
  std::atomic<void (*)(ZelLayer)> updatedLayer;
  std::atomic<void (*)(ZelText)> updatedValue;
  bool isFirstEvent;
  // On the field queue only.
  ZelHeld<ZelText> lastValue;
  ZelHeld<ZelText> placeholder;
  ZelAnchor anchor;
  ZelPoint2d position;
  ZelReal width;
  ZelHeld<ZelUiTheme> theme;
};

// Runs the destructor, which lets go of what fini didn't.
void destroyInstance(void *pointer) {
  auto *instance = static_cast<Instance *>(pointer);
  ZelDispatchQueue_release(instance->fieldQueue);
  instance->~Instance();
  free(instance);
}

template <typename F> void onFieldQueue(Instance *instance, F &&f) {
  ZelDispatch_syncF(instance->fieldQueue, &f, [](void *context) { (*static_cast<F *>(context))(); });
}

// "⏎" in place of every line break: the field shows one line.
ZelText withReturnSymbols(ZelText text) {
  return text ? ZelText_replace(text, "\n", "\u23ce") : nullptr;
}

void fireLayer(Instance *instance) {
  ZelLayer layer = ZelTextField_createTextLayer(instance->textField);
  if (auto updatedLayer = instance->updatedLayer.load())
    updatedLayer(layer);
  else
    ZelFreeUnheld(layer);
}

struct TypedKey {
  ZelHeld<Instance *> instance;
  ZelHeld<ZelText> text;
  uint64_t modifiers;
};

// The keyboard listener's callback (main thread): hands the key to the field's queue.
void typedCharacter(void *context, ZelText text, ZelModifierKey modifiers) {
  auto *instance = static_cast<Instance *>(context);
  auto *key = new TypedKey{ZelHeld<Instance *>(instance), ZelHeld<ZelText>(text), static_cast<uint64_t>(modifiers)};
  ZelDispatch_asyncF(instance->fieldQueue, key, [](void *pointer) {
    std::unique_ptr<TypedKey> key(static_cast<TypedKey *>(pointer));
    ZelTextField_onTypedCharacter(key->instance.get()->textField, key->text, key->modifiers);
    // Every key, even one the field ignores, draws the field anew.
    fireLayer(key->instance);
  });
}

} // namespace

// The text field's session-ended function (on the field queue).
extern "C" void zel_ui_make_text_sessionEnded(void *context, ZelText text) {
  auto *instance = static_cast<Instance *>(context);
  ZelText value = ZelText_isPopulated(text) ? text : nullptr;
  if (ZelText_areEqual(value, instance->lastValue))
    return;
  ZelHeld<ZelText> held(value);
  if (auto updatedValue = instance->updatedValue.load())
    updatedValue(value);
  instance->lastValue.reset(value);
}

extern "C" void *zel_ui_make_text__nodeInstanceInit(void) {
  void *memory = calloc(1, sizeof(Instance));
  auto *instance = new (memory) Instance{};
  ZelRegister(instance, destroyInstance);
  instance->renderedLayers.reset(ZelRenderedLayers_makeEmpty());
  instance->textField.reset(ZelTextField_make(1, instance));
  ZelTextField_setSessionEndedCallback(instance->textField, zel_ui_make_text_sessionEnded);
  instance->keyboard.reset(ZelKeyboard_make());
  instance->fieldQueue = ZelDispatchQueue_createSerial("org.brisquel.ui.make.text", ZelDispatchQueueAttribute_default);
  instance->isFirstEvent = true;
  return instance;
}

extern "C" void zel_ui_make_text__nodeInstanceTriggerStart(void **instanceSlot, ZelRenderedLayers renderedLayers,
                                                           void (*updatedLayer)(ZelLayer),
                                                           void (*updatedValue)(ZelText)) {
  auto *instance = static_cast<Instance *>(*instanceSlot);
  bool changed = false;
  ZelRenderedLayers_update(instance->renderedLayers, renderedLayers, &changed);
  instance->updatedLayer = updatedLayer;
  instance->updatedValue = updatedValue;
  ZelWindowReference window = nullptr;
  if (!ZelRenderedLayers_getWindow(instance->renderedLayers, &window))
    window = nullptr;
  ZelKeyboard_startListeningForTypingWithCallback(
      instance->keyboard, nullptr, nullptr,
      [instance](ZelText text, ZelModifierKey modifiers) { typedCharacter(instance, text, modifiers); }, window);
}

extern "C" void zel_ui_make_text__nodeInstanceEvent(void **instanceSlot, ZelRenderedLayers renderedLayers,
                                                    bool renderedLayersEvent, ZelText setValue, bool setValueEvent,
                                                    ZelText placeholderText, ZelAnchor anchor, ZelPoint2d position,
                                                    ZelReal width, ZelUiTheme theme, void (*updatedLayer)(ZelLayer),
                                                    void (*updatedValue)(ZelText)) {
  auto *instance = static_cast<Instance *>(*instanceSlot);
  bool dimensionsChanged = false;
  // The merge reads the window's size on the main thread: outside the field queue.
  ZelRenderedLayers_update(instance->renderedLayers, renderedLayers, &dimensionsChanged);
  onFieldQueue(instance, [&] {
    bool changed = false;
    if (!ZelText_areEqual(placeholderText, instance->placeholder)) {
      instance->placeholder.reset(placeholderText);
      changed = true;
      ZelHeld<ZelText> shown(withReturnSymbols(placeholderText));
      ZelTextField_setPlaceholderText(instance->textField, shown);
    }
    if (!ZelAnchor_areEqual(anchor, instance->anchor)) {
      instance->anchor = anchor;
      changed = true;
      ZelTextField_setLayerAnchor(instance->textField, anchor);
    }
    if (!ZelPoint2d_areEqual(position, instance->position)) {
      instance->position = position;
      changed = true;
      ZelTextField_setLayerPosition(instance->textField, position);
    }
    if (!ZelReal_areEqual(width, instance->width)) {
      instance->width = width;
      changed = true;
      ZelTextField_setLayerWidth(instance->textField, width);
    }
    if (!ZelUiTheme_areEqual(theme, instance->theme)) {
      instance->theme.reset(theme);
      changed = true;
      ZelTextField_setTheme(instance->textField, theme);
    }
    if (setValueEvent || instance->isFirstEvent) {
      instance->isFirstEvent = false;
      ZelHeld<ZelText> v(withReturnSymbols(setValue));
      ZelHeld<ZelText> current(ZelTextField_getText(instance->textField));
      // An empty text is none on both sides, and is fired as none: an empty value input
      // changes nothing in an empty field, and emptying the field fires an absent text.
      ZelText currentOrNone = ZelText_isPopulated(current) ? current.get() : nullptr;
      ZelText valueOrNone = ZelText_isPopulated(v) ? v.get() : nullptr;
      if (!ZelText_areEqual(currentOrNone, valueOrNone)) {
        changed = true;
        ZelTextField_setText(instance->textField, v);
        ZelHeld<ZelText> t(ZelTextField_getText(instance->textField));
        ZelText fired = ZelText_isPopulated(t) ? t.get() : nullptr;
        if (updatedValue)
          updatedValue(fired);
        instance->lastValue.reset(fired);
      }
    }
    if (renderedLayersEvent)
      changed = ZelTextField_onRenderedLayers(instance->textField, instance->renderedLayers) || changed;
    if (changed) {
      ZelLayer layer = ZelTextField_createTextLayer(instance->textField);
      if (updatedLayer)
        updatedLayer(layer);
    }
  });
}

extern "C" void zel_ui_make_text__nodeInstanceTriggerStop(void **instanceSlot, void (*)(ZelLayer)) {
  auto *instance = static_cast<Instance *>(*instanceSlot);
  ZelKeyboard_stopListening(instance->keyboard);
  instance->updatedLayer = nullptr;
  instance->updatedValue = nullptr;
  // Keys already handed to the field finish before the triggers are gone.
  onFieldQueue(instance, [] {});
}

extern "C" void zel_ui_make_text__nodeInstanceFini(void **instanceSlot) {
  auto *instance = static_cast<Instance *>(*instanceSlot);
  onFieldQueue(instance, [&] {
    instance->textField.reset();
    instance->lastValue.reset();
    instance->placeholder.reset();
    instance->theme.reset();
  });
  instance->renderedLayers.reset();
  instance->keyboard.reset();
}
