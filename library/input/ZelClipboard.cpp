/*
 * Both calls set the application up, then wait while the main thread moves text between the
 * clipboard and a local string captured by reference.
 */
#include "ZelClipboard.h"

#include <string>

#include "ZelApp.h"
#include "ZelGuiKeyboardClipboard.h"

extern "C" ZelText ZelClipboard_getContents(void) {
  ZelApp_init(true);
  std::string text;
  ZelApp_executeOnMainThread([&] { text = ZelGuiKeyboardClipboard_getText(); });
  return ZelText_make(text.c_str());
}

extern "C" void ZelClipboard_setText(const char *text) {
  if (!text || !*text)
    return;
  ZelApp_init(true);
  std::string copy(text);
  ZelApp_executeOnMainThread([&] { ZelGuiKeyboardClipboard_setText(copy); });
}
