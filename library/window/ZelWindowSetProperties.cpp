// The window API's property lists (apart from the rest, so that code making and closing windows
// needs no list module).
#include "ZelWindow.h"

#include "ZelApp.h"

extern "C" void ZelWindowOpenGl_setProperties(ZelWindowOpenGl window, ZelList_ZelWindowProperty properties) {
  if (!window)
    return;
  ZelApp_executeOnMainThread([&] { static_cast<ZelGraphicsWindow *>(window)->setProperties(properties); });
}
