/*
 * Puts a Qt main window, with a menu bar above a pixel view, behind a Qt-free class and turns
 * window events into calls on the owner's handlers. The public methods are thin; widgets and state
 * live in one private object, which also filters the application's Qt events and its native X
 * events. Moves, resizes, drags, focus changes and window-manager state flow through that object
 * to the handlers. Sizes and positions are given for the content area and converted to the whole
 * window. After close, show and the dialogs return without effect, while the widget itself lasts
 * until destruction.
 */
#include "ZelGuiWindow.h"

#include "ZelGuiContentView.h"
#include "ZelGuiDialogFocus.h"
#include "ZelGuiMenu.h"
#include "ZelGuiWindowX11.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

namespace {

// A window that moved within this long is taken to be dragged by the user.
constexpr int moveSettleMilliseconds = 250;

ZelGuiRect toRect(const QRect &r) {
  return {double(r.x()), double(r.y()), double(r.width()), double(r.height())};
}

// Position and size are rounded separately, so x 10.4 with width 20.4 becomes 10 and 20: a right
// edge at 30, although the sum was 30.8.
QRect toQRect(const ZelGuiRect &r) {
  return QRect(qRound(r.x), qRound(r.y), qRound(r.width), qRound(r.height));
}

} // namespace

// Being a QObject, it serves as the context of its connections and queued calls, which Qt drops
// once it is destroyed.
class ZelGuiWindowPrivate : public QObject, public QAbstractNativeEventFilter {
public:
  // Its own type also serves as a mark: the static lookups find graphics windows among all
  // top-level widgets by a dynamic_cast to it.
  class MainWindow : public QMainWindow {
  public:
    explicit MainWindow(ZelGuiWindowPrivate &owner) : m_owner(owner) {}
    ZelGuiWindowPrivate &owner() const { return m_owner; }

  protected:
    void closeEvent(QCloseEvent *event) override {
      // The window has no close button; a request from the window manager is refused.
      if (!m_owner.m_closing) {
        event->ignore();
        return;
      }
      QMainWindow::closeEvent(event);
    }
    // Runs on each resize, but applyAspectHint writes only when the stored hint differs, so a long
    // resize does not cause a stream of property changes.
    void resizeEvent(QResizeEvent *event) override {
      QMainWindow::resizeEvent(event);
      m_owner.applyAspectHint();
    }
    void moveEvent(QMoveEvent *event) override {
      QMainWindow::moveEvent(event);
      // Only the window system's moves (the user dragging the window) count as a drag.
      m_owner.windowMoved(event->spontaneous());
    }
    void dragEnterEvent(QDragEnterEvent *event) override { drag(0, event); }
    void dragMoveEvent(QDragMoveEvent *event) override { drag(1, event); }
    void dropEvent(QDropEvent *event) override { drag(2, event); }
    // The handler's answer is not used here, as a drag that has left can no longer be taken.
    void dragLeaveEvent(QDragLeaveEvent *event) override {
      if (m_owner.m_handlers.dragged)
        m_owner.m_handlers.dragged(3, {}, 0, 0);
      event->accept();
    }

  private:
    // Shared by enter, move and drop. URLs that are not local files are skipped, and with none
    // left the drag is refused without asking the handler. A leave is reported regardless, so
    // phase 3 can arrive without an earlier phase 0.
    void drag(int phase, QDropEvent *event) {
      std::vector<std::string> paths;
      if (const QMimeData *data = event->mimeData())
        for (const QUrl &url : data->urls())
          if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
      QPointF global = mapToGlobal(event->position());
      bool taken = !paths.empty() && m_owner.m_handlers.dragged &&
                   m_owner.m_handlers.dragged(phase, paths, global.x(), global.y());
      if (taken)
        event->acceptProposedAction();
      else
        event->ignore();
    }

    ZelGuiWindowPrivate &m_owner;
  };

  // Kept apart from the owner's eventFilter, which sees the whole application's events and does
  // not look at the watched object. It returns false so that the view still handles its own
  // resize.
  class ContentResizeWatcher : public QObject {
  public:
    explicit ContentResizeWatcher(ZelGuiWindowPrivate &owner) : m_owner(owner) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
      if (watched == m_owner.m_view && event->type() == QEvent::Resize && m_owner.m_handlers.resized)
        m_owner.m_handlers.resized();
      return false;
    }

