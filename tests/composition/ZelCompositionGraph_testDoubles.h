// Test doubles for the composition tests: the port types and node classes that later
// subsystems build (layers, rendered layers, themes, window properties, the UI and window
// node classes), the trigger functions, and the runtime state. Include in exactly one file
// of a test program.
//
// The heap-valued doubles are small registered records {kind, id}; their JSON form is
// {"<kind>":id} and their summary "<kind> <id>". Every call into a node class or a trigger
// function is recorded as one line of text.
#pragma once

#include "ZelCompositionState.h"
#include "ZelCompositionTestRecords.h"
#include "ZelHeap.h"
#include "ZelLayer.h"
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Lets the composition run and be observed without the real node classes. The port type functions
// pass through a few helpers that turn records into JSON or text and back, while the node class
// and trigger functions append lines to one shared list guarded by a mutex. A test runs some
// composition code, empties the list with takeCalls and compares the lines in order; through
// onSlotCall it can also act in the middle of a class call. This pointer starts null, and a test
// that uses the set-up entry points aims it at its own runtime state first.
void *zelRuntimeState = nullptr;

namespace doubles {

// The kind doubles as the key: {"layer":3} read with kind "layer" gives the record layer 3. Null
// JSON or a missing key gives a null value. The caller keeps ownership of js.
inline void *makeFromJson(const char *kind, json_object *js) {
  json_object *id = nullptr;
  if (!js || !json_object_object_get_ex(js, kind, &id))
    return nullptr;
  return make(kind, json_object_get_int(id));
}

// Null stays a null pointer, which is how json-c represents JSON null. Otherwise the caller owns
// the new object.
inline json_object *getJson(const void *value) {
  if (!value)
    return nullptr;
  auto *record = static_cast<const Record *>(value);
  json_object *js = json_object_new_object();
  // The add hands the new integer over to js, so releasing js later frees both.
  json_object_object_add(js, record->kind, json_object_new_int(record->id));
  return js;
}

// A null string is replaced first because the parser needs a C string. Text that does not parse
// yields null JSON and so a null value.
inline void *makeFromString(const char *kind, const char *string) {
  json_object *js = json_tokener_parse(string ? string : "");
  void *value = makeFromJson(kind, js);
  // Released after the record is made, since the id is read from this tree; json-c accepts null
  // here.
  json_object_put(js);
  return value;
}

// Returns a copy that the caller must free.
inline char *getString(const void *value) {
  json_object *js = getJson(value);
  // The serialised text belongs to js, so it has to be copied before js is released. Flags of 0
  // mean no white space, as in {"layer":3}.
  char *string = strdup(js ? json_object_to_json_string_ext(js, 0) : "null");
  json_object_put(js);
  return string;
}

// none is the text for a null value, which differs by type. Both branches return a copy for the
// caller to free.
inline char *getSummary(const void *value, const char *none) {
  if (!value)
    return strdup(none);
  auto *record = static_cast<const Record *>(value);
  return strdup((std::string(record->kind) + " " + std::to_string(record->id)).c_str());
}

// --- What the node classes and trigger functions were called with ---

inline std::mutex callsMutex;
// Access it with callsMutex held, because calls may arrive from other threads than the test's. The
// lines stand in the order in which the callers got the lock.
inline std::vector<std::string> calls;

inline void record(const std::string &call) {
  std::lock_guard lock(callsMutex);
  calls.push_back(call);
}

// Swapping empties the shared list under the lock, so each line is handed out once. Calling it and
// ignoring the result discards whatever has been recorded so far.
inline std::vector<std::string> takeCalls() {
  std::lock_guard lock(callsMutex);
  std::vector<std::string> taken;
  taken.swap(calls);
  return taken;
}

// Not reset between tests here, so an instance number depends on what ran earlier in the same
// program.
inline int nextInstanceId = 0;

// Accepts null because slots and values may be empty; the recorded line then says null.
inline std::string idOf(const void *value) {
  return value ? std::to_string(static_cast<const Record *>(value)->id) : "null";
}

// Called inside every class call that receives the slot, after recording it; a test may
// replace the instance here.
inline std::function<void(const char *call, void **instance)> onSlotCall;

// The id is written before the hook runs, so the line names the instance that was passed in even
// if the hook replaces it.
inline void slotCall(const char *name, void **instance) {
  record(std::string(name) + " " + idOf(*instance));
  // Calling an empty std::function throws, so an unset hook has to be skipped.
  if (onSlotCall)
    onSlotCall(name, instance);
}

// The line ends with the new instance's number, for example "open.init -> 1", so a test can match
// it with later calls on that instance.
inline void *instanceInit(const char *name) {
  void *instance = make("instance", ++nextInstanceId);
  record(std::string(name) + " -> " + idOf(instance));
  return instance;
}

// The trigger start and stop doubles also record whether the state is in thread-local
// storage and whether the trigger functions are there.
inline std::string tlsMark() {
  // This is a copy made for the caller, hence the free below; the identifier is read before that.
  ZelCompositionState *state = zelCopyCompositionStateFromThreadLocalStorage();
  std::string mark = state ? std::string(" tls=") + state->compositionIdentifier : " tls=none";
  free(state);
  return mark;
}

} // namespace doubles

