// Applying a list of window properties (apart from the rest of the properties code, so that
// code using single properties needs no list module).
#include "ZelGraphicsWindow.h"

#include "ZelList_ZelWindowProperty.h"
#include "ZelLog.h"

#include <cstdlib>

void ZelGraphicsWindow::setProperties(ZelList_ZelWindowProperty properties) {
  uint64_t count = ZelListGetCount_ZelWindowProperty(properties);
  for (uint64_t i = 1; i <= count; ++i) {
    ZelWindowProperty property = ZelListGetValue_ZelWindowProperty(properties, i);
    if (ZelIsDebugEnabled()) {
      char *summary = ZelWindowProperty_getSummary(property);
      ZEL_LOG("%s", summary ? summary : "");
      free(summary);
    }
    applyProperty(property);
  }
}
