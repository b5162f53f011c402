/*
 * Converts positions between Qt's global points, screen and window points with y upwards, and
 * composition coordinates. A caller first takes a ZelWindowGeometry snapshot on the main thread;
 * the conversions then use only that snapshot and their arguments. Window and full-screen
 * positions are first rounded to whole points, tested against the content or screen, and then
 * passed to the shared view conversion.
 */
#include "ZelWindowCoordinates.h"

#include <cmath>
#include <cstdint>

#include "ZelApp.h"
#include "ZelGraphicsWindow.h"

// Everything is read in one main-thread call, so the values belong to the same moment; the call
// waits, which lets the block fill the local g.
ZelWindowGeometry ZelWindowCoordinates_readGeometry(ZelGraphicsWindow *window) {
  ZelWindowGeometry g;
  ZelApp_executeOnMainThread([&] {
    ZelGuiWindow &gui = window->gui();
    g.content = gui.contentRect();
    g.screen = gui.screenGeometry();
    g.primary = ZelGuiWindow::primaryScreenGeometry();
    g.viewport = gui.viewport();
    g.scale = gui.devicePixelRatio();
    g.fullScreen = window->isFullScreen();
    g.key = gui.isActive();
    g.topLevel = gui.topLevelWidget();
  });
  return g;
}

// Qt global points to screen points (from the primary screen's bottom-left, y up), and a Qt
// rectangle to a screen rectangle.
void ZelWindowCoordinates_globalToScreen(const ZelGuiRect &primary, double gx, double gy, double *x, double *y) {
  *x = gx - primary.x;
  *y = primary.y + primary.height - gy;
}

// Flipping y makes the bottom edge the origin: on a primary screen 1080 high at y 0, a rectangle
// at y 100 with height 200 lands at 1080 - 300 = 780.
ZelGuiRect ZelWindowCoordinates_rectToScreen(const ZelGuiRect &primary, const ZelGuiRect &r) {
  return {r.x - primary.x, primary.y + primary.height - (r.y + r.height), r.width, r.height};
}

bool ZelWindowCoordinates_isPointInRect(double x, double y, const ZelGuiRect &r) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

ZelPoint2d ZelWindowCoordinates_viewToZel(const ZelWindowGeometry &g, double x, double y) {
  double x0 = g.viewport.x / g.scale;
  double y0 = g.viewport.y / g.scale;
  double w = g.viewport.width / g.scale;
  double h = g.viewport.height / g.scale;
  // The viewport counts from the content's corner, so in full screen it is shifted by the
  // content's offset within the screen.
  if (g.fullScreen) {
    // Screen-relative: the full-screen conversion hands over points of the screen.
    ZelGuiRect content = ZelWindowCoordinates_rectToScreen(g.primary, g.content);
    ZelGuiRect screen = ZelWindowCoordinates_rectToScreen(g.primary, g.screen);
    x0 += content.x - screen.x;
    y0 += content.y - screen.y;
  }
  // Too small to divide by: the centre.
  if (!(w > 1) || !(h > 0))
    return {0, 0};
  // Dividing by w - 1 puts the first and last points exactly on the edges: with w 101, x 0 gives
  // -1 and x 100 gives 1.
  float px = float(((x - x0) - (w - 1) * 0.5) * 2 / (w - 1));
  float t = float(((y - y0) - (h - 1) * 0.5) * 2 / (w - 1));
  // Rescales so that the top point lands on h / w: with w 200 and h 100, y 99 gives t = 99/199 and
  // py = 0.5.
  float py = float(t / ((w / (w - 1)) * ((h - 1) / h)));
  return {px, py};
}

ZelPoint2d ZelWindowCoordinates_windowToZel(const ZelWindowGeometry &g, bool *isInside, double x, double y) {
  double vx = double(int32_t(std::lround(x)));
  // Moves y from 1..height to 0..height - 1, so the topmost point still counts as inside.
  double vy = double(int32_t(std::lround(y - 1)));
  if (isInside)
    *isInside = ZelWindowCoordinates_isPointInRect(vx, vy, {0, 0, g.content.width, g.content.height});
  return ZelWindowCoordinates_viewToZel(g, vx, vy);
}

ZelPoint2d ZelWindowCoordinates_fullScreenToZel(const ZelWindowGeometry &g, bool *isInside, double x, double y) {
  ZelGuiRect s = ZelWindowCoordinates_rectToScreen(g.primary, g.screen);
  // Squeezes the far edge back onto the screen: on a width of 1920, x 1920 becomes 1919, while 0
  // stays 0.
  double xi = double(int32_t(std::lround(s.width * x / (s.width + 1))));
  double yi = double(int32_t(std::lround(s.height * y / (s.height + 1))));
  if (isInside)
    *isInside = ZelWindowCoordinates_isPointInRect(xi, yi, s);
  return ZelWindowCoordinates_viewToZel(g, xi - s.x, yi - s.y);
}

// A global point to window coordinates (content's bottom-left, y up).
void ZelWindowCoordinates_globalToWindow(const ZelWindowGeometry &g, double gx, double gy, double *x, double *y) {
  *x = gx - g.content.x;
  *y = g.content.height - (gy - g.content.y);
}
