// The graphics window's window properties and aspect-ratio lock.
#include "ZelGraphicsWindow.h"

#include "ZelLog.h"
#include "ZelScreenCommon.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

void ZelGraphicsWindow::applyProperty(const ZelWindowProperty &property) {
  if (m_isClosed)
    return;
  // Sizes and positions in pixels are converted to points; every other unit is points.
  double scale = property.unit == ZelCoordinateUnit_Pixels ? double(m_gui->devicePixelRatio()) : 1.0;
  switch (property.type) {
  case ZelWindowProperty_Title:
    setTitle(property.title ? property.title : "");
    reportUpdatedWindow();
    break;
  case ZelWindowProperty_FullScreen:
    applyFullScreenProperty(property);
    break;
  case ZelWindowProperty_Position: {
    // The content's top-left corner, measured from the primary screen's top-left, downwards.
    ZelGuiRect primary = ZelGuiWindow::primaryScreenGeometry();
    double x = primary.x + double(property.left) / scale;
    double y = primary.y + double(property.top) / scale;
    if (isFullScreen()) {
      ZelGuiRect windowed = contentRectWhenWindowed();
      windowed.x = x;
      windowed.y = y;
      setContentRectWhenWindowed(windowed);
    } else {
      m_gui->setContentOrigin(x, y);
    }
    break;
  }
  case ZelWindowProperty_Size: {
    double width = double(property.width) / scale;
    double height = double(property.height) / scale;
    m_maintainsPixelSize = property.unit == ZelCoordinateUnit_Pixels;
    if (isFullScreen()) {
      ZelGuiRect windowed = contentRectWhenWindowed();
      windowed.width = width;
      windowed.height = height;
      setContentRectWhenWindowed(windowed);
      break;
    }
    // The window keeps its top edge: Qt keeps a window's top-left corner when it resizes.
    try {
      setContentSizeProgrammatically(width, height);
    } catch (const std::exception &error) {
      ZEL_LOG("Error: Couldn't change window size to %lldx%lld: %s", (long long)property.width,
              (long long)property.height, error.what());
    }
    break;
  }
  case ZelWindowProperty_AspectRatio: {
    double ratio = property.aspectRatio;
    if (!(ratio >= 0.0001 && ratio <= 10000)) {
      ZEL_LOG("Error: Couldn't change window aspect ratio to %g since it's unrealistically narrow.", ratio);
      break;
    }
    ZelGuiRect content = m_gui->contentRect();
    setAspectRatio(uint32_t(content.width), uint32_t(content.width / ratio));
    break;
  }
  case ZelWindowProperty_AspectRatioReset:
    unlockAspectRatio();
    break;
  case ZelWindowProperty_Resizable: {
    m_gui->setZoomButton(property.resizable);
    auto withResizable = [&](uint64_t mask) {
      return property.resizable ? (mask | uint64_t(8)) : (mask & ~uint64_t(8));
    };
    if (isFullScreen())
      m_styleMaskWhenWindowed = withResizable(m_styleMaskWhenWindowed);
    else
      applyStyleMask(withResizable(m_styleMask));
    break;
  }
  case ZelWindowProperty_Cursor:
    m_cursor = int(property.cursor);
    m_gui->setCursor(int(property.cursor));
    break;
  case ZelWindowProperty_Interaction:
    break;
  case ZelWindowProperty_Level:
    // Background, normal and floating: below other windows, normal, above them.
    if (property.level >= 0 && property.level <= 2)
      m_gui->setLevel(property.level - 1);
    break;
  default:
    break;
  }
}

void ZelGraphicsWindow::applyFullScreenProperty(const ZelWindowProperty &property) {
  // The screen the property names (the active one when it names none).
  ZelGraphicsWindowScreen screen;
  bool found = ZelGuiWindow::describeScreen(ZelScreen_getNSScreen(property.screen), &screen.name, &screen.frame,
                                            &screen.visibleFrame);
  bool want = property.fullScreen;
  if (want && !found)
    return;
  bool current = isFullScreen();
  bool sameScreen = screen.name == m_gui->screenName();
  if (current != want) {
    setFullScreen(want, found ? &screen : nullptr);
    return;
  }
  if (!current) {
    if (!found)
      return;
    ZelGuiRect frame = m_gui->frameRect();
    ZelGuiRect content = m_gui->contentRect();
    double x = screen.visibleFrame.x + screen.visibleFrame.width * 0.5 - frame.width * 0.5;
    double y = screen.visibleFrame.y + screen.visibleFrame.height * 0.5 - frame.height * 0.5;
    m_gui->setContentOrigin(x + (content.x - frame.x), y + (content.y - frame.y));
    return;
  }
  if (sameScreen)
    return;
  setFullScreen(false, nullptr);
  if (m_gui->hasWindowManagerFullScreen())
    m_shouldGoFullscreen = std::make_unique<ZelGraphicsWindowScreen>(screen);
  else
    setFullScreen(true, &screen);
}

void ZelGraphicsWindow::setAspectRatio(uint32_t width, uint32_t height) {
  width = std::max<uint32_t>(width, uint32_t(ZelGraphicsWindowMinSize));
  height = std::max<uint32_t>(height, uint32_t(ZelGraphicsWindowMinSize));
  {
    // The lock is the window's own state: a lock that was lifted is not taken for the old one.
    std::lock_guard<std::mutex> hold(m_rectLock);
    if (m_aspectWidth == width && m_aspectHeight == height)
      return;
    m_aspectWidth = width;
    m_aspectHeight = height;
  }
  m_gui->setAspectLock(width, height);
  if (isFullScreen()) {
    reportUpdatedWindow();
    reportShowedWindow();
    return;
  }
  double aspect = double(width) / double(height);
  double newWidth = width;
  double newHeight = height;
  ZelGuiRect content = m_gui->contentRect();
  if (m_userResizedWindow) {
    // A window the user has sized keeps its width.
    newWidth = content.width;
    newHeight = content.width / aspect;
  }
  // The largest content the screen's visible area holds below the window's chrome.
  ZelGuiRect visible = m_gui->screenAvailableGeometry();
  ZelGuiRect frame = liveFrame();
  double maxWidth = visible.width - (frame.width - content.width);
  double maxHeight = visible.height - (frame.height - content.height);
  if (maxWidth > 0 && maxHeight > 0 && (newWidth > maxWidth || newHeight > maxHeight)) {
    if (aspect >= maxWidth / maxHeight) {
      newWidth = maxWidth;
      newHeight = maxWidth / aspect;
    } else {
      newWidth = aspect * maxHeight;
      newHeight = maxHeight;
    }
  }
  // Set for the window's own resize, then put back as it was: a full-screen transition under
  // way keeps its flag.
  bool wasResizing = m_programmaticallyResizingWindow.exchange(true);
  setContentSizeProgrammatically(newWidth, newHeight);
  m_programmaticallyResizingWindow = wasResizing;
  reportUpdatedWindow();
  reportShowedWindow();
}

void ZelGraphicsWindow::unlockAspectRatio() {
  {
    std::lock_guard<std::mutex> hold(m_rectLock);
    m_aspectWidth = 0;
    m_aspectHeight = 0;
  }
  m_gui->setAspectLock(0, 0);
}

ZelGuiRect ZelGraphicsWindow::liveFrame() const {
  // Qt tracks the window manager's configure events, so the frame is the one the user sees.
  return m_gui->frameRect();
}
