#include "ZelAlert.h"

#include "ZelApp.h"
#include "ZelDispatch.h"
#include "ZelGuard.h"
#include "ZelGuiAlert.h"
#include "ZelHeap.h"
#include "ZelLog.h"

#include <memory>
#include <string>

extern "C" void ZelAlert_show(ZelWindowReference window, const char *title, const char *text) {
  std::string heading = title ? title : "";
  std::string body = text ? text : "";
  ZEL_LOG("%s: %s", heading.c_str(), body.c_str());
  // The reference is held until the message is made, so its window can be asked for then.
  auto held = std::make_shared<ZelHeld<ZelWindowReference>>(window);
  ZelDispatch_async(ZelDispatch_getMainQueue(), [held, heading = std::move(heading), body = std::move(body)] {
    ZelApp_init(false);
    // A window that has gone since answers with no native window: the program's is taken.
    void *parent = held->get() ? ZelWindowReference_getNativeWindow(held->get()) : nullptr;
    ZelGuiAlert_show(parent, heading, body);
  });
}
