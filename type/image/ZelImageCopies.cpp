/*
 * Draws new images from a colour or from another image, and answers questions about an image's
 * pixels. The makers build a shader, hold it while the image renderer draws with it, and then
 * adjust the new record before anyone shares it. The pixel tests issue no GL calls themselves:
 * they read the cached copies from ZelImage_getBuffer, so the first test on an image may cost a
 * GPU read and later ones in the same format reuse it. Answers that need no pixels, such as those
 * for null or differing sizes, come first.
 */
#include "ZelImageCopies.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <cstring>

#include "ZelGlConstant.h"
#include "ZelGlContext.h"
#include "ZelGlTexture.h"
#include "ZelGuard.h"
#include "ZelImageRenderer.h"
#include "ZelLog.h"
#include "ZelShader.h"
#include "ZelText.h"

namespace {

// Gives fixed text that must not be freed, unlike the names ZelGl_stringForConstant returns.
const char *descriptionOf(unsigned int internalFormat) {
  switch (internalFormat) {
  case GL_DEPTH_COMPONENT:
  case GL_LUMINANCE16F_ARB:
    return "intensity, 16-bit signed float";
  case GL_RGB:
    return "RGB, each channel 8-bit unsigned integer";
  case GL_RGBA:
    return "RGBA, each channel 8-bit unsigned integer";
  case GL_LUMINANCE8:
    return "intensity, 8-bit unsigned integer";
  case GL_LUMINANCE8_ALPHA8:
    return "intensity+alpha, each channel 8-bit unsigned integer";
  case GL_RGBA32F_ARB:
    return "RGBA, each channel 32-bit signed float";
  case GL_RGB32F_ARB:
    return "RGB, each channel 32-bit signed float";
  case GL_LUMINANCE32F_ARB:
    return "intensity, 32-bit signed float";
  case GL_LUMINANCE_ALPHA32F_ARB:
    return "intensity+alpha, each channel 32-bit signed float";
  case GL_RGBA16F_ARB:
    return "RGBA, each channel 16-bit signed float";
  case GL_RGB16F_ARB:
    return "RGB, each channel 16-bit signed float";
  case GL_LUMINANCE_ALPHA16F_ARB:
    return "intensity+alpha, each channel 16-bit signed float";
  default:
    return "(unknown)";
  }
}

// Widens to int before subtracting, so the distance is right whichever byte is larger: 3 and 250
// give 247 rather than a wrapped value.
int difference(unsigned char a, unsigned char b) {
  return abs(static_cast<int>(a) - static_cast<int>(b));
}

// The copies are BGRA; the logs show red, green, blue, alpha.
void logMixedDifference(unsigned long column, unsigned long row, const unsigned char *x, const unsigned char *y) {
  if (ZelIsDebugEnabled())
    ZEL_LOG("Difference found at pixel coordinate (%ld,%ld): RGBA %d,%d,%d,%d vs %d,%d,%d,%d",
            static_cast<long>(column), static_cast<long>(row), x[2], x[1], x[0], x[3], y[2], y[1], y[0], y[3]);
}

} // namespace

