#include "ZelImage.h"
#include "ZelImageSize.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "ZelDispatch.h"
#include "ZelGlConstant.h"
#include "ZelGlContext.h"
#include "ZelGlTexture.h"
#include "ZelHandleRegistry.h"
#include "ZelHeap.h"
#include "ZelLog.h"
#include "ZelText.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelImage, R"({ "title" : "Image", "description" : "An image in GPU RAM.", "keywords" : [ ], )"
                             R"("version" : "1.0.0", "dependencies" : [ "ZelColor", "ZelGlContext", "ZelGlPool", )"
                             R"("ZelImageColorDepth", "ZelImageWrapMode", "ZelRectangle" ] })");

// The CPU side of an image. The once token makes the queue exactly once, even when several
// threads ask for a first copy together; the copies are filed and looked up only on the queue.
struct ZelImageCpuCache {
  struct Copy {
    void *buffer;
    ZelImageBufferFreeCallback free;
    size_t mappedBytes = 0; // a copy mapped in large pages: unmapped instead of freed
  };

  std::once_flag initialized;
  std::atomic<bool> isInitialized{false};
  ZelDispatchQueue *queue = nullptr;
  // Key: the pixel format's GL constant name ("GL_BGRA"), lengthened for padded uploads.
  std::map<std::string, Copy> copies;

  void initialize() {
    std::call_once(initialized, [this] {
      queue = ZelDispatchQueue_createSerial("org.brisquel.image.cpu", ZelDispatchQueueAttribute_default);
      isInitialized = true;
    });
  }

  ~ZelImageCpuCache() {
    if (!isInitialized)
      return;
    ZelDispatchQueue_release(queue);
    for (auto &[key, copy] : copies) {
      if (copy.mappedBytes)
        munmap(copy.buffer, copy.mappedBytes);
      else if (copy.free)
        copy.free(copy.buffer);
    }
  }
};

