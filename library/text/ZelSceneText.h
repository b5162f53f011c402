// Scene text: a text object placed by one of its nine anchor points. The anchor lives only in
// the object's quad mesh, a unit quad shifted so that the anchor point lies at the origin; the
// renderer moves the text's image by the offset computed here from the text's laid-out corners.
#pragma once

#include <stdint.h>

#include "ZelAnchor.h"
#include "ZelFont.h"
#include "ZelMesh.h"
#include "ZelPoint2d.h"
#include "ZelSceneObject.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *const ZelSceneText__moduleDetails;

// A text object (ZelSceneObject_makeText) whose mesh is the anchored quad of the anchor; a new
// object with no references yet.
ZelSceneObject ZelSceneText_make(ZelText text, ZelFont font, bool scaleWithScene, double wrapWidth, ZelAnchor anchor);

// The anchor the object's quad stands for; center-center without a mesh (a text object whose
// mesh was replaced or removed reads back as center-center).
ZelAnchor ZelSceneText_getAnchor(ZelSceneObject object);

// ZelSceneText_getAnchorOffsetForText of the object's text, font and anchor. The renderer
// passes the vertical scale, rotation and wrap width it makes the image with (the wrap width
// does not enter: the layout is made without wrapping), the viewport width in pixels and the
// backing scale factor.
ZelPoint2d ZelSceneText_getAnchorOffset(ZelSceneObject object, float verticalScale, float rotation, float wrapWidth,
                                        int32_t viewportWidth, int32_t backingScaleFactor);

// The anchored quad: 4 vertices with positions and texture coordinates, 6 elements (2, 0, 1
// and 1, 3, 2), individual triangles; the unit quad around the origin shifted by +0.5 in x for
// left, -0.5 for right, -0.5 in y for top, +0.5 for bottom (a value of 3 counts as center).
// A new mesh with no references yet.
ZelMesh ZelSceneText_makeAnchoredQuad(ZelAnchor anchor);

// The anchor a quad's vertex 0 stands for: horizontal left at x = 0, center at x = -0.5,
// right otherwise; vertical top at y = -1, center at y = -0.5, bottom otherwise (within
// 0.00001); null (no mesh) is center-center.
ZelAnchor ZelSceneText_getAnchorOfQuad(ZelMesh quad);

// The offset, in scene units, by which the renderer moves an image of the text laid out for
// the font (without wrapping) at the vertical scale, rotation and backing scale factor so
// that the anchor point lies at the object's position, for a viewport viewportWidth pixels
// wide. (0, 0) for center-center (nothing is laid out), an empty text, or (logged) a viewport
// width that is not positive.
ZelPoint2d ZelSceneText_getAnchorOffsetForText(ZelText text, ZelFont font, ZelAnchor anchor, float verticalScale,
                                               float rotation, int32_t viewportWidth, int32_t backingScaleFactor);

#ifdef __cplusplus
}
#endif
