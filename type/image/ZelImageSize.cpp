#include "ZelImageSize.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "ZelGlContext.h"
#include "ZelLog.h"

extern "C" {

unsigned long ZelImageSize_getMaximum(void) {
  // Asked once and kept. Not under a once-guard: a thread that already holds the GL context
  // (a render making a text image) would wait on the guard while the thread inside it waits for
  // the context. Threads that come in at once each ask GL; they get the same answer.
  static std::atomic<unsigned long> maximum{0};
  unsigned long known = maximum.load(std::memory_order_acquire);
  if (known)
    return known;
  GLint largest = 0;
  ZelGlContext_perform([&](ZelGlContext) { glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest); });
  known = std::min<unsigned long>(largest > 0 ? static_cast<unsigned long>(largest) : 0, UINT16_MAX);
  maximum.store(known, std::memory_order_release);
  return known;
}

bool ZelImageSize_isAllowed(unsigned long pixelsWide, unsigned long pixelsHigh) {
  if (!pixelsWide || !pixelsHigh)
    return false;
  const unsigned long maximum = ZelImageSize_getMaximum();
  if (pixelsWide <= maximum && pixelsHigh <= maximum)
    return true;
  ZEL_LOG("Error: An image of %lu×%lu pixels is larger than the largest texture (%lu pixels a side).", pixelsWide,
          pixelsHigh, maximum);
  return false;
}

} // extern "C"
