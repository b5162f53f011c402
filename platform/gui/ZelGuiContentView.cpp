#include "ZelGuiContentView.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstring>

ZelGuiContentView::ZelGuiContentView(const ZelGuiWindowHandlers &handlers, QWidget *parent)
    : QWidget(parent), m_handlers(handlers) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_AcceptTouchEvents);
}

void ZelGuiContentView::showPixels(const ZelGuiPixels &pixels, const ZelGuiRect &viewport) {
  if (!pixels.bgra || pixels.width == 0 || pixels.height == 0 || pixels.bytesPerRow < pixels.width * 4)
    return;
  // BGRA bytes are Qt's 0xAARRGGBB words on a little-endian machine; RGB32 ignores alpha, so
  // the window stays opaque.
  QImage image(int(pixels.width), int(pixels.height), QImage::Format_RGB32);
  if (image.isNull())
    return;
  for (uint32_t row = 0; row < pixels.height; ++row) {
    uint32_t source = pixels.bottomUp ? pixels.height - 1 - row : row;
    std::memcpy(image.scanLine(int(row)), pixels.bgra + size_t(source) * pixels.bytesPerRow, size_t(pixels.width) * 4);
  }
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_image = std::move(image);
    m_viewport = viewport;
    m_viewportSet = true;
  }
  QMetaObject::invokeMethod(
      this, [this] { repaint(); }, Qt::QueuedConnection);
}

void ZelGuiContentView::showPixels(const ZelGuiPixels &pixels, const ZelGuiRect &viewport, const ZelGuiRect &changed) {
  if (!pixels.bgra || pixels.width == 0 || pixels.height == 0 || pixels.bytesPerRow < pixels.width * 4)
    return;
  // The changed part as whole image pixels, clipped to the image.
  const auto clip = [](double value, uint32_t limit) { return uint32_t(std::clamp(value, 0.0, double(limit))); };
  const uint32_t left = clip(std::floor(changed.x), pixels.width);
  const uint32_t right = clip(std::ceil(changed.x + changed.width), pixels.width);
  const uint32_t bottom = clip(std::floor(changed.y), pixels.height);
  const uint32_t top = clip(std::ceil(changed.y + changed.height), pixels.height);
  QRect dirty;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    const bool buildsOnShown = !m_image.isNull() && m_image.width() == int(pixels.width) &&
                               m_image.height() == int(pixels.height) && m_viewportSet && m_viewport == viewport;
    if (buildsOnShown) {
      if (right <= left || top <= bottom)
        return; // the same pixels as shown
      // The image's rows are top-down; the changed rows are counted from the bottom.
      for (uint32_t row = bottom; row < top; ++row) {
        const uint32_t source = pixels.bottomUp ? row : pixels.height - 1 - row;
        uchar *line = m_image.scanLine(int(pixels.height - 1 - row));
        std::memcpy(line + size_t(left) * 4, pixels.bgra + size_t(source) * pixels.bytesPerRow + size_t(left) * 4,
                    size_t(right - left) * 4);
      }
      dirty =
          widgetRectOf(ZelGuiRect{viewport.x + left, viewport.y + bottom, double(right - left), double(top - bottom)});
    }
  }
  if (dirty.isNull()) {
    // Nothing to build on: all of it.
    showPixels(pixels, viewport);
    return;
  }
  // Painted as soon as the main thread takes the call, not at a later turn of its loop (as an
  // update would be): the frame is ready now.
  QMetaObject::invokeMethod(
      this, [this, dirty] { repaint(dirty); }, Qt::QueuedConnection);
}

QRect ZelGuiContentView::widgetRectOf(const ZelGuiRect &imagePixels) const {
  const qreal ratio = devicePixelRatioF();
  const double heightInPixels = height() * ratio;
  const double top = heightInPixels - (imagePixels.y + imagePixels.height);
  // Whole widget pixels that cover the device pixels.
  const int x0 = int(std::floor(imagePixels.x / ratio)), y0 = int(std::floor(top / ratio));
  const int x1 = int(std::ceil((imagePixels.x + imagePixels.width) / ratio));
  const int y1 = int(std::ceil((top + imagePixels.height) / ratio));
  return QRect(x0, y0, x1 - x0, y1 - y0);
}

ZelGuiRect ZelGuiContentView::viewport() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_viewport;
}

void ZelGuiContentView::setViewport(const ZelGuiRect &viewport) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_viewport = viewport;
  m_viewportSet = true;
}

