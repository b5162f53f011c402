#include "ZelRenderedLayers.h"

#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelList_ZelInteraction.h"
#include "ZelReal.h"

#include <json-c/json.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

const char *ZelRenderedLayers__moduleDetails =
    "{ \"title\" : \"Window\", \"description\" : \"A set of layers, transformed to their final positions for "
    "rendering\", \"keywords\" : [ ], \"version\" : \"1.0.0\", \"dependencies\" : [ \"ZelInteraction\", "
    "\"ZelImageText\", \"ZelRectangle\", \"ZelSceneObject\", \"ZelSceneText\", \"ZelWindowReference\", "
    "\"ZelList_ZelInteraction\", \"ZelList_ZelSceneObject\" ] }";

struct ZelRenderedLayersRecord {
  ZelList_ZelInteraction interactions;
  ZelSceneObject rootSceneObject;
  uint64_t pixelsWide;
  uint64_t pixelsHigh;
  float backingScaleFactor;
  bool hasRenderingDimensions;
  ZelWindowReference window;
  bool hasWindow;
};

namespace {

void freeRenderedLayers(void *pointer) {
  auto *r = static_cast<ZelRenderedLayersRecord *>(pointer);
  ZelSceneObject_release(r->rootSceneObject);
  ZelRelease(r->interactions);
  ZelWindowReference_release(r->window);
  free(r);
}

std::string takeText(char *text) {
  ZelFreePtr<char> held(text);
  return text ? std::string(text) : std::string();
}

} // namespace

