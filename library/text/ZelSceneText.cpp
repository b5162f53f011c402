/*
 * Places a text by an anchor packed into four bits, the horizontal part in the low two and the
 * vertical part in the next two, so that 5 is center-center. The anchor is kept as the shift of
 * the object's quad, and reading it back means looking at vertex 0 of that mesh.
 * ZelSceneText_getAnchorOffset joins both halves: it recovers the anchor from the quad, then turns
 * it and the text's laid-out corners into an offset in scene units.
 */
#include "ZelSceneText.h"

#include <cmath>

#include "ZelHeap.h"
#include "ZelImageText.h"
#include "ZelLog.h"
#include "ZelReal.h"

extern "C" {

const char *const ZelSceneText__moduleDetails =
    "{ \"title\" : \"ZelSceneText\", \"dependencies\" : [ \"ZelImageText\", \"ZelSceneObject\", \"ZelFont\", "
    "\"ZelMesh\" ] }";

ZelMesh ZelSceneText_makeAnchoredQuad(ZelAnchor anchor) {
  // Anchor 6 is binary 0110, so horizontal is 2 and vertical is 1. The shifts become -0.5 and 0,
  // which puts vertex 0 at (-1, -0.5).
  const int64_t horizontal = anchor & 3, vertical = (anchor >> 2) & 3;
  const float shiftX = horizontal == 0 ? 0.5f : horizontal == 2 ? -0.5f : 0.0f;
  const float shiftY = vertical == 0 ? -0.5f : vertical == 2 ? 0.5f : 0.0f;
  static const float quad[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
  static const float textureCoordinates[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // Both triangles run counterclockwise with y up and share the edge between vertices 1 and 2.
  static const unsigned int quadElements[6] = {2, 0, 1, 1, 3, 2};

  float *positions = nullptr, *coordinates = nullptr;
  unsigned int *elements = nullptr;
  ZelMesh_allocateCPUBuffers(4, &positions, nullptr, &coordinates, nullptr, 6, &elements);
  // A partly failed allocation is undone here; free accepts null, so the buffers need no test of
  // their own.
  if (!positions || !coordinates || !elements) {
    free(positions);
    free(coordinates);
    free(elements);
    return nullptr;
  }
  for (int i = 0; i < 4; ++i) {
    positions[i * 3 + 0] = quad[i][0] + shiftX;
    positions[i * 3 + 1] = quad[i][1] + shiftY;
    positions[i * 3 + 2] = 0;
    coordinates[i * 2 + 0] = textureCoordinates[i][0];
    coordinates[i * 2 + 1] = textureCoordinates[i][1];
  }
  for (int i = 0; i < 6; ++i)
    elements[i] = quadElements[i];
  return ZelMesh_makeFromCPUBuffers(4, positions, nullptr, coordinates, nullptr, 6, elements,
                                    ZelMesh_IndividualTriangles);
}

ZelAnchor ZelSceneText_getAnchorOfQuad(ZelMesh quad) {
  if (!quad)
    return 5;
  unsigned int vertexCount = 0;
  float *positions = nullptr;
  ZelMesh_getCPUBuffers(quad, &vertexCount, &positions, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (!positions || vertexCount == 0)
    return 5;
  // One vertex is enough because the shift moves the four alike: (-1, -0.5) gives 2 + 4 * 1 = 6,
  // the anchor the quad was made from.
  const double x = positions[0], y = positions[1];
  const int64_t horizontal = ZelReal_areEqual(x, 0) ? 0 : ZelReal_areEqual(x, -0.5) ? 1 : 2;
  const int64_t vertical = ZelReal_areEqual(y, -1) ? 0 : ZelReal_areEqual(y, -0.5) ? 1 : 2;
  return horizontal + 4 * vertical;
}

ZelPoint2d ZelSceneText_getAnchorOffsetForText(ZelText text, ZelFont font, ZelAnchor anchor, float verticalScale,
                                               float rotation, int32_t viewportWidth, int32_t backingScaleFactor) {
  // Center-center is settled before the width is looked at, so it returns without logging even
  // when the viewport has no width.
  if ((anchor & 15) == 5)
    return ZelPoint2d{0, 0};
  if (viewportWidth <= 0) {
    ZEL_LOG("Can't place a text in a viewport %d pixels wide", viewportWidth);
    return ZelPoint2d{0, 0};
  }
  ZelImageTextData layout = ZelImage_getTextImageData(text, font, backingScaleFactor, verticalScale, rotation, false);
  if (!layout)
    return ZelPoint2d{0, 0};
  // The corners used below lie inside the layout, so this reference has to last until the offset
  // is computed.
  ZelRetainGuard holdLayout(layout);
  // The viewport's width counts as 2 scene units, and y is scaled by the width too, which keeps
  // the text's proportions. At 800 pixels a corner at x = 100 becomes -0.25.
  const double s = -2.0 / viewportWidth;
  ZelPoint2d *c = layout->transformedCorners;
  for (int i = 0; i < 4; ++i) {
    c[i].x = static_cast<float>(c[i].x * s);
    c[i].y = static_cast<float>(c[i].y * s);
  }
  // Size of the upright box around the possibly rotated text: along either axis a rectangle
  // reaches as far as the longer of its two diagonals' extents.
  const double w = std::max(std::fabs(c[2].x - c[0].x), std::fabs(c[3].x - c[1].x));
  const double h = std::max(std::fabs(c[2].y - c[0].y), std::fabs(c[3].y - c[1].y));
  // Corner sums in single precision, the widths and heights added in double.
  auto half = [](float a, float b) { return (a + b) / 2; };
  double x, y;
  switch (anchor & 15) {
  case 0:
    x = c[0].x;
    y = -c[0].y;
    break;
  case 1:
    x = half(c[0].x, c[1].x) + w / 2;
    y = -half(c[0].y, c[1].y);
    break;
  case 2:
    x = c[1].x + w;
    y = -c[1].y;
    break;
  case 4:
    x = half(c[0].x, c[3].x);
    y = -(half(c[0].y, c[3].y) + h / 2);
    break;
  case 6:
    x = half(c[1].x, c[2].x) + w;
    y = -(half(c[1].y, c[2].y) + h / 2);
    break;
  case 8:
    x = c[3].x;
    y = -(c[3].y + h);
    break;
  case 9:
    x = half(c[2].x, c[3].x) + w / 2;
    y = -(half(c[2].y, c[3].y) + h);
    break;
  // Coming from ZelSceneText_getAnchorOffset this is anchor 10, since an anchor read from a quad
  // has 0 to 2 in each part and 5 has already returned.
  default:
    x = c[2].x + w;
    y = -(c[2].y + h);
    break;
  }
  return ZelPoint2d{static_cast<float>(x), static_cast<float>(y)};
}

ZelSceneObject ZelSceneText_make(ZelText text, ZelFont font, bool scaleWithScene, double wrapWidth, ZelAnchor anchor) {
  ZelSceneObject object = ZelSceneObject_makeText(text, font, scaleWithScene, static_cast<float>(wrapWidth));
  // If the quad could not be allocated, null is set as the mesh.
  ZelSceneObject_setMesh(object, ZelSceneText_makeAnchoredQuad(anchor));
  return object;
}

ZelAnchor ZelSceneText_getAnchor(ZelSceneObject object) {
  return ZelSceneText_getAnchorOfQuad(ZelSceneObject_getMesh(object));
}

ZelPoint2d ZelSceneText_getAnchorOffset(ZelSceneObject object, float verticalScale, float rotation, float,
                                        int32_t viewportWidth, int32_t backingScaleFactor) {
  const ZelAnchor anchor = ZelSceneText_getAnchor(object);
  if (anchor == 5)
    return ZelPoint2d{0, 0};
  return ZelSceneText_getAnchorOffsetForText(ZelSceneObject_getText(object), ZelSceneObject_getTextFont(object), anchor,
                                             verticalScale, rotation, viewportWidth, backingScaleFactor);
}

} // extern "C"
