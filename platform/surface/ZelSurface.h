// Shared-memory surfaces: CPU pixel buffers that another process of the same user can open
// by a 32-bit global id, and that GL textures are filled from and read back into.
//
// Pixels are BGRA, 8 bits per channel, alpha premultiplied, bytesPerRow apart. Rows are in
// GL order: row 0 at the base address is the BOTTOM row of the image, as glTexImage2D and
// glGetTexImage lay them out. Code that shows a surface through a top-down API flips it.
//
// A surface is a POSIX shared-memory segment (mode 0600) whose name is derived from the
// user and the id. The process that creates it owns the name: when its last handle to the
// surface goes, the name is removed, so later look-ups fail, while processes that still hold
// a handle keep their mapping.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZelSurface_struct *ZelSurface;

// Declared here so that the GL entry points below need not know the context library.
typedef struct ZelGlContext_struct *ZelGlContext;

// Error codes of the GL entry points, and their text.
enum {
  ZelSurface_NoError = 0,
  ZelSurface_BadSurface = 10001, // null surface
  ZelSurface_BadSize = 10002,    // width or height does not match the surface
  ZelSurface_BadFormat = 10003,  // only GL_BGRA with 8-bit or 8_8_8_8_REV types
  ZelSurface_BadPlane = 10004,   // only plane 0 exists
  ZelSurface_GlError = 10005,    // OpenGL reported an error
};

// Making and finding surfaces.

// A new surface of width x height pixels (1 to 16384 each) with a fresh global id, its
// pixels zero. Returns a handle the caller releases, or null (logged) when shared memory
// can't be had.
ZelSurface ZelSurface_create(uint32_t width, uint32_t height);

// Opens the surface with the given global id, made by this or another process of the same
// user. Returns a new handle the caller releases; null when no such surface exists, or when
// the segment is not the user's own or is not a well-formed surface.
ZelSurface ZelSurface_lookup(uint32_t id);

// Adds a reference to the handle. Returns the surface; null is ignored.
ZelSurface ZelSurface_retain(ZelSurface surface);

// Drops a reference; the last one unmaps the surface (and, in the creating process, removes
// its name). Null is ignored.
void ZelSurface_release(ZelSurface surface);

// Properties (null gives 0 / null).

uint32_t ZelSurface_getId(ZelSurface surface);
uint32_t ZelSurface_getWidth(ZelSurface surface);
uint32_t ZelSurface_getHeight(ZelSurface surface);
uint32_t ZelSurface_getBytesPerRow(ZelSurface surface);
// Pid of the process that created the surface.
int32_t ZelSurface_getProducerPid(ZelSurface surface);

// Start of the pixels (row 0 = bottom row), borrowed, valid while the handle lives.
// Read or write them between ZelSurface_lock and ZelSurface_unlock.
void *ZelSurface_getBaseAddress(ZelSurface surface);

// CPU access. The lock is shared by every process that has the surface open: a process that
// dies while holding it does not block the others. Return 0 on success, else an error code.
int ZelSurface_lock(ZelSurface surface);
int ZelSurface_unlock(ZelSurface surface);

// Hand-over between a producer and a consumer: the producer marks a surface handed on
// before it gives the id away; the consumer marks it consumed when it has copied it. Both
// are visible to every process that has the surface open.
void ZelSurface_markHandedOn(ZelSurface surface);
void ZelSurface_markConsumed(ZelSurface surface);
// True unless the surface was handed on and not yet consumed; null gives false.
bool ZelSurface_isConsumed(ZelSurface surface);

// GL (call inside a perform block, with a context current).

// Fills the texture bound to target on the current texture unit from the surface's pixels
// (a snapshot), in the internal format asked. format must be GL_BGRA with type
// GL_UNSIGNED_INT_8_8_8_8_REV or GL_UNSIGNED_BYTE; width and height must be the surface's;
// plane must be 0. Returns 0 or an error code. context is not used: GL calls go to the
// context current on this thread.
int ZelSurface_texImage2D(ZelGlContext context, unsigned int target, unsigned int internalFormat, uint32_t width,
                          uint32_t height, unsigned int format, unsigned int type, ZelSurface surface, uint32_t plane);

// Reads level 0 of the texture bound to target on the current texture unit back into the
// surface's pixels (BGRA). The texture must be the surface's size. Returns 0 or an error code.
int ZelSurface_readFromTexture(ZelGlContext context, unsigned int target, ZelSurface surface);

// The static text of an error code of this module.
const char *ZelSurface_getErrorString(int error);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
