/*
 * Assembles ready-made shaders from the stage texts in ZelShaderSources and the uniform values
 * those texts read. A typical maker creates an empty shader, adds a triangle program and often
 * point and line programs, then stores its arguments as uniforms, whose names must match the
 * declarations in the GLSL text. Gradients and frosted glass are split in two: the maker adds only
 * the programs, and a separate setter, which can be called again, converts user-facing values into
 * the ranges the fragment text works in. The default shader takes none of these steps: it is
 * filled field by field, once, and shared.
 */
#include "ZelShaderBuiltIn.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "ZelHandleRegistry.h"
#include "ZelHeap.h"
#include "ZelList_ZelColor.h"
#include "ZelLog.h"
#include "ZelShader.h"
#include "ZelShaderSources.h"

namespace {

// The shape texts use sharpness / 2 and 1 - sharpness / 2 as the edges of a smoothstep. At 1 both
// meet at 0.5; beyond 1 they would change places, and smoothstep has no defined result for that.
double clamp01(double value) {
  return std::clamp(value, 0.0, 1.0);
}

// The point and line programs of the scene makers: each input point or line becomes two
// triangles in a geometry stage, with the triangle program's fragment text.
void addPointAndLinePrograms(ZelShader shader, const char *vertex, const char *fragment) {
  // Each geometry stage emits one strip of four vertices, which is two triangles, hence the count
  // of 2. The vertex text must write the geometryPosition, geometryNormal,
  // geometryTextureCoordinate and geometryVertexColor varyings that these stages read.
  ZelShader_addSource(shader, ZelMesh_Points, vertex, ZelShaderSources_geometryPoint, fragment);
  ZelShader_setExpectedOutputPrimitiveCount(shader, ZelMesh_Points, 2);
  ZelShader_addSource(shader, ZelMesh_IndividualLines, vertex, ZelShaderSources_geometryLine, fragment);
  ZelShader_setExpectedOutputPrimitiveCount(shader, ZelMesh_IndividualLines, 2);
}

ZelText singletonText(const char *text) {
  char *copy = strdup(text);
  ZelRegisterSingletonF(copy, __FILE__, __LINE__, __func__, "text");
  return copy;
}

ZelShader makeDefaultShader() {
  // Built by hand rather than with ZelShader_make: the shader and every text it holds are
  // singletons of the heap, so no balance of retains and releases can ever free them.
  auto t = static_cast<ZelShader>(calloc(1, sizeof(struct _ZelShader)));
  // calloc zeroes the fields but runs no constructor, so the lock is created separately. Fields
  // not set below stay null, among them the triangle program's geometrySource: triangles go
  // straight from the vertex to the fragment stage.
  t->lock = new ZelShaderLock;
  t->name = singletonText("Default Shader (Checkerboard)");
  // Points and lines differ only in their geometry text, set after the loop. Each program gets its
  // own copies of the shared texts.
  for (ZelShaderProgram *program : {&t->pointProgram, &t->lineProgram}) {
    program->vertexSource = singletonText(ZelShaderSources_vertexGeometryCamera);
    program->fragmentSource = singletonText(ZelShaderSources_fragmentCheckerboard);
    program->expectedOutputPrimitiveCount = 2;
  }
  t->pointProgram.geometrySource = singletonText(ZelShaderSources_geometryPoint);
  t->lineProgram.geometrySource = singletonText(ZelShaderSources_geometryLine);
  t->triangleProgram.vertexSource = singletonText(ZelShaderSources_vertexPlain);
  t->triangleProgram.fragmentSource = singletonText(ZelShaderSources_fragmentCheckerboardTriangle);
  t->triangleProgram.expectedOutputPrimitiveCount = 1;
  t->uniforms = static_cast<ZelShaderUniform *>(calloc(1, sizeof(ZelShaderUniform)));
  t->uniforms[0].name = singletonText("blah");
  t->uniforms[0].type = singletonText("ZelColor");
  for (float &component : t->uniforms[0].value.floats)
    component = 42;
  t->uniformsCount = 1;
  t->objectScale = 1;
  ZelRegisterSingletonF(t, __FILE__, __LINE__, __func__, "t");
  ZelHandleRegistry_add(t, ZelHandleKind_Shader);
  return t;
}

// The gradient strip: 16 steps between neighbouring colours, then the last colour, blended
// premultiplied; three bytes per pixel (BGR) when every colour is opaque, else four (BGRA).
ZelImage makeGradientStrip(ZelList_ZelColor colors) {
  const uint64_t n = ZelListGetCount_ZelColor(colors);
  const bool opaque = ZelColor_areAllOpaque(colors);
  const unsigned int bytesPerPixel = opaque ? 3 : 4;
  // n must be at least 1, which setGradientStrip checks: with 0 the unsigned width would wrap
  // round to a huge number. Three colours give 33 pixels: 0 to 15 lead from the first colour to
  // the second, 16 to 31 from the second to the third, and 32 is the third itself.
  const uint64_t width = 16 * n - 15;
  auto pixels = static_cast<unsigned char *>(malloc(width * bytesPerPixel));
  if (!pixels)
    return nullptr;
  // Cuts off fractions, so 127.5 becomes 127. NaN turns into 0 and the rest is clamped before the
  // cast, because converting a double outside the range of unsigned char is undefined.
  auto toByte = [](double value) {
    const double truncated = std::trunc(value);
    return (unsigned char)std::clamp(std::isnan(truncated) ? 0.0 : truncated, 0.0, 255.0);
  };
  for (uint64_t k = 0; k < width; ++k) {
    // List positions start at 1: pixel 20 lies between colours 2 and 3 with t = 4 * 0.0625 = 0.25.
    // At the last pixel t is 0, so the colour asked for at position n + 1 gets no weight.
    const uint64_t i = k / 16 + 1;
    const double t = (double)(k % 16) * 0.0625;
    const ZelColor c0 = ZelListGetValue_ZelColor(colors, i);
    const ZelColor c1 = ZelListGetValue_ZelColor(colors, i + 1);
    // Channels are weighted by alpha so that a transparent colour does not tint the blend. Halfway
    // from opaque red to fully transparent blue, a is 0.5, red is 0.5 / 0.5 = 1 and blue is 0; the
    // bytes stored are 127 for red and for alpha.
    const double a = t * c1.a + (1 - t) * c0.a;
    // Between two fully transparent colours the channels would be 0 / 0; the small divisor makes
    // them 0 instead.
    const double aDivisor = std::fabs(a) < 0.000001 ? std::copysign(0.000001, a) : a;
    auto channel = [&](float x0, float x1) { return (t * x1 * c1.a + (1 - t) * x0 * c0.a) / aDivisor; };
    unsigned char *pixel = pixels + k * bytesPerPixel;
    pixel[0] = toByte(channel(c0.b, c1.b) * a * 255);
    pixel[1] = toByte(channel(c0.g, c1.g) * a * 255);
    pixel[2] = toByte(channel(c0.r, c1.r) * a * 255);
    if (!opaque)
      pixel[3] = toByte(a * 255);
  }
  // The image is given free to release the buffer with. When no image comes back, the buffer still
  // belongs to this function.
  ZelImage strip =
      ZelImage_makeFromBuffer(pixels, opaque ? GL_BGR : GL_BGRA, (unsigned int)width, 1, ZelImageColorDepth_8, free);
  if (!strip)
    free(pixels);
  return strip;
}

// Returns false before touching a uniform, so the callers can stop with the old gradient intact.
// The counts must describe the strip they are stored with: the fragment text finds the colour step
// with inputColorCount and aims at pixel centres with stripColorCount.
bool setGradientStrip(ZelShader shader, ZelList_ZelColor colors) {
  const uint64_t n = ZelListGetCount_ZelColor(colors);
  if (!shader || n == 0) {
    ZEL_LOG("%s", "Error: A gradient needs a shader and at least one colour.");
    return false;
  }
  ZelShader_setUniform_ZelImage(shader, "gradientStrip", makeGradientStrip(colors));
  ZelShader_setUniform_ZelReal(shader, "inputColorCount", (double)n);
  ZelShader_setUniform_ZelReal(shader, "stripColorCount", (double)(16 * n - 15));
  return true;
}

// Maps composition coordinates to the 0..1 range of texture coordinates: -1 becomes 0, 0 becomes
// 0.5, 1 becomes 1.
ZelPoint2d toUnit(ZelPoint2d point) {
  return ZelPoint2d{(point.x + 1) * 0.5f, (point.y + 1) * 0.5f};
}

const ZelColor kWhite = {1, 1, 1, 1};
const ZelColor kBlah = {42, 42, 42, 42};

} // namespace