  private:
    ZelGuiWindowPrivate &m_owner;
  };

  // Builds the widgets, then installs the filters, then sets the geometry and last creates the
  // native window. Each stage uses what the one before it made.
  ZelGuiWindowPrivate(double width, double height, double minimum, ZelGuiWindowHandlers handlers)
      : m_handlers(std::move(handlers)), m_minimum(minimum), m_resizeWatcher(*this) {
    m_window = new MainWindow(*this);
    // The destructor deletes the window; queries such as title and isVisible still use the widget
    // after close.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Keeps this window out of Qt's rule that closing the last window ends the application.
    m_window->setAttribute(Qt::WA_QuitOnClose, false);
    m_window->setAcceptDrops(true);
    m_view = new ZelGuiContentView(m_handlers, m_window);
    m_view->setMinimumSize(qRound(minimum), qRound(minimum));
    m_window->setCentralWidget(m_view);
    m_menu = new ZelGuiMenu(m_window->menuBar(), m_window);
    m_view->installEventFilter(&m_resizeWatcher);
    m_window->setWindowFlags(normalFlags());
    // Each system move restarts this timer, so it fires once after the last one: moves at 0, 100
    // and 200 ms give a timeout at about 450 ms.
    m_moveSettle.setSingleShot(true);
    m_moveSettle.setInterval(moveSettleMilliseconds);
    // While the left button is held in one of the application's windows, the end is left to its
    // release, which eventFilter reports.
    QObject::connect(&m_moveSettle, &QTimer::timeout, this, [this] {
      if (!m_leftDown && m_handlers.dragEnded)
        m_handlers.dragEnded();
    });
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(this);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) { focusMoved(focus); });

    QScreen *primary = QGuiApplication::primaryScreen();
    QPoint origin = primary ? primary->geometry().topLeft() : QPoint(0, 0);
    m_window->move(origin);
    // Position and size come before constrainToArea, which starts from the frame they produce.
    setContentSize(width, height);
    // The offscreen platform's screen is a stand-in of a fixed size that fits nothing.
    if (primary && ZelGuiX11::connection())
      constrainToArea(primary->availableGeometry());
    // The native window exists from here on, so its id and screen are known before it shows.
    m_window->winId();
    // The widget has a window handle only once its native window is created, so this connection
    // has to follow winId.
    if (QWindow *handle = m_window->windowHandle())
      QObject::connect(handle, &QWindow::screenChanged, this, [this](QScreen *) {
        if (m_handlers.screenChanged)
          m_handlers.screenChanged();
      });
    // Until pixels are shown the viewport is the whole view in backing pixels: 640 x 480 points at
    // ratio 2 give 1280 x 960.
    m_view->setViewport({0, 0, m_view->width() * double(dpr()), m_view->height() * double(dpr())});
  }

  // The filters go first, so events sent during teardown no longer reach this object. The
  // animation goes before the window it animates, and the window is deleted by hand because it has
  // no parent.
  ~ZelGuiWindowPrivate() override {
    qApp->removeNativeEventFilter(this);
    qApp->removeEventFilter(this);
    m_closing = true;
    delete m_fade.data();
    delete m_window;
  }

  // CustomizeWindowHint switches off Qt's default decorations, so just the hints listed here are
  // requested and the close button stays out. Only the sign of the level counts: 1 and 5 give the
  // same flags.
  Qt::WindowFlags normalFlags() const {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint;
    if (m_zoomButton)
      flags |= Qt::WindowMaximizeButtonHint;
    if (m_level > 0)
      flags |= Qt::WindowStaysOnTopHint;
    else if (m_level < 0)
      flags |= Qt::WindowStaysOnBottomHint;
    return flags;
  }

  // Changing the flags of a shown widget makes Qt hide it, so visibility, activation and geometry
  // are read first and restored afterwards. Unchanged flags return early to spare the window that
  // hide and show. The aspect hint is checked at the end because the X window may be a new one.
  void setFlags(Qt::WindowFlags flags) {
    if (m_window->windowFlags() == flags)
      return;
    bool visible = m_window->isVisible();
    bool active = m_window->isActiveWindow();
    QRect geometry = m_window->geometry();
    m_window->setWindowFlags(flags);
    m_window->setGeometry(geometry);
    if (visible && !m_closing) {
      m_window->show();
      if (active)
        m_window->activateWindow();
    }
    applyAspectHint();
  }

  // Halves round up, so 1.25 gives 1 and 1.5 gives 2.
  int dpr() const {
    int ratio = qRound(m_view->devicePixelRatioF());
    return ratio < 1 ? 1 : ratio;
  }

  // The difference between the window's and the content's size (the menu bar).
  QSize chrome() const {
    // Finishes pending layout work, such as a menu bar just hidden, so that both sizes belong
    // together. A window of 800 x 622 around a view of 800 x 600 gives 0 x 22.
    if (QLayout *layout = m_window->layout())
      layout->activate();
    return m_window->size() - m_view->size();
  }

  void setContentSize(double width, double height) {
    // Measured before the view or the window changes; afterwards the difference would mix old and
    // new sizes.
    QSize extra = chrome();
    QSize size(qRound(width), qRound(height));
    // A window the user may not resize has its view pinned to one size, so the pin moves to the
    // new size before the window is resized around it.
    if (!m_resizable)
      m_view->setFixedSize(size);
    m_window->resize(size + extra);
    // Gives the view its new size now instead of when the event loop next runs, so callers can
    // read it straight away.
    if (QLayout *layout = m_window->layout())
      layout->activate();
  }

  // Moves and, when it is larger, shrinks the window so that its whole frame (menu bar and the
  // frame margins known so far included) lies in area; the content keeps at least the minimum.
  void constrainToArea(const QRect &area) {
    if (area.isEmpty())
      return;
    const QRect frame = m_window->frameGeometry();
    const QSize extra = frame.size() - m_view->size();
    const int minimum = qRound(m_minimum);
    // The minimum is applied last and wins. With no side frame and a minimum of 200, a 1600-wide
    // view in a 1280-wide area becomes 1280, but in a 150-wide area it becomes 200 and sticks out.
    const int width = qMax(minimum, qMin(m_view->width(), area.width() - extra.width()));
    const int height = qMax(minimum, qMin(m_view->height(), area.height() - extra.height()));
    if (width != m_view->width() || height != m_view->height())
      setContentSize(width, height);
    // Read again because setContentSize may have changed it; the position still comes from the
    // frame measured at the start.
    const QSize size = m_window->frameGeometry().size();
    // The lower bound wins, so a frame too large for the area is aligned to its left and top
    // edges. In an area from 0 to 1280, a 1000-wide frame at x 500 moves to 280. Left plus width
    // is used because QRect::right() is one less than that.
    const int x = qMax(area.left(), qMin(frame.x(), area.left() + area.width() - size.width()));
    const int y = qMax(area.top(), qMin(frame.y(), area.top() + area.height() - size.height()));
    m_window->move(x, y);
  }

  ZelGuiRect contentRect() const {
    QPoint topLeft = m_view->mapToGlobal(QPoint(0, 0));
    return {double(topLeft.x()), double(topLeft.y()), double(m_view->width()), double(m_view->height())};
  }

  void setContentOrigin(double x, double y) {
    // Placed by the client area (no frame margins, which the window manager may not have
    // told yet): the content lies below the menu bar inside it.
    QPoint offset = m_view->mapTo(m_window, QPoint(0, 0));
    // With a menu bar 22 points high the offset is (0, 22), so content asked for at y 100 puts the
    // client area at y 78.
    m_window->setGeometry(QRect(QPoint(qRound(x), qRound(y)) - offset, m_window->size()));
  }

  // Whether window is this window or one shown over it: a dialog or message whose transient
  // parent (or its parent's) is this window.
  bool isOwnOrOver(QWindow *window) const {
    QWindow *own = m_window->windowHandle();
    // The depth limit bounds the walk up the parents. Without a native window of its own the
    // answer is false.
    for (int depth = 0; window && own && depth < 16; ++depth) {
      if (window == own)
        return true;
      window = window->transientParent() ? window->transientParent() : window->parent();
    }
    return false;
  }

  // The window is main while it, or a dialog or message over it, has the focus; it stops being
  // main only when another of the program's windows takes the focus. Losing the focus to no
  // window (another program's, or none at all without a window manager) changes nothing.
  void focusMoved(QWindow *focus) {
    if (!focus || m_closed)
      return;
    const bool main = isOwnOrOver(focus);
    // Only changes are reported. As m_main starts false, focus going first to another of the
    // program's windows calls nothing.
    if (main == m_main)
      return;
    m_main = main;
    if (m_handlers.activationChanged)
      m_handlers.activationChanged(main);
  }

  // Every move is reported, the program's own included, but only the window system's moves of a
  // visible window start the settling timer.
  void windowMoved(bool bySystem) {
    if (m_handlers.moved)
      m_handlers.moved();
    if (bySystem && m_window->isVisible())
      m_moveSettle.start();
  }

  // Asked of the QWindow: Qt may make a new X window for it when the decoration changes, and
  // the widget's own id then lags behind.
  uint32_t windowId() const {
    // Zero stands for no X window; applyAspectHint, setAspectLock and nativeEventFilter test for
    // it before going on.
    if (!ZelGuiX11::connection())
      return 0;
    QWindow *handle = m_window->windowHandle();
    return uint32_t(handle ? handle->winId() : m_window->winId());
  }

  // A child of a hidden window does not count as visible, so this is 0 until the window is shown;
  // show therefore applies the aspect hint again.
  uint32_t menuBarHeight() const {
    return m_window->menuBar()->isVisible() ? uint32_t(m_window->menuBar()->height()) : 0;
  }

  // The menu bar's height goes in as the base height, which window managers subtract before
  // checking the ratio: with a 22-point bar, 1600 x 922 counts as 1600 x 900, which is 16:9.
  void applyAspectHint() {
    if (!m_aspectWidth || !m_aspectHeight)
      return;
    uint32_t window = windowId();
    if (!window)
      return;
    uint32_t w = 0, h = 0, base = 0;
    // Comparing before writing ends a loop: a write raises a property event, nativeEventFilter
    // answers it with another call here, and that call finds the values equal and stops.
    if (ZelGuiX11::readAspectHint(window, &w, &h, &base) && w == m_aspectWidth && h == m_aspectHeight &&
        base == menuBarHeight())
      return;
    ZelGuiX11::writeAspectHint(window, m_aspectWidth, m_aspectHeight, menuBarHeight());
  }

  // Application-wide: the left button's state in any of the application's windows.
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
      auto *mouse = static_cast<QMouseEvent *>(event);
      if (mouse->button() == Qt::LeftButton) {
        bool wasDown = m_leftDown;
        m_leftDown = event->type() == QEvent::MouseButtonPress;
        // One release can pass this filter several times, for the native window and then for
        // widgets. Only the first finds the button still marked as down, so dragEnded is called
        // once.
        if (wasDown && !m_leftDown && m_handlers.dragEnded)
          m_handlers.dragEnded();
      }
    }
    return false;
  }

  // X events of this window: the window manager's full-screen state and Qt's rewrites of the
  // size hints.
  bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
    if (type != "xcb_generic_event_t")
      return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client and is masked off, so 0x9c and 0x1c both
    // count as a property notification.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
      return false;
    auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
    uint32_t window = windowId();
    // Each graphics window installs its own filter, and each sees the whole application's X
    // events, so those for other windows are passed over.
    if (!window || property->window != window)
      return false;
    if (property->atom == XCB_ATOM_WM_NORMAL_HINTS) {
      // Re-applied after Qt's own write has been handled.
      QMetaObject::invokeMethod(
          this, [this] { applyAspectHint(); }, Qt::QueuedConnection);
    } else if (property->atom == netWmState()) {
      bool fullScreen = ZelGuiX11::windowStateIsFullScreen(window);
      // The state property also changes for reasons other than full screen, so only a real
      // difference from the last value goes on. The flag is updated at once and the handler runs
      // later from the event loop, with the value captured here.
      if (fullScreen != m_wmFullScreen) {
        m_wmFullScreen = fullScreen;
        QMetaObject::invokeMethod(
            this,
            [this, fullScreen] {
              if (m_handlers.windowManagerFullScreenChanged)
                m_handlers.windowManagerFullScreenChanged(fullScreen);
            },
            Qt::QueuedConnection);
      }
    }
    return false;
  }

  // Looked up on first use and then kept; a result of 0 is not taken as final and is asked for
  // again.
  uint32_t netWmState() {
    if (!m_netWmState)
      m_netWmState = ZelGuiX11::atom("_NET_WM_STATE");
    return m_netWmState;
  }

  ZelGuiWindowHandlers m_handlers;
  // In points; kept so that setResizable can restore the limit after the view was pinned.
  double m_minimum;
  // Has no parent and is deleted in the destructor; the view and the menu are created with it as
  // their parent.
  MainWindow *m_window = nullptr;
  ZelGuiContentView *m_view = nullptr;
  ZelGuiMenu *m_menu = nullptr;
  ContentResizeWatcher m_resizeWatcher;
  QTimer m_moveSettle;
  // Becomes null by itself when a finished animation deletes itself, so a test of it tells whether
  // one still exists.
  QPointer<QPropertyAnimation> m_fade;
  // Lets closeEvent accept the close. The destructor sets it too, whereas m_closed is set only by
  // close and is not reset.
  bool m_closing = false;
  // The dialog askSavePath or showAlert runs over the window, while it runs.
  QPointer<QDialog> m_modal;
  bool m_closed = false;
  bool m_leftDown = false;
  // The state last passed to activationChanged.
  bool m_main = false;
  bool m_kiosk = false;
  bool m_wmFullScreen = false;
  bool m_resizable = true;
  bool m_zoomButton = true;
  // What the caller asked for, as the widget's own visibility is also false while the window is
  // hidden.
  bool m_menuBarVisible = true;
  int m_level = 0;
  // Either both sides of the ratio are set or both are 0, which means no lock.
  uint32_t m_aspectWidth = 0;
  uint32_t m_aspectHeight = 0;
  uint32_t m_netWmState = 0;
};