extern "C" {

ZelRenderedLayers ZelRenderedLayers_makeEmpty(void) {
  auto *r = static_cast<ZelRenderedLayersRecord *>(calloc(1, sizeof(ZelRenderedLayersRecord)));
  r->backingScaleFactor = 1;
  ZelRegister(r, freeRenderedLayers);
  return r;
}

ZelRenderedLayers ZelRenderedLayers_make(ZelSceneObject rootSceneObject, uint64_t pixelsWide, uint64_t pixelsHigh,
                                         float backingScaleFactor, ZelList_ZelInteraction interactions) {
  ZelRenderedLayers r = ZelRenderedLayers_makeEmpty();
  ZelRenderedLayers_setRootSceneObject(r, rootSceneObject);
  ZelRenderedLayers_setInteractions(r, interactions);
  ZelRenderedLayers_setRenderingDimensions(r, pixelsWide, pixelsHigh, backingScaleFactor);
  return r;
}

ZelRenderedLayers ZelRenderedLayers_makeWithWindow(ZelSceneObject rootSceneObject, uint64_t pixelsWide,
                                                   uint64_t pixelsHigh, float backingScaleFactor,
                                                   ZelWindowReference window, ZelList_ZelInteraction interactions) {
  ZelRenderedLayers r =
      ZelRenderedLayers_make(rootSceneObject, pixelsWide, pixelsHigh, backingScaleFactor, interactions);
  ZelRenderedLayers_setWindow(r, window);
  return r;
}

void ZelRenderedLayers_setWindow(ZelRenderedLayers r, ZelWindowReference window) {
  if (!r)
    return;
  ZelWindowReference_retain(window);
  ZelWindowReference_release(r->window);
  r->window = window;
  r->hasWindow = true;
}

void ZelRenderedLayers_setInteractions(ZelRenderedLayers r, ZelList_ZelInteraction interactions) {
  if (!r)
    return;
  ZelRetain(interactions);
  ZelRelease(r->interactions);
  r->interactions = interactions;
}

void ZelRenderedLayers_setRootSceneObject(ZelRenderedLayers r, ZelSceneObject rootSceneObject) {
  if (!r)
    return;
  ZelSceneObject_retain(rootSceneObject);
  ZelSceneObject_release(r->rootSceneObject);
  r->rootSceneObject = rootSceneObject;
}

void ZelRenderedLayers_setRenderingDimensions(ZelRenderedLayers r, uint64_t pixelsWide, uint64_t pixelsHigh,
                                              float backingScaleFactor) {
  if (!r)
    return;
  r->pixelsWide = pixelsWide;
  r->pixelsHigh = pixelsHigh;
  r->backingScaleFactor = backingScaleFactor;
  r->hasRenderingDimensions = true;
}

ZelList_ZelInteraction ZelRenderedLayers_getInteractions(ZelRenderedLayers r) {
  return r ? r->interactions : nullptr;
}

ZelSceneObject ZelRenderedLayers_getRootSceneObject(ZelRenderedLayers r) {
  return r ? r->rootSceneObject : nullptr;
}

bool ZelRenderedLayers_getRenderingDimensions(ZelRenderedLayers r, uint64_t *pixelsWide, uint64_t *pixelsHigh,
                                              float *backingScaleFactor) {
  if (!r || !r->hasRenderingDimensions)
    return false;
  if (pixelsWide)
    *pixelsWide = r->pixelsWide;
  if (pixelsHigh)
    *pixelsHigh = r->pixelsHigh;
  if (backingScaleFactor)
    *backingScaleFactor = r->backingScaleFactor;
  return true;
}

bool ZelRenderedLayers_getWindow(ZelRenderedLayers r, ZelWindowReference *window) {
  if (!r || !r->hasWindow)
    return false;
  if (window)
    *window = r->window;
  return true;
}

bool ZelRenderedLayers_windowChanged(ZelRenderedLayers older, ZelRenderedLayers newer) {
  if (!newer || !newer->hasWindow)
    return false;
  if (!older || !older->hasWindow)
    return true;
  return older->window != newer->window;
}

void ZelRenderedLayers_update(ZelRenderedLayers kept, ZelRenderedLayers newer, bool *changed) {
  if (changed)
    *changed = false;
  if (!kept)
    return;
  ZelRenderedLayers_setInteractions(kept, newer ? newer->interactions : nullptr);
  if (newer && newer->rootSceneObject)
    ZelRenderedLayers_setRootSceneObject(kept, newer->rootSceneObject);
  if (newer && newer->hasWindow)
    ZelRenderedLayers_setWindow(kept, newer->window);
  if (!kept->hasWindow)
    return;
  int64_t width = 0, height = 0;
  float scale = 1;
  ZelWindowReference_getContentSize(kept->window, &width, &height, &scale);
  const uint64_t wide = width > 0 ? static_cast<uint64_t>(width) : 0;
  const uint64_t high = height > 0 ? static_cast<uint64_t>(height) : 0;
  if (kept->hasRenderingDimensions && kept->pixelsWide == wide && kept->pixelsHigh == high &&
      kept->backingScaleFactor == scale)
    return;
  ZelRenderedLayers_setRenderingDimensions(kept, wide, high, scale);
  if (changed)
    *changed = true;
}

ZelRenderedLayers ZelRenderedLayers_makeFromJson(json_object *js) {
  ZelRenderedLayers r = ZelRenderedLayers_makeEmpty();
  if (!js || !json_object_is_type(js, json_type_object))
    return r;
  json_object *member = nullptr;
  if (json_object_object_get_ex(js, "rootSceneObject", &member))
    ZelRenderedLayers_setRootSceneObject(r, ZelSceneObject_makeFromJson(member));
  json_object *wide = nullptr, *high = nullptr;
  if (json_object_object_get_ex(js, "pixelsWide", &wide) && json_object_object_get_ex(js, "pixelsHigh", &high)) {
    const int64_t w = json_object_get_int64(wide), h = json_object_get_int64(high);
    if (w > 0 && h > 0) {
      float scale = 1;
      if (json_object_object_get_ex(js, "backingScaleFactor", &member))
        scale = static_cast<float>(ZelReal_makeFromJson(member));
      ZelRenderedLayers_setRenderingDimensions(r, static_cast<uint64_t>(w), static_cast<uint64_t>(h), scale);
    }
  }
  if (json_object_object_get_ex(js, "window", &member))
    ZelRenderedLayers_setWindow(r, ZelWindowReference_makeFromJson(member));
  if (json_object_object_get_ex(js, "interactions", &member))
    ZelRenderedLayers_setInteractions(r, ZelList_ZelInteraction_makeFromJson(member));
  return r;
}

json_object *ZelRenderedLayers_getJson(const ZelRenderedLayers r) {
  if (!r)
    return nullptr;
  json_object *js = json_object_new_object();
  if (ZelSceneObject_isPopulated(r->rootSceneObject))
    json_object_object_add(js, "rootSceneObject", ZelSceneObject_getJson(r->rootSceneObject));
  if (r->hasRenderingDimensions) {
    json_object_object_add(js, "pixelsWide", json_object_new_int64(static_cast<int64_t>(r->pixelsWide)));
    json_object_object_add(js, "pixelsHigh", json_object_new_int64(static_cast<int64_t>(r->pixelsHigh)));
    json_object_object_add(js, "backingScaleFactor", ZelReal_getJson(r->backingScaleFactor));
  }
  if (r->hasWindow)
    json_object_object_add(js, "window", ZelWindowReference_getJson(r->window));
  if (r->interactions)
    json_object_object_add(js, "interactions", ZelList_ZelInteraction_getJson(r->interactions));
  return js;
}

ZelRenderedLayers ZelRenderedLayers_makeFromString(const char *string) {
  ZelJsonPtr js(string ? json_tokener_parse(string) : nullptr);
  return ZelRenderedLayers_makeFromJson(js.get());
}

char *ZelRenderedLayers_getString(const ZelRenderedLayers r) {
  ZelJsonPtr js(ZelRenderedLayers_getJson(r));
  return strdup(json_object_to_json_string_ext(js.get(), JSON_C_TO_STRING_PLAIN));
}

char *ZelRenderedLayers_getSummary(const ZelRenderedLayers r) {
  if (!r)
    return strdup("<p>No window</p>");
  std::string summary;
  if (r->hasWindow)
    summary += "<p>" + takeText(ZelWindowReference_getSummary(r->window)) + "</p>";
  if (r->hasRenderingDimensions) {
    char size[128];
    snprintf(size, sizeof size, "<p>Size: %" PRIu64 "\u00d7%" PRIu64 " @ %gx</p>", r->pixelsWide, r->pixelsHigh,
             static_cast<double>(r->backingScaleFactor));
    summary += size;
  }
  if (ZelSceneObject_isPopulated(r->rootSceneObject))
    summary += "<p>" + takeText(ZelSceneObject_getSummary(r->rootSceneObject)) + "</p>";
  return strdup(summary.c_str());
}

void ZelRenderedLayers_retain(const ZelRenderedLayers r) {
  ZelRetain(r);
}

void ZelRenderedLayers_release(const ZelRenderedLayers r) {
  ZelRelease(r);
}

} // extern "C"