extern "C" {

ZelShader ZelShader_makeDefaultShader(void) {
  static ZelShader shader = nullptr;
  static std::once_flag once;
  std::call_once(once, [] { shader = makeDefaultShader(); });
  return shader;
}

ZelShader ZelShader_makeLitColorShader(ZelColor diffuseColor, ZelColor highlightColor, ZelReal shininess) {
  ZelShader t = ZelShader_make("Color Shader (Lit)");
  addPointAndLinePrograms(t, ZelShaderSources_vertexGeometryCamera, ZelShaderSources_fragmentLitColor);
  ZelShader_addSource(t, ZelMesh_IndividualTriangles, ZelShaderSources_vertexLitColor, nullptr,
                      ZelShaderSources_fragmentLitColor);
  ZelShader_setUniform_ZelColor(t, "diffuseColor", diffuseColor);
  ZelShader_setUniform_ZelColor(t, "specularColor", highlightColor);
  // The 1.0001 keeps the divisor above 0 up to a shininess of 1: 0.9 gives a power of about 10,
  // and 1 gives 10000.
  ZelShader_setUniform_ZelReal(t, "specularPower", 1 / (1.0001 - shininess));
  return t;
}

ZelShader ZelShader_make_ZelColor(ZelColor color) {
  return ZelShader_makeLitColorShader(color, kWhite, 0.9);
}

ZelShader ZelShader_makeLitImageShader(ZelImage image, ZelReal alpha, ZelColor highlightColor, ZelReal shininess) {
  if (!image)
    return nullptr;
  ZelShader t = ZelShader_make("Image Shader (Lit)");
  addPointAndLinePrograms(t, ZelShaderSources_vertexGeometryViewNormalized, ZelShaderSources_fragmentLitImage);
  ZelShader_addSource(t, ZelMesh_IndividualTriangles, ZelShaderSources_vertexLitImage, nullptr,
                      ZelShaderSources_fragmentLitImage);
  ZelShader_setUniform_ZelImage(t, "texture", image);
  ZelShader_setUniform_ZelReal(t, "alpha", alpha);
  ZelShader_setUniform_ZelColor(t, "specularColor", highlightColor);
  ZelShader_setUniform_ZelReal(t, "specularPower", 1 / (1.0001 - shininess));
  return t;
}

ZelShader ZelShader_make_ZelImage(ZelImage image) {
  return ZelShader_makeLitImageShader(image, 1, kWhite, 0.9);
}

ZelShader ZelShader_makeUnlitImageShader(ZelImage image, ZelReal alpha) {
  ZelShader t = ZelShader_make("Image Shader (Unlit)");
  addPointAndLinePrograms(t, ZelShaderSources_vertexGeometryCamera, ZelShaderSources_fragmentUnlitImage);
  // The fragment text multiplies by fragmentVertexColor, which vertexPlain does not write, so
  // triangles need vertexWithColors.
  ZelShader_addSource(t, ZelMesh_IndividualTriangles, ZelShaderSources_vertexWithColors, nullptr,
                      ZelShaderSources_fragmentUnlitImage);
  ZelShader_setUniform_ZelImage(t, "texture", image);
  ZelShader_setUniform_ZelReal(t, "alpha", alpha);
  ZelShader_setUniform_ZelColor(t, "blah", kBlah);
  return t;
}

ZelShader ZelShader_makeUnlitAlphaPassthruImageShader(ZelImage image, bool flip) {
  ZelShader t = ZelShader_make("Image Shader (Unlit, AlphaPassthru)");
  ZelShader_addSource(t, ZelMesh_IndividualTriangles, ZelShaderSources_vertexPlain, nullptr,
                      flip ? ZelShaderSources_fragmentAlphaPassthruFlipped : ZelShaderSources_fragmentAlphaPassthru);
  ZelShader_setUniform_ZelImage(t, "texture", image);
  return t;
}

ZelShader ZelShader_makeGlTextureRectangleShader(ZelImage image, ZelReal alpha) {
  if (!image)
    return nullptr;
  ZelShader t = ZelShader_make("Image Shader (GL_TEXTURE_RECTANGLE)");
  ZelShader_addSource(t, ZelMesh_IndividualTriangles, ZelShaderSources_vertexPlain, nullptr,
                      ZelShaderSources_fragmentRect);
  ZelShader_setUniform_ZelImage(t, "texture", image);
  ZelShader_setUniform_ZelReal(t, "alpha", alpha);
  // Rectangle textures are addressed in pixels, so the fragment text multiplies its 0..1
  // coordinate by this size. Reading the size needs the image, which is why null is turned away
  // first.
  ZelShader_setUniform_ZelPoint2d(t, "textureSize", ZelPoint2d{(float)image->pixelsWide, (float)image->pixelsHigh});
  return t;
}

ZelShader ZelShader_makeGlTextureRectangleAlphaPassthruShader(ZelImage image, bool flip) {
  if (!image)
    return nullptr;
  ZelShader t = ZelShader_make("Image Shader (GL_TEXTURE_RECTANGLE, AlphaPassthru)");
  ZelShader_addSource(t, ZelMesh_IndividualTriangles, ZelShaderSources_vertexPlain, nullptr,
                      flip ? ZelShaderSources_fragmentRectAlphaPassthruFlipped
                           : ZelShaderSources_fragmentRectAlphaPassthru);
  ZelShader_setUniform_ZelImage(t, "texture", image);
  ZelShader_setUniform_ZelPoint2d(t, "textureSize", ZelPoint2d{(float)image->pixelsWide, (float)image->pixelsHigh});
  return t;
}

ZelShader ZelShader_makeUnlitColorShader(ZelColor color) {
  ZelShader t = ZelShader_make("Color Shader (Unlit)");
  addPointAndLinePrograms(t, ZelShaderSources_vertexGeometryCamera, ZelShaderSources_fragmentUnlitColor);
  ZelShader_addSource(t, ZelMesh_IndividualTriangles, ZelShaderSources_vertexUnlitColor, nullptr,
                      ZelShaderSources_fragmentUnlitColor);
  ZelShader_setUniform_ZelColor(t, "color", color);
  return t;
}

ZelShader ZelShader_makeUnlitCircleShader(ZelColor color, ZelReal sharpness) {
  ZelShader t = ZelShader_make("Circle Shader");
  addPointAndLinePrograms(t, ZelShaderSources_vertexGeometryCamera, ZelShaderSources_fragmentCircle);
  ZelShader_addSource(t, ZelMesh_IndividualTriangles, ZelShaderSources_vertexPlain, nullptr,
                      ZelShaderSources_fragmentCircle);
  ZelShader_setUniform_ZelColor(t, "color", color);
  ZelShader_setUniform_ZelReal(t, "sharpness", clamp01(sharpness));
  // At full sharpness the circle's edge lies a quarter of the quad from the centre, so the circle
  // spans half the quad.
  t->objectScale = 0.5;
  return t;
}

ZelShader ZelShader_makeUnlitCheckmarkShader(ZelColor fillColor, ZelColor lineColor, float thickness) {
  ZelShader t = ZelShader_make("Checkmark Shader");
  ZelShader_addSource(t, ZelMesh_IndividualTriangles, ZelShaderSources_vertexPlain, nullptr,
                      ZelShaderSources_fragmentCheckmark);
  ZelShader_setUniform_ZelColor(t, "color", fillColor);
  ZelShader_setUniform_ZelColor(t, "lineColor", lineColor);
  ZelShader_setUniform_ZelReal(t, "thickness", thickness);
  t->objectScale = 1;
  return t;
}

ZelShader ZelShader_makeUnlitRoundedRectangleShader(ZelColor color, ZelReal sharpness, ZelReal roundness,
                                                    ZelReal aspect) {
  ZelShader t = ZelShader_make("Rounded Rectangle Shader");
  ZelShader_addSource(t, ZelMesh_IndividualTriangles, ZelShaderSources_vertexPlain, nullptr,
                      ZelShaderSources_fragmentRoundedRectangle);
  ZelShader_setUniform_ZelColor(t, "color", color);
  ZelShader_setUniform_ZelReal(t, "sharpness", clamp01(sharpness));
  ZelShader_setUniform_ZelReal(t, "roundness", clamp01(roundness));
  // Passed on unclamped. The fragment text divides the corner radius by it, so it must be above 0.
  ZelShader_setUniform_ZelReal(t, "aspect", aspect);
  t->objectScale = 0.5;
  return t;
}

ZelShader ZelShader_makeUnlitRoundedRectangleTrackShader(ZelColor backgroundColor, ZelColor activeColor,
                                                         ZelReal sharpness, ZelReal roundness, ZelReal aspect,
                                                         bool isHorizontal, ZelReal progress) {
  ZelShader t = ZelShader_make("Rounded Rectangle Track Shader");
  ZelShader_addSource(t, ZelMesh_IndividualTriangles, ZelShaderSources_vertexPlain, nullptr,
                      ZelShaderSources_fragmentRoundedRectangleTrack);
  ZelShader_setUniform_ZelColor(t, "backgroundColor", backgroundColor);
  ZelShader_setUniform_ZelColor(t, "activeColor", activeColor);
  ZelShader_setUniform_ZelReal(t, "sharpness", clamp01(sharpness));
  ZelShader_setUniform_ZelReal(t, "roundness", clamp01(roundness));
  ZelShader_setUniform_ZelReal(t, "aspect", aspect);
  ZelShader_setUniform_ZelBoolean(t, "isHorizontal", isHorizontal);
  // Needs no clamping: the fragment text tests t < progress with t in 0..1, so 0 or less leaves
  // the track in backgroundColor and a value above 1 paints it all in activeColor.
  ZelShader_setUniform_ZelReal(t, "progress", progress);
  t->objectScale = 0.5;
  return t;
}

ZelShader ZelShader_makeLitImageDetailsShader(ZelImage image, ZelReal alpha, ZelImage specularImage,
                                              ZelImage normalImage) {
  if (!image || !specularImage || !normalImage)
    return nullptr;
  ZelShader t = ZelShader_make("Image Details Shader (Lit)");
  addPointAndLinePrograms(t, ZelShaderSources_vertexGeometryViewNormalized, ZelShaderSources_fragmentLitImageDetails);
  // Triangles need a geometry stage here too, because the fragment text reads vertexPlaneToWorld,
  // which only the geometry stages write. geometryTangent emits one triangle for each it receives.
  ZelShader_addSource(t, ZelMesh_IndividualTriangles, ZelShaderSources_vertexGeometryViewNormalized,
                      ZelShaderSources_geometryTangent, ZelShaderSources_fragmentLitImageDetails);
  ZelShader_setUniform_ZelImage(t, "texture", image);
  ZelShader_setUniform_ZelReal(t, "alpha", alpha);
  ZelShader_setUniform_ZelImage(t, "specularImage", specularImage);
  ZelShader_setUniform_ZelImage(t, "normalImage", normalImage);
  ZelShader_setUniform_ZelColor(t, "blah", kBlah);
  return t;
}

ZelShader ZelShader_makeLinearGradientShader(void) {
  ZelShader t = ZelShader_make("Linear Gradient Shader");
  ZelShader_addSource(t, ZelMesh_IndividualTriangles, ZelShaderSources_vertexPlain, nullptr,
                      ZelShaderSources_fragmentLinearGradient);
  return t;
}

void ZelShader_setLinearGradientShaderValues(ZelShader shader, ZelList_ZelColor colors, ZelPoint2d start,
                                             ZelPoint2d end, ZelReal aspect, ZelReal noiseAmount) {
  if (!setGradientStrip(shader, colors))
    return;
  ZelShader_setUniform_ZelPoint2d(shader, "start", toUnit(start));
  ZelShader_setUniform_ZelPoint2d(shader, "end", toUnit(end));
  // The text multiplies the vertical distance from the middle by this. At 16:9 it is 0.5625, which
  // takes the top edge, y = 1, to 0.5 * 0.5625 + 0.5 = 0.78125, just what toUnit gives for a
  // composition height of 0.5625.
  ZelShader_setUniform_ZelReal(shader, "aspect", 1 / aspect);
  // An amount of 0.5 becomes 0.05, which shifts a channel by at most 0.025 either way. Negative
  // amounts become 0.
  ZelShader_setUniform_ZelReal(shader, "noiseAmount", std::max(0.0, noiseAmount / 10));
}

ZelShader ZelShader_makeRadialGradientShader(void) {
  ZelShader t = ZelShader_make("Radial Gradient Shader");
  ZelShader_addSource(t, ZelMesh_IndividualTriangles, ZelShaderSources_vertexPlain, nullptr,
                      ZelShaderSources_fragmentRadialGradient);
  return t;
}

void ZelShader_setRadialGradientShaderValues(ZelShader shader, ZelList_ZelColor colors, ZelPoint2d center,
                                             ZelReal radius, ZelReal width, ZelReal height, ZelReal noiseAmount) {
  if (!setGradientStrip(shader, colors))
    return;
  ZelShader_setUniform_ZelPoint2d(shader, "center", toUnit(center));
  // toUnit shrinks a width of 2 to 1, so lengths are halved to match.
  ZelShader_setUniform_ZelReal(shader, "radius", radius > 0 ? radius * 0.5 : 0);
  // Scales vertical distances by height / width so that the gradient stays round: 1920 by 1080
  // gives 0.5625.
  ZelShader_setUniform_ZelPoint2d(shader, "scale", ZelPoint2d{1, (float)(height / (double)(float)width)});
  ZelShader_setUniform_ZelReal(shader, "noiseAmount", std::max(0.0, noiseAmount / 10));
}

ZelShader ZelShader_makeFrostedGlassShader(void) {
  ZelShader t = ZelShader_make("Frosted Glass Shader");
  // Unlike in the other makers, points and lines do not share the triangles' fragment text: only
  // the triangle text multiplies by the vertex colour.
  addPointAndLinePrograms(t, ZelShaderSources_vertexGeometryView, ZelShaderSources_fragmentFrostedGlass);
  ZelShader_addSource(t, ZelMesh_IndividualTriangles, ZelShaderSources_vertexWithColors, nullptr,
                      ZelShaderSources_fragmentFrostedGlassTriangle);
  ZelShader_setTransparent(t, true);
  return t;
}

void ZelShader_setFrostedGlassShaderValues(ZelShader shader, ZelColor color, ZelReal brightness,
                                           ZelPoint2d noisePosition, ZelReal noiseTime, ZelReal noiseAmount,
                                           ZelReal noiseScale, ZelReal chromaticAberration, ZelInteger levels,
                                           ZelInteger iterations, ZelReal roughness, ZelReal spacing,
                                           ZelReal aspectRatio) {
  if (!shader)
    return;
  // Sent as a ZelPoint4d because ZelShader_setUniform_ZelColor would store it premultiplied, while
  // this fragment text multiplies by alpha itself at its end. A brightness above 1 can push
  // channels past 1; the text clamps them after tinting.
  ZelShader_setUniform_ZelPoint4d(
      shader, "color",
      ZelPoint4d{(float)(color.r * brightness), (float)(color.g * brightness), (float)(color.b * brightness), color.a});
  ZelShader_setUniform_ZelPoint2d(
      shader, "noisePosition",
      ZelPoint2d{(float)((noisePosition.x + 1) * 0.5), (float)((noisePosition.y + 1) * 0.5 * aspectRatio)});
  ZelShader_setUniform_ZelReal(shader, "noiseTime", noiseTime);
  ZelShader_setUniform_ZelReal(shader, "noiseAmount", std::max(0.0, noiseAmount / 10));
  // The text multiplies coordinates by the reciprocal, so a larger scale gives coarser noise. A
  // scale of 0 is treated as 0.000001 and gives 1000000 instead of a division by zero; the sign is
  // kept.
  const double scale = std::fabs(noiseScale) < 0.000001 ? std::copysign(0.000001, noiseScale) : noiseScale;
  ZelShader_setUniform_ZelReal(shader, "noiseScale", 1 / scale);
  // The text displaces red by 1 - value / 3 and blue by 1 + value / 3 of the noise. At the limit
  // of 2 red still moves by a third, in the same direction as the others.
  ZelShader_setUniform_ZelReal(shader, "chromaticAberration", std::clamp(chromaticAberration, 0.0, 2.0));
  // At least one pass is needed: with 0 iterations the text would sum no samples and come out
  // empty, and with 0 levels the noise would be 0 and displace nothing.
  ZelShader_setUniform_ZelInteger(shader, "iterations", iterations <= 0 ? 1 : iterations);
  ZelShader_setUniform_ZelInteger(shader, "levels", levels <= 0 ? 1 : levels);
  ZelShader_setUniform_ZelReal(shader, "roughness", roughness);
  ZelShader_setUniform_ZelReal(shader, "spacing", spacing);
}

} // extern "C"
