/*
 * Shares BGRA pixel images between processes of one user through named POSIX shared memory, and
 * copies them to and from OpenGL textures. A segment holds a header, then the pixels at a fixed
 * offset. One process creates it and passes on the id, from which another rebuilds the name, maps
 * the segment and checks the header before use. Handles are counted within their own process,
 * whereas the lock and the hand-over flag live in the segment and work across processes. The
 * texture functions take that lock themselves, need a current GL context, and put the caller's
 * pixel-store settings back.
 */
#include "ZelSurface.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "ZelLog.h"

namespace {

constexpr uint32_t kMagic = 0x5a535246; // "ZSRF"
// Lookup accepts this exact value, so it has to change whenever the header's layout does;
// otherwise processes with different layouts would misread each other.
constexpr uint32_t kVersion = 1;
constexpr uint32_t kFormatBGRA = 0x42475241;
// Keeps sizes small enough to compute without overflow: the widest row made here is 16384 * 4 =
// 65536 bytes, and the largest image 65536 * 16384 = 1073741824 bytes.
constexpr uint32_t kMaximumSide = 16384;
// Pixels start one page in, so the header never shares a page with them.
constexpr uint64_t kPixelOffset = 4096;

// What every process sees at the start of the segment.
struct SurfaceHeader {
  uint32_t magic;
  uint32_t version;
  uint32_t id;
  uint32_t width;
  uint32_t height;
  // May exceed width * 4 in a segment that lookup accepts, but must be a multiple of 4, since GL
  // is given the row length in whole pixels.
  uint32_t bytesPerRow;
  uint32_t pixelFormat;
  int32_t producerPid;
  uint64_t pixelOffset;
  std::atomic<uint32_t> handedOn; // 1 from hand-on until the consumer marks it consumed
  pthread_mutex_t lock;           // process-shared and robust
};
// Lookup reads the header after checking merely that the segment reaches the pixel offset, so the
// header has to fit in front of it.
static_assert(sizeof(SurfaceHeader) <= kPixelOffset);
// An atomic that isn't lock-free would rely on a lock private to each process.
static_assert(std::atomic<uint32_t>::is_always_lock_free, "the hand-over flag is shared between processes");

// Creator and lookup must build the same name from the same id, so both come here. The longest
// result, with a ten-digit user id, takes 38 bytes with its terminator.
void segmentName(uint32_t id, char (&name)[64]) {
  snprintf(name, sizeof name, "/brisquel-surface-%u-%08x", (unsigned int)geteuid(), id);
}

// The cast makes the product 64 bits wide, which matters in lookup, where the row size comes from
// the segment. For 640x480: 4096 + 2560 * 480 = 1232896.
uint64_t segmentSize(uint32_t bytesPerRow, uint32_t height) {
  return kPixelOffset + (uint64_t)bytesPerRow * height;
}

// Zero is never returned, because lookup and getId use it to mean no surface.
uint32_t randomId() {
  uint32_t id = 0;
  while (id == 0) {
    if (getrandom(&id, sizeof id, 0) != (ssize_t)sizeof id)
      id = (uint32_t)rand();
  }
  return id;
}

// Saves and restores pixel-store state, so uploads and readbacks leave the caller's as it was.
class PixelStoreScope {
public:
  explicit PixelStoreScope(bool pack)
      : m_pack(pack), m_alignmentName(pack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT),
        m_rowLengthName(pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH),
        m_skipRowsName(pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS),
        m_skipPixelsName(pack ? GL_PACK_SKIP_PIXELS : GL_UNPACK_SKIP_PIXELS),
        m_bufferName(pack ? GL_PIXEL_PACK_BUFFER_BINDING : GL_PIXEL_UNPACK_BUFFER_BINDING) {
    glGetIntegerv(m_alignmentName, &m_alignment);
    glGetIntegerv(m_rowLengthName, &m_rowLength);
    glGetIntegerv(m_skipRowsName, &m_skipRows);
    glGetIntegerv(m_skipPixelsName, &m_skipPixels);
    glGetIntegerv(m_bufferName, &m_buffer);
    // With a pixel buffer bound, GL would take the surface's address for an offset into that
    // buffer.
    glBindBuffer(bufferTarget(), 0);
    glPixelStorei(m_skipRowsName, 0);
    glPixelStorei(m_skipPixelsName, 0);
  }
  ~PixelStoreScope() {
    glPixelStorei(m_alignmentName, m_alignment);
    glPixelStorei(m_rowLengthName, m_rowLength);
    glPixelStorei(m_skipRowsName, m_skipRows);
    glPixelStorei(m_skipPixelsName, m_skipPixels);
    glBindBuffer(bufferTarget(), (GLuint)m_buffer);
  }
  // GL counts the row length in pixels: 2560 bytes per row become 640. The alignment of 4 adds no
  // padding, because each pixel is 4 bytes.
  void setRows(uint32_t bytesPerRow) {
    glPixelStorei(m_alignmentName, 4);
    glPixelStorei(m_rowLengthName, (GLint)(bytesPerRow / 4));
  }

private:
  GLenum bufferTarget() const { return m_pack ? GL_PIXEL_PACK_BUFFER : GL_PIXEL_UNPACK_BUFFER; }
  bool m_pack;
  GLenum m_alignmentName, m_rowLengthName, m_skipRowsName, m_skipPixelsName, m_bufferName;
  GLint m_alignment = 4, m_rowLength = 0, m_skipRows = 0, m_skipPixels = 0, m_buffer = 0;
};

// Errors left by earlier GL calls would be taken for ours: report them as what they are.
void logPendingErrors() {
  // Bounded, so the loop ends even if glGetError keeps reporting an error.
  for (int i = 0; i < 32; ++i) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR)
      return;
    ZEL_LOG("OpenGL error 0x%x pending before a surface transfer", (unsigned int)error);
  }
}

