// Image renderer: draws one full-viewport quad with a shader into a texture (new from the pool,
// given by the caller, or bound to a pooled shared-memory surface) through one framebuffer
// that the whole process shares. Single-sampled, no depth or stencil.
//
// Its shared GL objects (framebuffer, vertex array object, 128-byte quad buffer) are made on
// first use and deleted when the composition ends; a later render makes them again.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelImage.h"
#include "ZelImageColorDepth.h"
#include "ZelShader.h"

#ifdef __cplusplus
extern "C" {
#endif

// No renderer object is needed: always null.
void *ZelImageRenderer_make(void);

// A new image (count 0) with the shader drawn over its whole area at the colour depth, or null
// (a zero size, a size beyond ZelImageSize_getMaximum (logged), no texture, a shader that cannot
// be drawn). The image takes the scale factor
// of the shader's first image, else 1. Enters ZelGlContext_perform (nesting is fine).
ZelImage ZelImageRenderer_render(ZelShader shader, unsigned long pixelsWide, unsigned long pixelsHigh,
                                 ZelImageColorDepth imageColorDepth);

// ZelImageRenderer_render; the renderer argument is ignored.
ZelImage ZelImageRenderer_draw(void *renderer, ZelShader shader, unsigned long pixelsWide, unsigned long pixelsHigh,
                               ZelImageColorDepth imageColorDepth);

// The common core. Destination: a pooled surface with outputToIOSurface; else the given
// texture when outputToSpecifiedTexture is not 0 (it stays the caller's); else a new pool
// texture, GL_TEXTURE_RECTANGLE with outputToGlTextureRectangle, else GL_TEXTURE_2D. The
// internal format used goes to *outputInternalFormat when given. Returns the surface's global
// id for a surface, else the texture name (a pool texture with a count of 0, for the caller to
// wrap); 0 on failure, the destination given back.
unsigned int ZelImageRenderer_draw_internal(ZelShader shader, unsigned long pixelsWide, unsigned long pixelsHigh,
                                            ZelImageColorDepth imageColorDepth, bool outputToIOSurface,
                                            bool outputToGlTextureRectangle, unsigned int outputToSpecifiedTexture,
                                            unsigned int *outputInternalFormat);

#ifdef __cplusplus
}
#endif
