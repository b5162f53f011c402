#include "ZelGuiCursorWatch.h"

#include "ZelGuiContentView.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <xcb/xcb.h>

#include <atomic>

namespace {

struct HotSpots {
  std::atomic<bool> ownKnown{false};
  std::atomic<int> ownX{0};
  std::atomic<int> ownY{0};
  std::atomic<int> shownX{0};
  std::atomic<int> shownY{0};
};

HotSpots &hotSpots() {
  static HotSpots spots;
  return spots;
}

Display *toolkitDisplay() {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

// Reads the shown cursor's hot spot (one round trip) and, when the pointer is over a graphics
// window's content, takes it as the application's own.
void readShownCursor(Display *display) {
  XFixesCursorImage *image = XFixesGetCursorImage(display);
  if (!image)
    return;
  HotSpots &spots = hotSpots();
  spots.shownX = image->xhot;
  spots.shownY = image->yhot;
  // The image's position is the pointer's, in X root pixels.
  qreal ratio = qApp->devicePixelRatio();
  QPoint pointer(qRound(image->x / ratio), qRound(image->y / ratio));
  if (dynamic_cast<ZelGuiContentView *>(QApplication::widgetAt(pointer))) {
    spots.ownX = image->xhot;
    spots.ownY = image->yhot;
    spots.ownKnown = true;
  }
  XFree(image);
}

// A child of the application object: it goes (and takes itself out of the filters) with it.
class CursorFilter : public QObject, public QAbstractNativeEventFilter {
public:
  CursorFilter(Display *display, int eventBase) : QObject(qApp), m_display(display), m_eventBase(eventBase) {
    qApp->installNativeEventFilter(this);
  }
  bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
    if (type != "xcb_generic_event_t")
      return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) == m_eventBase + XFixesCursorNotify)
      readShownCursor(m_display);
    return false;
  }

private:
  Display *m_display;
  int m_eventBase;
};

} // namespace

void ZelGuiCursorWatch_start() {
  static bool started = false;
  if (started || !qApp)
    return;
  started = true;
  Display *display = toolkitDisplay();
  int eventBase = 0, errorBase = 0;
  if (!display || !XFixesQueryExtension(display, &eventBase, &errorBase))
    return;
  // Cursor notifications need version 2; the server learns ours from this query.
  int major = 0, minor = 0;
  if (!XFixesQueryVersion(display, &major, &minor) || major < 2)
    return;
  new CursorFilter(display, eventBase);
  XFixesSelectCursorInput(display, DefaultRootWindow(display), XFixesDisplayCursorNotifyMask);
  readShownCursor(display);
  XFlush(display);
}

bool ZelGuiCursorWatch_isShowingForeignCursor() {
  HotSpots &spots = hotSpots();
  return spots.ownKnown.load() &&
         (spots.ownX.load() != spots.shownX.load() || spots.ownY.load() != spots.shownY.load());
}
