// The screen source over the toolkit's screen list and the X server's RandR monitors. The
// toolkit names each screen after its RandR monitor; the monitor gives the display id (its
// first output's XID, or the monitor's name atom when it has no output, as monitors made by
// hand may have none), the location (the output's name) and the EDID (the output's "EDID"
// property). Without an X server (the offscreen platform) ids are positions in the list, from 1.
#include "ZelScreenSource.h"

#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "ZelApp.h"

namespace {

struct Monitor {
  uint32_t id = 0;
  std::string location;
  std::vector<uint8_t> edid;
};

struct XFreeDeleter {
  void operator()(void *p) const {
    if (p)
      XFree(p);
  }
};

// The X display the toolkit talks to, or null (no X11 platform). Main thread.
Display *toolkitDisplay() {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

std::vector<uint8_t> readEdid(Display *display, RROutput output) {
  std::vector<uint8_t> edid;
  const Atom edidAtom = XInternAtom(display, "EDID", True);
  if (edidAtom == None)
    return edid;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  // 256 longs: up to 1024 bytes, enough for an EDID with several extension blocks.
  if (XRRGetOutputProperty(display, output, edidAtom, 0, 256, False, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success) {
    std::unique_ptr<unsigned char, XFreeDeleter> hold(data);
    if (format == 8 && data)
      edid.assign(data, data + count);
  }
  return edid;
}

// The RandR monitors by name. Main thread; empty without RandR 1.5.
std::map<std::string, Monitor> readMonitors() {
  std::map<std::string, Monitor> monitors;
  Display *display = toolkitDisplay();
  int major = 0, minor = 0;
  if (!display || !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5))
    return monitors;
  const Window root = DefaultRootWindow(display);
  int count = 0;
  std::unique_ptr<XRRMonitorInfo, decltype(&XRRFreeMonitors)> list(XRRGetMonitors(display, root, True, &count),
                                                                   XRRFreeMonitors);
  std::unique_ptr<XRRScreenResources, decltype(&XRRFreeScreenResources)> resources(
      XRRGetScreenResourcesCurrent(display, root), XRRFreeScreenResources);
  for (int i = 0; list && i < count; ++i) {
    const XRRMonitorInfo &info = list.get()[i];
    std::unique_ptr<char, XFreeDeleter> name(XGetAtomName(display, info.name));
    if (!name)
      continue;
    Monitor monitor;
    monitor.location = name.get();
    if (info.noutput > 0 && info.outputs) {
      monitor.id = static_cast<uint32_t>(info.outputs[0]);
      if (resources) {
        std::unique_ptr<XRROutputInfo, decltype(&XRRFreeOutputInfo)> output(
            XRRGetOutputInfo(display, resources.get(), info.outputs[0]), XRRFreeOutputInfo);
        if (output && output->name)
          monitor.location.assign(output->name, static_cast<std::size_t>(std::max(output->nameLen, 0)));
      }
      monitor.edid = readEdid(display, info.outputs[0]);
    } else {
      monitor.id = static_cast<uint32_t>(info.name);
    }
    monitors[name.get()] = std::move(monitor);
  }
  return monitors;
}

class GuiScreenSource final : public ZelScreenSource {
public:
  bool getDisplays(std::vector<ZelScreenSourceDisplay> &displays, std::string &error) override {
    bool ok = onMainThread([&] {
      const QList<QScreen *> screens = QGuiApplication::screens();
      const QScreen *primary = QGuiApplication::primaryScreen();
      const QPoint origin = primary ? primary->geometry().topLeft() : QPoint();
      const auto monitors = readMonitors();
      displays.clear();
      for (QScreen *screen : screens) {
        ZelScreenSourceDisplay display;
        const QRect bounds = screen->geometry();
        display.x = bounds.x() - origin.x();
        display.y = bounds.y() - origin.y();
        display.width = bounds.width();
        display.height = bounds.height();
        const double ratio = std::max(1.0, std::round(screen->devicePixelRatio()));
        display.pixelWidth = bounds.width() * ratio;
        const auto found = monitors.find(screen->name().toStdString());
        if (found != monitors.end()) {
          display.id = found->second.id;
          display.location = found->second.location;
          display.edid = found->second.edid;
        } else {
          display.id = positionalId(screen, screens);
          display.location = screen->name().toStdString();
        }
        m_ids[screen] = display.id;
        displays.push_back(std::move(display));
      }
    });
    if (!ok)
      error = "no application to read the screens from";
    return ok;
  }

  uint32_t getPrimaryDisplay() override {
    uint32_t id = 0;
    onMainThread([&] { id = idOf(QGuiApplication::primaryScreen()); });
    return id;
  }

  uint32_t getActiveDisplay() override {
    uint32_t id = 0;
    onMainThread([&] {
      QWindow *focus = QGuiApplication::focusWindow();
      id = idOf(focus && focus->screen() ? focus->screen() : QGuiApplication::primaryScreen());
    });
    return id;
  }

  void *getPlatformScreen(uint32_t id) override {
    QScreen *found = nullptr;
    onMainThread([&] {
      for (QScreen *screen : QGuiApplication::screens())
        if (!found && idOf(screen) == id)
          found = screen;
    });
    return found;
  }

  uint32_t getDisplayOfPlatformScreen(void *platformScreen) override {
    uint32_t id = 0;
    onMainThread([&] {
      // Only a screen of the current list is read: the pointer may be stale.
      for (QScreen *screen : QGuiApplication::screens())
        if (screen == platformScreen)
          id = idOf(screen);
    });
    return id;
  }

  void startNotices(Notice notice) override {
    onMainThread([&] {
      m_notice = notice;
      if (m_context)
        return;
      m_context = std::make_unique<QObject>();
      QObject::connect(qGuiApp, &QGuiApplication::screenAdded, m_context.get(), [this](QScreen *screen) {
        watch(screen);
        send(screen, ZelScreenSource_added);
      });
      QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, m_context.get(),
                       [this](QScreen *screen) { send(screen, ZelScreenSource_removed); });
      QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, m_context.get(),
                       [this](QScreen *screen) { send(screen, ZelScreenSource_setMain); });
      for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    });
  }

