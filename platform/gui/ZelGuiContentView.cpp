#include "ZelGuiContentView.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPixmap>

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
      this, [this] { update(); }, Qt::QueuedConnection);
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

void ZelGuiContentView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_image.isNull()) {
      // The viewport counts pixels from the bottom-left; Qt paints from the top-left.
      qreal ratio = devicePixelRatioF();
      double heightInPixels = height() * ratio;
      double top = heightInPixels - (m_viewport.y + m_viewport.height);
      QRectF target(m_viewport.x / ratio, top / ratio, m_viewport.width / ratio, m_viewport.height / ratio);
      painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
      painter.drawImage(target, m_image);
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
