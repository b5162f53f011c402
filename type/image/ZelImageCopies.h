// Image copies, comparison and summary: new images drawn from an image or a colour through
// the image renderer, and the tests that read an image's CPU copies. Included by ZelImage.h.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelColor.h"
#include "ZelImage.h"

#ifdef __cplusplus
extern "C" {
#endif

// A new single-colour image (count 0) at 8 bits per channel; null for a zero size or a
// failed render.
ZelImage ZelImage_makeColorImage(ZelColor color, unsigned long pixelsWide, unsigned long pixelsHigh);

// A new image (count 0) drawn from image at its colour depth: flipped vertically with flip,
// at the forced size (0 keeps the image's own), with an alpha channel with forceAlpha (else
// only when the source has one). Keeps the source's scale factor. Null for null, an unknown
// texture target or a failed render.
ZelImage ZelImage_makeCopy(ZelImage image, bool flip, unsigned long forcePixelsWide, unsigned long forcePixelsHigh,
                           bool forceAlpha);

// A new rectangle-target image (count 0) with the same pixels, internal format and size;
// scale factor 1. Null for null or a failed render.
ZelImage ZelImage_makeGlTextureRectangleCopy(ZelImage image);

// Whether the images have the same size and pixels, every byte of their GL_BGRA copies within
// tolerance (a one-channel image's value is compared with each colour channel of a
// four-channel one). Both null: equal; one null, different sizes: unequal; the same texture:
// equal without reading. An image whose copy cannot be read is unequal to any other.
bool ZelImage_areEqualWithinTolerance(ZelImage a, ZelImage b, unsigned char tolerance);

// ZelImage_areEqualWithinTolerance with tolerance 0.
bool ZelImage_areEqual(ZelImage a, ZelImage b);

// Orders by width, then height; a non-null image sorts before null.
bool ZelImage_isLessThan(ZelImage a, ZelImage b);

// A malloc'ed HTML summary: size, scale, format description, GL target, internal format and
// texture name; "No image" for null. The caller frees it.
char *ZelImage_getSummary(ZelImage image);

// True for null, a zero size, or when every alpha byte of the GL_BGRA copy is 0. An image
// whose copy cannot be read is not empty.
bool ZelImage_isEmpty(ZelImage image);

// True when no byte of the GL_LUMINANCE copy exceeds threshold (the driver's luminance is the
// red channel); false for null, a zero size or a copy that cannot be read.
bool ZelImage_isBlackOrTransparent(ZelImage image, unsigned char threshold);

#ifdef __cplusplus
}
#endif
