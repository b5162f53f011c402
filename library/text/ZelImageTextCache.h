// Text images: a text drawn for a font into an RGBA image for the scene renderer, with where
// the text's corners lie in it, kept in a process-wide cache keyed by the text and everything
// that shapes its pixels. Entries nobody asked for during the last second are dropped by a
// timer that runs once a second (with a second of leeway) on the global queue.
//
// Images returned here carry no reference of their own: the cache owns them. A caller that
// keeps one beyond its current use retains it. What "current use" may span: an image stays
// alive for at least two seconds after the call that last returned it, because an eviction
// pass only takes an entry unused for more than a second out of the cache and releases its
// image at the next pass, a second or more later. The composition's end (and the process's,
// through ZelImageTextCache_fini) releases the images still held.
//
// Every function may be called from any thread; the cache's lock is held only for lookups
// and updates, never while laying out or drawing.
#pragma once

#include <stdint.h>

#include "ZelFont.h"
#include "ZelImage.h"
#include "ZelPoint2d.h"
#include "ZelRectangle.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

// The text drawn for the font at the backing scale factor, vertical scale, rotation
// (radians) and wrap width (composition units; +infinity: none): a premultiplied RGBA image
// owned by the cache (see above). corners (4 points, may be null) receives the corners of
// the text within the image in pixels, in the order (x, y), (x + w, y), (x + w, y + h),
// (x, y + h) of the text's box. Null, with corners untouched, for a null, empty or malformed
// text, a point size or vertical scale below 1e-5, or (logged) a NaN among the key's numbers.
// Null too, logged with the size it would need, for a text wider or taller than the largest
// texture; the cache remembers that answer like an image, so the text is not laid out again
// while it is asked for.
ZelImage ZelImage_makeText(ZelText text, ZelFont font, ZelPoint2d *corners, float backingScaleFactor,
                           float verticalScale, float rotation, float wrapWidth);

// The size of the text's image in pixels, centred at (0, 0): the extent of the corners that
// ZelImage_makeText reports (the image stays in the cache). Size (0, 0) when no image is made.
ZelRectangle ZelImage_getTextRectangle(ZelText text, ZelFont font, double backingScaleFactor, double verticalScale,
                                       double rotation, float wrapWidth);

// The text's size in composition units on a screen screenSize.x pixels wide, keeping the
// measured aspect ratio; (0, 0) for a text that gives no image or a screen width that is not
// positive.
ZelPoint2d ZelImageText_getTextSize(ZelText text, ZelFont font, ZelPoint2d screenSize, double backingScaleFactor);

// --- The cache's life ---

// Static initialiser, first in the program's table: no cache and no timer yet.
void ZelImageTextCache_preinit(void);

// Made once, by the first text image that gets past its checks (several threads asking at
// once make it once); made again by the first one after ZelImageTextCache_fini.
void ZelImageTextCache_init(void);

// One eviction pass (the timer's handler; the context is unused): entries unused for more
// than a second leave the cache; the images of the previous pass's entries are released.
void ZelImageTextCache_cleanup(void *context);

// Cancels the timer and waits for its cancellation, then releases every image and deletes
// the cache. Registered as a composition-end callback when the cache is made, so that the
// images' textures go back while the GL context still exists; does nothing without a cache.
void ZelImageTextCache_fini(void);

// --- For tests ---

// The clock the cache reads its times from (seconds); null restores ZelLogGetTime. A cache
// made while a clock is set has no timer: the test runs the passes (ZelImageTextCache_cleanup).
void ZelImageTextCache_setClock(double (*clock)(void));

// Entries in the cache (0 without one).
uint64_t ZelImageTextCache_getCount(void);

#ifdef __cplusplus
}
#endif