// Maps a texture target to the name that queries its binding. Targets not listed are treated as
// GL_TEXTURE_2D.
GLenum bindingOf(GLenum target) {
  switch (target) {
  case GL_TEXTURE_RECTANGLE:
    return GL_TEXTURE_BINDING_RECTANGLE;
  case GL_TEXTURE_1D:
    return GL_TEXTURE_BINDING_1D;
  default:
    return GL_TEXTURE_BINDING_2D;
  }
}

} // namespace

struct ZelSurface_struct {
  // Counts the users of this handle in this process. Another lookup of the same id makes a
  // separate handle with its own mapping and count.
  std::atomic<int> references{1};
  SurfaceHeader *header = nullptr; // the whole mapping starts here
  uint64_t mappedBytes = 0;
  uint32_t id = 0;
  bool ownsName = false; // made by this handle: remove the name when it goes

  unsigned char *pixels() const { return reinterpret_cast<unsigned char *>(header) + kPixelOffset; }
  uint64_t pixelBytes() const { return (uint64_t)header->bytesPerRow * header->height; }
};

extern "C" ZelSurface ZelSurface_create(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0 || width > kMaximumSide || height > kMaximumSide) {
    ZEL_LOG("Error: can't make a surface of %ux%u pixels.", width, height);
    return nullptr;
  }
  // Can't overflow, as the width has been limited above.
  const uint32_t bytesPerRow = width * 4;
  const uint64_t size = segmentSize(bytesPerRow, height);
  char name[64];
  int fd = -1;
  uint32_t id = 0;
  // O_EXCL: a name that exists belongs to another surface, or to someone else entirely.
  for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
    id = randomId();
    segmentName(id, name);
    fd = shm_open(name, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno != EEXIST)
      break;
  }
  if (fd < 0) {
    ZEL_LOG("Error: couldn't create a shared-memory surface: %s", strerror(errno));
    return nullptr;
  }
  // The mode given to shm_open is reduced by the process's umask. This sets it exactly, and lookup
  // insists that group and others have no access.
  fchmod(fd, 0600);
  // The new segment reads as zeros, so a lookup that comes this early finds no magic number and is
  // turned away.
  if (ftruncate(fd, (off_t)size) != 0) {
    ZEL_LOG("Error: couldn't size a shared-memory surface: %s", strerror(errno));
    close(fd);
    shm_unlink(name);
    return nullptr;
  }
  void *mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // The mapping stays valid without the descriptor.
  close(fd);
  if (mapping == MAP_FAILED) {
    ZEL_LOG("Error: couldn't map a shared-memory surface: %s", strerror(errno));
    shm_unlink(name);
    return nullptr;
  }

  auto *header = new (mapping) SurfaceHeader;
  header->version = kVersion;
  header->id = id;
  header->width = width;
  header->height = height;
  header->bytesPerRow = bytesPerRow;
  header->pixelFormat = kFormatBGRA;
  header->producerPid = (int32_t)getpid();
  header->pixelOffset = kPixelOffset;
  header->handedOn.store(0);
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  // Without this attribute the mutex may be used just within one process. The robust setting below
  // lets a waiter learn that the holder died instead of waiting forever.
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&header->lock, &attributes);
  pthread_mutexattr_destroy(&attributes);
  // The magic number is written last, with release order: a process that sees it sees the
  // whole header.
  std::atomic_ref<uint32_t>(header->magic).store(kMagic, std::memory_order_release);

  auto *surface = new ZelSurface_struct;
  surface->header = header;
  surface->mappedBytes = size;
  surface->id = id;
  // Marks the creator's handle as the one that removes the name; handles from lookup leave it
  // alone.
  surface->ownsName = true;
  return surface;
}

