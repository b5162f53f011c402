/*
 * Turns the pointer events that Qt sends to the application's windows into ZelGuiMouseEvent
 * values, and answers direct questions about the pointer, buttons, modifiers and click settings. A
 * monitor's event filter sorts each event by type, fill sets the fields common to all kinds, and
 * mouse, wheel or tablet adds the rest and calls the handler before Qt goes on with delivery.
 * Click counts and the last position belong to each monitor, so several monitors count
 * independently.
 */
#include "ZelGuiMouse.h"

#include "ZelGuiCursorWatch.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTabletEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <cmath>

int ZelGuiClickCounter::press(int button, double time, double x, double y, double interval, double distance) {
  // Time and distance are measured from the previous press, not the first of the series: with an
  // interval of 0.4, presses on one spot at 10.0, 10.3 and 10.6 count 1, 2, 3, and one at 11.1
  // counts 1 again. The m_count test keeps the initial zeros from passing for an earlier press.
  bool continues = m_count > 0 && button == m_button && time - m_time <= interval && std::fabs(x - m_x) <= distance &&
                   std::fabs(y - m_y) <= distance;
  m_count = continues ? m_count + 1 : 1;
  // Stored even when the count restarts, so left, right, left in quick succession gives 1, 1, 1.
  m_button = button;
  m_time = time;
  m_x = x;
  m_y = y;
  return m_count;
}

uint64_t ZelGuiMouse_modifierFlagsOf(uint32_t qtModifiers) {
  // Qt's Control becomes Command and its Meta becomes Control, so Ctrl+Shift gives 1 << 20 | 1 <<
  // 17, or 0x120000.
  Qt::KeyboardModifiers modifiers(qtModifiers);
  uint64_t flags = 0;
  if (modifiers & Qt::ShiftModifier)
    flags |= ZelGuiModifierShift;
  if (modifiers & Qt::MetaModifier)
    flags |= ZelGuiModifierControl;
  if (modifiers & Qt::AltModifier)
    flags |= ZelGuiModifierOption;
  if (modifiers & Qt::ControlModifier)
    flags |= ZelGuiModifierCommand;
  if (modifiers & Qt::KeypadModifier)
    flags |= ZelGuiModifierNumericPad;
  return flags;
}

uint64_t ZelGuiMouse_currentModifierFlags() {
  // Queries the window system, so the answer does not depend on which events Qt has already
  // processed.
  return ZelGuiMouse_modifierFlagsOf(uint32_t(QGuiApplication::queryKeyboardModifiers().toInt()));
}

namespace {

uint32_t buttonBits(Qt::MouseButtons buttons) {
  uint32_t held = 0;
  if (buttons & Qt::LeftButton)
    held |= 1;
  if (buttons & Qt::RightButton)
    held |= 2;
  // Back, forward and extra buttons set no bit here, although buttonOf reports them as 2. Left and
  // middle together give 5.
  if (buttons & Qt::MiddleButton)
    held |= 4;
  return held;
}

} // namespace

uint32_t ZelGuiMouse_pressedButtons() {
  return buttonBits(QGuiApplication::mouseButtons());
}

void ZelGuiMouse_cursorPosition(double *x, double *y) {
  QPoint position = QCursor::pos();
  // Either pointer may be null when the caller wants one coordinate.
  if (x)
    *x = position.x();
  if (y)
    *y = position.y();
}

bool ZelGuiMouse_isApplicationActive() {
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

double ZelGuiMouse_doubleClickInterval() {
  // Qt gives milliseconds; seconds match the timestamps that fill writes, so 400 becomes 0.4.
  return QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
}

double ZelGuiMouse_doubleClickDistance() {
  return QGuiApplication::styleHints()->mouseDoubleClickDistance();
}

void *ZelGuiMouse_windowAt(double globalX, double globalY) {
  QWidget *widget = QApplication::topLevelAt(QPoint(qRound(globalX), qRound(globalY)));
  // The address is a QWidget's, as in ZelGuiMouseEvent::window, so the two can be compared.
  return widget ? widget->window() : nullptr;
}

namespace {

int buttonOf(Qt::MouseButton button) {
  if (button == Qt::LeftButton)
    return 0;
  if (button == Qt::RightButton)
    return 1;
  return 2;
}

// The first button held, in the order left, right, other; -1 for none.
int heldButton(Qt::MouseButtons buttons) {
  if (buttons & Qt::LeftButton)
    return 0;
  if (buttons & Qt::RightButton)
    return 1;
  if (buttons & ~(Qt::LeftButton | Qt::RightButton))
    return 2;
  return -1;
}

QWidget *topLevelOf(QWindow *window) {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->windowHandle() == window)
      return widget;
  return nullptr;
}

} // namespace

class ZelGuiMouseMonitorPrivate : public QObject {
public:
  explicit ZelGuiMouseMonitorPrivate(std::function<void(const ZelGuiMouseEvent &)> handler)
      : m_handler(std::move(handler)) {
    // The resizing test asks it of every listener's presses.
    ZelGuiCursorWatch_start();
    // Installing and removing both go through qApp, so the application object must exist before a
    // monitor is made and outlive it.
    qApp->installEventFilter(this);
  }
  ~ZelGuiMouseMonitorPrivate() override { qApp->removeEventFilter(this); }