ZelGuiWindow::ZelGuiWindow(double contentWidth, double contentHeight, double minimumContent,
                           ZelGuiWindowHandlers handlers)
    : m_private(
          std::make_unique<ZelGuiWindowPrivate>(contentWidth, contentHeight, minimumContent, std::move(handlers))) {}

ZelGuiWindow::~ZelGuiWindow() = default;

void ZelGuiWindow::show() {
  if (m_private->m_closed)
    return;
  m_private->m_window->show();
  m_private->m_window->raise();
  m_private->m_window->activateWindow();
  m_private->m_view->setFocus();
  m_private->applyAspectHint();
}

void ZelGuiWindow::close() {
  if (m_private->m_closed)
    return;
  // Set before the widget is closed, since closeEvent would otherwise refuse the request.
  m_private->m_closing = true;
  m_private->m_closed = true;
  // Stopping an animation before its end does not emit finished, so the fade's done is not called.
  if (m_private->m_fade)
    m_private->m_fade->stop();
  // A dialog over the window goes with it (cancelled): its caller's loop then ends.
  if (m_private->m_modal)
    m_private->m_modal->reject();
  m_private->m_window->close();
}

bool ZelGuiWindow::isClosed() const {
  return m_private->m_closed;
}

bool ZelGuiWindow::isVisible() const {
  return m_private->m_window->isVisible();
}