  void stopNotices() override {
    onMainThread([&] {
      m_context.reset();
      m_notice = nullptr;
    });
  }

private:
  // Runs the work on the main thread once the application exists; false when there is none.
  template <typename Work> bool onMainThread(Work work) {
    ZelApp_init(false);
    bool ran = false;
    ZelApp_executeOnMainThread([&] {
      if (!qGuiApp)
        return;
      work();
      ran = true;
    });
    return ran;
  }

  static uint32_t positionalId(QScreen *screen, const QList<QScreen *> &screens) {
    return static_cast<uint32_t>(screens.indexOf(screen) + 1);
  }

  // The id of a screen of the current list; for one already removed, the id it had when last
  // seen; 0 for none. Main thread.
  uint32_t idOf(QScreen *screen) {
    if (!screen)
      return 0;
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (!screens.contains(screen)) {
      const auto seen = m_ids.find(screen);
      return seen == m_ids.end() ? 0 : seen->second;
    }
    const auto monitors = readMonitors();
    const auto found = monitors.find(screen->name().toStdString());
    const uint32_t id = found != monitors.end() ? found->second.id : positionalId(screen, screens);
    m_ids[screen] = id;
    return id;
  }

  void watch(QScreen *screen) {
    QObject::connect(screen, &QScreen::geometryChanged, m_context.get(),
                     [this, screen] { send(screen, ZelScreenSource_moved | ZelScreenSource_setMode); });
  }

  void send(QScreen *screen, uint32_t flags) {
    const uint32_t id = idOf(screen);
    if (flags & ZelScreenSource_removed)
      m_ids.erase(screen);
    if (m_notice)
      m_notice(id, flags);
  }

  // Main-thread state.
  std::unique_ptr<QObject> m_context;
  Notice m_notice = nullptr;
  std::map<QScreen *, uint32_t> m_ids;
};

} // namespace

ZelScreenSource &ZelGuiScreenSource_get() {
  static GuiScreenSource source;
  return source;
}
