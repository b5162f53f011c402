// Test doubles for the event-flow tests: the port types that later subsystems build (layers,
// rendered layers, themes, window properties), the UI and window node classes, and the
// runtime state. Include in exactly one file of a test program.
//
// Heap-valued doubles are registered records {kind, id}, counted while alive. The node-class
// doubles act as the real ones will on the roads the tests drive:
// - a button fires `pressed` from inside its execution when the window it receives holds an
//   interaction over it: rendered layers with id `doubles::clickOpen` press "Open", with id
//   `doubles::clickSave` press "Save";
// - the open and save dialogs answer their panel at once with `doubles::chosenUrl`, or cancel
//   when it is empty;
// - the text fields and the window remember what reached them.
#pragma once

#include "ZelCompositionState.h"
#include "ZelCompositionTestRecords.h"
#include "ZelHeap.h"
#include "ZelLayer.h"
#include "ZelList_ZelText.h"
#include "ZelRenderedLayers.h"
#include "ZelText.h"
#include "ZelUiTheme.h"
#include "ZelWindowProperty.h"
#include "zel.layer.render.window2.h"
#include "zel.ui.make.button.h"
#include "zel.ui.make.text.h"
#include "zel.ui.open.h"
#include "zel.ui.save.h"

#include <json-c/json.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
void *zelRuntimeState = nullptr;
}

namespace doubles {

inline int idOf(const void *value) {
  return value ? static_cast<const Record *>(value)->id : -1;
}

inline void *makeFromString(const char *kind, const char *string) {
  json_object *js = json_tokener_parse(string ? string : "");
  json_object *id = nullptr;
  void *value = js && json_object_object_get_ex(js, kind, &id) ? make(kind, json_object_get_int(id)) : nullptr;
  json_object_put(js);
  return value;
}

inline char *getString(const char *kind, const void *value) {
  return strdup(value ? ("{\"" + std::string(kind) + "\":" + std::to_string(idOf(value)) + "}").c_str() : "null");
}

inline char *getSummary(const char *kind, const void *value) {
  return strdup((std::string(kind) + " " + std::to_string(idOf(value))).c_str());
}

// The ids of rendered layers that carry a click on one of the buttons.
constexpr int clickOpen = 1001;
constexpr int clickSave = 1002;

// What the dialogs answer: the URL chosen in the panel, "" to cancel.
inline std::mutex mutex;
inline std::string chosenUrl;
inline std::atomic<int> openPanels{0};
inline std::atomic<int> savePanels{0};
inline std::atomic<int> windowEvents{0};
inline std::atomic<int> textFieldEvents{0};

inline std::string chosen() {
  std::lock_guard lock(mutex);
  return chosenUrl;
}

inline void choose(const std::string &url) {
  std::lock_guard lock(mutex);
  chosenUrl = url;
}

inline void *instanceInit() {
  return make("instance", 0);
}

// The class hands its caller a new instance after every call, as a class that replaces its
// instance would; the composition must swap the references.
inline void replaceInstance(void **instance) {
  *instance = make("instance", idOf(*instance) + 1);
}

} // namespace doubles