// Returns a new handle that the caller releases, or null. An id with no segment behind it gives
// null without a log message, since the surface may simply be gone.
extern "C" ZelSurface ZelSurface_lookup(uint32_t id) {
  if (id == 0)
    return nullptr;
  char name[64];
  segmentName(id, name);
  int fd = shm_open(name, O_RDWR, 0);
  if (fd < 0)
    return nullptr;
  // The name is derived from our user id, but anyone could have made it: accept only a
  // segment of our own that nobody else may open, and check every size before trusting it.
  struct stat status;
  if (fstat(fd, &status) != 0 || status.st_uid != geteuid() || (status.st_mode & 077) != 0 ||
      (uint64_t)status.st_size < kPixelOffset) {
    ZEL_LOG("Error: shared-memory surface %u is not ours or not a surface.", id);
    close(fd);
    return nullptr;
  }
  const uint64_t size = (uint64_t)status.st_size;
  void *mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (mapping == MAP_FAILED)
    return nullptr;
  auto *header = static_cast<SurfaceHeader *>(mapping);
  // The acquire load pairs with the creator's release store, so the fields tested after it are
  // complete. The order of the tests matters too: width is limited before it is multiplied by 4,
  // and the last test proves that the pixels lie within the mapping.
  const bool wellFormed = std::atomic_ref<uint32_t>(header->magic).load(std::memory_order_acquire) == kMagic &&
                          header->version == kVersion && header->id == id && header->width >= 1 &&
                          header->width <= kMaximumSide && header->height >= 1 && header->height <= kMaximumSide &&
                          header->bytesPerRow >= header->width * 4 && header->bytesPerRow % 4 == 0 &&
                          header->pixelFormat == kFormatBGRA && header->pixelOffset == kPixelOffset &&
                          segmentSize(header->bytesPerRow, header->height) <= size;
  if (!wellFormed) {
    ZEL_LOG("Error: shared-memory surface %u is malformed.", id);
    munmap(mapping, size);
    return nullptr;
  }
  auto *surface = new ZelSurface_struct;
  surface->header = header;
  surface->mappedBytes = size;
  surface->id = id;
  return surface;
}

extern "C" ZelSurface ZelSurface_retain(ZelSurface surface) {
  // Relaxed order is enough, because the caller already holds a reference that keeps the handle
  // alive.
  if (surface)
    surface->references.fetch_add(1, std::memory_order_relaxed);
  return surface;
}

extern "C" void ZelSurface_release(ZelSurface surface) {
  if (!surface)
    return;
  // Release order publishes this thread's work on the surface, and acquire order lets the last
  // user see the others' work before it unmaps.
  const int before = surface->references.fetch_sub(1, std::memory_order_acq_rel);
  if (before > 1)
    return;
  if (before < 1) {
    ZEL_LOG("Error: surface %u released once too often.", surface->id);
    return;
  }
  if (surface->ownsName) {
    char name[64];
    segmentName(surface->id, name);
    // Removes just the name: processes that have mapped the segment keep their pixels, but new
    // lookups of this id fail.
    shm_unlink(name);
  }
  munmap(surface->header, surface->mappedBytes);
  delete surface;
}

