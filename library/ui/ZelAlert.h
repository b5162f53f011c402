// Messages to the person using the program: a title and a text in a window-modal message over
// a graphics window, with one button ("OK"; Return and Escape dismiss it too).
#pragma once

#include "ZelWindowReference.h"

#ifdef __cplusplus
extern "C" {
#endif

// Shows title and text (UTF-8, copied; null counts as empty) over window, or over the program's
// window when window is null (the active graphics window, else the first one shown; a message
// of its own without any). Any thread, the main one included; returns at once: the message is
// made on the main thread when its loop next turns, and nothing waits for it to be dismissed.
// The message is logged too, for whoever reads the log.
void ZelAlert_show(ZelWindowReference window, const char *title, const char *text);

#ifdef __cplusplus
}
#endif
