/*
 * Builds a small heap record of what a drawable asked for and answers questions about it one
 * attribute at a time. Making a format visits the shared context once, to learn its multisample
 * limit and renderer id; from then on describing it touches neither GL nor the context. The record
 * is a snapshot that nothing here changes later, and it belongs to the caller until released.
 */
#include "ZelGlPixelFormat.h"

#include <cstdlib>

#include "ZelGlContext.h"

namespace {

// Attributes the platform defines; those the record does not carry read as 0.
bool isKnownAttribute(uint32_t attribute) {
  // A number missing here is refused before the switch in ZelGlPixelFormat_describe is reached, so
  // a new case there needs its number in this table too.
  static const uint32_t known[] = {1,  3,  5,  6,  7,  8,  11, 12, 13, 14, 51, 52, 53, 54, 55, 56, 57, 58, 59,  60, 61,
                                   70, 71, 72, 73, 74, 75, 76, 77, 78, 80, 81, 83, 84, 90, 91, 96, 97, 99, 101, 128};
  for (uint32_t k : known)
    if (k == attribute)
      return true;
  return false;
}

} // namespace

extern "C" ZelGlPixelFormat ZelGlContext_makePlatformPixelFormat(bool depthBuffer, int multisampling, int displayMask) {
  // Declared outside the block because the block fills them by reference.
  int limit = 0;
  int rendererId = 0;
  ZelGlContext_perform([&](ZelGlContext context) {
    limit = ZelGlContext_getMaximumSupportedMultisampling(context);
    rendererId = ZelGlContext_getCurrentRendererId(context);
  });
  // Both ends are clamped: with a limit of 4, a request for 16 becomes 4 and one for -3 becomes 0.
  if (multisampling < 0)
    multisampling = 0;
  if (multisampling > limit)
    multisampling = limit;

  // Allocated with calloc because ZelGlPixelFormat_release gives it back with free.
  auto *format = static_cast<ZelGlPixelFormat>(calloc(1, sizeof(ZelGlPixelFormat_struct)));
  if (!format)
    return nullptr;
  format->colorSize = 24;
  format->alphaSize = 8;
  format->depthSize = depthBuffer ? 16 : 0;
  format->multisampling = multisampling;
  format->doubleBuffer = 1;
  format->displayMask = displayMask;
  format->accelerated = 0;
  format->rendererId = rendererId;
  format->openGLProfile = 0x1000;
  return format;
}

extern "C" void ZelGlPixelFormat_release(ZelGlPixelFormat format) {
  free(format);
}

extern "C" int ZelGlPixelFormat_describe(ZelGlPixelFormat format, int virtualScreen, uint32_t attribute, int *value) {
  if (!format)
    return ZelGlPixelFormat_BadPixelFormat;
  // A null format has been reported by now, so it takes precedence over a bad screen or pointer.
  if (virtualScreen != 0 || !value)
    return ZelGlPixelFormat_BadValue;
  if (!isKnownAttribute(attribute))
    return ZelGlPixelFormat_BadAttribute;
  int v = 0;
  switch (attribute) {
  case ZelGlPixelFormat_DoubleBuffer:
    v = format->doubleBuffer;
    break;
  case ZelGlPixelFormat_ColorSize:
    v = format->colorSize;
    break;
  case ZelGlPixelFormat_AlphaSize:
    v = format->alphaSize;
    break;
  case ZelGlPixelFormat_DepthSize:
    v = format->depthSize;
    break;
  case ZelGlPixelFormat_SampleBuffers:
    // Derived from the sample count: a format with 4 samples reads 1 here and 4 under Samples.
    v = format->multisampling > 0 ? 1 : 0;
    break;
  case ZelGlPixelFormat_Samples:
    v = format->multisampling;
    break;
  case ZelGlPixelFormat_Multisample:
    v = format->multisampling > 0 ? 1 : 0;
    break;
  case ZelGlPixelFormat_RendererID:
    v = format->rendererId;
    break;
  case ZelGlPixelFormat_Accelerated:
    v = format->accelerated;
    break;
  case ZelGlPixelFormat_DisplayMask:
    v = format->displayMask;
    break;
  case ZelGlPixelFormat_OpenGLProfile:
    v = format->openGLProfile;
    break;
  case ZelGlPixelFormat_VirtualScreenCount:
    v = 1;
    break;
  default:
    v = 0;
    break;
  }
  *value = v;
  return ZelGlPixelFormat_NoError;
}

extern "C" const char *ZelGlPixelFormat_getErrorString(int error) {
  switch (error) {
  case ZelGlPixelFormat_NoError:
    return "no error";
  case ZelGlPixelFormat_BadAttribute:
    return "invalid pixel format attribute";
  case ZelGlPixelFormat_BadPixelFormat:
    return "invalid pixel format";
  case ZelGlPixelFormat_BadValue:
    return "invalid numerical value";
  default:
    return "unknown error";
  }
}
