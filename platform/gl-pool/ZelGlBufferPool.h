// The pool of GL buffer objects (vertex and element data), by type and size.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include "ZelGlContext.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  ZelGlPool_ArrayBuffer = 0,        // GL_ARRAY_BUFFER
  ZelGlPool_ElementArrayBuffer = 1, // GL_ELEMENT_ARRAY_BUFFER
};

// Inside perform: a buffer of the type with storage of bytes bytes (contents undefined;
// 0 bytes is allowed and gives a buffer without storage), reused when one is free. The
// buffer is left unbound. Returns its name with a reference count of 0, or 0 on failure.
unsigned int ZelGlPool_use(ZelGlContext context, int type, unsigned long bytes);

// Adds a reference to a buffer name. file, line and function say who, for leak reports.
// Callable from any thread.
void ZelGlPool_retainF(unsigned int name, const char *file, unsigned int line, const char *function);

// Drops a reference; at 0 the buffer goes back to the pool for (type, bytes). Releasing a
// name with no references logs with the location and does nothing. Callable from any thread.
void ZelGlPool_releaseF(int type, unsigned long bytes, unsigned int name, const char *file, unsigned int line,
                        const char *function);

// The reference count of a buffer name (0 when none is held).
int ZelGlPool_getReferenceCount(unsigned int name);

#ifdef __cplusplus
}
#endif

#define ZelGlPool_retain(name) ZelGlPool_retainF((name), __FILE__, __LINE__, __func__)
#define ZelGlPool_release(type, bytes, name) ZelGlPool_releaseF((type), (bytes), (name), __FILE__, __LINE__, __func__)

#pragma GCC visibility pop
