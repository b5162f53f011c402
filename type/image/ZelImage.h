// Image: a reference-counted handle to one OpenGL texture on the shared GL context, with its
// size in pixels, a scale factor, and copies of its pixels in CPU memory made on demand, one
// per requested pixel format.
//
// This header is the whole image interface: it also brings in the JSON and interprocess
// forms (ZelImageForms.h) and the copies, comparison and summary (ZelImageCopies.h).
//
// All GL work runs inside ZelGlContext_perform; callers need no context current. Every
// function accepts a null image and gives the empty result stated.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelGlTexturePool.h"
#include "ZelImageColorDepth.h"
#include "ZelImageWrapMode.h"
#include "ZelListTypes.h"
#include "ZelRectangle.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

// The CPU side of an image: its once token, serial queue and cached copies. Private to
// ZelImage.cpp.
struct ZelImageCpuCache;

// A heap-registered record; null means no image. The fields are read by renderers and by
// the scene code; only this module and its makers write them (and callers that made a new
// image may set scaleFactor before sharing it).
typedef struct ZelImage_struct {
  unsigned int glTextureName;    // nonzero in every made image
  unsigned int glInternalFormat; // GL_RGBA, GL_RGBA16F_ARB, GL_LUMINANCE8, GL_DEPTH_COMPONENT, ...
  unsigned long glTextureTarget; // GL_TEXTURE_2D, or GL_TEXTURE_RECTANGLE for rectangle images
  unsigned long pixelsWide;      // nonzero in every made image
  unsigned long pixelsHigh;      // nonzero in every made image
  float scaleFactor;             // pixels per point; 1 unless set
  void *freeCallbackContext;     // the caller's context for a client-owned texture, else null
  struct ZelImageCpuCache *cpu;  // made with the record; its queue and copies on first need
} * ZelImage;

// Frees a CPU buffer that an image took over (ZelImage_makeFromBuffer); called once, with the
// buffer's address, when the image is freed.
typedef void (*ZelImageBufferFreeCallback)(void *buffer);

// --- Makers ---
// Every maker returns a new image registered with the heap with a count of 0 (whoever keeps
// it retains it), holding one pool reference to its texture; null instead of an image with
// a zero name, width or height.

// Wraps an existing 2D texture and retains it in the texture pool without a callback, so
// the pool takes it back when the last image on it is freed. Null for a zero name or size.
ZelImage ZelImage_make(unsigned int glTextureName, unsigned int glInternalFormat, unsigned long pixelsWide,
                       unsigned long pixelsHigh);

// Wraps a texture the caller owns: when the last pool reference to it goes, the pool hands
// it to freeCallback (with freeCallbackContext) instead of recycling it. A null callback logs
// and gives null (checked before the zero checks).
ZelImage ZelImage_makeClientOwned(unsigned int glTextureName, unsigned int glInternalFormat, unsigned long pixelsWide,
                                  unsigned long pixelsHigh, ZelGlTextureFreeCallback freeCallback,
                                  void *freeCallbackContext);

// The same for a rectangle-target texture; the image's target is GL_TEXTURE_RECTANGLE.
ZelImage ZelImage_makeClientOwnedGlTextureRectangle(unsigned int glTextureName, unsigned int glInternalFormat,
                                                    unsigned long pixelsWide, unsigned long pixelsHigh,
                                                    ZelGlTextureFreeCallback freeCallback, void *freeCallbackContext);

// ZelImage_makeFromBufferWithStride with tightly packed rows (bytesPerRow 0).
ZelImage ZelImage_makeFromBuffer(const void *pixels, unsigned int format, unsigned int pixelsWide,
                                 unsigned int pixelsHigh, ZelImageColorDepth colorDepth,
                                 ZelImageBufferFreeCallback freeCallback);

// Uploads CPU pixels (rows bottom first, GL order) of the base format (GL_BGRA, GL_RGBA,
// GL_RGB, GL_BGR, GL_LUMINANCE, GL_LUMINANCE_ALPHA) at the colour depth (8-bit bytes, 16-bit
// half floats, 32-bit floats per channel) into a new 2D texture. bytesPerRow 0 means tightly
// packed rows; a padded stride is honoured. On success the image owns pixels and calls
// freeCallback with it when it is freed; a later ZelImage_getBuffer in the same format gives
// these very pixels when the rows were tightly packed. On failure (null pixels, zero size,
// null freeCallback, no texture, a stride that is not a whole number of pixels) the result is
// null and pixels stay the caller's.
ZelImage ZelImage_makeFromBufferWithStride(const void *pixels, unsigned int format, unsigned int pixelsWide,
                                           unsigned int pixelsHigh, unsigned int bytesPerRow,
                                           ZelImageColorDepth colorDepth, ZelImageBufferFreeCallback freeCallback);

// --- CPU copies ---

// Read-only pixels in the requested format (rows bottom first), borrowed: owned by the
// image and valid while it lives. Formats: GL_RGB, GL_BGR, GL_RGBA, GL_BGRA, GL_LUMINANCE,
// GL_LUMINANCE_ALPHA (bytes), GL_RGBA16I (BGRA order, unsigned shorts), GL_RGBA16F_ARB
// (BGRA, half floats), GL_RGBA32F_ARB (BGRA, floats), GL_DEPTH_COMPONENT16 (unsigned shorts;
// the only format a depth image can be read in), GL_R16 (red, unsigned shorts). Each format
// is read from the GPU at most once per image and then cached; the same request gives the
// same pointer. Null (logged) for a null image, an unknown format or a failed read. Safe to
// call from several threads: the copies of one image are made one at a time.
const unsigned char *ZelImage_getBuffer(ZelImage image, unsigned int requestedFormat);

// --- Texture parameters and queries ---

// The texture's wrap mode read from GL_TEXTURE_WRAP_S; 0 for null or any other GL setting.
ZelImageWrapMode ZelImage_getWrapMode(ZelImage image);

// Sets both wrap directions: 1 clamp to edge, 2 repeat, 3 mirrored repeat, anything else
// clamp to border. Rectangle textures cannot repeat: 2 and 3 are logged and ignored there.
void ZelImage_setWrapMode(ZelImage image, ZelImageWrapMode wrapMode);

// The colour depth of the internal format; 8 bits for null, and (logged) for unknown formats.
ZelImageColorDepth ZelImage_getColorDepth(ZelImage image);

// True for a non-null image with nonzero width and height.
bool ZelImage_isPopulated(ZelImage image);

// Centre (0, 0), width 2, height 2 x pixelsHigh / pixelsWide: the image's shape in scene
// units. A null or empty image gives a zero rectangle.
ZelRectangle ZelImage_getRectangle(ZelImage image);

// Heap retain and release; null is a no-op. The last release frees the image, its CPU
// copies and its pool reference, on whatever thread releases it.
void ZelImage_retain(ZelImage image);
void ZelImage_release(ZelImage image);

extern const char *const ZelImage__moduleDetails;

#ifdef __cplusplus
}
#endif