extern "C" {

ZelImage ZelImage_makeColorImage(ZelColor color, unsigned long pixelsWide, unsigned long pixelsHigh) {
  if (!pixelsWide || !pixelsHigh)
    return nullptr;
  // Held until the function returns, so the shader outlives the render that uses it.
  ZelHeld<ZelShader> shader(ZelShader_makeUnlitColorShader(color));
  return ZelImageRenderer_render(shader.get(), pixelsWide, pixelsHigh, ZelImageColorDepth_8);
}

ZelImage ZelImage_makeCopy(ZelImage image, bool flip, unsigned long forcePixelsWide, unsigned long forcePixelsHigh,
                           bool forceAlpha) {
  if (!image)
    return nullptr;
  ZelShader made = nullptr;
  // The targets need different shaders because rectangle textures are sampled in pixel coordinates
  // and 2D textures in coordinates from 0 to 1.
  if (image->glTextureTarget == GL_TEXTURE_RECTANGLE)
    made = ZelShader_makeGlTextureRectangleAlphaPassthruShader(image, flip);
  else if (image->glTextureTarget == GL_TEXTURE_2D)
    made = ZelShader_makeUnlitAlphaPassthruImageShader(image, flip);
  else {
    char *name = ZelGl_stringForConstant(static_cast<unsigned int>(image->glTextureTarget));
    ZEL_LOG("Error: Unknown glTextureTarget %s", name);
    free(name);
    return nullptr;
  }
  ZelHeld<ZelShader> shader(made);
  // The render's alpha channel follows the shader's transparency, so marking the shader is how
  // alpha is forced for a source without any.
  if (forceAlpha)
    ZelShader_setTransparent(shader.get(), true);
  // Each dimension falls back on its own, so proportions are not kept: a 640 by 480 image forced
  // to 100 wide with height 0 is drawn at 100 by 480.
  ZelImage copy =
      ZelImageRenderer_render(shader.get(), forcePixelsWide ? forcePixelsWide : image->pixelsWide,
                              forcePixelsHigh ? forcePixelsHigh : image->pixelsHigh, ZelImage_getColorDepth(image));
  // The renderer is given only a shader, a size and a depth, so the scale factor has to be carried
  // over here.
  if (copy)
    copy->scaleFactor = image->scaleFactor;
  return copy;
}

ZelImage ZelImage_makeGlTextureRectangleCopy(ZelImage image) {
  if (!image)
    return nullptr;
  ZelHeld<ZelShader> shader(ZelShader_makeUnlitImageShader(image, 1));
  unsigned int texture = 0;
  // This draw gives back a bare texture name rather than an image, so it runs inside perform and
  // the name is wrapped afterwards.
  ZelGlContext_perform([&](ZelGlContext) {
    texture = ZelImageRenderer_draw_internal(shader.get(), image->pixelsWide, image->pixelsHigh,
                                             ZelImage_getColorDepth(image), false, true, 0, nullptr);
  });
  // No texture from the render gives no image.
  ZelImage copy = ZelImage_make(texture, image->glInternalFormat, image->pixelsWide, image->pixelsHigh);
  // ZelImage_make records a 2D target, so it is corrected before the image is shared; otherwise
  // users would bind the texture to the wrong target.
  if (copy)
    copy->glTextureTarget = GL_TEXTURE_RECTANGLE;
  return copy;
}

bool ZelImage_areEqualWithinTolerance(ZelImage a, ZelImage b, unsigned char tolerance) {
  if (!a && !b)
    return true;
  if (!a || !b)
    return false;
  if (a->pixelsWide != b->pixelsWide || a->pixelsHigh != b->pixelsHigh)
    return false;
  if (a->glTextureName == b->glTextureName)
    return true;
  const unsigned char *pa = ZelImage_getBuffer(a, GL_BGRA);
  const unsigned char *pb = ZelImage_getBuffer(b, GL_BGRA);
  // A copy that could not be read (a depth image, a failed read) says nothing about equality.
  if (!pa || !pb)
    return false;
  // The counts come from the GL formats because the copies have four bytes per pixel whatever the
  // texture stores.
  const unsigned int channelsA = ZelGlTexture_getChannelCount(a->glInternalFormat);
  const unsigned int channelsB = ZelGlTexture_getChannelCount(b->glInternalFormat);
  for (unsigned long row = 0; row < a->pixelsHigh; ++row)
    for (unsigned long column = 0; column < a->pixelsWide; ++column) {
      // Rows are tightly packed at four bytes a pixel: in an image 10 wide, column 3 of row 2
      // starts at byte (2 * 10 + 3) * 4 = 92.
      const size_t at = (row * a->pixelsWide + column) * 4;
      const unsigned char *x = pa + at, *y = pb + at;
      if ((channelsA == 4 && channelsB == 1) || (channelsA == 1 && channelsB == 4)) {
        // The one-channel image's value is its red byte, set against each colour byte.
        const unsigned char *four = channelsA == 4 ? x : y, *one = channelsA == 4 ? y : x;
        bool differs = difference(x[3], y[3]) > tolerance;
        // With tolerance 2, colour bytes 100, 101 and 103 against a single value of 100 differ
        // because of the last one alone (3 > 2). Once something differs, the short circuit skips
        // the remaining comparisons.
        for (int k = 0; k < 3; ++k)
          differs = differs || difference(four[k], one[2]) > tolerance;
        if (differs) {
          logMixedDifference(column, row, x, y);
          return false;
        }
        // Skips the byte-by-byte test below, which would set the one-channel image's own green and
        // blue bytes against real colour.
        continue;
      }
      // A difference has to exceed the tolerance to count, so 0 demands identical bytes and 255
      // accepts any pair.
      for (int k = 0; k < 4; ++k)
        if (difference(x[k], y[k]) > tolerance) {
          if (ZelIsDebugEnabled())
            ZEL_LOG("Difference found at pixel coordinate (%ld,%ld): abs(%d - %d) > %d (RGBA %d,%d,%d,%d vs "
                    "%d,%d,%d,%d)",
                    static_cast<long>(column), static_cast<long>(row), x[k], y[k], tolerance, x[2], x[1], x[0], x[3],
                    y[2], y[1], y[0], y[3]);
          return false;
        }
    }
  return true;
}

bool ZelImage_areEqual(ZelImage a, ZelImage b) {
  return ZelImage_areEqualWithinTolerance(a, b, 0);
}

bool ZelImage_isLessThan(ZelImage a, ZelImage b) {
  // True only when a is set and b is null. Two nulls are therefore not less than each other, as a
  // strict ordering requires.
  if (!a || !b)
    return !b && a;
  if (a->pixelsWide != b->pixelsWide)
    return a->pixelsWide < b->pixelsWide;
  // Size alone decides, so two different images of one size are neither less nor greater; a sorted
  // container using this order would treat them as the same key.
  return a->pixelsHigh < b->pixelsHigh;
}

char *ZelImage_getSummary(ZelImage image) {
  if (!image)
    return ZelText_format("No image");
  char *target = ZelGl_stringForConstant(static_cast<unsigned int>(image->glTextureTarget));
  char *format = ZelGl_stringForConstant(image->glInternalFormat);
  char *summary = ZelText_format("<div>%lu×%lu pixels @ %gx</div><div>%s</div><div>OpenGL: %s, %s, ID %u</div>",
                                 image->pixelsWide, image->pixelsHigh, static_cast<double>(image->scaleFactor),
                                 descriptionOf(image->glInternalFormat), target, format, image->glTextureName);
  free(target);
  free(format);
  return summary;
}

bool ZelImage_isEmpty(ZelImage image) {
  if (!image || !image->pixelsWide || !image->pixelsHigh)
    return true;
  const unsigned char *pixels = ZelImage_getBuffer(image, GL_BGRA);
  // Without pixels nothing is known about the alpha, so the image is not reported as empty when it
  // may have content.
  if (!pixels)
    return false;
  const size_t count = image->pixelsWide * image->pixelsHigh;
  // Alpha is the fourth byte of each pixel, so pixel 5 is tested at index 23. The first nonzero
  // alpha ends the scan, and colour bytes play no part.
  for (size_t i = 0; i < count; ++i)
    if (pixels[4 * i + 3])
      return false;
  return true;
}

bool ZelImage_isBlackOrTransparent(ZelImage image, unsigned char threshold) {
  if (!image || !image->pixelsWide || !image->pixelsHigh)
    return false;
  const unsigned char *pixels = ZelImage_getBuffer(image, GL_LUMINANCE);
  if (!pixels)
    return false;
  const size_t count = image->pixelsWide * image->pixelsHigh;
  // This format has one byte per pixel, so the index is the pixel number. A byte equal to the
  // threshold passes: threshold 10 accepts 10 and stops at 11.
  for (size_t i = 0; i < count; ++i)
    if (pixels[i] > threshold)
      return false;
  return true;
}

} // extern "C"