void ZelGuiWindow::setTitle(const std::string &title) {
  m_private->m_window->setWindowTitle(QString::fromStdString(title));
}

std::string ZelGuiWindow::title() const {
  return m_private->m_window->windowTitle().toStdString();
}

void ZelGuiWindow::setOpacity(double opacity) {
  m_private->m_window->setWindowOpacity(opacity);
}

double ZelGuiWindow::opacity() const {
  return m_private->m_window->windowOpacity();
}

void ZelGuiWindow::fadeTo(double target, double seconds, std::function<void()> done) {
  // The old animation is disconnected before it is stopped, so its done cannot run, and it is
  // deleted later from the event loop.
  if (m_private->m_fade) {
    QObject::disconnect(m_private->m_fade, nullptr, nullptr, nullptr);
    m_private->m_fade->stop();
    m_private->m_fade->deleteLater();
  }
  auto *fade = new QPropertyAnimation(m_private->m_window, "windowOpacity", m_private.get());
  // Converted to whole milliseconds: 0.25 gives 250, and a negative time gives 0.
  fade->setDuration(qMax(0, qRound(seconds * 1000)));
  fade->setStartValue(m_private->m_window->windowOpacity());
  fade->setEndValue(target);
  QObject::connect(fade, &QPropertyAnimation::finished, fade, [fade, done = std::move(done)] {
    fade->deleteLater();
    if (done)
      done();
  });
  // Stored before the start because a fade of zero length can finish, and call done, inside start.
  // If done begins another fade, that one must remain the stored one.
  m_private->m_fade = fade;
  fade->start();
}

