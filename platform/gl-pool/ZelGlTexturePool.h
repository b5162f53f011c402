// The pool of GL textures: textures handed out by (allocation, target, internal format,
// size) and taken back for reuse, with a reference count per texture name.
//
// Every texture the pool hands out, recycled ones included, has linear minifying and
// magnifying filters and clamp-to-edge wrapping in both directions: a texture without
// mipmaps would otherwise be incomplete and sample black, and a wrap mode set by one user
// would leak to the next.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <stdint.h>

#include "ZelGlContext.h"
#include "ZelSurface.h"

#ifdef __cplusplus
extern "C" {
#endif

// How a texture's storage is made.
enum {
  ZelGlTexturePool_NoAllocation = 0, // the caller specifies the storage itself
  ZelGlTexturePool_Allocate = 1,     // storage of the asked size and format, contents undefined
  ZelGlTexturePool_Surface = 2,      // filled from a shared-memory surface (a snapshot)
};

// What a free callback receives about the texture it now owns.
typedef struct {
  unsigned int name;
  unsigned int internalFormat;
  unsigned int target;
  uint64_t width;
  uint64_t height;
  void *context; // the context given to ZelGlTexture_retain
} ZelGlTextureRecord;

typedef void (*ZelGlTextureFreeCallback)(ZelGlTextureRecord texture);

// Inside perform: a texture for the key, reused when one is free, else made. Width and
// height are 16-bit: larger sizes are cut to their low 16 bits, as the interface has always
// done. format is the base format used to specify storage (its pixel type comes from
// ZelGlTexture_getType). The texture is left bound to target on the current texture unit.
// Returns the texture name with a reference count of 0, or 0 on failure (logged): a zero
// size, an unknown allocation, a missing surface for allocation 2, or a GL error.
unsigned int ZelGlTexturePool_use(ZelGlContext context, int allocation, unsigned int target,
                                  unsigned int internalFormat, unsigned short width, unsigned short height,
                                  unsigned int format, ZelSurface surface);

// Gives a texture back to the pool for the key at once, whatever its reference count.
// Callable from any thread, inside perform or not.
void ZelGlTexturePool_disuse(int allocation, unsigned int target, unsigned int internalFormat, unsigned short width,
                             unsigned short height, unsigned int name);

// Adds a reference to a texture name. The first retain with a callback makes the texture
// client-owned: when the count returns to 0 the callback receives it (with context) instead
// of the pool. Callable from any thread.
void ZelGlTexture_retain(unsigned int name, ZelGlTextureFreeCallback freeCallback, void *context);

// Drops a reference. At 0 the texture goes to its free callback, or else back to the pool
// under the size it was made with (the key given here only matters for textures the pool
// did not make). Releasing a name with no references logs and does nothing. Callable from
// any thread.
void ZelGlTexture_release(int allocation, unsigned int target, unsigned int internalFormat, unsigned short width,
                          unsigned short height, unsigned int name);

// The reference count of a texture name (0 when the pool holds no count for it).
int ZelGlTexture_getReferenceCount(unsigned int name);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
