// Image sizes: which sizes an image may have, and their checked conversion to the narrower
// integers that GL and the texture pool take. Every size that reaches GL or the pool passes
// through here, so a size never wraps around (65540 becoming 4).
#pragma once

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The largest side an image may have: the GL context's maximum texture size, and never more
// than the 65535 that the texture pool's sizes hold. Read once, on the shared context.
unsigned long ZelImageSize_getMaximum(void);

// Whether an image of the size can be made: both sides nonzero and at most
// ZelImageSize_getMaximum(). A size beyond that is logged; a zero side is not.
bool ZelImageSize_isAllowed(unsigned long pixelsWide, unsigned long pixelsHigh);

#ifdef __cplusplus
}

// A side as the texture pool takes it; 0 (which the pool refuses) for a side it can't hold.
inline unsigned short ZelImageSize_poolSide(unsigned long side) {
  return side <= UINT16_MAX ? static_cast<unsigned short>(side) : 0;
}

// A side as GL takes it; 0 for a side beyond what a GLsizei holds.
inline int ZelImageSize_glSide(unsigned long side) {
  return side <= INT32_MAX ? static_cast<int>(side) : 0;
}
#endif
