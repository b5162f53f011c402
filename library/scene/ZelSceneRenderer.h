// Scene renderer: draws a tree of scene objects with OpenGL into a new image or a pooled
// shared-memory surface, through the tree's camera (or a default one), with multisampling,
// optional depth and the fisheye vignette.
//
// A reference-counted heap handle (ZelRetain / ZelRelease); the last release destroys it and
// its GL objects. Every GL call runs inside ZelGlContext_perform on the caller's thread; nothing
// here waits for the main thread. Callers serialise their own calls (the window node calls from
// its render queue); a frame in progress holds the renderer's lock, so new roots, camera names
// and projection updates made meanwhile take effect at the next frame.
//
// A frame leaves the shared context as it found it: the depth, culling, blending and coverage
// state, the framebuffer, viewport, program and vertex array in use before the frame are
// restored after it.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelBoolean.h"
#include "ZelImage.h"
#include "ZelImageColorDepth.h"
#include "ZelIoSurfacePool.h"
#include "ZelMultisample.h"
#include "ZelSceneObject.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZelSceneRendererInternal *ZelSceneRenderer;

// A new renderer (registered, no references taken) for the backing scale factor (pixels per
// point), rounded to a whole number (at least 1). It draws nothing until a root is handed in; its camera is the default
// camera until a root brings one.
ZelSceneRenderer ZelSceneRenderer_make(float backingScaleFactor);

// Stores the viewport in pixels, chooses the camera again from the current root and recomputes
// the projection.
void ZelSceneRenderer_regenerateProjectionMatrix(ZelSceneRenderer sceneRenderer, unsigned int width,
                                                 unsigned int height);

// Hands in a new scene (retained; null for none); it is prepared at the next frame and only
// then reported by getRootSceneObject.
void ZelSceneRenderer_setRootSceneObject(ZelSceneRenderer sceneRenderer, ZelSceneObject rootSceneObject);

// The root the last frame drew (borrowed, no reference added) and, through isValid, whether
// there is one.
ZelSceneObject ZelSceneRenderer_getRootSceneObject(ZelSceneRenderer sceneRenderer, bool *isValid);

// The camera to draw through: the first camera whose name contains the text (else the root's
// first camera, else the default camera), and for stereo cameras which eye. The name is
// retained; the camera is chosen at the next projection update or new root.
void ZelSceneRenderer_setCameraName(ZelSceneRenderer sceneRenderer, ZelText cameraName, ZelBoolean useLeftCamera);

// Renders one frame of the viewport's size. *image becomes a new image (count 0) of the frame,
// or null when the render failed (no viewport, not enough graphics memory, no texture); with a
// depthImage place, *depthImage becomes a new depth image the same way (null when none could be
// had), holding 0 where nothing was drawn with invertDepth. The multisample count is lowered to
// the context's maximum; 0 and 1 draw without multisampling.
void ZelSceneRenderer_renderToImage(ZelSceneRenderer sceneRenderer, ZelImage *image, ZelImageColorDepth colorDepth,
                                    ZelMultisample multisample, ZelImage *depthImage, ZelBoolean invertDepth);

// Renders one frame into a pooled shared-memory surface's rectangle texture: the entry in use
// (borrowed from the pool; give it back with ZelIoSurfacePool_disuse), or null when the render
// failed. includeDepth draws with a depth buffer (and depth sorting) that is not handed out.
ZelIoSurfacePoolEntry ZelSceneRenderer_renderToIOSurface(ZelSceneRenderer sceneRenderer, ZelImageColorDepth colorDepth,
                                                         ZelMultisample multisample, ZelBoolean includeDepth);

// The whole-process setting that attaches depth textures as 2D textures even to rectangle-texture
// frames: the environment variable BRISQUEL_FORCE_2D_DEPTH (an integer), else the integer
// "force2DDepth" in $XDG_CONFIG_HOME/brisquel/preferences.json (~/.config when unset), else
// true. Settled once, at the first call.
bool ZelSceneRenderer_getForce2DDepth(void);

extern const char *const ZelSceneRenderer__moduleDetails;

#ifdef __cplusplus
}
#endif
