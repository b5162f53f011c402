// Image blur: Gaussian, linear, box or disc kernels, along both axes, along one angle, or
// around a centre, drawn through the image renderer. A blur object holds its two shaders so
// they are compiled once; one object serves one caller at a time.
//
// Results are new images (count 0) at the source's colour depth that keep its wrap mode.
// Callers hold a reference to the images they pass in for the duration of the call.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelImage.h"
#include "ZelPoint2d.h"
#include "ZelReal.h"
#include "ZelShader.h"

#ifdef __cplusplus
#include <vector>
extern "C" {
#endif

// Blur shapes; any other value weighs like the box.
enum { ZelImageBlur_Gaussian = 0, ZelImageBlur_Linear = 1, ZelImageBlur_Box = 2, ZelImageBlur_Disc = 3 };

// The kernel of the last call, kept so that repeated blurs at one size build nothing.
struct ZelImageBlurKernel;

// A heap-registered record holding three retained shaders and the last kernel; freeing it
// releases them all.
typedef struct ZelImageBlur_struct {
  ZelShader blurShader;        // "Blur Shader": the weighted-line kernel, its taps in uniforms
  ZelShader discBlurShader;    // "Disc Blur Shader"
  ZelShader weightsBlurShader; // "Blur Shader (Weights Image)": rotations and kernels too long for uniforms
  struct ZelImageBlurKernel *kernel;
} * ZelImageBlur;

// A new blur object (count 0).
ZelImageBlur ZelImageBlur_make(void);

// Two passes (one for the disc). radius in points (times the image's scale factor); quality
// 0..1 (lower is faster and grainier); mask (may be null) scales the radius by its lightness;
// expandBounds grows the result by the kernel's reach on every side. Null for a null image or
// a failed render; the image itself (borrowed) for a radius below 0.0001.
ZelImage ZelImageBlur_blur(ZelImageBlur blur, ZelImage image, ZelImage mask, int32_t shape, ZelReal radius,
                           ZelReal quality, bool expandBounds);

// One pass along angle (degrees); symmetric samples both ways, else only backwards.
ZelImage ZelImageBlur_blurDirectionally(ZelImageBlur blur, ZelImage image, ZelImage mask, int32_t shape, ZelReal radius,
                                        ZelReal quality, ZelReal angle, bool symmetric, bool expandBounds);

// One pass towards center (dispersion 0, zoom) or around it (dispersion 1, rotation);
// symmetry 0 forwards, 1 backwards, 2 both; center in composition coordinates.
ZelImage ZelImageBlur_blurRadially(ZelImageBlur blur, ZelImage image, ZelImage mask, int32_t shape, int32_t dispersion,
                                   int32_t symmetry, ZelPoint2d center, ZelReal radius, ZelReal quality,
                                   bool expandBounds);

// A Gaussian blur with a blur object made for the call: quality 1, no mask, bounds kept.
ZelImage ZelImage_blur(ZelImage image, ZelReal radius);

#ifdef __cplusplus
}

// The kernel weights for a shape at a radius in pixels: weight i is the kernel at distance i.
std::vector<float> ZelImageBlur_getWeights(int32_t shape, double pixelRadius);
#endif
