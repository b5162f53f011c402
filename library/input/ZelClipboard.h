// Clipboard: reads and writes plain text on the system clipboard (the text field's copy, cut
// and paste). Callable from any thread: the work runs on the main thread, where the
// clipboard lives, and the call returns once it has run.
#pragma once

#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

// The clipboard's text as a new registered text with no reference yet (the caller retains
// it to keep it); the empty text when the clipboard holds no text.
ZelText ZelClipboard_getContents(void);

// Replaces the clipboard's contents with the text (UTF-8). Null or empty text leaves the
// clipboard as it was.
void ZelClipboard_setText(const char *text);

#ifdef __cplusplus
}
#endif
