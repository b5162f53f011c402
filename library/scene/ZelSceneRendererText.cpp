// Text items: each frame a text object becomes an image through the text-image cache, drawn as a
// billboard moved so that the text's anchor point lies at the object's position.
#include "ZelApp.h"
#include "ZelImageTextCache.h"
#include "ZelSceneRendererInternal.h"
#include "ZelSceneText.h"

void ZelSceneRenderer_prepareText(ZelSceneRenderer r, ZelSceneObject object, ZelSceneRendererInternal_object *item,
                                  ZelShader shader, float modelviewMatrix[16]) {
  if (!item->text)
    return;
  ZelFont font = ZelSceneObject_getTextFont(object); // a copy: the sizes below change it
  float wrapWidth = ZelSceneObject_getTextWrapWidth(object);
  // The renderer's whole-number backing scale, whether or not the text scales with the scene.
  const float s = r->backingScaleFactor;
  float verticalScale = 1, rotation = 0;
  if (ZelSceneObject_shouldTextScaleWithScene(object)) {
    const double f = static_cast<double>(r->viewportWidth) / (static_cast<double>(ZelGraphicsWindowDefaultWidth) * s);
    const ZelTransform world = ZelTransform_makeFromMatrix4x4(modelviewMatrix);
    font.pointSize *= f * world.scale.x;
    wrapWidth *= static_cast<float>(f) * world.scale.x;
    verticalScale = world.scale.y / world.scale.x;
    rotation = ZelTransform_getEuler(world).z;
  }
  ZelImage image =
      ZelImage_makeText(ZelSceneObject_getText(object), font, nullptr, s, verticalScale, rotation, wrapWidth);
  if (!image) { // nothing to draw, so nothing to place: no second layout of the text
    ZelShader_setUniform_ZelImage(shader, "texture", nullptr);
    return;
  }
  const ZelPoint2d offset = ZelSceneText_getAnchorOffset(
      object, verticalScale, rotation, wrapWidth, static_cast<int32_t>(r->viewportWidth), static_cast<int32_t>(s));
  modelviewMatrix[12] += offset.x;
  modelviewMatrix[13] += offset.y;
  // The shader holds the image (the cache owns it) until the next text item replaces it; no
  // image (nothing to draw) leaves the item without a texture, so it is skipped.
  ZelShader_setUniform_ZelImage(shader, "texture", image);
}
