// Text items: each frame turns a text object into an image through the text-image cache.
#include "ZelSceneRendererInternal.h"

void ZelSceneRenderer_prepareText(ZelSceneRenderer, ZelSceneObject, ZelSceneRendererInternal_object *item, ZelShader,
                                  float *) {
  if (!item->text)
    return;
  // The text-image cache is not part of the program yet: text items have no image and are not
  // drawn (a billboard without a texture is skipped).
}
