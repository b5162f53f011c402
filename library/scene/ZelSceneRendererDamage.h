// Partial frames of the scene renderer: when a new root differs from the one drawn last only in
// some of its layers (a top-level layer, or some children of one), a render into a pooled
// surface redraws only the damaged rectangle (the old and new bounds of what changed, widened
// by ZelSceneRenderer_damageMargin) and gives the same pixels as a whole frame. Anything global
// (the viewport, the backing scale, the camera and projection, multisampling, a depth buffer)
// draws the whole frame.
//
// The switch and the report below are for tests and benchmarks, which draw the same changes
// both ways and compare; the program leaves partial frames on.
#pragma once

#include <stdbool.h>

#include "ZelSceneRenderer.h"

#ifdef __cplusplus
extern "C" {
#endif

// A rectangle of a frame's pixels, from its bottom-left corner; empty when width or height is 0.
typedef struct {
  int x, y, width, height;
} ZelSceneRendererRectangle;

// The pixels added around the bounds of what changed: antialiased and soft edges reach this far
// beyond the bounds that the layer geometry measures (rounded shapes' feathered rims, the
// padding around text images).
int ZelSceneRenderer_damageMargin(float backingScaleFactor);

// Whether renders into a surface may redraw only what changed (true when made).
void ZelSceneRenderer_setDrawsDamageOnly(ZelSceneRenderer sceneRenderer, bool drawsDamageOnly);

// The rectangle the last render redrew: the whole viewport for a whole frame, empty when
// nothing had changed.
ZelSceneRendererRectangle ZelSceneRenderer_getLastRedrawnRectangle(ZelSceneRenderer sceneRenderer);

#ifdef __cplusplus
}
#endif
