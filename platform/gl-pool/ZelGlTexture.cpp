/*
 * Answers questions about GL pixel formats from a fixed table, without calling GL or keeping any
 * state. Channel counts, bytes per pixel and alpha come from a linear search of kFormats through
 * find; the pixel type is chosen by direct comparison, and the memory limit is a constant. Each
 * query has its own answer for a format that has no row, so a new format should get a row before
 * its sizes are relied on.
 */
#include "ZelGlTexture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "ZelLog.h"

namespace {

// What the size and alpha queries need to know of one format. bytesPerChannel is a whole number
// used for size sums: 24-bit depth counts as 4, and the compressed formats count as 1 per channel.
struct FormatFacts {
  unsigned int format;
  unsigned int channels;
  unsigned int bytesPerChannel;
  bool alpha;
};

// One row per base or internal format this program handles.
const FormatFacts kFormats[] = {
    {GL_RED, 1, 1, false},
    {GL_GREEN, 1, 1, false},
    {GL_BLUE, 1, 1, false},
    {GL_ALPHA, 1, 1, true},
    {GL_ALPHA8, 1, 1, true},
    {GL_LUMINANCE, 1, 1, false},
    {GL_LUMINANCE8, 1, 1, false},
    {GL_LUMINANCE16, 1, 2, false},
    {GL_LUMINANCE16F_ARB, 1, 2, false},
    {GL_LUMINANCE32F_ARB, 1, 4, false},
    {GL_INTENSITY8, 1, 1, false},
    {GL_R8, 1, 1, false},
    {GL_R16, 1, 2, false},
    {GL_R16F, 1, 2, false},
    {GL_R32F, 1, 4, false},
    {GL_DEPTH_COMPONENT, 1, 2, false},
    {GL_DEPTH_COMPONENT16, 1, 2, false},
    {GL_DEPTH_COMPONENT24, 1, 4, false},
    {GL_DEPTH_COMPONENT32, 1, 4, false},
    {GL_DEPTH_COMPONENT32F, 1, 4, false},
    {GL_LUMINANCE_ALPHA, 2, 1, true},
    {GL_LUMINANCE8_ALPHA8, 2, 1, true},
    {GL_LUMINANCE16_ALPHA16, 2, 2, true},
    {GL_LUMINANCE_ALPHA16F_ARB, 2, 2, true},
    {GL_LUMINANCE_ALPHA32F_ARB, 2, 4, true},
    {GL_RG, 2, 1, false},
    {GL_RG8, 2, 1, false},
    {GL_RG16, 2, 2, false},
    {GL_RG16F, 2, 2, false},
    {GL_RG32F, 2, 4, false},
    {0x85B9 /* GL_YCBCR_422_APPLE */, 2, 1, false},
    {GL_RGB, 3, 1, false},
    {GL_BGR, 3, 1, false},
    {GL_RGB8, 3, 1, false},
    {GL_SRGB8, 3, 1, false},
    {GL_RGB16, 3, 2, false},
    {GL_RGB16F_ARB, 3, 2, false},
    {GL_RGB32F_ARB, 3, 4, false},
    {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 3, 1, false},
    {GL_RGBA, 4, 1, true},
    {GL_BGRA, 4, 1, true},
    {GL_RGBA8, 4, 1, true},
    {GL_SRGB8_ALPHA8, 4, 1, true},
    {GL_RGBA16, 4, 2, true},
    {GL_RGBA16F_ARB, 4, 2, true},
    {GL_RGBA16I, 4, 2, true},
    {GL_RGBA16UI, 4, 2, true},
    {GL_RGBA32F_ARB, 4, 4, true},
    {GL_RGBA32I, 4, 4, true},
    {GL_RGBA32UI, 4, 4, true},
    {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 4, 1, true},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 4, 1, true},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 4, 1, true},
};

// Gives null for a format without a row; each caller picks its own fallback.
const FormatFacts *find(unsigned int format) {
  for (const FormatFacts &row : kFormats)
    if (row.format == format)
      return &row;
  return nullptr;
}

} // namespace

// Expects the base format passed to glTexImage2D, not the internal one, and does not consult the
// table.
extern "C" unsigned int ZelGlTexture_getType(unsigned int format) {
  if (format == GL_DEPTH_COMPONENT)
    return GL_UNSIGNED_SHORT;
  if (format == GL_BGRA)
    return GL_UNSIGNED_INT_8_8_8_8_REV;
  return GL_UNSIGNED_BYTE;
}

extern "C" unsigned int ZelGlTexture_getChannelCount(unsigned int format) {
  if (const FormatFacts *facts = find(format))
    return facts->channels;
  // 4 is the largest count in the table, so a size worked out from this fallback errs on the large
  // side.
  ZEL_LOG("Error: Unknown format 0x%x; assuming 4 channels.", format);
  return 4;
}

// GL_RGBA16F_ARB read as GL_RGBA gives 4 * 2 = 8, and GL_LUMINANCE8 read as GL_RGBA gives 4 * 1 =
// 4. An unknown internalFormat quietly counts as 1 byte per channel; an unknown format is logged
// by the channel count.
extern "C" unsigned int ZelGlTexture_getBytesPerPixel(unsigned int internalFormat, unsigned int format) {
  const FormatFacts *internal = find(internalFormat);
  return ZelGlTexture_getChannelCount(format) * (internal ? internal->bytesPerChannel : 1);
}

extern "C" bool ZelGlTexture_formatHasAlphaChannel(unsigned int internalFormat) {
  const FormatFacts *facts = find(internalFormat);
  // An unknown format gives false, without a log message.
  return facts && facts->alpha;
}

// The context is ignored, so the answer is the same for every caller.
extern "C" uint64_t ZelGlTexture_getMaximumTextureBytes(ZelGlContext) {
  return 0;
}
