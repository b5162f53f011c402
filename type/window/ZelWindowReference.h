// Window reference: a handle to a graphics window (the window object's own address),
// reference counted through the heap; null means no window.
//
// Declared here for the types that carry it; the windows subsystem implements it.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef void *ZelWindowReference;

// A new malloc'ed summary the caller frees; null gives "No window".
char *ZelWindowReference_getSummary(const ZelWindowReference window);

// ZelRetain / ZelRelease of the window object; null does nothing.
void ZelWindowReference_retain(const ZelWindowReference window);
void ZelWindowReference_release(const ZelWindowReference window);

#ifdef __cplusplus
}
#endif
