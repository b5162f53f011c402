// X11 helpers of the graphics window: the EWMH window-manager check, the input focus, the window's
// _NET_WM_STATE, and the aspect-ratio fields of ICCCM WM_NORMAL_HINTS, through Qt's own xcb
// connection. Without X (another Qt platform) every query answers false and writes do nothing.
#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace ZelGuiX11 {

// Qt's xcb connection, null when Qt does not run on xcb.
xcb_connection_t *connection();

// Whether a window manager runs: _NET_SUPPORTING_WM_CHECK on the root names a live window that
// names itself (the root's property outlives the window manager that set it).
bool hasWindowManager();

// Gives the window the X input focus (reverting to its parent), as a window manager would.
void giveInputFocus(uint32_t window);

// Whether a window manager that supports _NET_WM_STATE_FULLSCREEN runs (_NET_SUPPORTING_WM_CHECK
// names a live window and _NET_SUPPORTED lists the state).
bool hasFullScreenWindowManager();

// Whether the window's _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN.
bool windowStateIsFullScreen(uint32_t window);

// The atom of the name (0 without X).
uint32_t atom(const char *name);

// Writes min aspect = max aspect = width:height into the window's WM_NORMAL_HINTS, with a base
// size of (0, baseHeight) so the ratio applies to the content below a menu bar; 0 x 0 removes
// the aspect fields. Keeps every other field Qt wrote. Returns whether the property was written.
bool writeAspectHint(uint32_t window, uint32_t width, uint32_t height, uint32_t baseHeight);

// The aspect fields of the window's WM_NORMAL_HINTS: false when absent (no lock).
bool readAspectHint(uint32_t window, uint32_t *width, uint32_t *height, uint32_t *baseHeight);

} // namespace ZelGuiX11
