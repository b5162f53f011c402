#include "ZelGuiKeyboardMonitor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include "ZelApp.h"

class ZelGuiKeyboardMonitor::Filter : public QObject {
public:
  Filter(ZelGuiDeadKeyState &deadKeys, Handler handler) : m_deadKeys(deadKeys), m_handler(std::move(handler)) {}

  // Each key event reaches the application's filters once for every object it is sent to
  // (the window, then the focus widget and its parents): only the window's turn counts.
  bool eventFilter(QObject *receiver, QEvent *event) override {
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !receiver->isWindowType())
      return false;
    auto *key = static_cast<QKeyEvent *>(event);
    ZelGuiXKeyEvent raw;
    raw.isPress = event->type() == QEvent::KeyPress;
    raw.keycode = key->nativeScanCode();
    raw.xState = key->nativeModifiers();
    raw.keysym = key->nativeVirtualKey();
    raw.text = key->text().toStdString();
    raw.isAutoRepeat = key->isAutoRepeat();
    raw.nativeWindow = widgetOf(static_cast<QWindow *>(receiver));
    // The layout may have changed since it was read (a remapped key, another layout): the
    // server's keysym says so, and the layout is read again once.
    ZelGuiKeyboardLayout *layout = currentLayout();
    if (layout && !ZelGuiKeyDoor_layoutAgrees(raw, layout)) {
      forgetLayout();
      layout = currentLayout();
    }
    const ZelGuiKeyEvent translated = ZelGuiKeyDoor_translate(raw, layout, m_deadKeys);
    m_inHandler = true;
    m_handler(translated);
    m_inHandler = false;
    if (m_orphaned)
      delete this; // the monitor ended inside the handler
    return false;
  }

  // Ends the filter: now, or once the handler that is running returns.
  void end() {
    if (m_inHandler)
      m_orphaned = true;
    else
      delete this;
  }

private:
  static QWidget *widgetOf(QWindow *window) {
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (widget->windowHandle() == window)
        return widget;
    return nullptr;
  }

  ZelGuiDeadKeyState &m_deadKeys;
  Handler m_handler;
  bool m_inHandler = false;
  bool m_orphaned = false;
};

ZelGuiKeyboardMonitor::ZelGuiKeyboardMonitor(ZelGuiDeadKeyState &deadKeys, Handler handler) {
  ZelApp_init(true);
  ZelApp_executeOnMainThread([&] {
    m_filter = new Filter(deadKeys, std::move(handler));
    QCoreApplication::instance()->installEventFilter(m_filter);
  });
}

ZelGuiKeyboardMonitor::~ZelGuiKeyboardMonitor() {
  ZelApp_executeOnMainThread([this] {
    if (QCoreApplication *app = QCoreApplication::instance())
      app->removeEventFilter(m_filter);
    m_filter->end();
  });
}

namespace {

// The layout read from the X server; touched on the main thread only.
struct LayoutSlot {
  std::unique_ptr<ZelGuiKeyboardLayout> layout;
  bool read = false;
};

LayoutSlot &layoutSlot() {
  static LayoutSlot slot;
  return slot;
}

} // namespace

ZelGuiKeyboardLayout *ZelGuiKeyboardMonitor::currentLayout() {
  LayoutSlot &slot = layoutSlot();
  if (!slot.read) {
    slot.read = true;
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    slot.layout =
        ZelGuiKeyboardLayout::makeFromX11(x11 ? x11->connection() : nullptr, ZelGuiKeyboardLayout::environmentLocale());
  }
  return slot.layout.get();
}

void ZelGuiKeyboardMonitor::forgetLayout() {
  layoutSlot().layout.reset();
  layoutSlot().read = false;
}

bool ZelGuiKeyboardMonitor::hasServerLayout() {
  return currentLayout() != nullptr;
}

std::optional<std::string> ZelGuiKeyboardMonitor::typeWithServerLayout(uint16_t keyCode, uint32_t flags) {
  const ZelGuiKeyboardLayout *layout = currentLayout();
  return layout ? ZelGuiKeyDoor_typeKey(*layout, keyCode, flags) : std::nullopt;
}