void ZelGuiContentView::paintEvent(QPaintEvent *event) {
  // Only the part asked for is painted (Qt clips to it): a frame that changed a field repaints
  // that field.
  QPainter painter(this);
  painter.setClipRegion(event->region());
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_image.isNull()) {
      painter.fillRect(event->rect(), Qt::black);
    } else {
      // The viewport counts pixels from the bottom-left; Qt paints from the top-left.
      qreal ratio = devicePixelRatioF();
      double heightInPixels = height() * ratio;
      double top = heightInPixels - (m_viewport.y + m_viewport.height);
      QRectF target(m_viewport.x / ratio, top / ratio, m_viewport.width / ratio, m_viewport.height / ratio);
      // Black around the frame only (bars of a locked aspect ratio or a fixed size).
      const QRegion bars = event->region().subtracted(QRegion(target.toAlignedRect()));
      for (const QRect &bar : bars)
        painter.fillRect(bar, Qt::black);
      painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
      // The source part that covers the region asked for, at 1:1.
      const QRectF wanted = QRectF(event->region().boundingRect()).intersected(target);
      if (!wanted.isEmpty()) {
        const QRectF source((wanted.x() - target.x()) * ratio, (wanted.y() - target.y()) * ratio,
                            wanted.width() * ratio, wanted.height() * ratio);
        painter.drawImage(wanted, m_image, source);
      }
    }
  }
  ++m_paintCount;
}

void ZelGuiContentView::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape && m_handlers.escapePressed) {
    m_handlers.escapePressed();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ZelGuiContentView::touched(QTouchEvent *event) {
  const QPointingDevice *device = event->pointingDevice();
  QRect geometry = device ? device->availableVirtualGeometry() : QRect();
  bool normalised =
      device && device->capabilities().testFlag(QInputDevice::Capability::NormalizedPosition) && !geometry.isEmpty();
  double deviceWidth = normalised ? geometry.width() : width();
  double deviceHeight = normalised ? geometry.height() : height();
  if (deviceWidth <= 0 || deviceHeight <= 0)
    return;
  std::vector<ZelGuiTouch> touches;
  touches.reserve(size_t(event->pointCount()));
  for (const QEventPoint &point : event->points()) {
    // The normalised position over the device's geometry, as QEventPoint::normalizedPosition()
    // defines it; computed here because Qt 6.4's divides y by the width too.
    QPointF offset = normalised ? point.globalPosition() - QPointF(geometry.topLeft()) : point.position();
    // Qt's y runs downwards; the report's runs upwards.
    touches.push_back({offset.x() / deviceWidth, 1.0 - offset.y() / deviceHeight});
  }
  if (m_handlers.touched)
    m_handlers.touched(touches, deviceWidth, deviceHeight);
}

bool ZelGuiContentView::event(QEvent *event) {
  switch (event->type()) {
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd:
  case QEvent::TouchCancel: {
    auto *touch = static_cast<QTouchEvent *>(event);
    QInputDevice::DeviceType type = touch->deviceType();
    if (type == QInputDevice::DeviceType::TouchPad || type == QInputDevice::DeviceType::TouchScreen)
      touched(touch);
    // Taken whatever the device, so no mouse press is synthesised from a touch.
    event->accept();
    return true;
  }
  default:
    break;
  }
  if (event->type() == QEvent::NativeGesture) {
    auto *gesture = static_cast<QNativeGestureEvent *>(event);
    if (gesture->gestureType() == Qt::ZoomNativeGesture && m_handlers.zoomed)
      m_handlers.zoomed(gesture->value());
    else if (gesture->gestureType() == Qt::SwipeNativeGesture && m_handlers.swiped)
      m_handlers.swiped(gesture->delta().x());
    return true;
  }
  return QWidget::event(event);
}

QCursor ZelGuiContentView_circleCursor(int devicePixelRatio) {
  int ratio = devicePixelRatio < 1 ? 1 : devicePixelRatio;
  QPixmap image(48 * ratio, 48 * ratio);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.75));
  painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.15), 1));
  painter.drawEllipse(QRectF(1, 1, 46, 46));
  painter.end();
  return QCursor(image, 24, 24);
}

void ZelGuiContentView::setCursorKind(int cursor) {
  switch (cursor) {
  case int(ZelGuiCursor::None): {
    QPixmap blank(1, 1);
    blank.fill(Qt::transparent);
    setCursor(QCursor(blank, 0, 0));
    break;
  }
  case int(ZelGuiCursor::Pointer):
    setCursor(Qt::ArrowCursor);
    break;
  case int(ZelGuiCursor::Crosshair):
    setCursor(Qt::CrossCursor);
    break;
  case int(ZelGuiCursor::HandOpen):
    setCursor(Qt::OpenHandCursor);
    break;
  case int(ZelGuiCursor::HandClosed):
    setCursor(Qt::ClosedHandCursor);
    break;
  case int(ZelGuiCursor::IBeam):
    setCursor(Qt::IBeamCursor);
    break;
  case int(ZelGuiCursor::Circle):
    setCursor(ZelGuiContentView_circleCursor(qRound(devicePixelRatioF())));
    break;
  default:
    unsetCursor();
    break;
  }
}