ZelGuiRect ZelGuiWindow::contentRect() const {
  return m_private->contentRect();
}

ZelGuiRect ZelGuiWindow::frameRect() const {
  return toRect(m_private->m_window->frameGeometry());
}

void ZelGuiWindow::setContentRect(const ZelGuiRect &rect) {
  // The size goes first: setContentOrigin passes the window's current size on when it places the
  // window.
  m_private->setContentSize(rect.width, rect.height);
  m_private->setContentOrigin(rect.x, rect.y);
}

void ZelGuiWindow::setContentSize(double width, double height) {
  m_private->setContentSize(width, height);
}

void ZelGuiWindow::setContentOrigin(double x, double y) {
  m_private->setContentOrigin(x, y);
}

ZelGuiRect ZelGuiWindow::screenGeometry() const {
  QScreen *screen = m_private->m_window->screen();
  return screen ? toRect(screen->geometry()) : ZelGuiRect{};
}

ZelGuiRect ZelGuiWindow::screenAvailableGeometry() const {
  QScreen *screen = m_private->m_window->screen();
  return screen ? toRect(screen->availableGeometry()) : ZelGuiRect{};
}

std::string ZelGuiWindow::screenName() const {
  QScreen *screen = m_private->m_window->screen();
  return screen ? screen->name().toStdString() : std::string();
}

