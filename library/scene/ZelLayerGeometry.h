// Layer geometry that measures text or draws: re-anchoring a layer, the bounding rectangle of
// a layer tree in composition units, and image layers with a drop shadow.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelAnchor.h"
#include "ZelColor.h"
#include "ZelImage.h"
#include "ZelLayer.h"
#include "ZelPoint2d.h"
#include "ZelReal.h"
#include "ZelRectangle.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

// --- Anchoring ---

// The layer placed by the anchor instead of its centre: for center-center the layer itself;
// otherwise a new group (no references yet) that takes the layer's transform and name, holding
// a copy of the layer moved so that its anchored point (left edge, top-right corner...) lies
// where its content's centre was, named "<name> (Child)" ("" for an unnamed layer). The
// caller's layer is left as it was. Viewport sizes are in pixels.
ZelLayer ZelLayer_setAnchor(ZelLayer layer, ZelAnchor anchor, int64_t viewportWidth, int64_t viewportHeight,
                            float backingScaleFactor);

// --- Bounds ---

// The bounds of the layer's tree in its parent's frame, composition units: each quad times its
// shader's object scale, real-size images at their pixel size in the viewport, texts measured.
// Centre (NaN, NaN) and size (0, 0) when nothing in the tree has bounds.
ZelRectangle ZelLayer_getBoundingRectangle(ZelLayer layer, int64_t viewportWidth, int64_t viewportHeight,
                                           float backingScaleFactor);
ZelRectangle ZelLayer_getBoundingRectangleWithSceneObject(ZelSceneObject object, int64_t viewportWidth,
                                                          int64_t viewportHeight, float backingScaleFactor);

// --- Shadows ---

// A group of a shadow (the image recoloured in the shadow colour, blurred by shadowBlur points,
// `shadowDistance` layer widths away at shadowAngle degrees, turning with the layer) and the
// image layer on top of it. Null for a null image.
ZelLayer ZelLayer_makeWithShadow(ZelText name, ZelImage image, ZelPoint2d center, ZelReal rotation, ZelReal width,
                                 ZelReal alpha, ZelColor shadowColor, ZelReal shadowBlur, ZelReal shadowAngle,
                                 ZelReal shadowDistance);

// The same for an image at its own pixel size (rotation 0, width 1, both layers real size).
ZelLayer ZelLayer_makeRealSizeWithShadow(ZelText name, ZelImage image, ZelPoint2d center, ZelReal alpha,
                                         bool preservePhysicalSize, ZelColor shadowColor, ZelReal shadowBlur,
                                         ZelReal shadowAngle, ZelReal shadowDistance);

#ifdef __cplusplus
}
#endif
