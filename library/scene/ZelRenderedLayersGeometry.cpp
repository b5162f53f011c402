/*
 * Hit tests and measures layers by carrying the first four vertices of a layer's mesh through 4x4
 * matrices into composition units, where the window spans x from -1 to 1. Queries that name a
 * layer first search from the root, collecting its ancestors in a temporary list, then multiply
 * the ancestors' matrices into a parent matrix. Two recursive walks, one for hits and one for
 * bounds, extend that matrix by each layer's own transform on the way down and ask the same
 * function to place each quad. Ordinary layers are transformed corner by corner, while real-size
 * images and text only have their centre transformed and get their size from pixels. No state is
 * kept between calls.
 */
#include "ZelRenderedLayersGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ZelApp.h"
#include "ZelHeap.h"
#include "ZelImage.h"
#include "ZelImageTextCache.h"
#include "ZelList_ZelInteraction.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelMesh.h"
#include "ZelSceneText.h"
#include "ZelShader.h"
#include "ZelTransform.h"

namespace {

struct Matrix {
  float m[16];
  static Matrix identity() {
    Matrix i{};
    i.m[0] = i.m[5] = i.m[10] = i.m[15] = 1;
    return i;
  }
  static Matrix of(ZelSceneObject object) {
    Matrix l;
    ZelTransform_getMatrix(ZelSceneObject_getTransform(object), l.m);
    return l;
  }
  // this·other in column-vector terms: other applies first, then this.
  Matrix times(const Matrix &other) const {
    // The operands go in swapped because the multiply call takes the matrix that applies first as
    // its first argument. Exchanging them would apply parents before children, so a child's offset
    // would no longer turn or scale with its parent.
    Matrix product;
    ZelTransform_multiplyMatrices4x4(other.m, m, product.m);
    return product;
  }
};

// The rendering dimensions, or what a value without them holds: 0 x 0 at scale 1.
struct Dimensions {
  uint64_t wide = 0, high = 0;
  float scale = 1;
};

Dimensions dimensionsOf(ZelRenderedLayers rl) {
  Dimensions d;
  ZelRenderedLayers_getRenderingDimensions(rl, &d.wide, &d.high, &d.scale);
  return d;
}

struct Point3 {
  float x = 0, y = 0, z = 0;
};

// Matrices are column-major with the translation in elements 12 to 14. The bottom row is ignored,
// so there is no perspective divide: only affine transforms come out right.
Point3 apply(const Matrix &w, const Point3 &p) {
  const float *m = w.m;
  return Point3{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// A list of scene objects held for a scope.
class HeldList {
public:
  HeldList() : m_list(ZelListCreate_ZelSceneObject()) { ZelList_ZelSceneObject_retain(m_list); }
  ~HeldList() { ZelList_ZelSceneObject_release(m_list); }
  // Each holder gives back exactly one reference, so a copy would release the same list twice.
  HeldList(const HeldList &) = delete;
  HeldList &operator=(const HeldList &) = delete;
  ZelList_ZelSceneObject get() const { return m_list; }

private:
  ZelList_ZelSceneObject m_list;
};

// The product of the ancestors' matrices, root first: A1·A2·…·An.
Matrix ancestorsMatrix(ZelList_ZelSceneObject ancestors) {
  // Starting from the identity makes an empty ancestor list yield a matrix that changes nothing,
  // so a layer with no ancestors needs no special case.
  Matrix p = Matrix::identity();
  const uint64_t count = ZelListGetCount_ZelSceneObject(ancestors);
  for (uint64_t i = 1; i <= count; ++i)
    p = p.times(Matrix::of(ZelListGetValue_ZelSceneObject(ancestors, i)));
  return p;
}

bool isText(ZelSceneObject layer) {
  return ZelSceneObject_getType(layer) == ZelSceneObjectSubType_Text && ZelSceneObject_getText(layer);
}

float objectScale(ZelSceneObject layer) {
  ZelShader shader = ZelSceneObject_getShader(layer);
  return shader ? shader->objectScale : 1;
}

// Carries the centre (and the corners when given) through the layer's own matrix when asked,
// then through the ancestors from the innermost to the root. Real-size layers and text that
// does not scale with the scene keep their corners: only their centre moves.
void applyTransforms(ZelList_ZelSceneObject ancestors, ZelSceneObject layer, Point3 &center, Point3 *corners,
                     bool applyOwnTransform) {
  // These layers take their size from pixels or from the text measure, so an ancestor's scale or
  // rotation must not stretch their corners.
  const bool centreOnly =
      ZelSceneObject_isRealSize(layer) ||
      (ZelSceneObject_getType(layer) == ZelSceneObjectSubType_Text && !ZelSceneObject_shouldTextScaleWithScene(layer));
  auto carry = [&](const Matrix &m) {
    center = apply(m, center);
    if (corners && !centreOnly)
      for (int i = 0; i < 4; ++i)
        corners[i] = apply(m, corners[i]);
  };
  if (applyOwnTransform)
    carry(Matrix::of(layer));
  // List positions start at 1 and the root comes first, so counting down applies the nearest
  // parent before the root. The result equals multiplying by ancestorsMatrix. The unsigned index
  // stops at 0 without wrapping, and an empty list skips the loop.
  for (uint64_t i = ZelListGetCount_ZelSceneObject(ancestors); i >= 1; --i)
    carry(Matrix::of(ZelListGetValue_ZelSceneObject(ancestors, i)));
}

// Finds the point's barycentric coordinates s (towards p1) and t (towards p2); it is inside when
// both are non-negative and their sum is at most 1. For (0,0), (1,0), (0,1) and the point (0.25,
// 0.5), the area is 0.5, s is 0.25 and t is 0.5, so it is a hit. The area is signed and its sign
// cancels, so either winding works, including quads mirrored by a negative scale.
bool isPointInTriangle(ZelPoint2d p0, ZelPoint2d p1, ZelPoint2d p2, ZelPoint2d p) {
  const float area = 0.5f * (-p1.y * p2.x + p0.y * (p2.x - p1.x) + p0.x * (p1.y - p2.y) + p1.x * p2.y);
  // A zero area makes this infinite, and s and t then become infinite or NaN. One of the
  // comparisons below fails in each case, so a collapsed triangle needs no separate check.
  const double inv = 1.0 / (2.0 * area);
  const auto s = static_cast<float>((p0.y * p2.x - p0.x * p2.y + (p2.y - p0.y) * p.x + (p0.x - p2.x) * p.y) * inv);
  const auto t = static_cast<float>((p0.x * p1.y - p0.y * p1.x + (p0.y - p1.y) * p.x + (p1.x - p0.x) * p.y) * inv);
  return s >= 0 && t >= 0 && s + t <= 1;
}

// Tests the layer's own quad first, then its children depth first, stopping at the first hit. The
// parent matrix must not include this layer's transform, which is multiplied in here. A layer that
// yields no quad, such as a plain group, still has its children tested.
bool isPointInLayerRecursive(ZelRenderedLayers rl, const Matrix &parent, ZelSceneObject layer, ZelPoint2d point) {
  const Matrix w = parent.times(Matrix::of(layer));
  ZelPoint2d center, corners[4];
  if (ZelRenderedLayers_getTransformedLayer2(rl, w.m, layer, &center, corners) &&
      ZelRenderedLayers_isPointInQuad(corners, point))
    return true;
  ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(layer);
  const uint64_t count = ZelListGetCount_ZelSceneObject(children);
  for (uint64_t i = 1; i <= count; ++i)
    if (isPointInLayerRecursive(rl, w, ZelListGetValue_ZelSceneObject(children, i), point))
      return true;
  return false;
}

// Grows the rectangle over the tree and returns whether it holds anything yet. That flag is passed
// down and back up because the first box has to replace the rectangle: a union with the caller's
// zero rectangle would pull the origin into the bounds.
bool getRectRecursive(ZelRenderedLayers rl, const Matrix &parent, ZelSceneObject layer, ZelRectangle *rectangle,
                      bool have) {
  const Matrix w = parent.times(Matrix::of(layer));
  ZelPoint2d center, corners[4];
  if (ZelRenderedLayers_getTransformedLayer2(rl, w.m, layer, &center, corners)) {
    const ZelRectangle box = ZelRenderedLayers_getBoundingBox(corners);
    *rectangle = have ? ZelRectangle_union(*rectangle, box) : box;
    have = true;
  }
  ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(layer);
  const uint64_t count = ZelListGetCount_ZelSceneObject(children);
  for (uint64_t i = 1; i <= count; ++i)
    have = getRectRecursive(rl, w, ZelListGetValue_ZelSceneObject(children, i), rectangle, have);
  return have;
}

bool isInWindow(ZelRenderedLayers rl, ZelPoint2d point) {
  // The vertical limit follows the window's shape: at 1920 x 1080 it is 1080 / 1920 = 0.5625, so y
  // = 0.6 is outside while x = 0.6 is inside.
  if (point.x < -1 || point.x > 1)
    return false;
  const Dimensions d = dimensionsOf(rl);
  const auto wide = static_cast<double>(d.wide), high = static_cast<double>(d.high);
  const auto a = static_cast<float>(high / wide); // 0 / 0 without dimensions: only x counts
  // Written as a negated "outside" test on purpose: comparisons with NaN are false, so a NaN limit
  // lets the point through. The direct form, y >= -a and y <= a, would reject every point when
  // there are no dimensions.
  return !(point.y < -a || point.y > a);
}

} // namespace

extern "C" {

bool ZelRenderedLayers_findLayer(ZelRenderedLayers rl, ZelText name, ZelList_ZelSceneObject ancestors,
                                 ZelSceneObject *layer) {
  return ZelSceneObject_find(ZelRenderedLayers_getRootSceneObject(rl), name, ancestors, layer);
}

bool ZelRenderedLayers_findLayerId(ZelRenderedLayers rl, uint64_t id, ZelList_ZelSceneObject ancestors,
                                   ZelSceneObject *layer) {
  return ZelSceneObject_findById(ZelRenderedLayers_getRootSceneObject(rl), id, ancestors, layer);
}

bool ZelRenderedLayers_getLayerCorners(ZelSceneObject layer, float corners[4][3]) {
  ZelMesh mesh = ZelSceneObject_getMesh(layer);
  if (!mesh)
    return false;
  unsigned int vertexCount = 0;
  float *positions = nullptr;
  // Only the positions are asked for; they are packed as three floats per vertex, so corner 2
  // starts at index 6.
  ZelMesh_getCPUBuffers(mesh, &vertexCount, &positions, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (vertexCount < 4 || !positions)
    return false;
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k)
      corners[i][k] = positions[i * 3 + k];
  return true;
}

// The two triangles share the diagonal from c1 to c2, so the corners must come row by row as the
// mesh stores them. Given in order around the perimeter, the triangles would overlap and leave
// part of the quad untested.
bool ZelRenderedLayers_isPointInQuad(const ZelPoint2d corners[4], ZelPoint2d point) {
  return isPointInTriangle(corners[0], corners[1], corners[2], point) ||
         isPointInTriangle(corners[3], corners[2], corners[1], point);
}

ZelRectangle ZelRenderedLayers_getBoundingBox(const ZelPoint2d corners[4]) {
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (int i = 0; i < 4; ++i) {
    // The NaN check has to be explicit: std::min and std::max keep their first argument when the
    // second is NaN, so a bad later corner would be skipped silently and give a plausible but
    // wrong box.
    if (std::isnan(corners[i].x) || std::isnan(corners[i].y))
      return ZelRectangle{ZelPoint2d{NAN, NAN}, ZelPoint2d{NAN, NAN}};
    minX = std::min(minX, corners[i].x);
    maxX = std::max(maxX, corners[i].x);
    minY = std::min(minY, corners[i].y);
    maxY = std::max(maxY, corners[i].y);
  }
  // The centre is the minimum plus half the extent, worked out in double: x from -0.5 to 1 gives
  // centre 0.25 and width 1.5.
  return ZelRectangle{ZelPoint2d{static_cast<float>(minX + (static_cast<double>(maxX) - minX) * 0.5),
                                 static_cast<float>(minY + (static_cast<double>(maxY) - minY) * 0.5)},
                      ZelPoint2d{maxX - minX, maxY - minY}};
}

ZelPoint2d ZelRenderedLayers_getTextSize(ZelRenderedLayers rl, ZelText text, bool scaleWithScene,
                                         bool /* includeTrailingWhiteSpace: the measure does not change */,
                                         float verticalScale, float rotation, float wrapWidth, ZelFont font) {
  const Dimensions d = dimensionsOf(rl);
  const uint64_t wide = d.wide, high = d.high;
  const float s = d.scale;
  if (!scaleWithScene && (wide == 0 || high == 0))
    return ZelPoint2d{0, 0};
  const ZelRectangle r = ZelImage_getTextRectangle(text, font, s, verticalScale, rotation, wrapWidth);
  const float viewport = scaleWithScene ? ZelGraphicsWindowDefaultWidth * s : static_cast<float>(wide);
  // A text that measures nothing has no size (not a height of 0 / 0).
  if (r.size.x == 0 || !(viewport > 0))
    return ZelPoint2d{0, 0};
  // The viewport is 2 units across, hence the factor 2. A text of 250 x 50 pixels in a 1000 pixel
  // viewport is 0.5 wide, and the height follows from the aspect ratio as 0.2 * 0.5 = 0.1.
  const float width = r.size.x / viewport * 2;
  const float height = (r.size.y / r.size.x) * width;
  return ZelPoint2d{width, height};
}

// Places one quad under a world matrix that must already include the layer's own transform.
// Results are built in locals and written only at the end, so each early return leaves the outputs
// as they were; either output may be null.
bool ZelRenderedLayers_getTransformedLayer2(ZelRenderedLayers rl, const float worldMatrix[16], ZelSceneObject layer,
                                            ZelPoint2d *center, ZelPoint2d corners[4]) {
  float quad[4][3];
  if (!ZelRenderedLayers_getLayerCorners(layer, quad))
    return false;
  const bool text = isText(layer);
  ZelShader shader = ZelSceneObject_getShader(layer);
  if (!shader && !text)
    return false;
  Point3 c[4];
  for (int i = 0; i < 4; ++i) {
    c[i] = Point3{quad[i][0], quad[i][1], quad[i][2]};
    // The object scale applies to shader-drawn quads only. Text may have no shader at all, so this
    // test also guards the pointer.
    if (!text) {
      c[i].x *= shader->objectScale;
      c[i].y *= shader->objectScale;
    }
  }
  Matrix w;
  std::memcpy(w.m, worldMatrix, sizeof w.m);
  Point3 centre;
  const bool realSize = ZelSceneObject_isRealSize(layer);
  if (!realSize && !text) {
    for (Point3 &p : c)
      p = apply(w, p);
    centre = apply(w, centre);
  } else {
    // Here the matrix moves only the layer's origin. The corners are rebuilt around it further
    // down from a width and a height, so a real-size image stays upright and keeps its pixel size
    // even under a rotated or scaled group.
    centre = apply(w, Point3{});
    float kx = 0, ky = 0;
    if (!text) {
      ZelText textureName = "texture";
      ZelImage texture = ZelShader_getUniform_ZelImage(shader, textureName);
      const Dimensions d = dimensionsOf(rl);
      const uint64_t wide = d.wide;
      // Without the image or the rendering width there is no pixel size to keep.
      if (!texture || !texture->pixelsWide || wide == 0)
        return false;
      // Converts pixels to composition units: a 200 x 100 image in a 1000 pixel wide rendering
      // gets kx = 0.4 and ky = 100 * 0.4 / 200 = 0.2.
      kx = static_cast<float>(2.0 * texture->pixelsWide / wide);
      ky = texture->pixelsHigh * kx / texture->pixelsWide;
      if (ZelSceneObject_shouldPreservePhysicalSize(layer) && texture->scaleFactor > 0) {
        // Keeping the physical size corrects for differing pixel densities: an image of scale
        // factor 1 in a rendering of scale 2 is doubled, and one of scale factor 2 is unchanged.
        const float physical = d.scale / texture->scaleFactor;
        kx *= physical;
        ky *= physical;
      }
    } else {
      const bool scales = ZelSceneObject_shouldTextScaleWithScene(layer);
      float sx = 1, verticalScale = 1, rotation = 0;
      if (scales) {
        const ZelTransform decomposed = ZelTransform_makeFromMatrix4x4(w.m);
        sx = decomposed.scale.x;
        verticalScale = decomposed.scale.y / decomposed.scale.x;
        rotation = ZelTransform_getEuler(decomposed).z;
      }
      const float wrap = ZelSceneObject_getTextWrapWidth(layer);
      const ZelPoint2d size =
          ZelRenderedLayers_getTextSize(rl, ZelSceneObject_getText(layer), scales, true, verticalScale, rotation, wrap,
                                        ZelSceneObject_getTextFont(layer));
      const Dimensions d = dimensionsOf(rl);
      const float s = d.scale;
      // This has to be the same viewport width that getTextSize divides by, so that the anchor
      // offset and the text size are in the same units.
      const double viewport = scales ? ZelGraphicsWindowDefaultWidth * s : static_cast<double>(d.wide);
      const ZelPoint2d offset = ZelSceneText_getAnchorOffset(layer, verticalScale, rotation, wrap,
                                                             static_cast<int32_t>(viewport), static_cast<int32_t>(s));
      centre.x += offset.x;
      centre.y += offset.y;
      kx = sx * size.x;
      ky = size.y;
    }
    for (Point3 &p : c)
      p = Point3{kx * p.x + centre.x, ky * p.y + centre.y, p.z};
  }
  if (center)
    *center = ZelPoint2d{centre.x, centre.y};
  if (corners)
    for (int i = 0; i < 4; ++i)
      corners[i] = ZelPoint2d{c[i].x, c[i].y};
  return true;
}

bool ZelRenderedLayers_getTransformedLayer(ZelRenderedLayers rl, ZelList_ZelSceneObject ancestors, ZelSceneObject layer,
                                           ZelPoint2d *center, ZelPoint2d corners[4], bool wholeTree) {
  // Set before anything can fail, so a caller that ignores the result gets NaN corners instead of
  // stale ones. The centre has no such marker and is left alone on failure.
  if (corners)
    for (int i = 0; i < 4; ++i)
      corners[i] = ZelPoint2d{NAN, NAN};
  Point3 c[4];
  if (wholeTree) {
    ZelRectangle r;
    if (!ZelRenderedLayers_getRect(rl, layer, &r))
      return false;
    const float hw = r.size.x / 2, hh = r.size.y / 2;
    c[0] = {r.center.x - hw, r.center.y - hh, 0};
    c[1] = {r.center.x + hw, r.center.y - hh, 0};
    c[2] = {r.center.x - hw, r.center.y + hh, 0};
    c[3] = {r.center.x + hw, r.center.y + hh, 0};
  } else {
    float quad[4][3];
    if (!ZelRenderedLayers_getLayerCorners(layer, quad))
      return false;
    const float scale = !isText(layer) && ZelSceneObject_getShader(layer) ? objectScale(layer) : 1;
    for (int i = 0; i < 4; ++i)
      c[i] = Point3{quad[i][0] * scale, quad[i][1] * scale, quad[i][2]};
  }
  Point3 centre{(c[0].x + c[1].x + c[2].x + c[3].x) / 4, (c[0].y + c[1].y + c[2].y + c[3].y) / 4,
                (c[0].z + c[1].z + c[2].z + c[3].z) / 4};
  // The whole-tree bounds already include the layer's own transform, because getRect starts its
  // walk at this layer. Applying it again would move the layer twice, so only the ancestors are
  // applied in that case.
  applyTransforms(ancestors, layer, centre, c, !wholeTree);
  if (corners)
    for (int i = 0; i < 4; ++i)
      corners[i] = ZelPoint2d{c[i].x, c[i].y};
  if (center)
    *center = ZelPoint2d{centre.x, centre.y};
  return true;
}

bool ZelRenderedLayers_getRect(ZelRenderedLayers rl, ZelSceneObject layer, ZelRectangle *rectangle) {
  ZelRectangle r{};
  if (!layer || !getRectRecursive(rl, Matrix::identity(), layer, &r, false))
    return false;
  if (rectangle)
    *rectangle = r;
  return true;
}

bool ZelRenderedLayers_isPointInLayerId(ZelRenderedLayers rl, uint64_t layerId, ZelPoint2d point) {
  // Rejecting points outside the window first saves the search and keeps parts of a layer that
  // stick out of the window from being hit.
  if (!isInWindow(rl, point))
    return false;
  HeldList ancestors;
  ZelSceneObject layer = nullptr;
  if (!ZelRenderedLayers_findLayerId(rl, layerId, ancestors.get(), &layer))
    return false;
  return isPointInLayerRecursive(rl, ancestorsMatrix(ancestors.get()), layer, point);
}

bool ZelRenderedLayers_isPointInLayer(ZelRenderedLayers rl, ZelText layerName, ZelPoint2d point) {
  if (!isInWindow(rl, point))
    return false;
  HeldList ancestors;
  ZelSceneObject layer = nullptr;
  if (!ZelRenderedLayers_findLayer(rl, layerName, ancestors.get(), &layer))
    return false;
  return isPointInLayerRecursive(rl, ancestorsMatrix(ancestors.get()), layer, point);
}

// Each flag is gathered over all interactions inside the layer, so pressed and clicked may come
// from different ones. The layer is looked up again for every interaction, so the cost grows with
// both the interactions and the size of the tree.
void ZelRenderedLayers_getEventsInLayer(ZelRenderedLayers rl, uint64_t layerId, bool *any, bool *pressed,
                                        bool *released, bool *clicked) {
  bool a = false, p = false, r = false, c = false;
  ZelList_ZelInteraction interactions = ZelRenderedLayers_getInteractions(rl);
  const uint64_t count = ZelListGetCount_ZelInteraction(interactions);
  for (uint64_t i = 1; i <= count; ++i) {
    const ZelInteraction interaction = ZelListGetValue_ZelInteraction(interactions, i);
    if (!ZelRenderedLayers_isPointInLayerId(rl, layerId, interaction.position))
      continue;
    a = true;
    p = p || interaction.isPressed;
    r = r || interaction.type == ZelInteractionType_Release;
    c = c || interaction.type == ZelInteractionType_Click;
  }
  if (any)
    *any = a;
  if (pressed)
    *pressed = p;
  if (released)
    *released = r;
  if (clicked)
    *clicked = c;
}

bool ZelRenderedLayers_getTransformedPoint(ZelRenderedLayers, ZelList_ZelSceneObject ancestors, ZelSceneObject layer,
                                           ZelPoint2d *transformedPoint, ZelPoint2d point) {
  if (!ZelSceneObject_getShader(layer))
    return false;
  const float scale = objectScale(layer);
  Point3 p{point.x * scale, point.y * scale, 0};
  // The point travels in the centre's place with no corners, so it gets the full transform even
  // for real-size layers and text.
  applyTransforms(ancestors, layer, p, nullptr, true);
  if (transformedPoint)
    *transformedPoint = ZelPoint2d{p.x, p.y};
  return true;
}

bool ZelRenderedLayers_getInverseTransformedPoint(ZelRenderedLayers, ZelList_ZelSceneObject ancestors,
                                                  ZelSceneObject layer, ZelPoint2d *transformedPoint,
                                                  ZelPoint2d point) {
  // Inverts the whole chain at once, then divides by the object scale, which is the reverse of
  // getTransformedPoint's order: with an object scale of 0.5, a point that lands at x = 0.25 after
  // the inverse is x = 0.5 in the layer's space.
  const Matrix w = ancestorsMatrix(ancestors).times(Matrix::of(layer));
  Matrix inverse;
  ZelTransform_invertMatrix4x4(w.m, inverse.m);
  Point3 p = apply(inverse, Point3{point.x, point.y, 0});
  if (ZelSceneObject_getShader(layer)) {
    const float scale = objectScale(layer);
    p.x /= scale;
    p.y /= scale;
  }
  if (transformedPoint)
    *transformedPoint = ZelPoint2d{p.x, p.y};
  return true;
}

bool ZelRenderedLayers_getInverseTransformedPointLayer(ZelRenderedLayers rl, uint64_t layerId,
                                                       ZelPoint2d *transformedPoint, ZelPoint2d point) {
  HeldList ancestors;
  ZelSceneObject layer = nullptr;
  if (!ZelRenderedLayers_findLayerId(rl, layerId, ancestors.get(), &layer))
    return false;
  return ZelRenderedLayers_getInverseTransformedPoint(rl, ancestors.get(), layer, transformedPoint, point);
}

} // extern "C"