extern "C" {

// --- Port types of later subsystems ---

ZelSceneObject ZelSceneObject_makeFromJson(json_object *js) {
  // Uses the same kind as ZelLayer, so {"layer":1} is valid JSON for both types.
  return static_cast<ZelSceneObject>(doubles::makeFromJson("layer", js));
}
json_object *ZelSceneObject_getJson(const ZelSceneObject o) {
  return doubles::getJson(o);
}
char *ZelSceneObject_getSummary(const ZelSceneObject o) {
  return doubles::getSummary(o, "No object");
}
void ZelSceneObject_retain(const ZelSceneObject o) {
  ZelRetain(o);
}
void ZelSceneObject_release(const ZelSceneObject o) {
  ZelRelease(o);
}

ZelLayer ZelLayer_makeFromJson(json_object *js) {
  return static_cast<ZelLayer>(doubles::makeFromJson("layer", js));
}
json_object *ZelLayer_getJson(const ZelLayer layer) {
  return doubles::getJson(layer);
}
ZelLayer ZelLayer_makeFromString(const char *s) {
  return static_cast<ZelLayer>(doubles::makeFromString("layer", s));
}
char *ZelLayer_getString(const ZelLayer layer) {
  return doubles::getString(layer);
}
// A null layer reads "No object", the same text as for a null scene object.
char *ZelLayer_getSummary(const ZelLayer layer) {
  return doubles::getSummary(layer, "No object");
}
void ZelLayer_retain(const ZelLayer layer) {
  ZelRetain(layer);
}
void ZelLayer_release(const ZelLayer layer) {
  ZelRelease(layer);
}

ZelRenderedLayers ZelRenderedLayers_makeFromJson(json_object *js) {
  return static_cast<ZelRenderedLayers>(doubles::makeFromJson("renderedLayers", js));
}
json_object *ZelRenderedLayers_getJson(const ZelRenderedLayers r) {
  return doubles::getJson(r);
}
ZelRenderedLayers ZelRenderedLayers_makeFromString(const char *s) {
  return static_cast<ZelRenderedLayers>(doubles::makeFromString("renderedLayers", s));
}
// The composition must never ask the type for the forms of null; a double that would crash
// on null shows it.
char *ZelRenderedLayers_getString(const ZelRenderedLayers r) {
  // Null has to be handled by the caller before it gets here; the abort turns a forgotten check
  // into a crash of the test program.
  if (!r)
    abort();
  return doubles::getString(r);
}
char *ZelRenderedLayers_getSummary(const ZelRenderedLayers r) {
  if (!r)
    abort();
  // The empty text is never used, as null has already aborted above.
  return doubles::getSummary(r, "");
}
void ZelRenderedLayers_retain(const ZelRenderedLayers r) {
  ZelRetain(r);
}
void ZelRenderedLayers_release(const ZelRenderedLayers r) {
  ZelRelease(r);
}

ZelUiTheme ZelUiTheme_makeFromJson(json_object *js) {
  return static_cast<ZelUiTheme>(doubles::makeFromJson("theme", js));
}
json_object *ZelUiTheme_getJson(const ZelUiTheme theme) {
  return doubles::getJson(theme);
}
ZelUiTheme ZelUiTheme_makeFromString(const char *s) {
  return static_cast<ZelUiTheme>(doubles::makeFromString("theme", s));
}
char *ZelUiTheme_getString(const ZelUiTheme theme) {
  return doubles::getString(theme);
}
char *ZelUiTheme_getSummary(const ZelUiTheme theme) {
  return doubles::getSummary(theme, "No theme");
}
// Compares pointers, so two records with the same id still count as different themes.
bool ZelUiTheme_areEqual(const ZelUiTheme a, const ZelUiTheme b) {
  return a == b;
}
// Places a theme before null and leaves two non-null themes unordered, which is enough to be
// deterministic without comparing addresses.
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
  return doubles::instanceInit("open.init");
}
// Like the other fini doubles, it records and runs the hook but does not release the instance.
void zel_ui_open__nodeInstanceFini(void **instance) {
  doubles::slotCall("open.fini", instance);
}
void *zel_ui_save__nodeInstanceInit(void) {
  return doubles::instanceInit("save.init");
}
void zel_ui_save__nodeInstanceFini(void **instance) {
  doubles::slotCall("save.fini", instance);
}
void *zel_ui_make_button__nodeInstanceInit(void) {
  return doubles::instanceInit("button.init");
}
void zel_ui_make_button__nodeInstanceFini(void **instance) {
  doubles::slotCall("button.fini", instance);
}
void *zel_ui_make_text__nodeInstanceInit(void) {
  return doubles::instanceInit("text.init");
}
void zel_ui_make_text__nodeInstanceFini(void **instance) {
  doubles::slotCall("text.fini", instance);
}
void *zel_layer_render_window2__nodeInstanceInit(void) {
  return doubles::instanceInit("window.init");
}
void zel_layer_render_window2__nodeInstanceFini(void **instance) {
  doubles::slotCall("window.fini", instance);
}

