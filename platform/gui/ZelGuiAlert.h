// A message over a window: the toolkit's message box with a warning icon, the title (as the
// box's window title and its first line) and the text below it, and one button, "OK", which
// Return and Escape also press. Main thread only.
#pragma once

#include <string>

// Shows the message and returns at once (no event loop of its own: nothing waits for it).
// parentWidget is the top-level widget to put it over, window-modal: when null, the program's
// graphics window (the active one, else the first visible one); without any, it stands alone,
// application-modal. The box deletes itself once dismissed, or with its window. Gives the box's
// widget, for tests that look at it or press its button.
void *ZelGuiAlert_show(void *parentWidget, const std::string &title, const std::string &text);
