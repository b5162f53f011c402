#include "ZelImageSize.h"

#include <GL/gl.h>

#include <algorithm>
#include <mutex>

#include "ZelGlContext.h"
#include "ZelLog.h"

extern "C" {

unsigned long ZelImageSize_getMaximum(void) {
  static std::once_flag once;
  static unsigned long maximum = 0;
  std::call_once(once, [] {
    GLint largest = 0;
    ZelGlContext_perform([&](ZelGlContext) { glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest); });
    maximum = std::min<unsigned long>(largest > 0 ? static_cast<unsigned long>(largest) : 0, UINT16_MAX);
  });
  return maximum;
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
