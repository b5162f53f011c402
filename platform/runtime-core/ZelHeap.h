// The reference-counting heap: every heap value of the program is registered here once
// with its deallocator and then held through ZelRetain / ZelRelease.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#endif

// Registers a newly allocated object with a reference count of 0. The deallocator runs
// with the pointer when a release brings the count back to 0. file, line, function and
// variableName serve diagnostics only (null and 0 are fine). Registering a pointer that is
// already registered logs and changes nothing. Returns 0 on success, -1 otherwise.
int ZelRegisterF(const void *pointer, void (*deallocate)(void *), const char *file, unsigned int line,
                 const char *function, const char *variableName);

// Registers a shared object that is never deallocated; retains and releases of it are allowed.
int ZelRegisterSingletonF(const void *pointer, const char *file, unsigned int line, const char *function,
                          const char *variableName);

// Adds one reference. Null does nothing; an unregistered pointer logs and does nothing.
// Returns the new count, or -1 when nothing was retained.
int ZelRetain(const void *pointer);

// Drops one reference; when the count reaches 0 the deallocator runs on this thread.
// Null does nothing; an unregistered pointer, or one whose count is already 0, logs and
// does nothing. Returns the new count, or -1 when nothing was released.
int ZelRelease(const void *pointer);

// Adds one reference only when the pointer is registered and its count is above 0, in one
// atomic step. For callers that hold no reference of their own, such as the
// registry of live handles resolving an address: a count of 0 means the value is either on
// its way to its deallocator or not yet owned, and must not be handed out. Null, an
// unregistered pointer and a count of 0 return -1 without logging; otherwise the new count.
int ZelHeap_retainUnlessZero(const void *pointer);

// The current reference count of a registered pointer, or -1 when it is not registered.
// For tests and diagnostics.
int ZelHeap_getReferenceCount(const void *pointer);

#ifdef __cplusplus
}
#endif

#define ZelRegister(pointer, deallocate) ZelRegisterF(pointer, deallocate, __FILE__, __LINE__, __func__, #pointer)
#define ZelRegisterSingleton(pointer) ZelRegisterSingletonF(pointer, __FILE__, __LINE__, __func__, #pointer)

// The RAII holders (ZelRetainGuard, ZelHeld...) live in ZelGuard.h.
#include "ZelGuard.h"

#pragma GCC visibility pop
