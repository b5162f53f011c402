#include "ZelLayer.h"

#include <json-c/json.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ZelHeap.h"
#include "ZelList_ZelLayer.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelShaderBuiltIn.h"
#include "ZelTransform.h"

namespace {

ZelPoint3d at(ZelPoint2d center) {
  return ZelPoint3d{center.x, center.y, 0};
}

ZelPoint3d aboutZ(ZelReal degrees) {
  return ZelPoint3d{0, 0, static_cast<float>(degrees)};
}

ZelLayer named(ZelLayer layer, ZelText name) {
  if (layer && name)
    ZelSceneObject_setName(layer, name);
  return layer;
}

} // namespace

extern "C" {

const char *const ZelLayer__moduleDetails =
    "{ \"title\" : \"Layer\", \"description\" : \"A 2D Layer: visible (image), or virtual (group).\", "
    "\"keywords\" : [ ], \"version\" : \"1.0.0\", \"dependencies\" : [ \"ZelAnchor\", \"ZelColor\", "
    "\"ZelImageBlur\", \"ZelImageText\", \"ZelPoint2d\", \"ZelRectangle\", \"ZelSceneObject\", \"ZelSceneText\", "
    "\"ZelTransform2d\", \"ZelWindowReference\", \"ZelList_ZelColor\", \"ZelList_ZelLayer\", "
    "\"ZelList_ZelSceneObject\" ] }";

ZelLayer ZelLayer_makeEmpty(void) {
  return ZelSceneObject_makeEmpty();
}

ZelLayer ZelLayer_make(ZelText name, ZelImage image, ZelPoint2d center, ZelReal rotation, ZelReal width,
                       ZelOrientation orientation, ZelReal alpha) {
  if (!image)
    return nullptr;
  return named(ZelSceneObject_makeImage(image, at(center), aboutZ(rotation), width, orientation, alpha), name);
}

ZelLayer ZelLayer_makeWithTransform(ZelText name, ZelImage image, ZelReal alpha, ZelTransform2d transform) {
  if (!image)
    return nullptr;
  ZelLayer layer =
      ZelSceneObject_makeImage(image, at(transform.translation), aboutZ(transform.rotation * 180 / M_PI), 2, 0, alpha);
  ZelSceneObject_setScale(layer, ZelPoint3d{transform.scale.x, transform.scale.y, 1});
  return named(layer, name);
}

ZelLayer ZelLayer_makeRealSize(ZelText name, ZelImage image, ZelPoint2d center, ZelReal alpha,
                               bool preservePhysicalSize) {
  ZelLayer layer = ZelLayer_make(name, image, center, 0, 0, 0, alpha);
  ZelSceneObject_setRealSize(layer, true);
  ZelSceneObject_setPreservePhysicalSize(layer, preservePhysicalSize);
  return layer;
}

ZelLayer ZelLayer_makeColor(ZelText name, ZelColor color, ZelPoint2d center, ZelReal rotation, ZelReal width,
                            ZelReal height) {
  return named(
      ZelSceneObject_makeQuad(ZelShader_makeUnlitColorShader(color), at(center), aboutZ(rotation), width, height),
      name);
}

ZelLayer ZelLayer_makeOval(ZelText name, ZelColor color, ZelPoint2d center, ZelReal rotation, ZelReal width,
                           ZelReal height, ZelReal sharpness) {
  return named(ZelSceneObject_makeQuad(ZelShader_makeUnlitCircleShader(color, sharpness), at(center), aboutZ(rotation),
                                       2 * width, 2 * height),
               name);
}

ZelLayer ZelLayer_makeCheckmark(ZelText name, ZelColor fillColor, ZelColor outlineColor, ZelReal outlineThickness,
                                ZelPoint2d center, ZelReal rotation, ZelReal width, ZelReal height) {
  ZelShader shader = ZelShader_makeUnlitCheckmarkShader(fillColor, outlineColor, static_cast<float>(outlineThickness));
  return named(ZelSceneObject_makeQuad(shader, at(center), aboutZ(rotation), width, height), name);
}

ZelLayer ZelLayer_makeRoundedRectangle(ZelText name, ZelColor color, ZelPoint2d center, ZelReal rotation, ZelReal width,
                                       ZelReal height, ZelReal sharpness, ZelReal roundness) {
  ZelShader shader = ZelShader_makeUnlitRoundedRectangleShader(color, sharpness, roundness, width / height);
  return named(ZelSceneObject_makeQuad(shader, at(center), aboutZ(rotation), 2 * width, 2 * height), name);
}

ZelLayer ZelLayer_makeLinearGradient(ZelText name, ZelList_ZelColor colors, ZelPoint2d start, ZelPoint2d end,
                                     ZelPoint2d center, ZelReal rotation, ZelReal width, ZelReal height,
                                     ZelReal noiseAmount) {
  ZelShader shader = ZelShader_makeLinearGradientShader();
  ZelShader_setLinearGradientShaderValues(shader, colors, start, end, 1, noiseAmount);
  return named(ZelSceneObject_makeQuad(shader, at(center), aboutZ(rotation), width, height), name);
}

ZelLayer ZelLayer_makeRadialGradient(ZelText name, ZelList_ZelColor colors, ZelPoint2d gradientCenter, ZelReal radius,
                                     ZelPoint2d center, ZelReal rotation, ZelReal width, ZelReal height,
                                     ZelReal noiseAmount) {
  ZelShader shader = ZelShader_makeRadialGradientShader();
  ZelShader_setRadialGradientShaderValues(shader, colors, gradientCenter, radius, width, height, noiseAmount);
  return named(ZelSceneObject_makeQuad(shader, at(center), aboutZ(rotation), width, height), name);
}

ZelLayer ZelLayer_makeGroup(ZelList_ZelLayer layers, ZelTransform2d transform) {
  ZelList_ZelSceneObject children = ZelListCreate_ZelSceneObject();
  ZelLayer group = ZelSceneObject_makeGroup(children, ZelTransform_makeFrom2d(transform));
  const uint64_t count = ZelListGetCount_ZelLayer(layers);
  for (uint64_t i = 1; i <= count; ++i)
    ZelListAppendValue_ZelSceneObject(children, ZelListGetValue_ZelLayer(layers, i));
  return group;
}

ZelLayer ZelLayer_makeGroup2(ZelLayer layer1, ZelLayer layer2, ZelTransform2d transform) {
  ZelList_ZelLayer layers = ZelListCreate_ZelLayer();
  ZelList_ZelLayer_retain(layers);
  ZelListAppendValue_ZelLayer(layers, layer1);
  ZelListAppendValue_ZelLayer(layers, layer2);
  ZelLayer group = ZelLayer_makeGroup(layers, transform);
  ZelList_ZelLayer_release(layers);
  return group;
}

ZelLayer ZelLayer_makeGroup3(ZelLayer layer1, ZelLayer layer2, ZelLayer layer3, ZelTransform2d transform) {
  ZelList_ZelLayer layers = ZelListCreate_ZelLayer();
  ZelList_ZelLayer_retain(layers);
  ZelListAppendValue_ZelLayer(layers, layer1);
  ZelListAppendValue_ZelLayer(layers, layer2);
  ZelListAppendValue_ZelLayer(layers, layer3);
  ZelLayer group = ZelLayer_makeGroup(layers, transform);
  ZelList_ZelLayer_release(layers);
  return group;
}

uint64_t ZelLayer_getId(ZelLayer layer) {
  return ZelSceneObject_getId(layer);
}

void ZelLayer_setId(ZelLayer layer, uint64_t id) {
  ZelSceneObject_setId(layer, id);
}

ZelList_ZelLayer ZelLayer_getChildLayers(ZelLayer layer) {
  if (ZelSceneObject_getType(layer) != ZelSceneObjectSubType_Group)
    return nullptr;
  ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(layer);
  const uint64_t count = ZelListGetCount_ZelSceneObject(children);
  if (count == 0)
    return nullptr;
  ZelList_ZelLayer layers = ZelListCreate_ZelLayer();
  for (uint64_t i = 1; i <= count; ++i)
    ZelListAppendValue_ZelLayer(layers, ZelListGetValue_ZelSceneObject(children, i));
  return layers;
}

bool ZelLayer_isPopulated(ZelLayer layer) {
  return ZelSceneObject_isPopulated(layer);
}

ZelLayer ZelLayer_makeFromJson(struct json_object *js) {
  return ZelSceneObject_makeFromJson(js);
}

struct json_object *ZelLayer_getJson(const ZelLayer layer) {
  return ZelSceneObject_getJson(layer);
}

ZelLayer ZelLayer_makeFromString(const char *string) {
  json_object *js = string ? json_tokener_parse(string) : nullptr;
  ZelLayer layer = ZelLayer_makeFromJson(js);
  json_object_put(js);
  return layer;
}

char *ZelLayer_getString(const ZelLayer layer) {
  json_object *js = ZelLayer_getJson(layer);
  char *string = strdup(js ? json_object_to_json_string_ext(js, JSON_C_TO_STRING_PLAIN) : "null");
  json_object_put(js);
  return string;
}

char *ZelLayer_getSummary(const ZelLayer layer) {
  return ZelSceneObject_getSummary(layer);
}

void ZelLayer_retain(const ZelLayer layer) {
  ZelRetain(layer);
}

void ZelLayer_release(const ZelLayer layer) {
  ZelRelease(layer);
}

} // extern "C"