void zel_ui_make_text__nodeInstanceTriggerStart(void **instance, ZelRenderedLayers renderedLayers,
                                                void (*updatedLayer)(ZelLayer), void (*updatedValue)(ZelText)) {
  // Yields lines such as "text.start 3 rl=null triggers tls=Top". The word triggers appears if
  // both function pointers were passed; one missing pointer is enough for no-triggers.
  doubles::record("text.start " + doubles::idOf(*instance) + " rl=" + doubles::idOf(renderedLayers) +
                  (updatedLayer && updatedValue ? " triggers" : " no-triggers") + doubles::tlsMark());
  // The hook runs after recording, as in slotCall, so the line keeps the original instance.
  if (doubles::onSlotCall)
    doubles::onSlotCall("text.start", instance);
}
// Receives the layer trigger alone, so the mark is singular here, unlike in the start double.
void zel_ui_make_text__nodeInstanceTriggerStop(void **instance, void (*updatedLayer)(ZelLayer)) {
  doubles::record("text.stop " + doubles::idOf(*instance) + (updatedLayer ? " trigger" : " no-trigger"));
  if (doubles::onSlotCall)
    doubles::onSlotCall("text.stop", instance);
}
void zel_layer_render_window2__nodeInstanceTriggerStart(void **instance, void (*updatedWindow)(ZelRenderedLayers)) {
  doubles::record("window.start " + doubles::idOf(*instance) + (updatedWindow ? " trigger" : " no-trigger"));
  if (doubles::onSlotCall)
    doubles::onSlotCall("window.start", instance);
}
// Gets nothing besides the slot, so the common helper covers it.
void zel_layer_render_window2__nodeInstanceTriggerStop(void **instance) {
  doubles::slotCall("window.stop", instance);
}

// --- Trigger functions ---

void Top__BrisquelzugRla__MakeTextField__updatedValue(ZelText v) {
  // Building a std::string from a null pointer is undefined, so null is written out as a word.
  // These functions just record: they pass no event on to other nodes.
  doubles::record("MakeTextField:updatedValue " + std::string(v ? v : "null"));
}
void Top__BrisquelzugRla__MakeTextField__updatedLayer(ZelLayer v) {
  doubles::record("MakeTextField:updatedLayer " + doubles::idOf(v));
}
void Top__BrisquelzugRla__MakeActionButton__updatedLayer(ZelLayer v) {
  doubles::record("MakeActionButton:updatedLayer " + doubles::idOf(v));
}
// A pressed trigger carries no data, so the line is the port identifier alone.
void Top__BrisquelzugRla__MakeActionButton__pressed(void) {
  doubles::record("MakeActionButton:pressed");
}
void Top__BrisquelzugRla__MakeTextField2__updatedValue(ZelText v) {
  doubles::record("MakeTextField2:updatedValue " + std::string(v ? v : "null"));
}
void Top__BrisquelzugRla__MakeTextField2__updatedLayer(ZelLayer v) {
  doubles::record("MakeTextField2:updatedLayer " + doubles::idOf(v));
}
void Top__BrisquelzugRla__MakeTextField4__updatedLayer(ZelLayer v) {
  doubles::record("MakeTextField4:updatedLayer " + doubles::idOf(v));
}
void Top__BrisquelzugRla__MakeTextField4__updatedValue(ZelText v) {
  doubles::record("MakeTextField4:updatedValue " + std::string(v ? v : "null"));
}
// The value shows up as its record id, or as null while the port holds no rendered layers.
void Top__BrisquelzugRla__RenderLayersToWindow__updatedWindow(ZelRenderedLayers v) {
  doubles::record("RenderLayersToWindow:updatedWindow " + doubles::idOf(v));
}
void Top__BrisquelzugRla__SaveButton2__updatedLayer(ZelLayer v) {
  doubles::record("SaveButton2:updatedLayer " + doubles::idOf(v));
}
void Top__BrisquelzugRla__SaveButton2__pressed(void) {
  doubles::record("SaveButton2:pressed");
}
void Top__BrisquelzugRla__ManuallyFirableTrigger__spunOff(void) {
  doubles::record("ManuallyFirableTrigger:spunOff");
}
}
