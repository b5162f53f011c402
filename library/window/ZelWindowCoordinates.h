// Window positions to composition coordinates: the one conversion that the mouse code and the
// graphics window's file drags share. Composition coordinates have their origin at the centre
// of the drawn image, x from -1 at its left edge to 1 at its right edge and y upwards.
// "Window" positions count points from the bottom-left corner of the window's content; "screen"
// positions count points from the bottom-left corner of the primary screen, y upwards; Qt's
// global positions count points from the top-left of the virtual desktop, y downwards.
#pragma once

#include "ZelGuiWindow.h"
#include "ZelPoint2d.h"

class ZelGraphicsWindow;

// What the conversions need of a window, read together on the main thread.
struct ZelWindowGeometry {
  // Qt global points.
  ZelGuiRect content;
  ZelGuiRect screen;
  ZelGuiRect primary;
  // Backing pixels from the content's bottom-left corner.
  ZelGuiRect viewport;
  int scale = 1;
  bool fullScreen = false;
  bool key = false;
  void *topLevel = nullptr;
};

// The window's geometry, read on the main thread (through the application shell's main-thread
// call: callable on any thread, the main one included).
ZelWindowGeometry ZelWindowCoordinates_readGeometry(ZelGraphicsWindow *window);

// A Qt global point to screen points, and a Qt global rectangle to a screen rectangle.
void ZelWindowCoordinates_globalToScreen(const ZelGuiRect &primary, double gx, double gy, double *x, double *y);
ZelGuiRect ZelWindowCoordinates_rectToScreen(const ZelGuiRect &primary, const ZelGuiRect &r);

// Whether the point lies in the rectangle (its left and bottom edges in, the others out).
bool ZelWindowCoordinates_isPointInRect(double x, double y, const ZelGuiRect &r);

// A point of the content view (points from its bottom-left corner) to composition
// coordinates, through the viewport the window last drew into; a viewport too small to divide
// by (1 point wide or less, or no height) gives the centre.
ZelPoint2d ZelWindowCoordinates_viewToZel(const ZelWindowGeometry &g, double x, double y);

// A window point to composition coordinates; *isInside (may be null) tells whether it lies in
// the content.
ZelPoint2d ZelWindowCoordinates_windowToZel(const ZelWindowGeometry &g, bool *isInside, double x, double y);

// A screen point to composition coordinates, for a window in full screen.
ZelPoint2d ZelWindowCoordinates_fullScreenToZel(const ZelWindowGeometry &g, bool *isInside, double x, double y);

// A Qt global point to window coordinates.
void ZelWindowCoordinates_globalToWindow(const ZelWindowGeometry &g, double gx, double gy, double *x, double *y);
