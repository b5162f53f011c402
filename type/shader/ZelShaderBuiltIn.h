// Built-in shaders: lit and unlit colour and image materials, image copies, the flat shapes of
// the user interface (circle, checkmark, rounded rectangle, progress track), linear and radial
// gradients, frosted glass, and the checkerboard default shader.
//
// Every maker but the default shader returns a new shader with a count of 0, which the caller
// retains. Colours are stored premultiplied (ZelShader_setUniform_ZelColor).
#pragma once

#include <stdbool.h>

#include "ZelColor.h"
#include "ZelImage.h"
#include "ZelInteger.h"
#include "ZelListTypes.h"
#include "ZelPoint2d.h"
#include "ZelReal.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ZelShader *ZelShader;

// The shared default shader "Default Shader (Checkerboard)", made once and never freed
// (retaining and releasing it is harmless). Borrowed.
ZelShader ZelShader_makeDefaultShader(void);

// "Color Shader (Lit)": specularPower = 1 / (1.0001 - shininess).
ZelShader ZelShader_makeLitColorShader(ZelColor diffuseColor, ZelColor highlightColor, ZelReal shininess);
// The lit colour shader with a white highlight and shininess 0.9.
ZelShader ZelShader_make_ZelColor(ZelColor color);

// "Image Shader (Lit)"; null for a null image.
ZelShader ZelShader_makeLitImageShader(ZelImage image, ZelReal alpha, ZelColor highlightColor, ZelReal shininess);
// The lit image shader with alpha 1, a white highlight and shininess 0.9; null for null.
ZelShader ZelShader_make_ZelImage(ZelImage image);

// "Image Shader (Unlit)"; a null image is accepted (it draws nothing visible).
ZelShader ZelShader_makeUnlitImageShader(ZelImage image, ZelReal alpha);
// "Image Shader (Unlit, AlphaPassthru)": the image's pixels as they are, flipped vertically
// with flip; a null image is accepted.
ZelShader ZelShader_makeUnlitAlphaPassthruImageShader(ZelImage image, bool flip);
// Rectangle-texture images; null for a null image.
ZelShader ZelShader_makeGlTextureRectangleShader(ZelImage image, ZelReal alpha);
ZelShader ZelShader_makeGlTextureRectangleAlphaPassthruShader(ZelImage image, bool flip);

// "Color Shader (Unlit)": colour times the vertex colour.
ZelShader ZelShader_makeUnlitColorShader(ZelColor color);

// The UI shapes draw within the middle half of their quad (object scale 0.5, except the
// checkmark). Sharpness and roundness are clamped to 0..1.
ZelShader ZelShader_makeUnlitCircleShader(ZelColor color, ZelReal sharpness);
ZelShader ZelShader_makeUnlitCheckmarkShader(ZelColor fillColor, ZelColor lineColor, float thickness);
ZelShader ZelShader_makeUnlitRoundedRectangleShader(ZelColor color, ZelReal sharpness, ZelReal roundness,
                                                    ZelReal aspect);
// The rounded rectangle painted in activeColor where the position along the track (x when
// horizontal, else y, mapped from the quad's 0.25..0.75 to 0..1) is below progress.
ZelShader ZelShader_makeUnlitRoundedRectangleTrackShader(ZelColor backgroundColor, ZelColor activeColor,
                                                         ZelReal sharpness, ZelReal roundness, ZelReal aspect,
                                                         bool isHorizontal, ZelReal progress);

// "Image Details Shader (Lit)" with specular and normal maps; null when any image is null.
ZelShader ZelShader_makeLitImageDetailsShader(ZelImage image, ZelReal alpha, ZelImage specularImage,
                                              ZelImage normalImage);

// Gradients: made empty, then given their values. colors must hold at least one colour (an
// empty or null list is logged and leaves the shader as it was). Points are in composition
// coordinates (-1..1).
ZelShader ZelShader_makeLinearGradientShader(void);
void ZelShader_setLinearGradientShaderValues(ZelShader shader, ZelList_ZelColor colors, ZelPoint2d start,
                                             ZelPoint2d end, ZelReal aspect, ZelReal noiseAmount);
ZelShader ZelShader_makeRadialGradientShader(void);
void ZelShader_setRadialGradientShaderValues(ZelShader shader, ZelList_ZelColor colors, ZelPoint2d center,
                                             ZelReal radius, ZelReal width, ZelReal height, ZelReal noiseAmount);

// "Frosted Glass Shader": marked transparent; reads a copy of the framebuffer.
ZelShader ZelShader_makeFrostedGlassShader(void);
void ZelShader_setFrostedGlassShaderValues(ZelShader shader, ZelColor color, ZelReal brightness,
                                           ZelPoint2d noisePosition, ZelReal noiseTime, ZelReal noiseAmount,
                                           ZelReal noiseScale, ZelReal chromaticAberration, ZelInteger levels,
                                           ZelInteger iterations, ZelReal roughness, ZelReal spacing,
                                           ZelReal aspectRatio);

#ifdef __cplusplus
}
#endif