namespace {

void freeImage(void *pointer) {
  auto image = static_cast<ZelImage>(pointer);
  ZelHandleRegistry_remove(image);
  // Our uploads copy the pixels into the texture (there is no client storage on this
  // platform), so the texture never points into a CPU buffer and needs no cutting loose.
  ZelGlTexture_release(ZelGlTexturePool_Allocate, static_cast<unsigned int>(image->glTextureTarget),
                       image->glInternalFormat, ZelImageSize_poolSide(image->pixelsWide),
                       ZelImageSize_poolSide(image->pixelsHigh), image->glTextureName);
  delete image->cpu;
  free(image);
}

ZelImage makeRecord(unsigned int name, unsigned int internalFormat, unsigned long pixelsWide, unsigned long pixelsHigh,
                    ZelGlTextureFreeCallback freeCallback, void *freeCallbackContext) {
  // Sizes beyond the largest texture can't be a texture's: refused before they are narrowed.
  if (!ZelImageSize_isAllowed(pixelsWide, pixelsHigh))
    return nullptr;
  auto image = static_cast<ZelImage>(calloc(1, sizeof(ZelImage_struct)));
  if (!image)
    return nullptr;
  image->glTextureName = name;
  image->glInternalFormat = internalFormat;
  image->glTextureTarget = GL_TEXTURE_2D;
  image->pixelsWide = pixelsWide;
  image->pixelsHigh = pixelsHigh;
  image->scaleFactor = 1;
  image->freeCallbackContext = freeCallbackContext;
  image->cpu = new ZelImageCpuCache;
  ZelRegister(image, freeImage);
  ZelGlTexture_retain(name, freeCallback, freeCallbackContext);
  ZelHandleRegistry_add(image, ZelHandleKind_Image);
  return image;
}

ZelImage makeClientOwned(unsigned int name, unsigned int internalFormat, unsigned long pixelsWide,
                         unsigned long pixelsHigh, ZelGlTextureFreeCallback freeCallback, void *context) {
  if (!freeCallback) {
    ZEL_LOG("Error: freeCallback may not be NULL.");
    return nullptr;
  }
  if (!name || !pixelsWide || !pixelsHigh)
    return nullptr;
  return makeRecord(name, internalFormat, pixelsWide, pixelsHigh, freeCallback, context);
}

std::string keyOf(unsigned int format) {
  char *name = ZelGl_stringForConstant(format);
  std::string key = name;
  free(name);
  return key;
}

// How a row of CPU pixels is laid out for GL_UNPACK_*.
struct RowLayout {
  bool usable = true;
  int alignment = 1;
  int rowLength = 0; // pixels; 0: rows are as wide as the image
};

RowLayout layoutOf(unsigned int pixelsWide, unsigned int pixelsHigh, unsigned int bytesPerRow,
                   unsigned int bytesPerPixel) {
  RowLayout layout;
  const unsigned long tight = static_cast<unsigned long>(pixelsWide) * bytesPerPixel;
  if (bytesPerRow == 0 || bytesPerRow == tight)
    return layout;
  const bool wholePixels = bytesPerRow % bytesPerPixel == 0;
  if (bytesPerRow % 8 == 0)
    layout.alignment = 8;
  else if (bytesPerRow % 4 == 0)
    layout.alignment = 4;
  else if (bytesPerRow % 2 == 0)
    layout.alignment = 2;
  else
    layout.usable = wholePixels;
  // The alignment alone rounds the packed row up to its next multiple, which is the stride
  // only when the padding is smaller than the alignment; the row length states it exactly.
  if (wholePixels)
    layout.rowLength = static_cast<int>(bytesPerRow / bytesPerPixel);
  else if (layout.usable)
    layout.usable = (tight + layout.alignment - 1) / layout.alignment * layout.alignment == bytesPerRow;
  // A stride shorter than a row would make GL read past the caller's buffer.
  if (bytesPerRow < tight)
    layout.usable = false;
  if (!layout.usable) {
    ZEL_LOG("Not sure how to handle this stride:");
    ZEL_LOG("\t%dx%d", pixelsWide, pixelsHigh);
    ZEL_LOG("\tbytesPerRow   = %d", bytesPerRow);
    ZEL_LOG("\tbytesPerPixel = %d", bytesPerPixel);
    ZEL_LOG("\tleftoverBytes = %d", static_cast<int>(bytesPerRow - tight));
  }
  return layout;
}

// How a requested CPU format is read back.
struct ReadLayout {
  unsigned int channels;
  unsigned int readFormat;
  unsigned int pixelType;
  unsigned int bytesPerChannel;
};

bool readLayoutOf(unsigned int format, ReadLayout &layout) {
  switch (format) {
  case GL_RGB:
  case GL_BGR:
    layout = {3, format, GL_UNSIGNED_BYTE, 1};
    return true;
  case GL_RGBA:
  case GL_BGRA:
    layout = {4, format, GL_UNSIGNED_BYTE, 1};
    return true;
  case GL_LUMINANCE:
    layout = {1, format, GL_UNSIGNED_BYTE, 1};
    return true;
  case GL_LUMINANCE_ALPHA:
    layout = {2, format, GL_UNSIGNED_BYTE, 1};
    return true;
  case GL_RGBA16I:
    layout = {4, GL_BGRA, GL_UNSIGNED_SHORT, 2};
    return true;
  case GL_RGBA16F_ARB:
    layout = {4, GL_BGRA, GL_HALF_FLOAT, 2};
    return true;
  case GL_RGBA32F_ARB:
    layout = {4, GL_BGRA, GL_FLOAT, 4};
    return true;
  case GL_DEPTH_COMPONENT16:
    layout = {1, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2};
    return true;
  case GL_R16:
    layout = {1, GL_RED, GL_UNSIGNED_SHORT, 2};
    return true;
  default:
    return false;
  }
}

constexpr char sentinel[4] = {'Z', 'e', 'l', 0};

// Copies read back from GL of at least this size are mapped in large pages of their own.
//
// Why: taken from malloc, a multi-megabyte copy comes either from memory already touched or
// from fresh pages faulted in 4 KB at a time, depending on what the process allocated before
// (the allocator raises its mapping threshold as large blocks are freed and trims its heap
// when its top grows past twice that). A 1080p copy costs about 2000 faults in the one case
// and none in the other, so one readback took three times as long as the same readback
// after other work. A mapping of 2 MB pages costs a handful of faults, whatever came before.
constexpr size_t kLargePage = size_t(2) << 20;

// A new readback buffer of size bytes; *mappedBytes receives the mapping's length, or 0 for
// a malloc'ed buffer. Null when out of memory.
unsigned char *allocateCopy(size_t size, size_t *mappedBytes) {
  *mappedBytes = 0;
  if (size < kLargePage)
    return static_cast<unsigned char *>(malloc(size));
  const size_t length = (size + kLargePage - 1) / kLargePage * kLargePage;
  // Large pages need an aligned start: map one page more and give back the ends.
  void *mapped = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED)
    return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
  if (aligned > start)
    munmap(mapped, aligned - start);
  if (const uintptr_t end = start + length + kLargePage; end > aligned + length)
    munmap(reinterpret_cast<void *>(aligned + length), end - aligned - length);
  // Only advice: where large pages are off, the mapping still works in small ones.
  madvise(reinterpret_cast<void *>(aligned), length, MADV_HUGEPAGE);
  *mappedBytes = length;
  return reinterpret_cast<unsigned char *>(aligned);
}