extern "C" uint32_t ZelSurface_getId(ZelSurface surface) {
  return surface ? surface->id : 0;
}
extern "C" uint32_t ZelSurface_getWidth(ZelSurface surface) {
  return surface ? surface->header->width : 0;
}
extern "C" uint32_t ZelSurface_getHeight(ZelSurface surface) {
  return surface ? surface->header->height : 0;
}
extern "C" uint32_t ZelSurface_getBytesPerRow(ZelSurface surface) {
  return surface ? surface->header->bytesPerRow : 0;
}
extern "C" int32_t ZelSurface_getProducerPid(ZelSurface surface) {
  return surface ? surface->header->producerPid : 0;
}
extern "C" void *ZelSurface_getBaseAddress(ZelSurface surface) {
  return surface ? surface->pixels() : nullptr;
}

// Waits until the lock is free, and returns 0 or an error number from pthread. The lock isn't
// recursive, so a thread that holds it must not call the texture functions below.
extern "C" int ZelSurface_lock(ZelSurface surface) {
  if (!surface)
    return ZelSurface_BadSurface;
  int result = pthread_mutex_lock(&surface->header->lock);
  if (result == EOWNERDEAD) {
    // The holder died mid-copy: the pixels may be torn, but the lock is usable again.
    pthread_mutex_consistent(&surface->header->lock);
    result = 0;
  }
  return result;
}

extern "C" int ZelSurface_unlock(ZelSurface surface) {
  if (!surface)
    return ZelSurface_BadSurface;
  return pthread_mutex_unlock(&surface->header->lock);
}

extern "C" void ZelSurface_markHandedOn(ZelSurface surface) {
  // Stored with release order so that pixels written before it are published along with the flag.
  if (surface)
    surface->header->handedOn.store(1, std::memory_order_release);
}

extern "C" void ZelSurface_markConsumed(ZelSurface surface) {
  if (surface)
    surface->header->handedOn.store(0, std::memory_order_release);
}

// True for a fresh surface that was never handed on, since create stores 0; false for null. A
// producer that sees the consumer's 0 also sees what the consumer did before storing it.
extern "C" bool ZelSurface_isConsumed(ZelSurface surface) {
  return surface && surface->header->handedOn.load(std::memory_order_acquire) == 0;
}

extern "C" int ZelSurface_texImage2D(ZelGlContext, unsigned int target, unsigned int internalFormat, uint32_t width,
                                     uint32_t height, unsigned int format, unsigned int type, ZelSurface surface,
                                     uint32_t plane) {
  if (!surface)
    return ZelSurface_BadSurface;
  if (plane != 0)
    return ZelSurface_BadPlane;
  // The upload reads as many rows as it is told, so a size other than the surface's could run past
  // the mapping.
  if (width != surface->header->width || height != surface->header->height)
    return ZelSurface_BadSize;
  // Both accepted types take 4 bytes per pixel, which the row length set below depends on.
  if (format != GL_BGRA || (type != GL_UNSIGNED_INT_8_8_8_8_REV && type != GL_UNSIGNED_BYTE))
    return ZelSurface_BadFormat;
  // Emptied beforehand, so an error found after the upload comes from this function's own calls.
  logPendingErrors();
  int result = ZelSurface_NoError;
  {
    PixelStoreScope store(false);
    store.setRows(surface->header->bytesPerRow);
    ZelSurface_lock(surface);
    glTexImage2D(target, 0, (GLint)internalFormat, (GLsizei)width, (GLsizei)height, 0, format, type, surface->pixels());
    ZelSurface_unlock(surface);
    if (glGetError() != GL_NO_ERROR)
      result = ZelSurface_GlError;
  }
  return result;
}