// The first match wins. Either output may be null, and neither is touched when no screen has the
// name.
bool ZelGuiWindow::findScreen(const std::string &name, ZelGuiRect *geometry, ZelGuiRect *available) {
  for (QScreen *screen : QGuiApplication::screens()) {
    if (screen->name().toStdString() != name)
      continue;
    if (geometry)
      *geometry = toRect(screen->geometry());
    if (available)
      *available = toRect(screen->availableGeometry());
    return true;
  }
  return false;
}

void *ZelGuiWindow::platformScreen() const {
  return m_private->m_window->screen();
}

bool ZelGuiWindow::describeScreen(void *platformScreen, std::string *name, ZelGuiRect *geometry,
                                  ZelGuiRect *available) {
  auto *screen = static_cast<QScreen *>(platformScreen);
  // The pointer is looked up among the present screens before it is used, so a screen removed in
  // the meantime gives false.
  if (!screen || !QGuiApplication::screens().contains(screen))
    return false;
  if (name)
    *name = screen->name().toStdString();
  if (geometry)
    *geometry = toRect(screen->geometry());
  if (available)
    *available = toRect(screen->availableGeometry());
  return true;
}

bool ZelGuiWindow::contentRectOfTopLevel(void *topLevel, ZelGuiRect *content) {
  // The pointer must come from a QWidget. Null or another kind of widget fails the cast and gives
  // false.
  auto *window = dynamic_cast<ZelGuiWindowPrivate::MainWindow *>(static_cast<QWidget *>(topLevel));
  if (!window)
    return false;
  if (content)
    *content = window->owner().contentRect();
  return true;
}

void *ZelGuiWindow::programWindowWidget() {
  QWidget *firstVisible = nullptr;
  for (QWidget *widget : QApplication::topLevelWidgets()) {
    auto *window = dynamic_cast<ZelGuiWindowPrivate::MainWindow *>(widget);
    if (!window || window->owner().m_closed || !window->isVisible())
      continue;
    if (window->isActiveWindow())
      return window;
    if (!firstVisible)
      firstVisible = window;
  }
  return firstVisible;
}

ZelGuiRect ZelGuiWindow::primaryScreenGeometry() {
  QScreen *primary = QGuiApplication::primaryScreen();
  return primary ? toRect(primary->geometry()) : ZelGuiRect{};
}

