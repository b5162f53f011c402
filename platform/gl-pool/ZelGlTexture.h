// Facts about GL pixel formats: pixel types, channel counts, sizes, alpha.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <stdint.h>

#include "ZelGlContext.h"

#ifdef __cplusplus
extern "C" {
#endif

// The pixel type that goes with a base format when storage is specified: GL_UNSIGNED_SHORT
// for GL_DEPTH_COMPONENT, GL_UNSIGNED_INT_8_8_8_8_REV for GL_BGRA, else GL_UNSIGNED_BYTE.
unsigned int ZelGlTexture_getType(unsigned int format);

// Channels of a base or internal format (GL_RGBA and GL_RGBA16F_ARB 4, GL_RGB 3,
// GL_LUMINANCE8_ALPHA8 2, GL_LUMINANCE8 and depth formats 1). Unknown formats log and give 4.
unsigned int ZelGlTexture_getChannelCount(unsigned int format);

// Bytes per pixel of a texture of internalFormat read or written as format: the channel
// count of format times the bytes per channel of internalFormat (1, 2 for 16-bit and half
// floats, 4 for 32-bit floats).
unsigned int ZelGlTexture_getBytesPerPixel(unsigned int internalFormat, unsigned int format);

// Whether the internal format stores alpha.
bool ZelGlTexture_formatHasAlphaChannel(unsigned int internalFormat);

// How many bytes of graphics memory a render may use; 0 means unknown, which is all our
// software renderer can say.
uint64_t ZelGlTexture_getMaximumTextureBytes(ZelGlContext context);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
