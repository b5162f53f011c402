/*
 * Answers questions about the window manager and the graphics window by reading X properties, and
 * changes the focus and size hints over the same connection. The other public functions first ask
 * connection() for Qt's xcb connection and give up when there is none; nothing here opens or
 * closes one. Property reads go through readCardinals, which waits for the server's reply and
 * returns an empty list on failure, so callers treat a failed read like an absent property. No
 * state is kept between calls.
 */
#include "ZelGuiWindowX11.h"

#include "ZelGuard.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// xcb returns each reply in malloc memory that the caller has to free.
template <typename T> using XcbReply = ZelFreePtr<T>;

// ICCCM WM_NORMAL_HINTS: 18 32-bit fields.
enum : uint32_t { hintPAspect = 1u << 7, hintPBaseSize = 1u << 8 };
enum HintField {
  fieldFlags = 0,
  fieldMinAspectX = 11,
  fieldMinAspectY = 12,
  fieldMaxAspectX = 13,
  fieldMaxAspectY = 14,
  fieldBaseWidth = 15,
  fieldBaseHeight = 16,
  hintFieldCount = 18,
};

// maxLength counts 32-bit units, not bytes, and a longer property is cut there. A property of
// another type comes back without data, so it too gives an empty list.
std::vector<uint32_t> readCardinals(xcb_connection_t *c, uint32_t window, uint32_t property, uint32_t type,
                                    uint32_t maxLength) {
  std::vector<uint32_t> values;
  xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, window, property, type, 0, maxLength);
  XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
  if (!reply || reply->format != 32)
    return values;
  // The length is in bytes: a full WM_NORMAL_HINTS of 72 gives 18 values.
  int count = xcb_get_property_value_length(reply.get()) / 4;
  auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
  values.assign(data, data + count);
  return values;
}

xcb_window_t rootWindow(xcb_connection_t *c) {
  const xcb_setup_t *setup = xcb_get_setup(c);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
  return it.rem ? it.data->root : 0;
}

} // namespace

namespace ZelGuiX11 {

xcb_connection_t *connection() {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

uint32_t atom(const char *name) {
  xcb_connection_t *c = connection();
  if (!c || !name)
    return 0;
  // The 0 asks the server to create a missing atom, so a name it has not seen still gets one.
  xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
  XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
  return reply ? reply->atom : 0;
}

bool hasWindowManager() {
  xcb_connection_t *c = connection();
  if (!c)
    return false;
  xcb_window_t root = rootWindow(c);
  std::vector<uint32_t> check = readCardinals(c, root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
  if (check.empty() || check[0] == 0)
    return false;
  // The check window must exist and point at itself, or the window manager has gone.
  std::vector<uint32_t> self = readCardinals(c, check[0], atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
  return !self.empty() && self[0] == check[0];
}

bool hasFullScreenWindowManager() {
  xcb_connection_t *c = connection();
  if (!c || !hasWindowManager())
    return false;
  xcb_window_t root = rootWindow(c);
  uint32_t fullScreen = atom("_NET_WM_STATE_FULLSCREEN");
  for (uint32_t supported : readCardinals(c, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096))
    if (supported == fullScreen)
      return true;
  return false;
}

void giveInputFocus(uint32_t window) {
  xcb_connection_t *c = connection();
  if (!c || !window)
    return;
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
  // xcb only queues requests; the flush sends this one now.
  xcb_flush(c);
}

bool windowStateIsFullScreen(uint32_t window) {
  xcb_connection_t *c = connection();
  if (!c || !window)
    return false;
  uint32_t fullScreen = atom("_NET_WM_STATE_FULLSCREEN");
  for (uint32_t state : readCardinals(c, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 64))
    if (state == fullScreen)
      return true;
  return false;
}

bool writeAspectHint(uint32_t window, uint32_t width, uint32_t height, uint32_t baseHeight) {
  xcb_connection_t *c = connection();
  if (!c || !window)
    return false;
  std::vector<uint32_t> hints =
      readCardinals(c, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, hintFieldCount);
  // An absent or short property is padded with zeros, so the indexes below are valid and all 18
  // fields can be written back.
  hints.resize(hintFieldCount, 0);
  if (width && height) {
    // The window manager takes the base size off before it checks the ratio: for 1024 x 768 with
    // baseHeight 24, a window of 1024 x 792 gives 1024:(792 - 24), which is 1024:768.
    hints[fieldFlags] |= hintPAspect | hintPBaseSize;
    hints[fieldMinAspectX] = hints[fieldMaxAspectX] = width;
    hints[fieldMinAspectY] = hints[fieldMaxAspectY] = height;
    hints[fieldBaseWidth] = 0;
    hints[fieldBaseHeight] = baseHeight;
  } else {
    // Reached when either side is 0. Clearing the flag is what ends the lock, since readAspectHint
    // tests it; the base size stays as it was.
    hints[fieldFlags] &= ~hintPAspect;
    hints[fieldMinAspectX] = hints[fieldMaxAspectX] = hints[fieldMinAspectY] = hints[fieldMaxAspectY] = 0;
  }
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                      hintFieldCount, hints.data());
  xcb_flush(c);
  return true;
}

bool readAspectHint(uint32_t window, uint32_t *width, uint32_t *height, uint32_t *baseHeight) {
  xcb_connection_t *c = connection();
  if (!c || !window)
    return false;
  std::vector<uint32_t> hints =
      readCardinals(c, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, hintFieldCount);
  if (hints.size() < hintFieldCount || !(hints[fieldFlags] & hintPAspect))
    return false;
  // The minimum alone is enough for hints from writeAspectHint, which sets minimum and maximum
  // alike.
  if (width)
    *width = hints[fieldMinAspectX];
  if (height)
    *height = hints[fieldMinAspectY];
  if (baseHeight)
    *baseHeight = (hints[fieldFlags] & hintPBaseSize) ? hints[fieldBaseHeight] : 0;
  return true;
}

} // namespace ZelGuiX11
