// Colour mapping: an image's brightness mapped onto a colour gradient, mixed with the image.
#pragma once

#include "ZelImage.h"
#include "ZelListTypes.h"
#include "ZelReal.h"

#ifdef __cplusplus
extern "C" {
#endif

// A new image (count 0) at the image's size and colour depth whose brightness is mapped onto
// colors (the first for black, the last for white), mixed with the image by amount (0 keeps
// the image, 1 maps fully); the image's own alpha is kept. Null for a null image or a failed
// render; the image itself (borrowed) for a null or empty colour list. Callers hold a
// reference to the image they pass in.
ZelImage ZelImage_mapColors(ZelImage image, ZelList_ZelColor colors, ZelReal amount);

#ifdef __cplusplus
}
#endif
