// What the GL pools hold, for diagnostics (the runtime core finds these by name).
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#endif

// The textures the texture pool keeps account of, in use or free.
long ZelGlTexturePool_countLive(void);

// The GL buffers the buffer pool keeps account of, in use or free.
long ZelGlBufferPool_countLive(void);

// The entries of the render-surface pool (in use, free or waiting for a signal).
long ZelIoSurfacePool_countLive(void);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
