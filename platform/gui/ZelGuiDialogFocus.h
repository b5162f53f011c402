// The keyboard focus after a dialog or message over a window closes: it goes back to that
// window, so a person keeps typing where they were. A window manager would give it back to
// some window of its choosing, or none; without one the X focus would fall to the root window
// and the keys to nobody until a click. Main thread only.
#pragma once

// Gives the focus back to the top-level window of parentWidget (a QWidget), unless it is
// hidden or another modal dialog is still up (which keeps it). Null does nothing.
void ZelGuiDialogFocus_returnTo(void *parentWidget);
