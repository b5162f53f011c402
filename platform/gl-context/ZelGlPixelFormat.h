// Pixel formats of the shared context: a plain record of what a drawable asked for, in place
// of the platform's pixel-format object, readable attribute by attribute.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// What a pixel format describes. Sizes in bits; multisampling 0 means none.
typedef struct ZelGlPixelFormat_struct {
  int colorSize;     // 24: 8 bits per colour channel
  int alphaSize;     // 8
  int depthSize;     // 16 with a depth buffer, else 0
  int multisampling; // samples per pixel, already lowered to the context's limit
  int doubleBuffer;  // 1: frames are drawn into a back buffer
  int displayMask;   // the displays the format is for (-1: all)
  int accelerated;   // 0: the renderer is a software rasteriser
  int rendererId;    // ZelGlContext_getCurrentRendererId
  int openGLProfile; // 0x1000: the legacy (compatibility) profile
} * ZelGlPixelFormat;

// Attribute numbers read by ZelGlPixelFormat_describe, as the platform numbers them.
enum {
  ZelGlPixelFormat_DoubleBuffer = 5,
  ZelGlPixelFormat_ColorSize = 8,
  ZelGlPixelFormat_AlphaSize = 11,
  ZelGlPixelFormat_DepthSize = 12,
  ZelGlPixelFormat_SampleBuffers = 55,
  ZelGlPixelFormat_Samples = 56,
  ZelGlPixelFormat_Multisample = 59,
  ZelGlPixelFormat_RendererID = 70,
  ZelGlPixelFormat_Accelerated = 73,
  ZelGlPixelFormat_DisplayMask = 84,
  ZelGlPixelFormat_OpenGLProfile = 99,
  ZelGlPixelFormat_VirtualScreenCount = 128,
};

// Error codes of ZelGlPixelFormat_describe, and their text.
enum {
  ZelGlPixelFormat_NoError = 0,
  ZelGlPixelFormat_BadAttribute = 10000,
  ZelGlPixelFormat_BadPixelFormat = 10002,
  ZelGlPixelFormat_BadValue = 10008,
};

// A new pixel format, which the caller frees with ZelGlPixelFormat_release. A multisample
// count above the shared context's limit is lowered to the limit; a negative one becomes 0.
// Reads the limit through ZelGlContext_perform (nesting is fine).
ZelGlPixelFormat ZelGlContext_makePlatformPixelFormat(bool depthBuffer, int multisampling, int displayMask);

// Frees a pixel format; null is ignored.
void ZelGlPixelFormat_release(ZelGlPixelFormat format);

// Reads one attribute of the format for a virtual screen (only screen 0 exists) into *value.
// Returns ZelGlPixelFormat_NoError, or an error code (null format, another screen, an
// attribute this platform does not know) with *value left unchanged. Every attribute the
// platform defines but this record does not carry reads as 0.
int ZelGlPixelFormat_describe(ZelGlPixelFormat format, int virtualScreen, uint32_t attribute, int *value);

// The static text of an error code of this module ("no error", "invalid pixel format attribute", ...).
const char *ZelGlPixelFormat_getErrorString(int error);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
