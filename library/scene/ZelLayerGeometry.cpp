/*
 * Builds and measures 2D layers. An image can be given a recoloured, blurred copy beneath it as
 * its shadow, and a layer can be wrapped in a group that shifts it by half its size according to
 * an anchor. Bounding rectangles are computed by kind of object and recursively through groups;
 * anchoring measures an untransformed copy to learn how far to shift. A rectangle with a NaN
 * centre stands for no bounds and has to be tested for before rectangles are combined.
 */
#include "ZelLayerGeometry.h"

#include <cmath>
#include <cstdlib>

#include "ZelApp.h"
#include "ZelHeap.h"
#include "ZelImageBlur.h"
#include "ZelImageColorMap.h"
#include "ZelImageTextCache.h"
#include "ZelList_ZelColor.h"
#include "ZelList_ZelLayer.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelMesh.h"
#include "ZelSceneText.h"
#include "ZelShader.h"
#include "ZelTransform.h"

namespace {

ZelRectangle emptyRectangle() {
  return ZelRectangle{ZelPoint2d{NAN, NAN}, ZelPoint2d{0, 0}};
}

void matrixOf(ZelSceneObject object, float m[16]) {
  ZelTransform_getMatrix(ZelSceneObject_getTransform(object), m);
}

// The matrix is stored by columns, with the translation in elements 12 to 14. The fourth row is
// ignored, so this suits affine matrices only, not projections.
ZelPoint3d transformPoint(const float m[16], ZelPoint3d p) {
  return ZelPoint3d{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                    m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

ZelLayer makeWithShadowInternal(ZelText name, ZelImage image, ZelPoint2d center, ZelReal rotation, ZelReal width,
                                ZelReal alpha, bool preservePhysicalSize, ZelColor shadowColor, ZelReal shadowBlur,
                                ZelReal shadowAngle, ZelReal shadowDistance, bool realSize) {
  if (!image)
    return nullptr;
  // The width serves as the scale on both axes, so the shadow offset put through this matrix below
  // is in units of the image's width and turns with the image.
  ZelTransform2d placement{center, static_cast<float>(rotation * M_PI / 180),
                           ZelPoint2d{static_cast<float>(width), static_cast<float>(width)}};
  float m[16];
  ZelTransform_getMatrix(ZelTransform_makeFrom2d(placement), m);

  const ZelPoint3d origin = transformPoint(m, ZelPoint3d{0, 0, 0});
  ZelLayer imageLayer = ZelLayer_make(name, image, ZelPoint2d{origin.x, origin.y}, rotation, width, 0, alpha);
  ZelSceneObject_setRealSize(imageLayer, realSize);
  ZelSceneObject_setPreservePhysicalSize(imageLayer, preservePhysicalSize);

  ZelList_ZelColor colors = ZelListCreate_ZelColor();
  ZelList_ZelColor_retain(colors);
  ZelListAppendValue_ZelColor(colors, shadowColor);
  ZelImage recoloured = ZelImage_mapColors(image, colors, 1);
  ZelList_ZelColor_release(colors);
  // Keeps the recoloured image held until the function returns, past the blur that reads it.
  ZelRetainGuard holdRecoloured(recoloured);
  ZelImageBlur blur = ZelImageBlur_make();
  ZelImage blurred = nullptr;
  {
    ZelRetainGuard holdBlur(blur);
    blurred = ZelImageBlur_blur(blur, recoloured, nullptr, 0, shadowBlur, 1, true);
  }

  const auto angle = static_cast<float>(shadowAngle * M_PI / 180);
  // At width 0.5 without rotation, a distance of 0.1 at angle 0 puts the shadow 0.05 to the right
  // of the image.
  const ZelPoint3d shadowCenter =
      transformPoint(m, ZelPoint3d{static_cast<float>(shadowDistance * std::cos(angle)),
                                   static_cast<float>(shadowDistance * std::sin(angle)), 0});
  ZelLayer shadowLayer = nullptr;
  if (blurred) {
    // Scaling by the ratio of pixel widths keeps a pixel of the shadow as large as one of the
    // image, even if the blurred image has other dimensions: 100 pixels at width 0.5 and a blurred
    // image of 120 give 0.6.
    shadowLayer = ZelLayer_make(nullptr, blurred, ZelPoint2d{shadowCenter.x, shadowCenter.y}, rotation,
                                width * blurred->pixelsWide / image->pixelsWide, 0, alpha);
    ZelSceneObject_setRealSize(shadowLayer, realSize);
    ZelSceneObject_setPreservePhysicalSize(shadowLayer, preservePhysicalSize);
  }
  // The shadow is drawn first, under the image; a shadow that could not be made is left out.
  ZelTransform2d identity{ZelPoint2d{0, 0}, 0, ZelPoint2d{1, 1}};
  ZelList_ZelLayer layers = ZelListCreate_ZelLayer();
  ZelList_ZelLayer_retain(layers);
  if (shadowLayer)
    ZelListAppendValue_ZelLayer(layers, shadowLayer);
  ZelListAppendValue_ZelLayer(layers, imageLayer);
  ZelLayer group = ZelLayer_makeGroup(layers, identity);
  ZelList_ZelLayer_release(layers);
  return group;
}

} // namespace

extern "C" {

ZelLayer ZelLayer_setAnchor(ZelLayer layer, ZelAnchor anchor, int64_t viewportWidth, int64_t viewportHeight,
                            float backingScaleFactor) {
  // A centred anchor needs no shift, so the caller gets its own layer back and not a copy.
  if (!layer || ZelAnchor_areEqual(anchor, ZelAnchor_makeCentered()))
    return layer;
  // The caller's layer may be shared: the group holds a copy that is moved and renamed.
  const ZelTransform transform = ZelSceneObject_getTransform(layer);
  ZelLayer child = ZelSceneObject_copy(layer);
  // With the transform cleared, the bounds come out in the layer's own space; the original
  // transform moves to the group instead.
  ZelSceneObject_setTransform(child, ZelTransform_makeIdentity());
  const ZelRectangle bounds = ZelLayer_getBoundingRectangle(child, viewportWidth, viewportHeight, backingScaleFactor);

  ZelTransform groupTransform = transform;
  // The bounds' centre is taken off here and added again in the child's offset. For a layer at x =
  // 0.2, unrotated and unscaled, with bounds centred at 0.1 and 0.4 wide, a left anchor puts the
  // group at 0.1 and the child at 0.1 + 0.2 = 0.3. The layer spanned 0.1 to 0.5 and now spans 0.3
  // to 0.7, its left edge where its centre was.
  groupTransform.translation =
      ZelPoint3d{transform.translation.x - bounds.center.x, transform.translation.y - bounds.center.y, 0};

  ZelPoint3d offset{bounds.center.x, bounds.center.y, 0};
  switch (ZelAnchor_getHorizontal(anchor)) {
  case ZelHorizontalAlignment_Left:
    offset.x += 0.5f * bounds.size.x;
    break;
  case ZelHorizontalAlignment_Right:
    offset.x += -0.5f * bounds.size.x;
    break;
  default:
    break;
  }
  switch (ZelAnchor_getVertical(anchor)) {
  // y grows upwards, so hanging the layer from its top edge means moving it down.
  case ZelVerticalAlignment_Top:
    offset.y += -0.5f * bounds.size.y;
    break;
  case ZelVerticalAlignment_Bottom:
    offset.y += 0.5f * bounds.size.y;
    break;
  default:
    break;
  }
  ZelSceneObject_translate(child, offset);

  ZelList_ZelSceneObject children = ZelListCreate_ZelSceneObject();
  ZelLayer group = ZelSceneObject_makeGroup(children, groupTransform);
  ZelText name = ZelSceneObject_getName(layer);
  ZelSceneObject_setName(group, name);
  // The name may be null, which must not reach %s. A layer named Logo gets a child named Logo
  // (Child).
  char *childName = ZelText_format("%s (Child)", name ? name : "");
  ZelSceneObject_setName(child, ZelText_make(childName));
  free(childName);
  // The group was made from this list while it was still empty, so the child reaches it only if
  // the group holds the list itself.
  ZelListAppendValue_ZelSceneObject(children, child);
  return group;
}

ZelRectangle ZelLayer_getBoundingRectangle(ZelLayer layer, int64_t viewportWidth, int64_t viewportHeight,
                                           float backingScaleFactor) {
  return ZelLayer_getBoundingRectangleWithSceneObject(layer, viewportWidth, viewportHeight, backingScaleFactor);
}

ZelRectangle ZelLayer_getBoundingRectangleWithSceneObject(ZelSceneObject object, int64_t viewportWidth,
                                                          int64_t viewportHeight, float backingScaleFactor) {
  // The steps below run in order and a later one can replace an earlier result: the rectangle of
  // any shader overrides that of the text, and a group's children are then united with what is
  // there.
  ZelRectangle r = emptyRectangle();
  if (!object)
    return r;
  const float s = backingScaleFactor;
  float m[16];
  matrixOf(object, m);

  if (ZelSceneObject_getType(object) == ZelSceneObjectSubType_Text) {
    int64_t vw = viewportWidth;
    if (ZelSceneObject_shouldTextScaleWithScene(object))
      vw = static_cast<int64_t>(ZelGraphicsWindowDefaultWidth * s);
    ZelText text = ZelSceneObject_getText(object);
    const ZelFont font = ZelSceneObject_getTextFont(object);
    if (vw > 0) {
      r = ZelImage_getTextRectangle(text, font, s, 1, 0, ZelSceneObject_getTextWrapWidth(object));
      // The viewport is 2 units wide, so text of 200 pixels in a viewport of 800 becomes 0.5. The
      // height is divided by the width as well, which keeps the proportions.
      r.size.x *= 2.0f / vw;
      r.size.y *= 2.0f / vw;
      if (ZelSceneObject_getMesh(object)) {
        // The anchor's offset is a fraction of the text's size, so it is applied after the size
        // has been converted to units.
        const ZelPoint2d offset = ZelAnchor_getOffset(ZelSceneText_getAnchor(object));
        r.center.x += offset.x * r.size.x;
        r.center.y += offset.y * r.size.y;
      }
      r = ZelTransform_transformRectangle(m, r);
    } else {
      // Without a viewport the text is taken at the default window width at this backing
      // scale (pixels measured at s over s x the default width), as text that scales would be.
      r = ZelImage_getTextRectangle(text, font, s, 1, 0, INFINITY);
      const ZelPoint3d t = ZelSceneObject_getTranslation(object);
      r.center = ZelPoint2d{t.x, t.y};
      const float perPixel = 2.0f / (ZelGraphicsWindowDefaultWidth * (s > 0 ? s : 1));
      r.size.x *= perPixel;
      r.size.y *= perPixel;
    }
  }

  if (ZelShader shader = ZelSceneObject_getShader(object)) {
    ZelImage texture = ZelShader_getUniform_ZelImage(shader, "texture");
    if (texture && ZelSceneObject_isRealSize(object)) {
      // The corner of a unit quad about the origin, used when the mesh yields no positions.
      ZelPoint2d firstVertex{-0.5f, -0.5f};
      unsigned int vertexCount = 0;
      float *positions = nullptr;
      ZelMesh_getCPUBuffers(ZelSceneObject_getMesh(object), &vertexCount, &positions, nullptr, nullptr, nullptr,
                            nullptr, nullptr);
      if (vertexCount && positions)
        firstVertex = ZelPoint2d{positions[0], positions[1]};
      const ZelPoint3d t = ZelSceneObject_getTranslation(object);
      // Overwrites the object's own matrix, since the extent of a real size image follows from its
      // pixels and the viewport.
      ZelTransform_getBillboardMatrix(static_cast<int64_t>(texture->pixelsWide),
                                      static_cast<int64_t>(texture->pixelsHigh), texture->scaleFactor,
                                      ZelSceneObject_shouldPreservePhysicalSize(object), t.x, t.y, viewportWidth,
                                      viewportHeight, s, firstVertex, m);
    }
    const ZelRectangle quad{ZelPoint2d{0, 0}, ZelPoint2d{shader->objectScale, shader->objectScale}};
    r = ZelTransform_transformRectangle(m, quad);
  }

  if (ZelSceneObject_getType(object) == ZelSceneObjectSubType_Group) {
    ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(object);
    const uint64_t count = ZelListGetCount_ZelSceneObject(children);
    for (uint64_t i = 1; i <= count; ++i) {
      // The child's rectangle already includes the child's own matrix, so applying this object's
      // matrix takes it one level up; nested objects pass through each ancestor in turn.
      const ZelRectangle child = ZelLayer_getBoundingRectangleWithSceneObject(
          ZelListGetValue_ZelSceneObject(children, i), viewportWidth, viewportHeight, backingScaleFactor);
      const ZelRectangle q = ZelTransform_transformRectangle(m, child);
      // Children without bounds, such as an empty group, must not spoil the union.
      if (std::isnan(q.center.x))
        continue;
      // The first measurable child replaces an empty rectangle instead of being united with its
      // NaN centre.
      r = std::isnan(r.center.x) ? q : ZelRectangle_union(r, q);
    }
  }
  return r;
}

ZelLayer ZelLayer_makeWithShadow(ZelText name, ZelImage image, ZelPoint2d center, ZelReal rotation, ZelReal width,
                                 ZelReal alpha, ZelColor shadowColor, ZelReal shadowBlur, ZelReal shadowAngle,
                                 ZelReal shadowDistance) {
  return makeWithShadowInternal(name, image, center, rotation, width, alpha, false, shadowColor, shadowBlur,
                                shadowAngle, shadowDistance, false);
}

ZelLayer ZelLayer_makeRealSizeWithShadow(ZelText name, ZelImage image, ZelPoint2d center, ZelReal alpha,
                                         bool preservePhysicalSize, ZelColor shadowColor, ZelReal shadowBlur,
                                         ZelReal shadowAngle, ZelReal shadowDistance) {
  // Rotation 0 and width 1 leave the placement as a plain shift, so the shadow distance applies
  // unscaled.
  return makeWithShadowInternal(name, image, center, 0, 1, alpha, preservePhysicalSize, shadowColor, shadowBlur,
                                shadowAngle, shadowDistance, true);
}

} // extern "C"