int ZelGuiWindow::devicePixelRatio() const {
  return m_private->dpr();
}

bool ZelGuiWindow::hasWindowManagerFullScreen() const {
  return ZelGuiX11::hasFullScreenWindowManager();
}

// Only makes the request. The stored state changes when nativeEventFilter sees the window
// manager's property update.
void ZelGuiWindow::setWindowManagerFullScreen(bool fullScreen) {
  if (fullScreen)
    m_private->m_window->showFullScreen();
  else
    m_private->m_window->showNormal();
}

bool ZelGuiWindow::isWindowManagerFullScreen() const {
  return m_private->m_wmFullScreen;
}

void ZelGuiWindow::setKiosk(bool kiosk, const ZelGuiRect &geometry) {
  m_private->m_kiosk = kiosk;
  if (kiosk) {
    m_private->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Follows setFlags, which puts the old geometry back as its last step on the window.
    m_private->m_window->setGeometry(toQRect(geometry));
  } else {
    // The flags are rebuilt from the stored level and zoom button, so changes made to those during
    // kiosk mode take effect here.
    m_private->setFlags(m_private->normalFlags());
  }
  if (QLayout *layout = m_private->m_window->layout())
    layout->activate();
}

bool ZelGuiWindow::isKiosk() const {
  return m_private->m_kiosk;
}

void ZelGuiWindow::setMenuBarVisible(bool visible) {
  m_private->m_menuBarVisible = visible;
  m_private->m_window->menuBar()->setVisible(visible);
  if (QLayout *layout = m_private->m_window->layout())
    layout->activate();
  // Showing or hiding the bar changes the base height in the hint.
  m_private->applyAspectHint();
}

bool ZelGuiWindow::isMenuBarVisible() const {
  return m_private->m_menuBarVisible;
}

void ZelGuiWindow::setAspectLock(uint32_t width, uint32_t height) {
  // A single zero clears both sides, so 16 x 0 unlocks just as 0 x 0 does.
  m_private->m_aspectWidth = width && height ? width : 0;
  m_private->m_aspectHeight = width && height ? height : 0;
  if (uint32_t window = m_private->windowId()) {
    // Unlocking writes zeros directly, because applyAspectHint returns early when no lock is set.
    if (m_private->m_aspectWidth)
      m_private->applyAspectHint();
    else
      ZelGuiX11::writeAspectHint(window, 0, 0, 0);
  }
}

bool ZelGuiWindow::readAspectLockHint(uint32_t *width, uint32_t *height) const {
  return ZelGuiX11::readAspectHint(m_private->windowId(), width, height, nullptr);
}

void ZelGuiWindow::setResizable(bool resizable) {
  if (m_private->m_resizable == resizable)
    return;
  m_private->m_resizable = resizable;
  ZelGuiContentView *view = m_private->m_view;
  if (resizable) {
    // setFixedSize had set the minimum and the maximum to the same size, so both have to be opened
    // again.
    view->setMinimumSize(qRound(m_private->m_minimum), qRound(m_private->m_minimum));
    view->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    view->setFixedSize(view->size());
  }
}

bool ZelGuiWindow::isResizable() const {
  return m_private->m_resizable;
}

void ZelGuiWindow::setZoomButton(bool enabled) {
  m_private->m_zoomButton = enabled;
  if (!m_private->m_kiosk)
    m_private->setFlags(m_private->normalFlags());
}

void ZelGuiWindow::setLevel(int level) {
  m_private->m_level = level;
  // In kiosk mode the level is only stored, as normal flags would bring the decoration back.
  if (!m_private->m_kiosk)
    m_private->setFlags(m_private->normalFlags());
}

int ZelGuiWindow::level() const {
  return m_private->m_level;
}

void ZelGuiWindow::setCursor(int cursor) {
  m_private->m_view->setCursorKind(cursor);
}

void ZelGuiWindow::minimize() {
  m_private->m_window->showMinimized();
}

void ZelGuiWindow::zoom() {
  if (m_private->m_window->isMaximized())
    m_private->m_window->showNormal();
  else
    m_private->m_window->showMaximized();
}

