// Image JSON and interprocess forms: an image as the address of its record inside the
// process, or as the global id of a shared-memory surface holding its pixels between
// processes, and the receivers that take such a surface straight into a texture or
// framebuffer of the host. Included by ZelImage.h.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelGlContext.h"
#include "ZelImage.h"
#include "ZelSurface.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

// A texture provider: gives the name of a rectangle texture of the size asked for, or 0.
typedef unsigned int (*ZelImageTextureProvider)(unsigned long pixelsWide, unsigned long pixelsHigh, void *context);

// --- Type family ---

// The in-process form {"pointer": address}: a new object the caller releases; null for null.
// The form holds no reference: the sender keeps the image alive while the text is in use.
struct json_object *ZelImage_getJson(ZelImage image);

// The interprocess form {"ioSurface", "pixelsWide", "pixelsHigh", "scaleFactor"}: the image
// rendered (BGRA, 8 bits) into a pooled surface handed on to the receiver, which signals it
// when it has copied it. A new object the caller releases; null for null or a failed render.
struct json_object *ZelImage_getInterprocessJson(ZelImage image);

// ZelImage_makeFromJsonWithDimensions(json, 0, 0).
ZelImage ZelImage_makeFromJson(struct json_object *json);

// An image from any of the three forms; nonzero dimensions ask for that size.
// - {"pointer"}: the live image at that address, borrowed (not retained), or, when a size
//   is asked and differs, a new image (count 0) on the same texture at that size. An address
//   that is not a live image gives null (logged): the text may come from outside. The image
//   is held while it is read, so an owner releasing it meanwhile never frees it under the
//   reader; an image whose count is 0 (freed, or owned by no one yet) is not live.
// - {"pixelsWide", "pixelsHigh", "color"}: a new single-colour image of the JSON's size.
// - {"ioSurface", "pixelsWide", "pixelsHigh", "scaleFactor"}: a new image copied from the
//   surface at the asked size (0: the JSON's); the surface is signalled.
// Null for null JSON, a zero or missing size, or a failure.
ZelImage ZelImage_makeFromJsonWithDimensions(struct json_object *json, unsigned long pixelsWide,
                                             unsigned long pixelsHigh);

// The JSON texts of the two forms, malloc'ed ("null" for null); the caller frees them.
char *ZelImage_getString(ZelImage image);
char *ZelImage_getInterprocessString(ZelImage image);

// Parses the text and calls ZelImage_makeFromJson; ownership as there.
ZelImage ZelImage_makeFromString(const char *string);

// --- Receiving an interprocess image ---

// Asks the provider for a rectangle texture of the JSON's size and fills it from the surface
// named by the JSON. Writes the JSON's size to the two outputs as it reads them (each may be
// null) and the looked-up surface to *outputIOSurface (a new handle the caller releases
// with ZelSurface_release, or null when no output is given or the lookup failed). Signals the
// surface once it is copied. Returns the provider's texture (even when the lookup failed),
// or 0 when a key is missing or the provider gave none.
unsigned int
ZelImage_resolveInterprocessJsonUsingTextureProvider(struct json_object *json, ZelImageTextureProvider textureProvider,
                                                     void *providerContext, unsigned long *outputPixelsWide,
                                                     unsigned long *outputPixelsHigh, ZelSurface *outputIOSurface);

// Fills the caller's rectangle texture (of pixelsWide x pixelsHigh) from the surface: copied
// when the sizes match, else drawn stretched into it. *outputIOSurface receives the surface
// as above, and is signalled once copied. True on success.
bool ZelImage_resolveInterprocessJsonUsingClientTexture(struct json_object *json, unsigned int texture,
                                                        unsigned long pixelsWide, unsigned long pixelsHigh,
                                                        ZelSurface *outputIOSurface);

// Inside perform: draws the surface into the framebuffer and viewport bound on context
// (flipped vertically with flip; the whole surface filling the viewport with stretch, else
// one texel per pixel, centred horizontally), then signals the surface. True on success.
bool ZelImage_resolveInterprocessJsonOntoFramebuffer(struct json_object *json, ZelGlContext context, bool flip,
                                                     bool stretch);

// The free callback of images wrapping a texture filled from a surface: gives the texture
// straight back to the pool.
void ZelImage_IOSurfaceTextureFree(ZelGlTextureRecord texture);

#ifdef __cplusplus
}
#endif
