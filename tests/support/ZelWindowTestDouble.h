// A stand-in window for tests of values that carry a window: a live heap object whose content
// size the test sets, answered through the window API.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ZelHeap.h"
#include "ZelWindowReference.h"

struct ZelTestWindow {
  int64_t width = 1024;
  int64_t height = 768;
  float backingScaleFactor = 1;
};

inline void ZelTestWindow_free(void *window) {
  ZelWindowReference_removeLiveWindow(window);
  delete static_cast<ZelTestWindow *>(window);
}

// Installs the window API of the stand-in (its content size and title "Test").
inline void ZelTestWindow_installApi() {
  ZelWindowApi api{};
  api.getContentSize = [](ZelWindowReference window, int64_t *width, int64_t *height, float *scale) {
    auto *w = static_cast<ZelTestWindow *>(window);
    if (width)
      *width = w->width;
    if (height)
      *height = w->height;
    if (scale)
      *scale = w->backingScaleFactor;
  };
  api.copyTitle = [](ZelWindowReference) { return strdup("Test"); };
  ZelWindowReference_setWindowApi(&api);
}

// A new live window held once by the caller (ZelWindowReference_release lets it go).
inline ZelTestWindow *ZelTestWindow_make(int64_t width = 1024, int64_t height = 768, float scale = 1) {
  auto *window = new ZelTestWindow{width, height, scale};
  ZelRegister(window, ZelTestWindow_free);
  ZelRetain(window);
  ZelWindowReference_addLiveWindow(window);
  return window;
}