void freeCopy(void *buffer, size_t mappedBytes) {
  if (mappedBytes)
    munmap(buffer, mappedBytes);
  else
    free(buffer);
}

// Reads the texture into a new buffer (its mapping length in *mappedBytes, see allocateCopy);
// null (logged) when GL copied nothing.
void *readBack(ZelGlContext, ZelImage image, const ReadLayout &layout, size_t *mappedBytes) {
  const size_t rowBytes = static_cast<size_t>(layout.channels) * image->pixelsWide * layout.bytesPerChannel;
  const size_t size = rowBytes * image->pixelsHigh;
  // Not zeroed: GL fills every byte or none, and the sentinel tells which.
  unsigned char *buffer = allocateCopy(size, mappedBytes);
  if (!buffer) {
    ZEL_LOG("Error: Couldn't allocate %zu bytes.", size);
    return nullptr;
  }
  if (size >= 4)
    memcpy(buffer, sentinel, 4);
  const bool packChanged = rowBytes % 4 != 0;
  if (packChanged)
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Bounded by the buffer: a record that claims a smaller size than its texture really has
  // makes GL refuse the copy instead of writing past the buffer.
  glGetTextureImage(image->glTextureName, 0, layout.readFormat, layout.pixelType, static_cast<GLsizei>(size), buffer);
  if (packChanged)
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
  if (size > 3 && memcmp(buffer, sentinel, 3) == 0) {
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
      ZEL_LOG("OpenGL Error: %d", error);
    else
      ZEL_LOG("Warning: glGetTexImage() says it was successful, but it didn't actually copy any data.  This might "
              "happen if the input texture has an IOSurface bound to it.");
    freeCopy(buffer, *mappedBytes);
    return nullptr;
  }
  return buffer;
}

std::atomic<bool> hasLoggedMissingFreeCallback{false};

} // namespace

