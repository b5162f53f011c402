// The graphics window's content area: paints the last pixels it was handed 1:1 at their
// viewport (black around them, black before the first), shows the chosen cursor, and reports
// Escape, touches, pinches and swipes. Internal to the window's platform side (includes Qt).
//
// Touches: the view takes every touch event (so Qt synthesises no mouse press from it) of a
// touchpad or a touchscreen. A device that tells where its points lie (Qt's normalised
// positions over the device's geometry) reports them so; one that doesn't counts as covering
// the content area.
#pragma once

#include "ZelGuiWindow.h"

#include <QImage>
#include <QTouchEvent>
#include <QWidget>

#include <atomic>
#include <mutex>
#include <vector>

class ZelGuiContentView : public QWidget {
public:
  ZelGuiContentView(const ZelGuiWindowHandlers &handlers, QWidget *parent);

  // Any thread: copies the pixels and schedules a repaint on the main thread.
  void showPixels(const ZelGuiPixels &pixels, const ZelGuiRect &viewport);
  ZelGuiRect viewport() const;
  void setViewport(const ZelGuiRect &viewport);
  uint64_t paintCount() const { return m_paintCount.load(); }

  void setCursorKind(int cursor);

protected:
  void paintEvent(QPaintEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool event(QEvent *event) override;

private:
  void touched(QTouchEvent *event);

  const ZelGuiWindowHandlers &m_handlers;
  mutable std::mutex m_lock;
  // Guarded by m_lock: the image shown (top-down, opaque) and where, in pixels from the
  // bottom-left corner.
  QImage m_image;
  ZelGuiRect m_viewport;
  bool m_viewportSet = false;
  std::atomic<uint64_t> m_paintCount{0};
};

// The 48 x 48-point circle cursor at the given device pixel ratio: a white disc at alpha 0.75
// inset one point, outlined in black at alpha 0.15, hot spot at its centre.
QCursor ZelGuiContentView_circleCursor(int devicePixelRatio);