void ZelGuiWindow::cycleWindows() {
  QList<QWidget *> windows;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->isWindow())
      windows.append(widget);
  if (windows.size() < 2)
    return;
  // If the active window is not in the list the index is -1, and the next one is entry 0. With
  // three windows, index 2 wraps round to 0.
  qsizetype current = windows.indexOf(QApplication::activeWindow());
  QWidget *next = windows[(current + 1) % windows.size()];
  next->raise();
  next->activateWindow();
}

bool ZelGuiWindow::isBeingDragged() const {
  // The timer covers title-bar drags, where the window manager takes the button press and the
  // application sees only the moves.
  return m_private->m_leftDown || m_private->m_moveSettle.isActive();
}

bool ZelGuiWindow::isActive() const {
  return m_private->m_window->isActiveWindow();
}

void ZelGuiWindow::focusContent() {
  m_private->m_view->setFocus();
}

void ZelGuiWindow::showPixels(const ZelGuiPixels &pixels, const ZelGuiRect &viewport) {
  m_private->m_view->showPixels(pixels, viewport);
}

void ZelGuiWindow::showPixels(const ZelGuiPixels &pixels, const ZelGuiRect &viewport, const ZelGuiRect &changed) {
  m_private->m_view->showPixels(pixels, viewport, changed);
}

ZelGuiRect ZelGuiWindow::viewport() const {
  return m_private->m_view->viewport();
}

void ZelGuiWindow::setViewport(const ZelGuiRect &viewport) {
  m_private->m_view->setViewport(viewport);
}

uint64_t ZelGuiWindow::paintCount() const {
  return m_private->m_view->paintCount();
}

uint32_t ZelGuiWindow::nativeWindowId() const {
  return m_private->windowId();
}

void *ZelGuiWindow::topLevelWidget() const {
  return m_private->m_window;
}

void *ZelGuiWindow::contentWidget() const {
  return m_private->m_view;
}

std::string ZelGuiWindow::movieFolder() {
  for (QStandardPaths::StandardLocation location : {QStandardPaths::MoviesLocation, QStandardPaths::DesktopLocation}) {
    const QString folder = QStandardPaths::writableLocation(location);
    // Qt can name a folder that does not exist, so each one is checked on disk before it is
    // chosen.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
      return folder.toStdString();
  }
  return QDir::homePath().toStdString();
}

bool ZelGuiWindow::askSavePath(const std::string &title, const std::string &nameLabel, const std::string &prompt,
                               const std::string &suffix, const std::string &proposedName, std::string *path) {
  QFileDialog dialog(m_private->m_window, QString::fromStdString(title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setLabelText(QFileDialog::FileName, QString::fromStdString(nameLabel));
  dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(prompt));
  dialog.setNameFilter(QString("*.%1").arg(QString::fromStdString(suffix)));
  // Added when the typed name has no extension: with suffix mov, clip becomes clip.mov. The suffix
  // is passed without a dot, as the filter above puts in its own.
  dialog.setDefaultSuffix(QString::fromStdString(suffix));
  dialog.setDirectory(QString::fromStdString(movieFolder()));
  dialog.selectFile(QString::fromStdString(proposedName));
  dialog.setWindowModality(Qt::WindowModal);
  const bool accepted = runModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // Done for an accepted and a cancelled dialog alike, hence before the early return.
  ZelGuiDialogFocus_returnTo(m_private->m_window);
  if (!accepted)
    return false;
  if (path)
    *path = dialog.selectedFiles().first().toStdString();
  return true;
}

// exec runs a nested event loop, in which close may be called; it finds the dialog through m_modal
// and rejects it, and exec then returns. The pointer is cleared afterwards because the dialog
// belongs to the caller's stack.
int ZelGuiWindow::runModal(QDialog &dialog) {
  if (m_private->m_closed)
    return QDialog::Rejected;
  m_private->m_modal = &dialog;
  const int result = dialog.exec();
  m_private->m_modal = nullptr;
  return result;
}

void ZelGuiWindow::showAlert(const std::string &message) {
  QMessageBox box(QMessageBox::Critical, QString(), QString::fromStdString(message), QMessageBox::Ok,
                  m_private->m_window);
  // The result is ignored, since OK is the only button and a cancelled message needs no other
  // handling.
  runModal(box);
  ZelGuiDialogFocus_returnTo(m_private->m_window);
}