extern "C" {

// --- Port types of later subsystems ---

ZelSceneObject ZelSceneObject_makeFromJson(json_object *) {
  return nullptr;
}
json_object *ZelSceneObject_getJson(const ZelSceneObject) {
  return nullptr;
}
char *ZelSceneObject_getSummary(const ZelSceneObject o) {
  return doubles::getSummary("layer", o);
}
void ZelSceneObject_retain(const ZelSceneObject o) {
  ZelRetain(o);
}
void ZelSceneObject_release(const ZelSceneObject o) {
  ZelRelease(o);
}

ZelLayer ZelLayer_makeFromJson(json_object *) {
  return nullptr;
}
json_object *ZelLayer_getJson(const ZelLayer) {
  return nullptr;
}
ZelLayer ZelLayer_makeFromString(const char *s) {
  return static_cast<ZelLayer>(doubles::makeFromString("layer", s));
}
char *ZelLayer_getString(const ZelLayer layer) {
  return doubles::getString("layer", layer);
}
char *ZelLayer_getSummary(const ZelLayer layer) {
  return doubles::getSummary("layer", layer);
}
void ZelLayer_retain(const ZelLayer layer) {
  ZelRetain(layer);
}
void ZelLayer_release(const ZelLayer layer) {
  ZelRelease(layer);
}

ZelRenderedLayers ZelRenderedLayers_makeFromJson(json_object *) {
  return nullptr;
}
json_object *ZelRenderedLayers_getJson(const ZelRenderedLayers) {
  return nullptr;
}
ZelRenderedLayers ZelRenderedLayers_makeFromString(const char *s) {
  return static_cast<ZelRenderedLayers>(doubles::makeFromString("window", s));
}
char *ZelRenderedLayers_getString(const ZelRenderedLayers r) {
  return doubles::getString("window", r);
}
char *ZelRenderedLayers_getSummary(const ZelRenderedLayers r) {
  return doubles::getSummary("window", r);
}
void ZelRenderedLayers_retain(const ZelRenderedLayers r) {
  ZelRetain(r);
}
void ZelRenderedLayers_release(const ZelRenderedLayers r) {
  ZelRelease(r);
}

ZelUiTheme ZelUiTheme_makeFromJson(json_object *) {
  return nullptr;
}
json_object *ZelUiTheme_getJson(const ZelUiTheme) {
  return nullptr;
}
ZelUiTheme ZelUiTheme_makeFromString(const char *s) {
  return static_cast<ZelUiTheme>(doubles::makeFromString("theme", s));
}
char *ZelUiTheme_getString(const ZelUiTheme theme) {
  return doubles::getString("theme", theme);
}
char *ZelUiTheme_getSummary(const ZelUiTheme theme) {
  return doubles::getSummary("theme", theme);
}
bool ZelUiTheme_areEqual(const ZelUiTheme a, const ZelUiTheme b) {
  return a == b;
}
bool ZelUiTheme_isLessThan(const ZelUiTheme a, const ZelUiTheme b) {
  return a && !b;
}
void ZelUiTheme_retain(const ZelUiTheme theme) {
  ZelRetain(theme);
}
void ZelUiTheme_release(const ZelUiTheme theme) {
  ZelRelease(theme);
}

// --- Node classes ---

void *zel_ui_open__nodeInstanceInit(void) {
  return doubles::instanceInit();
}
void zel_ui_open__nodeInstanceFini(void **) {}
void *zel_ui_save__nodeInstanceInit(void) {
  return doubles::instanceInit();
}
void zel_ui_save__nodeInstanceFini(void **) {}
void *zel_ui_make_button__nodeInstanceInit(void) {
  return doubles::instanceInit();
}
void zel_ui_make_button__nodeInstanceFini(void **) {}
void *zel_ui_make_text__nodeInstanceInit(void) {
  return doubles::instanceInit();
}
void zel_ui_make_text__nodeInstanceFini(void **) {}
void *zel_layer_render_window2__nodeInstanceInit(void) {
  return doubles::instanceInit();
}
void zel_layer_render_window2__nodeInstanceFini(void **) {}

void zel_ui_make_text__nodeInstanceTriggerStart(void **, ZelRenderedLayers, void (*)(ZelLayer), void (*)(ZelText)) {}
void zel_ui_make_text__nodeInstanceTriggerStop(void **, void (*)(ZelLayer)) {}
void zel_layer_render_window2__nodeInstanceTriggerStart(void **, void (*)(ZelRenderedLayers)) {}
void zel_layer_render_window2__nodeInstanceTriggerStop(void **) {}

void zel_ui_make_button__nodeInstanceEvent(void **instance, ZelRenderedLayers window, ZelText label, ZelAnchor,
                                           ZelPoint2d, ZelUiTheme, void (*)(ZelLayer), void (*pressed)(void)) {
  doubles::replaceInstance(instance);
  const std::string name = label ? label : "";
  if ((doubles::idOf(window) == doubles::clickOpen && name == "Open") ||
      (doubles::idOf(window) == doubles::clickSave && name == "Save"))
    pressed();
}

void zel_ui_make_text__nodeInstanceEvent(void **, ZelRenderedLayers, bool, ZelText, bool, ZelText, ZelAnchor,
                                         ZelPoint2d, ZelReal, ZelUiTheme, void (*)(ZelLayer), void (*)(ZelText)) {
  ++doubles::textFieldEvents;
}

void zel_layer_render_window2__nodeInstanceEvent(void **, ZelList_ZelLayer, ZelMultisample, ZelWindowDescription, bool,
                                                 void (*)(ZelRenderedLayers)) {
  ++doubles::windowEvents;
}

void zel_ui_open__nodeInstanceEvent(void **, bool showEvent, ZelText, bool, ZelText, bool, ZelFileType, bool, ZelText,
                                    bool, ZelBoolean, bool, ZelRenderedLayers, bool, ZelList_ZelText *selectedURLs,
                                    bool *selectedURLsEvent, bool *canceledEvent) {
  if (!showEvent)
    return;
  ++doubles::openPanels;
  std::string url = doubles::chosen();
  if (url.empty()) {
    *selectedURLs = nullptr;
    *canceledEvent = true;
    return;
  }
  ZelList_ZelText list = ZelListCreate_ZelText();
  ZelListAppendValue_ZelText(list, ZelText_make(url.c_str()));
  *selectedURLs = list;
  *selectedURLsEvent = true;
}

void zel_ui_save__nodeInstanceEvent(void **, bool showEvent, ZelText, bool, ZelText, bool, ZelText, bool, ZelText, bool,
                                    ZelFileType, bool, ZelText, bool, ZelRenderedLayers, bool, ZelText *selectedURL,
                                    bool *selectedURLEvent, bool *canceledEvent) {
  if (!showEvent)
    return;
  ++doubles::savePanels;
  std::string url = doubles::chosen();
  if (url.empty()) {
    *selectedURL = nullptr;
    *canceledEvent = true;
    return;
  }
  *selectedURL = ZelText_make(url.c_str());
  *selectedURLEvent = true;
}
}
