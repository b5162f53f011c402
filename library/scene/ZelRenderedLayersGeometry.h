// Layer hit testing and geometry: the questions UI widgets put to the rendered layers they
// hold: finding a layer with its ancestors, placing a layer's quad in composition units,
// whether a point lies in a layer or its descendants, which interactions fall in a layer, the
// size of a text, the bounds of a layer tree, and carrying points into and out of a layer.
// None of these changes the rendered layers; they take no lock.
//
// A layer's quad is the first four vertices of its mesh (the unit quad: bottom-left,
// bottom-right, top-left, top-right), tested as the triangles (c0, c1, c2) and (c3, c2, c1),
// edges included:
//
//     c2 +-------+ c3
//        |     / |
//        |   /   |
//        | /     |
//     c0 +-------+ c1
//
// Shapes drawn in the middle of their quad (ovals, rounded rectangles) are measured by their
// shader's object scale: an oval 0.5 wide has a quad 1 wide and a hit area 0.5 wide.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelFont.h"
#include "ZelListTypes.h"
#include "ZelPoint2d.h"
#include "ZelRectangle.h"
#include "ZelRenderedLayers.h"
#include "ZelSceneObject.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

// --- Finding ---

// The layer with the name / the id under the root, the ancestor list (may be null) then
// holding the groups from the root down to its parent. False when not found (or no root).
bool ZelRenderedLayers_findLayer(ZelRenderedLayers renderedLayers, ZelText name, ZelList_ZelSceneObject ancestors,
                                 ZelSceneObject *layer);
bool ZelRenderedLayers_findLayerId(ZelRenderedLayers renderedLayers, uint64_t id, ZelList_ZelSceneObject ancestors,
                                   ZelSceneObject *layer);

// --- Hit testing ---

// Whether the point (composition units) lies in the layer with the id / name or any of its
// descendants. Points outside the window (x beyond ±1, y beyond ± pixelsHigh / pixelsWide)
// never do; without dimensions only x is tested.
bool ZelRenderedLayers_isPointInLayerId(ZelRenderedLayers renderedLayers, uint64_t layerId, ZelPoint2d point);
bool ZelRenderedLayers_isPointInLayer(ZelRenderedLayers renderedLayers, ZelText layerName, ZelPoint2d point);

// Over the interactions that lie in the layer: any of them, one pressed, a release, a click.
// All false without interactions. Each output may be null.
void ZelRenderedLayers_getEventsInLayer(ZelRenderedLayers renderedLayers, uint64_t layerId, bool *any, bool *pressed,
                                        bool *released, bool *clicked);

// --- Geometry ---

// The text's width and height in composition units: measured in pixels at the backing scale
// factor, over the default window width times that factor for text that scales with the scene,
// else over the rendering width. (0, 0) for a text that does not scale with the scene in
// rendered layers without dimensions, and for a text that measures nothing.
ZelPoint2d ZelRenderedLayers_getTextSize(ZelRenderedLayers renderedLayers, ZelText text, bool scaleWithScene,
                                         bool includeTrailingWhiteSpace, float verticalScale, float rotation,
                                         float wrapWidth, ZelFont font);

// The layer's quad under the world matrix, in composition units: its centre and corners
// (c0..c3). False, outputs untouched, for a layer without a quad, or without shader and text.
bool ZelRenderedLayers_getTransformedLayer2(ZelRenderedLayers renderedLayers, const float worldMatrix[16],
                                            ZelSceneObject layer, ZelPoint2d *center, ZelPoint2d corners[4]);

// The same with the world given by the ancestors (root first); with wholeTree, the corners of
// the bounds of the layer and its descendants. The corners are NaN first; false when the layer
// (or its tree) has no quad.
bool ZelRenderedLayers_getTransformedLayer(ZelRenderedLayers renderedLayers, ZelList_ZelSceneObject ancestors,
                                           ZelSceneObject layer, ZelPoint2d *center, ZelPoint2d corners[4],
                                           bool wholeTree);

// The union of the bounds of the transformed quads of the layer's tree (its own transform
// included, its ancestors' not). False, output untouched, when nothing in the tree has a quad.
bool ZelRenderedLayers_getRect(ZelRenderedLayers renderedLayers, ZelSceneObject layer, ZelRectangle *rectangle);

// A point of the layer's own space (scaled by its object scale) carried to composition units;
// false without a shader.
bool ZelRenderedLayers_getTransformedPoint(ZelRenderedLayers renderedLayers, ZelList_ZelSceneObject ancestors,
                                           ZelSceneObject layer, ZelPoint2d *transformedPoint, ZelPoint2d point);

// A composition point carried into the layer's own space (divided by its object scale);
// always true.
bool ZelRenderedLayers_getInverseTransformedPoint(ZelRenderedLayers renderedLayers, ZelList_ZelSceneObject ancestors,
                                                  ZelSceneObject layer, ZelPoint2d *transformedPoint, ZelPoint2d point);

// The same for the layer with the id; false when no layer has it.
bool ZelRenderedLayers_getInverseTransformedPointLayer(ZelRenderedLayers renderedLayers, uint64_t layerId,
                                                       ZelPoint2d *transformedPoint, ZelPoint2d point);

// --- Steps the queries share ---

// The (x, y, z) of the first four vertices of the layer's mesh; false with fewer.
bool ZelRenderedLayers_getLayerCorners(ZelSceneObject layer, float corners[4][3]);

// Whether the point lies in the quad c0..c3 (either triangle, edges included; a degenerate
// triangle holds nothing).
bool ZelRenderedLayers_isPointInQuad(const ZelPoint2d corners[4], ZelPoint2d point);

// The box around four corners; NaN centre and size when any coordinate is NaN.
ZelRectangle ZelRenderedLayers_getBoundingBox(const ZelPoint2d corners[4]);

#ifdef __cplusplus
}
#endif
