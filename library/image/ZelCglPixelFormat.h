// Pixel-format and renderer names: diagnostic texts for the GL set-up. The attribute numbers
// are the platform pixel-format attribute numbers that ZelGlPixelFormat_describe reads.
#pragma once

#include <stdint.h>

#include "ZelGlPixelFormat.h"

#ifdef __cplusplus
extern "C" {
#endif

// A malloc'ed name of a pixel-format attribute ("kCGLPFADoubleBuffer"); "unknown (%d)" for a
// value that is not an attribute. The caller frees it.
char *ZelCglPixelFormat_getAttributeText(uint32_t attribute);

// Logs "CGLPixelFormat differences:" and then each attribute whose values differ between the
// two formats (read for virtual screen 0), or "\t(none)". The formats are borrowed.
void ZelCglPixelFormat_logDiff(ZelGlPixelFormat pixelFormatA, ZelGlPixelFormat pixelFormatB);

// A malloc'ed name of the GPU family of a renderer id (the id masked with 0xFE7F00);
// "unknown (0x%x)" with the masked value for an unlisted one. The caller frees it.
char *ZelCglRenderer_getText(int32_t rendererID);

extern const char *const ZelCglPixelFormat__moduleDetails;

#ifdef __cplusplus
}
#endif