extern "C" {

ZelImage ZelImage_make(unsigned int glTextureName, unsigned int glInternalFormat, unsigned long pixelsWide,
                       unsigned long pixelsHigh) {
  if (!glTextureName || !pixelsWide || !pixelsHigh)
    return nullptr;
  return makeRecord(glTextureName, glInternalFormat, pixelsWide, pixelsHigh, nullptr, nullptr);
}

ZelImage ZelImage_makeClientOwned(unsigned int glTextureName, unsigned int glInternalFormat, unsigned long pixelsWide,
                                  unsigned long pixelsHigh, ZelGlTextureFreeCallback freeCallback,
                                  void *freeCallbackContext) {
  return makeClientOwned(glTextureName, glInternalFormat, pixelsWide, pixelsHigh, freeCallback, freeCallbackContext);
}

ZelImage ZelImage_makeClientOwnedGlTextureRectangle(unsigned int glTextureName, unsigned int glInternalFormat,
                                                    unsigned long pixelsWide, unsigned long pixelsHigh,
                                                    ZelGlTextureFreeCallback freeCallback, void *freeCallbackContext) {
  ZelImage image =
      makeClientOwned(glTextureName, glInternalFormat, pixelsWide, pixelsHigh, freeCallback, freeCallbackContext);
  if (image)
    image->glTextureTarget = GL_TEXTURE_RECTANGLE;
  return image;
}

ZelImage ZelImage_makeFromBuffer(const void *pixels, unsigned int format, unsigned int pixelsWide,
                                 unsigned int pixelsHigh, ZelImageColorDepth colorDepth,
                                 ZelImageBufferFreeCallback freeCallback) {
  return ZelImage_makeFromBufferWithStride(pixels, format, pixelsWide, pixelsHigh, 0, colorDepth, freeCallback);
}

ZelImage ZelImage_makeFromBufferWithStride(const void *pixels, unsigned int format, unsigned int pixelsWide,
                                           unsigned int pixelsHigh, unsigned int bytesPerRow,
                                           ZelImageColorDepth colorDepth, ZelImageBufferFreeCallback freeCallback) {
  if (!pixels || !pixelsWide || !pixelsHigh)
    return nullptr;
  if (!freeCallback) {
    if (!hasLoggedMissingFreeCallback.exchange(true)) {
      ZEL_LOG("ZelImage_makeFromBuffer() and ZelImage_makeFromBufferWithStride() now take ownership of `pixels`, and "
              "therefore `freeCallback` is required.  Since there's no `freeCallback`, I'm giving up and outputting an "
              "empty image.  Please update the plugin listed in the backtrace below.");
      ZelLog_backtrace();
    }
    return nullptr;
  }
  // A size no texture can have gives no image; the buffer stays the caller's.
  if (!ZelImageSize_isAllowed(pixelsWide, pixelsHigh))
    return nullptr;

  const unsigned int bytesPerChannel = colorDepth == ZelImageColorDepth_16   ? 2
                                       : colorDepth == ZelImageColorDepth_32 ? 4
                                                                             : 1;
  const unsigned int pixelType = colorDepth == ZelImageColorDepth_16   ? GL_HALF_FLOAT
                                 : colorDepth == ZelImageColorDepth_32 ? GL_FLOAT
                                                                       : ZelGlTexture_getType(format);
  const unsigned int bytesPerPixel = ZelGlTexture_getChannelCount(format) * bytesPerChannel;
  const RowLayout layout = layoutOf(pixelsWide, pixelsHigh, bytesPerRow, bytesPerPixel);
  // An image over a texture whose contents were never set would pass for a picture.
  if (!layout.usable)
    return nullptr;

  const unsigned int internalFormat = ZelImageColorDepth_getGlInternalFormat(format, colorDepth);
  unsigned int texture = 0;
  ZelGlContext_perform([&](ZelGlContext context) {
    texture =
        ZelGlTexturePool_use(context, ZelGlTexturePool_Allocate, GL_TEXTURE_2D, internalFormat,
                             ZelImageSize_poolSide(pixelsWide), ZelImageSize_poolSide(pixelsHigh), format, nullptr);
    if (!texture)
      return;
    if (layout.alignment != 4)
      glPixelStorei(GL_UNPACK_ALIGNMENT, layout.alignment);
    if (layout.rowLength)
      glPixelStorei(GL_UNPACK_ROW_LENGTH, layout.rowLength);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), ZelImageSize_glSide(pixelsWide),
                 ZelImageSize_glSide(pixelsHigh), 0, format, pixelType, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (layout.alignment != 4)
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (layout.rowLength)
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glFlush();
  });
  if (!texture)
    return nullptr;

  ZelImage image = makeRecord(texture, internalFormat, pixelsWide, pixelsHigh, nullptr, nullptr);
  if (!image) {
    ZelGlTexturePool_disuse(ZelGlTexturePool_Allocate, GL_TEXTURE_2D, internalFormat, ZelImageSize_poolSide(pixelsWide),
                            ZelImageSize_poolSide(pixelsHigh), texture);
    return nullptr;
  }
  image->cpu->initialize();
  // Only the plain key is ever looked up, so a padded buffer is never handed out as packed
  // pixels; its longer key still frees it with the image.
  std::string key = keyOf(format);
  if (layout.alignment != 1)
    key += " alignment=" + std::to_string(layout.alignment);
  if (layout.rowLength)
    key += " rowLength=" + std::to_string(bytesPerRow);
  image->cpu->copies[key] = {const_cast<void *>(pixels), freeCallback};
  return image;
}

const unsigned char *ZelImage_getBuffer(ZelImage image, unsigned int requestedFormat) {
  if (!image)
    return nullptr;
  if (image->glInternalFormat == GL_DEPTH_COMPONENT && requestedFormat != GL_DEPTH_COMPONENT16) {
    ZEL_LOG("Error: Image has format GL_DEPTH_COMPONENT, which must be fetched as GL_DEPTH_COMPONENT16.");
    return nullptr;
  }
  ZelImageCpuCache *cpu = image->cpu;
  cpu->initialize();
  const std::string key = keyOf(requestedFormat);

  void *buffer = nullptr;
  ZelDispatch_sync(cpu->queue, [&] {
    auto found = cpu->copies.find(key);
    if (found != cpu->copies.end())
      buffer = found->second.buffer;
  });
  if (buffer)
    return static_cast<const unsigned char *>(buffer);

  ReadLayout layout;
  if (!readLayoutOf(requestedFormat, layout)) {
    ZEL_LOG("Error: Unknown format %s.", key.c_str());
    return nullptr;
  }
  // A miss takes the GL context before the queue, never the other way round: a thread
  // inside perform may ask for a copy, and it must not wait for a queue whose holder waits
  // for the context.
  ZelGlContext_perform([&](ZelGlContext context) {
    ZelDispatch_sync(cpu->queue, [&] {
      auto found = cpu->copies.find(key);
      if (found != cpu->copies.end()) {
        buffer = found->second.buffer;
        return;
      }
      size_t mappedBytes = 0;
      buffer = readBack(context, image, layout, &mappedBytes);
      if (buffer)
        cpu->copies[key] = {buffer, free, mappedBytes};
    });
  });
  return static_cast<const unsigned char *>(buffer);
}