  // Events reach each QWindow once, before Qt hands them to its widgets (where ignored ones
  // travel up through the parents): only those are looked at.
  bool eventFilter(QObject *receiver, QEvent *event) override {
    // This test also makes the casts to QWindow below valid.
    if (!receiver->isWindowType())
      return false;
    switch (event->type()) {
    // Qt follows the press of a double click with a double-click event: the press alone
    // counts.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
      // Events made from touch are dropped before mouse runs, so they change neither the click
      // count nor the last position.
      if (!fromTouch(static_cast<QMouseEvent *>(event)))
        mouse(static_cast<QWindow *>(receiver), static_cast<QMouseEvent *>(event));
      break;
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
      tablet(static_cast<QWindow *>(receiver), static_cast<QTabletEvent *>(event));
      break;
    case QEvent::Wheel:
      wheel(static_cast<QWindow *>(receiver), static_cast<QWheelEvent *>(event));
      break;
    default:
      break;
    }
    return false;
  }

private:
  static bool fromTouch(const QMouseEvent *event) {
    if (event->source() == Qt::MouseEventNotSynthesized || event->source() == Qt::MouseEventSynthesizedByApplication)
      return false;
    // A synthesized event is judged by its device, which lets mouse events made from a pen
    // through.
    const QInputDevice *device = event->device();
    return device && (device->type() == QInputDevice::DeviceType::TouchScreen ||
                      device->type() == QInputDevice::DeviceType::TouchPad);
  }

  void fill(ZelGuiMouseEvent &out, QWindow *window, const QSinglePointEvent *event) {
    out.window = topLevelOf(window);
    QPointF global = event->globalPosition();
    out.globalX = global.x();
    out.globalY = global.y();
    out.modifierFlags = ZelGuiMouse_modifierFlagsOf(uint32_t(event->modifiers().toInt()));
    out.timestamp = double(event->timestamp()) / 1000.0;
  }

  void mouse(QWindow *window, QMouseEvent *event) {
    ZelGuiMouseEvent out;
    fill(out, window, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
      out.type = ZelGuiMouseEvent::Type::Pressed;
      out.button = buttonOf(event->button());
      out.clickCount = m_clicks.press(out.button, out.timestamp, out.globalX, out.globalY,
                                      ZelGuiMouse_doubleClickInterval(), ZelGuiMouse_doubleClickDistance());
      break;
    case QEvent::MouseButtonRelease:
      out.type = ZelGuiMouseEvent::Type::Released;
      out.button = buttonOf(event->button());
      // A release repeats the latest press's count, so a double click reads 1, 1, 2, 2.
      out.clickCount = m_clicks.lastCount();
      break;
    default: {
      // A move has no button of its own, so the held buttons decide between Moved and Dragged.
      int held = heldButton(event->buttons());
      out.type = held < 0 ? ZelGuiMouseEvent::Type::Moved : ZelGuiMouseEvent::Type::Dragged;
      out.button = held < 0 ? 0 : held;
      // The first event has no predecessor and keeps zero deltas. Later, going from (100, 50) to
      // (104, 47) gives 4 and -3.
      if (m_hasLast) {
        out.deltaX = out.globalX - m_lastX;
        out.deltaY = out.globalY - m_lastY;
      }
      break;
    }
    }
    // Presses and releases update the position too, so the next move is measured from them; wheel
    // and tablet events leave it alone.
    m_hasLast = true;
    m_lastX = out.globalX;
    m_lastY = out.globalY;
    m_handler(out);
  }

  void wheel(QWindow *window, QWheelEvent *event) {
    ZelGuiMouseEvent out;
    fill(out, window, event);
    out.type = ZelGuiMouseEvent::Type::Scrolled;
    // A notch is 120 eighths of a degree; Qt's positive x is to the left, positive y upwards.
    QPoint angle = event->angleDelta();
    // Dividing by a double keeps partial notches: 60 gives 0.5.
    out.scrollX = angle.x() / 120.0;
    out.scrollY = angle.y() / 120.0;
    m_handler(out);
  }

  void tablet(QWindow *window, QTabletEvent *event) {
    ZelGuiMouseEvent out;
    fill(out, window, event);
    out.type = ZelGuiMouseEvent::Type::Pressure;
    out.pressure = event->pressure();
    out.buttons = buttonBits(event->buttons());
    m_handler(out);
  }

  std::function<void(const ZelGuiMouseEvent &)> m_handler;
  ZelGuiClickCounter m_clicks;
  bool m_hasLast = false;
  double m_lastX = 0;
  double m_lastY = 0;
};

ZelGuiMouseMonitor::ZelGuiMouseMonitor(std::function<void(const ZelGuiMouseEvent &)> handler)
    : m_private(std::make_unique<ZelGuiMouseMonitorPrivate>(std::move(handler))) {}

// Defined here because unique_ptr needs the complete private class to delete it; that deletion
// removes the event filter.
ZelGuiMouseMonitor::~ZelGuiMouseMonitor() = default;