namespace {

// The texture bound to target, which must be of the surface's size.
int checkBoundTexture(unsigned int target, ZelSurface surface, GLint *texture) {
  glGetIntegerv(bindingOf(target), texture);
  // Texture 0 means nothing is bound to the target, so there is no texture name to read from.
  if (*texture == 0)
    return ZelSurface_GlError;
  GLint width = 0, height = 0;
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &height);
  if ((uint32_t)width != surface->header->width || (uint32_t)height != surface->header->height)
    return ZelSurface_BadSize;
  return ZelSurface_NoError;
}

} // namespace

extern "C" int ZelSurface_readFromTexture(ZelGlContext, unsigned int target, ZelSurface surface) {
  if (!surface)
    return ZelSurface_BadSurface;
  GLint texture = 0;
  if (const int checked = checkBoundTexture(target, surface, &texture); checked != ZelSurface_NoError)
    return checked;
  logPendingErrors();
  int result = ZelSurface_NoError;
  {
    PixelStoreScope store(true);
    // Makes GL write rows at the surface's own spacing, even where that is wider than the image.
    store.setRows(surface->header->bytesPerRow);
    ZelSurface_lock(surface);
    // Bounded by the mapping, whatever the texture claims. (glGetnTexImage would do, but on
    // this driver's compatibility contexts it silently copies nothing.)
    glGetTextureImage((GLuint)texture, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, (GLsizei)surface->pixelBytes(),
                      surface->pixels());
    ZelSurface_unlock(surface);
    if (glGetError() != GL_NO_ERROR)
      result = ZelSurface_GlError;
  }
  return result;
}

extern "C" int ZelSurface_readRegionFromTexture(ZelGlContext, unsigned int target, ZelSurface surface, uint32_t x,
                                                uint32_t y, uint32_t width, uint32_t height) {
  if (!surface)
    return ZelSurface_BadSurface;
  GLint texture = 0;
  if (const int checked = checkBoundTexture(target, surface, &texture); checked != ZelSurface_NoError)
    return checked;
  const uint32_t surfaceWidth = surface->header->width, surfaceHeight = surface->header->height;
  // Subtracting avoids the wrap-around that x + width could have. On a surface 640 wide, x = 600
  // leaves 40 pixels, so a width of 50 is refused. The first two tests keep the subtractions from
  // going below zero.
  if (x > surfaceWidth || y > surfaceHeight || width > surfaceWidth - x || height > surfaceHeight - y)
    return ZelSurface_BadSize;
  // An empty region succeeds without a transfer, but only after the texture and bounds have been
  // checked.
  if (width == 0 || height == 0)
    return ZelSurface_NoError;
  logPendingErrors();
  int result = ZelSurface_NoError;
  {
    PixelStoreScope store(true);
    const uint32_t bytesPerRow = surface->header->bytesPerRow;
    store.setRows(bytesPerRow);
    // The region lands at the same place in the surface as in the texture. For x = 10, y = 2 and
    // 2560 bytes per row this is 5120 + 40 = 5160.
    const size_t offset = (size_t)y * bytesPerRow + (size_t)x * 4;
    ZelSurface_lock(surface);
    // The size passed is what remains of the pixels after the offset, so GL refuses a write that
    // would pass the end.
    glGetTextureSubImage((GLuint)texture, 0, (GLint)x, (GLint)y, 0, (GLsizei)width, (GLsizei)height, 1, GL_BGRA,
                         GL_UNSIGNED_INT_8_8_8_8_REV, (GLsizei)(surface->pixelBytes() - offset),
                         surface->pixels() + offset);
    ZelSurface_unlock(surface);
    if (glGetError() != GL_NO_ERROR)
      result = ZelSurface_GlError;
  }
  return result;
}

// Returns constant text that the caller must not free. Error numbers passed through from pthread
// by lock and unlock have no texts of their own here.
extern "C" const char *ZelSurface_getErrorString(int error) {
  switch (error) {
  case ZelSurface_NoError:
    return "no error";
  case ZelSurface_BadSurface:
    return "invalid surface";
  case ZelSurface_BadSize:
    return "the size does not match the surface";
  case ZelSurface_BadFormat:
    return "unsupported pixel format or type";
  case ZelSurface_BadPlane:
    return "invalid plane";
  case ZelSurface_GlError:
    return "OpenGL error";
  default:
    return "unknown error";
  }
}
