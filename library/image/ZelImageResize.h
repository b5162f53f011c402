// Image resize: a new image of a requested size drawn from an image through the image renderer,
// by a sizing mode. A resize object holds its two shaders so they are compiled once; one object
// serves one caller at a time. Callers hold a reference to the image they pass in.
#pragma once

#include <stdint.h>

#include "ZelImage.h"
#include "ZelShader.h"

#ifdef __cplusplus
extern "C" {
#endif

// Sizing modes.
enum {
  ZelImageResize_Stretch = 0,      // fill the size, ignoring the aspect ratio
  ZelImageResize_Fit = 1,          // the whole image inside, transparent margins
  ZelImageResize_Fill = 2,         // cover the size, cropping
  ZelImageResize_Proportional = 3, // shrink to fit, never enlarge; the result takes the shrunk size
};

// A heap-registered record holding two retained shaders; freeing it releases both.
typedef struct ZelImageResize_struct {
  ZelShader resizeShader;     // "Resize Image Shader": 2D textures
  ZelShader resizeRectShader; // "Resize Image Shader (Rect)": rectangle textures
} * ZelImageResize;

// A new resize object (count 0).
ZelImageResize ZelImageResize_make(void);

// A new image (count 0) at the image's colour depth; null for a null image or object, a size
// that is not positive, an unknown texture target (logged) or a failed render.
ZelImage ZelImageResize_resize(ZelImage image, ZelImageResize resize, int32_t sizingMode, int64_t pixelsWide,
                               int64_t pixelsHigh);

// The output size, scale and offset (in the output's texture coordinates) that resize uses: a
// source coordinate is (uv - offset) × scale.
void ZelImageResize_getPlacement(uint64_t imageWide, uint64_t imageHigh, int32_t sizingMode, int64_t *pixelsWide,
                                 int64_t *pixelsHigh, ZelPoint2d *scale, ZelPoint2d *offset);

#ifdef __cplusplus
}
#endif
