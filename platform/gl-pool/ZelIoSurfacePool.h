// The pool of render surfaces: a shared-memory surface with a rectangle texture of the same
// size, handed out for rendering and taken back for reuse.
//
// The texture is the render target; the surface is what leaves the process. The texture's
// pixels are copied into the surface before anyone outside the pool can reach it: when the
// entry is given back as handed on, and when its surface or id is asked for. A surface
// handed on is not reused until its consumer signals it, or until the pool gives up on it:
// a handed-on surface that is not signalled within ZelIoSurfacePool_handOnTimeout seconds,
// or beyond the ZelIoSurfacePool_handOnLimit most recent, is dropped (its name removed, its
// texture deleted) rather than kept forever.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <stdint.h>

#include "ZelGlContext.h"
#include "ZelSurface.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZelIoSurfacePoolEntry_struct *ZelIoSurfacePoolEntry;

enum { ZelIoSurfacePool_handOnLimit = 16 };
#define ZelIoSurfacePool_handOnTimeout 10.0

// Inside perform: an entry in use of width x height pixels, whose rectangle texture
// (GL_RGBA8, linear filters, clamp to edge) is written to *texture (when given) and left
// bound to GL_TEXTURE_RECTANGLE. Borrowed: the pool owns it; give it back with
// ZelIoSurfacePool_disuse. Null (logged) on a zero size or when no surface can be made.
ZelIoSurfacePoolEntry ZelIoSurfacePool_use(ZelGlContext context, unsigned short width, unsigned short height,
                                           unsigned int *texture);

// Gives an entry back. handedOn: its id has gone or is about to go to a consumer, which
// signals when it has copied the surface; the pixels are copied into the surface now.
// Callable outside perform (it then enters perform for the copy). Null is ignored.
void ZelIoSurfacePool_disuse(ZelIoSurfacePoolEntry entry, bool handedOn);

// Tells the producer of a surface that its consumer has copied it. Works on a surface made
// in this process or looked up from another. Null is ignored.
void ZelIoSurfacePool_signal(ZelSurface surface);

// The entry's 32-bit global id (0 for null); the pixels are in the surface first.
uint32_t ZelIoSurfacePool_getId(ZelIoSurfacePoolEntry entry);
// The entry's size in pixels (0 for null).
unsigned short ZelIoSurfacePool_getWidth(ZelIoSurfacePoolEntry entry);
unsigned short ZelIoSurfacePool_getHeight(ZelIoSurfacePoolEntry entry);
// The entry's surface, holding the texture's pixels. Borrowed; retain it to keep it beyond
// the entry's use. Null for null.
ZelSurface ZelIoSurfacePool_getIOSurfaceRef(ZelIoSurfacePoolEntry entry);
// The rectangle texture of the entry, valid on the shared context while the entry is in use.
unsigned int ZelIoSurfacePool_getTexture(ZelIoSurfacePoolEntry entry);

// Entries the pool holds (in use, free or waiting for a signal), for tests.
unsigned int ZelIoSurfacePool_getEntryCount(void);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