ZelImageWrapMode ZelImage_getWrapMode(ZelImage image) {
  if (!image)
    return ZelImageWrapMode_None;
  GLint wrap = 0;
  ZelGlContext_perform([&](ZelGlContext) {
    const auto target = static_cast<GLenum>(image->glTextureTarget);
    glBindTexture(target, image->glTextureName);
    glGetTexParameteriv(target, GL_TEXTURE_WRAP_S, &wrap);
    glBindTexture(target, 0);
  });
  switch (wrap) {
  case GL_CLAMP_TO_EDGE:
    return ZelImageWrapMode_ClampEdge;
  case GL_REPEAT:
    return ZelImageWrapMode_Repeat;
  case GL_MIRRORED_REPEAT:
    return ZelImageWrapMode_MirroredRepeat;
  default:
    return ZelImageWrapMode_None;
  }
}

void ZelImage_setWrapMode(ZelImage image, ZelImageWrapMode wrapMode) {
  if (!image)
    return;
  GLint wrap = GL_CLAMP_TO_BORDER;
  if (wrapMode == ZelImageWrapMode_ClampEdge)
    wrap = GL_CLAMP_TO_EDGE;
  else if (wrapMode == ZelImageWrapMode_Repeat)
    wrap = GL_REPEAT;
  else if (wrapMode == ZelImageWrapMode_MirroredRepeat)
    wrap = GL_MIRRORED_REPEAT;
  if (image->glTextureTarget == GL_TEXTURE_RECTANGLE && (wrap == GL_REPEAT || wrap == GL_MIRRORED_REPEAT)) {
    ZEL_LOG("Error: A rectangle texture can't repeat; its wrap mode stays as it was.");
    return;
  }
  ZelGlContext_perform([&](ZelGlContext) {
    const auto target = static_cast<GLenum>(image->glTextureTarget);
    glBindTexture(target, image->glTextureName);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    glBindTexture(target, 0);
    glFlush();
  });
}

ZelImageColorDepth ZelImage_getColorDepth(ZelImage image) {
  if (!image)
    return ZelImageColorDepth_8;
  switch (image->glInternalFormat) {
  case GL_RGB:
  case GL_RGBA:
  case GL_LUMINANCE8:
  case GL_LUMINANCE8_ALPHA8:
  case GL_RGBA8:
  case GL_BGRA:
  case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
  case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
    return ZelImageColorDepth_8;
  case GL_DEPTH_COMPONENT:
  case GL_RGB16:
  case GL_RGBA16:
  case GL_RGBA16F_ARB:
  case GL_RGB16F_ARB:
  case GL_LUMINANCE16F_ARB:
  case GL_LUMINANCE_ALPHA16F_ARB:
    return ZelImageColorDepth_16;
  case GL_RGBA32F_ARB:
  case GL_RGB32F_ARB:
  case GL_LUMINANCE32F_ARB:
  case GL_LUMINANCE_ALPHA32F_ARB:
    return ZelImageColorDepth_32;
  default: {
    char *name = ZelGl_stringForConstant(image->glInternalFormat);
    ZEL_LOG("Error: Unknown glInternalFormat %x (%s)", image->glInternalFormat, name);
    free(name);
    return ZelImageColorDepth_8;
  }
  }
}

bool ZelImage_isPopulated(ZelImage image) {
  return image && image->pixelsWide && image->pixelsHigh;
}

ZelRectangle ZelImage_getRectangle(ZelImage image) {
  ZelRectangle rectangle{};
  if (!ZelImage_isPopulated(image))
    return rectangle;
  rectangle.size.x = 2;
  rectangle.size.y = 2.f * static_cast<float>(image->pixelsHigh) / static_cast<float>(image->pixelsWide);
  return rectangle;
}

void ZelImage_retain(ZelImage image) {
  ZelRetain(image);
}

void ZelImage_release(ZelImage image) {
  ZelRelease(image);
}

} // extern "C"
