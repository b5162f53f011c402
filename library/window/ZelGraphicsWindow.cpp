/*
 * Joins one platform window to its drawing layer, gesture view, drag triggers, menus and movie
 * recorder. Platform events enter through handlers that hold the window weakly; they refresh
 * cached state and then report the window to the registered triggers. Full screen takes one of two
 * paths: a window-manager transition, which ends when the manager reports back, or a kiosk mode
 * that is finished within the call. Rectangles that the draw queue also reads are guarded by
 * m_rectLock, which is released before triggers run. A recording takes frames under
 * m_recorderLock, goes to a private temporary folder and is moved to its final place after it
 * ends.
 */
#include "ZelGraphicsWindow.h"

#include "ZelApp.h"
#include "ZelAppMenu.h"
#include "ZelDispatch.h"
#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelList_ZelUrl.h"
#include "ZelLog.h"
#include "ZelUrl.h"
#include "ZelWindowCoordinates.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <uuid/uuid.h>

extern "C" {
const int32_t ZelGraphicsWindowMinSize = 5;
const int64_t ZelViewMenuItemTag = 1000;
const int64_t ZelFullScreenMenuItemTag = 1001;
// Shared by all windows of the process. startTransition takes it, and either the window manager's
// report or a window found closed gives it back, so window-manager transitions run one after
// another unless the wait times out.
ZelDispatchSemaphore *ZelGraphicsWindow_fullScreenTransitionSemaphore = nullptr;
const double ZelGraphicsWindow_fullScreenTransitionTimeout = 5;
}

// Made before main, so every window finds it.
__attribute__((constructor(102))) static void ZelGraphicsWindow_init() {
  ZelGraphicsWindow_fullScreenTransitionSemaphore = ZelDispatchSemaphore_create(1);
}

namespace {

// Style-mask bits of the window (titled, minimisable, resizable); 0 is kiosk full screen.
constexpr uint64_t styleTitled = 1;
constexpr uint64_t styleMiniaturizable = 4;
constexpr uint64_t styleResizable = 8;
// Comes to 13. A windowed style must not be 0, because isFullScreen reads a mask of 0 as kiosk
// full screen.
constexpr uint64_t styleWhenMade = styleTitled | styleMiniaturizable | styleResizable;

// A save that keeps failing asks again this many times, then gives up (the movie stays).
constexpr int saveMovieAttempts = 3;

// Registered once at start-up, before any window is made; read on the main thread.
ZelGraphicsWindowLayerMaker &layerMaker() {
  // Built at the first call, so a maker can be set during static initialisation whatever the order
  // in which source files are initialised.
  static ZelGraphicsWindowLayerMaker maker;
  return maker;
}

ZelGraphicsWindowRecorderMaker &recorderMaker() {
  static ZelGraphicsWindowRecorderMaker maker;
  return maker;
}

std::shared_ptr<ZelAppMenuItem> makeItem(const char *title, int64_t tag, const char *key,
                                         std::function<void()> action) {
  auto item = std::make_shared<ZelAppMenuItem>();
  item->title = title;
  item->tag = tag;
  item->keyEquivalent = key;
  item->action = std::move(action);
  return item;
}

std::shared_ptr<ZelAppMenuItem> makeTopItem(const char *title, int64_t tag) {
  auto item = std::make_shared<ZelAppMenuItem>();
  item->submenuTitle = title;
  item->tag = tag;
  return item;
}

// A folder of the user's that no one else can write into (not followed through a link).
bool isPrivateFolder(const std::string &path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && !(st.st_mode & 022);
}

// A relative value counts as unset, since what it names would change with the current directory.
std::string absoluteEnv(const char *name) {
  const char *value = getenv(name);
  return value && value[0] == '/' ? value : "";
}

// Returns 0 at the end of the input, or the errno of the call that failed. Calls interrupted by a
// signal are repeated.
int copyAll(int in, int out) {
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n == 0)
      return 0;
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    // write may take fewer bytes than it is given: if n is 65536 and the first call takes 40000,
    // the next one starts at buffer + 40000 with 25536 left.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buffer + done, size_t(n - done));
      if (w < 0) {
        if (errno == EINTR)
          continue;
        return errno;
      }
      done += w;
    }
  }
}

} // namespace

// Tries XDG_RUNTIME_DIR, then XDG_CACHE_HOME, then .cache under HOME, and returns an empty string
// when no private folder can be had. toggleRecording then starts no recording.
std::string ZelGraphicsWindow_temporaryMovieFolder() {
  std::string base = absoluteEnv("XDG_RUNTIME_DIR");
  if (base.empty() || !isPrivateFolder(base)) {
    base = absoluteEnv("XDG_CACHE_HOME");
    if (base.empty()) {
      std::string home = absoluteEnv("HOME");
      base = home.empty() ? "" : home + "/.cache";
    }
    // Makes the last path component but no missing parents. The result can be ignored, because the
    // check that follows fails alike for a folder that couldn't be made and for one that others
    // can write to.
    if (!base.empty())
      mkdir(base.c_str(), 0700);
    if (base.empty() || !isPrivateFolder(base)) {
      ZEL_LOG("Error: No folder of the user's for the temporary movie (\"%s\" is missing or others can write to it).",
              base.c_str());
      return "";
    }
  }
  std::string folder = base + "/brisquel";
  // EEXIST is no failure here, as the folder stays from one recording to the next. What exists
  // under that name may still be a link, a file or another user's folder, which the check after
  // this turns down.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    ZEL_LOG("Error: Couldn't make the folder \"%s\" for the temporary movie: %s", folder.c_str(), strerror(errno));
    return "";
  }
  if (!isPrivateFolder(folder)) {
    ZEL_LOG("Error: The folder \"%s\" for the temporary movie isn't the user's own.", folder.c_str());
    return "";
  }
  return folder;
}

// Returns 0 or an errno value. On failure the movie is still at from, so the caller can try again
// with another destination.
int ZelGraphicsWindow_moveMovie(const std::string &from, const std::string &to) {
  if (rename(from.c_str(), to.c_str()) == 0)
    return 0;
  if (errno != EXDEV)
    return errno;
  // Across file systems: a copy beside the destination, which then replaces it in one step,
  // so a failed copy leaves a file already there untouched.
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0)
    return errno;
  uuid_t id;
  uuid_generate(id);
  char text[37];
  uuid_unparse_lower(id, text);
  // Being in the same folder as the destination keeps the last rename within one file system,
  // where it can't fail with EXDEV again.
  const std::string part = to + "." + text + ".part";
  // O_EXCL makes open fail if the name is already taken, instead of writing into that file. The
  // umask trims the mode 0666, as for an ordinary new file.
  const int out = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (out < 0) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    ::close(in);
    return error;
  }
  int error = copyAll(in, out);
  ::close(in);
  // The data must reach the disk before the rename: otherwise a crash could leave an incomplete
  // movie in place of the file it replaced.
  if (!error && fsync(out) != 0)
    error = errno;
  // close is the first operand so that it runs even after an earlier error; that earlier error is
  // the one returned.
  if (::close(out) != 0 && !error)
    error = errno;
  if (!error && rename(part.c_str(), to.c_str()) != 0)
    error = errno;
  if (error) {
    unlink(part.c_str());
    return error;
  }
  // The source goes last, when the complete copy already has its final name.
  unlink(from.c_str());
  return 0;
}

void ZelGraphicsWindow_setLayerMaker(ZelGraphicsWindowLayerMaker maker) {
  layerMaker() = std::move(maker);
}

void ZelGraphicsWindow_setRecorderMaker(ZelGraphicsWindowRecorderMaker maker) {
  recorderMaker() = std::move(maker);
}

ZelGraphicsWindow::ZelGraphicsWindow(ZelWindowOpenGlInitCallback init,
                                     ZelWindowOpenGlUpdateBackingCallback updateBacking,
                                     ZelWindowOpenGlResizeCallback resize, ZelWindowOpenGlDrawCallback draw,
                                     void *userData)
    : m_initCallback(init), m_updateBackingCallback(updateBacking), m_resizeCallback(resize), m_drawCallback(draw),
      m_userData(userData), m_self(std::make_shared<ZelGraphicsWindow *>(this)), m_oldMenu(nullptr, ZelAppMenu_free) {
  // The handlers and queued blocks share this weak pointer to m_self. The destructor resets
  // m_self, so one that runs later finds nothing to lock and does nothing.
  std::weak_ptr<ZelGraphicsWindow *> weak = m_self;
  // Turns a member function into a handler. The inner lambda takes any arguments, so it serves
  // windowDidMove, which has none, as well as windowManagerFullScreenChanged, which has one.
  auto call = [weak](auto member) {
    return [weak, member](auto... arguments) {
      if (auto self = weak.lock())
        ((*self)->*member)(arguments...);
    };
  };
  ZelGuiWindowHandlers handlers;
  handlers.resized = call(&ZelGraphicsWindow::windowDidResize);
  handlers.moved = call(&ZelGraphicsWindow::windowDidMove);
  handlers.windowManagerFullScreenChanged = call(&ZelGraphicsWindow::windowManagerFullScreenChanged);
  handlers.escapePressed = call(&ZelGraphicsWindow::escapePressed);
  handlers.dragEnded = call(&ZelGraphicsWindow::dragEnded);
  handlers.activationChanged = [weak](bool active) {
    if (auto self = weak.lock()) {
      if (active)
        (*self)->becomeMainWindow();
      else
        (*self)->resignMainWindow();
    }
  };
  handlers.touched = [weak](const std::vector<ZelGuiTouch> &touches, double deviceWidth, double deviceHeight) {
    auto self = weak.lock();
    if (!self)
      return;
    std::vector<ZelPoint2d> normalised;
    normalised.reserve(touches.size());
    for (const ZelGuiTouch &touch : touches)
      normalised.push_back({float(touch.x), float(touch.y)});
    (*self)->m_view.fireTouches(normalised, deviceWidth, deviceHeight);
  };
  handlers.zoomed = [weak](double magnification) {
    if (auto self = weak.lock())
      (*self)->m_view.magnify(magnification);
  };
  handlers.swiped = [weak](double deltaX) {
    if (auto self = weak.lock())
      (*self)->m_view.swipe(deltaX);
  };
  // Written out because this handler must return a value, also when the window is gone: it then
  // answers false, as for a drag that no trigger took.
  handlers.dragged = [weak](int phase, const std::vector<std::string> &paths, double x, double y) {
    auto self = weak.lock();
    return self ? (*self)->dragged(phase, paths, x, y) : false;
  };
  handlers.screenChanged = [weak] {
    if (auto self = weak.lock())
      if (auto *layer = (*self)->layer())
        layer->backingPropertiesChanged();
  };

  // The content is the default width x 768 points at the primary screen's top-left.
  double width = ZelGraphicsWindowDefaultWidth;
  double height = 768;
  m_gui = std::make_unique<ZelGuiWindow>(width, height, ZelGraphicsWindowMinSize, std::move(handlers));
  {
    std::lock_guard<std::mutex> hold(m_rectLock);
    m_contentRectWhenWindowed = m_gui->contentRect();
    // A screen smaller than the window has constrained the new window to itself.
    m_requestedContent = {0, 0, m_contentRectWhenWindowed.width, m_contentRectWhenWindowed.height};
  }
  m_styleMask = styleWhenMade;
  m_styleMaskWhenWindowed = styleWhenMade;
  m_cursor = 1;
  m_gui->setCursor(1);

  // The name is owned here and can be freed straight after setTitle, which keeps its own copy in
  // m_titleBackup.
  char *name = ZelApp_getName();
  setTitle(name);
  free(name);

  // Must be set before the layer is made: GraphicsLayer passes it to the init callback in its
  // constructor, and its frames compare it with the current scale to notice a change.
  m_backingScaleFactorCached = float(m_gui->devicePixelRatio());
  ZelGraphicsWindow_installWindowApi();
  ZelWindowReference_addLiveWindow(this);
  // With no maker registered the window has no layer, which is why the users of m_layer test it
  // for null.
  if (layerMaker())
    m_layer = layerMaker()(*this);
  std::lock_guard<std::mutex> hold(m_rectLock);
  m_contentRectCached = m_gui->contentRect();
}

// The order matters. close stops new frames and puts the menus back, and resetting m_self cuts off
// handlers and queued blocks, all before the members they would use are destroyed.
ZelGraphicsWindow::~ZelGraphicsWindow() {
  ZelWindowReference_removeLiveWindow(this);
  close();
  m_self.reset();
  // The layer's frames already queued still reach the recorder; then the movie is ended where
  // it is, since nobody is left to ask where to save it.
  m_layer.reset();
  if (m_recorder) {
    std::unique_ptr<ZelGraphicsWindowRecorder> recorder;
    {
      std::lock_guard<std::mutex> hold(m_recorderLock);
      recorder = std::move(m_recorder);
    }
    recorder->finish();
    ZEL_LOG("The window closed while recording; the movie stays at %s", m_temporaryMoviePath.c_str());
  }
  // Goes after the layer, whose destructor waits for its queue: a frame still running there may
  // call gui() to show its pixels.
  m_gui.reset();
}

ZelGraphicsWindowLayer *ZelGraphicsWindow::layer() {
  return m_layer.get();
}

// ---- Reports ----

void ZelGraphicsWindow::reportUpdatedWindow() {
  // Loaded once, so the test and the call see the same function even if disableTriggers clears it
  // in between.
  auto trigger = m_updatedWindow.load();
  if (!trigger)
    return;
  ZelRenderedLayers layers = ZelRenderedLayers_makeEmpty();
  ZelRenderedLayers_setWindow(layers, ZelWindowReference_make(this));
  // Handed over unretained: the receiver takes its own reference.
  trigger(layers);
}

void ZelGraphicsWindow::reportShowedWindow() {
  if (auto trigger = m_showedWindow.load())
    trigger(ZelWindowReference_make(this));
}

// ---- Triggers ----

void ZelGraphicsWindow::enableLayerTriggers() {
  ZelGraphicsWindowLayer *drawing = nullptr;
  // The lambda writes to a local variable by reference, so this relies on it having run by the
  // time the call returns.
  ZelApp_executeOnMainThread([&] { drawing = layer(); });
  if (!drawing)
    return;
  // One display refresh at a time: enabling again restarts it with the current trigger.
  if (m_layerTriggersEnabled.exchange(true))
    drawing->disableTriggers();
  drawing->enableTriggers(m_requestedFrame.load());
}

void ZelGraphicsWindow::enableUpdatedWindowTrigger(void (*updatedWindow)(ZelRenderedLayers)) {
  // Stored before the report, so the new receiver gets the window at once and doesn't have to wait
  // for the next change.
  m_updatedWindow = updatedWindow;
  reportUpdatedWindow();
  enableLayerTriggers();
}

void ZelGraphicsWindow::enableShowedWindowTrigger(void (*showedWindow)(ZelWindowReference),
                                                  void (*requestedFrame)(double)) {
  m_showedWindow = showedWindow;
  reportShowedWindow();
  // Must come before enableLayerTriggers, which hands the current value of m_requestedFrame to the
  // layer.
  m_requestedFrame = requestedFrame;
  enableLayerTriggers();
}

// Undoes both enable methods together: whichever of them was called, all three functions are
// cleared and the layer's triggers stop.
void ZelGraphicsWindow::disableTriggers() {
  ZelGraphicsWindowLayer *drawing = nullptr;
  ZelApp_executeOnMainThread([&] { drawing = layer(); });
  if (drawing && m_layerTriggersEnabled.exchange(false))
    drawing->disableTriggers();
  m_updatedWindow = nullptr;
  m_showedWindow = nullptr;
  m_requestedFrame = nullptr;
}

void ZelGraphicsWindow::draw() {
  ZelGraphicsWindowLayer *drawing = nullptr;
  ZelApp_executeOnMainThread([&] { drawing = layer(); });
  if (drawing)
    drawing->draw();
}

// ---- Cached state ----

ZelGuiRect ZelGraphicsWindow::contentRectCached() const {
  // Copied out under the lock, so the draw queue gets a whole rectangle and not one half updated.
  std::lock_guard<std::mutex> hold(m_rectLock);
  return m_contentRectCached;
}

ZelGuiRect ZelGraphicsWindow::contentRectWhenWindowed() const {
  std::lock_guard<std::mutex> hold(m_rectLock);
  return m_contentRectWhenWindowed;
}

void ZelGraphicsWindow::setContentRectWhenWindowed(const ZelGuiRect &rect) {
  std::lock_guard<std::mutex> hold(m_rectLock);
  m_contentRectWhenWindowed = rect;
}

ZelGuiRect ZelGraphicsWindow::pendingResize() const {
  std::lock_guard<std::mutex> hold(m_rectLock);
  return m_pendingResize;
}

// Reads both numbers under one lock, so they belong to the same ratio. A null pointer skips that
// number.
void ZelGraphicsWindow::aspectLock(uint32_t *width, uint32_t *height) const {
  std::lock_guard<std::mutex> hold(m_rectLock);
  if (width)
    *width = m_aspectWidth;
  if (height)
    *height = m_aspectHeight;
}

void ZelGraphicsWindow::setContentSizeProgrammatically(double width, double height) {
  {
    std::lock_guard<std::mutex> hold(m_rectLock);
    // Recorded before the platform is asked, because windowDidResize compares against it. After a
    // request for 640x480, a report of 640x480 counts as the window's own, while one of 700x480
    // counts as the user's.
    m_requestedContent = {0, 0, width, height};
  }
  m_gui->setContentSize(width, height);
}

// ---- Platform notifications (main thread) ----

void ZelGraphicsWindow::windowDidResize() {
  // A resize reported from within the ZelGuiWindow constructor would arrive before m_gui is
  // assigned.
  ZelGuiRect content = m_gui ? m_gui->contentRect() : ZelGuiRect{};
  bool requested;
  {
    std::lock_guard<std::mutex> hold(m_rectLock);
    m_contentRectCached = content;
    // The window manager answers the window's own requests later; a resize to the size the
    // window asked for is not the user's.
    requested = content.width == m_requestedContent.width && content.height == m_requestedContent.height;
  }
  // The cached rectangle is already refreshed at this point, as the layer sizes its frames by it.
  // What is skipped is the marking as a user's resize and the reports.
  if (m_programmaticallyResizingWindow || requested || m_isClosed)
    return;
  m_userResizedWindow = true;
  {
    std::lock_guard<std::mutex> hold(m_rectLock);
    // Takes over the user's size as the requested one, so a second report of the same size isn't
    // counted again.
    m_requestedContent = {0, 0, content.width, content.height};
  }
  reportUpdatedWindow();
  reportShowedWindow();
}

void ZelGraphicsWindow::windowDidMove() {
  {
    std::lock_guard<std::mutex> hold(m_rectLock);
    m_contentRectCached = m_gui->contentRect();
  }
  if (m_isClosed)
    return;
  reportUpdatedWindow();
  // During a full-screen change this report is left to finishFullScreenTransition, which sends it
  // once the final geometry is known.
  if (!m_programmaticallyResizingWindow)
    reportShowedWindow();
}

void ZelGraphicsWindow::windowManagerFullScreenChanged(bool fullScreen) {
  // Also follows transitions the user starts through the window manager.
  m_isInMacFullScreenMode = fullScreen;
  if (fullScreen)
    m_gui->setMenuBarVisible(false);
  // The exchange consumes the flag, so one report ends one transition begun by startTransition. A
  // transition the user began has no flag set and took no semaphore, so it must not signal.
  if (!m_programmaticallyTransitioningFullScreen.exchange(false))
    return;
  ZelDispatchSemaphore_signal(ZelGraphicsWindow_fullScreenTransitionSemaphore);
  finishFullScreenTransition();
}

void ZelGraphicsWindow::escapePressed() {
  if (isFullScreen())
    setFullScreen(false, nullptr);
}

void ZelGraphicsWindow::dragEnded() {
  ZelGuiRect pending;
  {
    std::lock_guard<std::mutex> hold(m_rectLock);
    // Taken and cleared under one lock, so the same resize isn't performed again at the end of the
    // next drag.
    pending = m_pendingResize;
    m_pendingResize = {};
  }
  // A size of 0x0 means that no resize was deferred.
  if (pending.width == 0 && pending.height == 0)
    return;
  if (ZelIsDebugEnabled())
    ZEL_LOG("The window drag has concluded; performing the deferred resize.");
  setContentSizeProgrammatically(pending.width, pending.height);
}

// ---- Window ----

void ZelGraphicsWindow::scheduleResize(double width, double height) {
  bool debug = ZelIsDebugEnabled();
  if (debug)
    ZEL_LOG("Requested to resize to %gx%g points.", width, height);
  if (m_gui->isBeingDragged()) {
    if (debug)
      ZEL_LOG("    The window is being dragged; deferring the resize.");
    std::lock_guard<std::mutex> hold(m_rectLock);
    // Replaces a size that is already waiting: requests for 800x600 and then 640x480 during one
    // drag leave 640x480 for dragEnded.
    m_pendingResize = {0, 0, width, height};
    return;
  }
  if (debug)
    ZEL_LOG("    The window is not being dragged; resizing now.");
  setContentSizeProgrammatically(width, height);
}

void ZelGraphicsWindow::setTitle(const char *title) {
  // Kept apart from the platform's title so that setFullScreen can set it again after kiosk mode.
  // Null counts as an empty title.
  m_titleBackup = title ? title : "";
  m_gui->setTitle(m_titleBackup);
}

std::string ZelGraphicsWindow::title() const {
  return m_gui->title();
}

void ZelGraphicsWindow::applyStyleMask(uint64_t mask) {
  m_styleMask = mask;
  // Kiosk full screen (mask 0) covers its screen whatever the windowed style was.
  m_gui->setResizable(mask == 0 || (mask & styleResizable));
}

// ---- Full screen ----

bool ZelGraphicsWindow::isFullScreen() const {
  // Either kind of full screen counts. Both values are loaded atomically, since the draw queue
  // asks this for its frames too.
  return m_isInMacFullScreenMode.load() || m_styleMask.load() == 0;
}

// Works in two hops: a block on a global queue waits for its turn, then a block on the main queue
// changes the window. The window may close between them, so it is looked up again in the second.
void ZelGraphicsWindow::startTransition(bool enter) {
  std::weak_ptr<ZelGraphicsWindow *> weak = m_self;
  // The semaphore is taken off the main thread, which must stay free to run the transition
  // and receive the report that gives it back.
  ZelDispatch_async(ZelDispatch_getGlobalQueue(0), [weak, enter] {
    if (!ZelDispatchSemaphore_wait(ZelGraphicsWindow_fullScreenTransitionSemaphore,
                                   ZelGraphicsWindow_fullScreenTransitionTimeout))
      ZEL_LOG("The previous full-screen transition did not end within %g seconds; going ahead",
              ZelGraphicsWindow_fullScreenTransitionTimeout);
    ZelDispatch_async(ZelDispatch_getMainQueue(), [weak, enter] {
      auto self = weak.lock();
      if (!self || (*self)->m_isClosed) {
        // Nothing was asked of the window manager, so no report will come to give the semaphore
        // back; without this signal the next transition would wait until its timeout.
        ZelDispatchSemaphore_signal(ZelGraphicsWindow_fullScreenTransitionSemaphore);
        return;
      }
      ZelGraphicsWindow &window = **self;
      // Set before the window manager is asked, so that its report finds the flag however soon it
      // comes.
      window.m_programmaticallyTransitioningFullScreen = true;
      if (enter) {
        window.m_gui->setMenuBarVisible(false);
        window.m_gui->setWindowManagerFullScreen(true);
      } else {
        window.m_gui->setWindowManagerFullScreen(false);
        window.applyStyleMask(window.m_styleMaskWhenWindowed);
        window.m_gui->setMenuBarVisible(true);
      }
      window.updateFullScreenMenu();
    });
  });
}

void ZelGraphicsWindow::setFullScreen(bool fullScreen, const ZelGraphicsWindowScreen *screen) {
  bool current = isFullScreen();
  if (current == fullScreen)
    return;
  // Stays set until finishFullScreenTransition, so the sizes passed through on the way aren't
  // taken for the user's.
  m_programmaticallyResizingWindow = true;
  if (fullScreen) {
    // Saved before anything changes. The way back restores them, and the layer uses them to centre
    // content whose windowed style wasn't resizable.
    setContentRectWhenWindowed(m_gui->contentRect());
    m_styleMaskWhenWindowed = m_styleMask.load();
    ZelGuiRect target = m_gui->screenGeometry();
    if (screen) {
      target = screen->frame;
      if (screen->name != m_gui->screenName()) {
        ZelGuiRect frame = m_gui->frameRect();
        ZelGuiRect content = m_gui->contentRect();
        // Centres the outer frame on the target screen, then shifts by the frame's borders,
        // because setContentOrigin places the content. For a screen at x = 1920 that is 1920 wide
        // and a frame 1024 wide, x is 1920 + 960 - 512 = 2368; with a left border of 2 the content
        // goes to 2370.
        double x = screen->frame.x + screen->frame.width * 0.5 - frame.width * 0.5;
        double y = screen->frame.y + screen->frame.height * 0.5 - frame.height * 0.5;
        m_gui->setContentOrigin(x + (content.x - frame.x), y + (content.y - frame.y));
      }
    }
    if (m_gui->hasWindowManagerFullScreen()) {
      // Set ahead of the manager's report, so isFullScreen already answers true and a second
      // request made meanwhile returns at the top.
      m_isInMacFullScreenMode = true;
      // Adds the resizable bit for the time in full screen: a mask of 5 becomes 13, while
      // m_styleMaskWhenWindowed keeps the 5 for the way back.
      applyStyleMask(m_styleMask | styleResizable);
      startTransition(true);
      return;
    }
    // The kiosk path gets no report from the window manager, so it finishes the transition itself
    // before returning.
    setFullScreenPresentation(true);
    applyStyleMask(0);
    m_gui->setKiosk(true, target);
    finishFullScreenTransition();
    updateFullScreenMenu();
    return;
  }
  if (m_isInMacFullScreenMode) {
    m_isInMacFullScreenMode = false;
    startTransition(false);
    return;
  }
  setFullScreenPresentation(false);
  m_gui->setKiosk(false, {});
  applyStyleMask(m_styleMaskWhenWindowed);
  m_gui->setTitle(m_titleBackup);
  // The aspect lock is the window's own state and outlives the style change.
  ZelGuiRect windowed = contentRectWhenWindowed();
  {
    std::lock_guard<std::mutex> hold(m_rectLock);
    // The platform may report this resize after finishFullScreenTransition has cleared
    // m_programmaticallyResizingWindow; the matching size then still marks it as the window's own.
    m_requestedContent = {0, 0, windowed.width, windowed.height};
  }
  m_gui->setContentRect(windowed);
  finishFullScreenTransition();
  updateFullScreenMenu();
}

void ZelGraphicsWindow::toggleFullScreen() {
  setFullScreen(!isFullScreen(), nullptr);
}

void ZelGraphicsWindow::setFullScreenPresentation(bool fullScreen) {
  // The menu bar is the window's own: kiosk full screen hides it.
  m_gui->setMenuBarVisible(!fullScreen);
}

void ZelGraphicsWindow::finishFullScreenTransition() {
  m_programmaticallyResizingWindow = false;
  {
    std::lock_guard<std::mutex> hold(m_rectLock);
    // Refreshed before the reports, so a receiver that asks for the cached rectangle gets the new
    // one.
    m_contentRectCached = m_gui->contentRect();
  }
  reportUpdatedWindow();
  reportShowedWindow();
  m_gui->focusContent();
  // A full-screen request was left waiting for this transition to end. It is queued, not called
  // here, because setFullScreen may still be on the stack, with steps left to do.
  if (m_shouldGoFullscreen) {
    std::weak_ptr<ZelGraphicsWindow *> weak = m_self;
    ZelDispatch_async(ZelDispatch_getMainQueue(), [weak] {
      auto self = weak.lock();
      if (!self || !(*self)->m_shouldGoFullscreen)
        return;
      // Moved out first, which leaves the member null; otherwise the end of the new transition
      // would find the request again and queue it once more.
      std::unique_ptr<ZelGraphicsWindowScreen> screen = std::move((*self)->m_shouldGoFullscreen);
      (*self)->setFullScreen(true, screen.get());
    });
  }
}

// ---- Menus ----

void ZelGraphicsWindow::becomeMainWindow() {
  if (m_isClosed)
    return;
  // Brings the menu bar in line with kiosk or windowed mode. In window-manager full screen it was
  // hidden by the transition and is left alone.
  if (!m_isInMacFullScreenMode)
    setFullScreenPresentation(isFullScreen());
  // Installing twice would put this window's own menu into m_oldMenu and lose the one to go back
  // to.
  if (m_menusInstalled)
    return;
  std::weak_ptr<ZelGraphicsWindow *> weak = m_self;
  auto on = [weak](void (ZelGraphicsWindow::*member)()) {
    return [weak, member] {
      if (auto self = weak.lock())
        ((*self)->*member)();
    };
  };
  auto *menu = new ZelAppMenu;
  auto file = makeTopItem("File", 0);
  // The empty titles of this item and the full-screen item are filled in by updateUI and
  // updateFullScreenMenu at the end.
  m_recordMenuItem = makeItem("", 0, "Ctrl+Alt+E", on(&ZelGraphicsWindow::toggleRecording));
  file->submenu.push_back(m_recordMenuItem);
  auto view = makeTopItem("View", ZelViewMenuItemTag);
  view->submenu.push_back(makeItem("", ZelFullScreenMenuItemTag, "Ctrl+F", on(&ZelGraphicsWindow::toggleFullScreen)));
  auto window = makeTopItem("Window", 0);
  window->submenu.push_back(makeItem("Minimize", 0, "Ctrl+M", [weak] {
    if (auto self = weak.lock())
      (*self)->m_gui->minimize();
  }));
  window->submenu.push_back(makeItem("Zoom", 0, "", [weak] {
    if (auto self = weak.lock())
      (*self)->m_gui->zoom();
  }));
  window->submenu.push_back(makeItem("Cycle Through Windows", 0, "Ctrl+`", [] { ZelGuiWindow::cycleWindows(); }));
  menu->items = {file, view, window};
  // The application hands back the menu it had, and m_oldMenu owns it until resignMainWindow or
  // close passes it back.
  m_oldMenu.reset(ZelApp_setMenuItems(menu));
  // Must precede updateFullScreenMenu, which does nothing while this is false.
  m_menusInstalled = true;
  updateFullScreenMenu();
  updateUI();
}

void ZelGraphicsWindow::resignMainWindow() {
  if (!m_menusInstalled)
    return;
  ZelApp_setMenu(m_oldMenu.release());
  m_menusInstalled = false;
}

void ZelGraphicsWindow::updateFullScreenMenu() {
  if (!m_menusInstalled)
    return;
  // Found by its tags in the main menu, since the window keeps no pointer to this item as it does
  // for the recording one.
  if (ZelAppMenuItem *item = ZelAppMenu_findItem(ZelApp_getMainMenu(), ZelViewMenuItemTag, ZelFullScreenMenuItemTag)) {
    item->title = isFullScreen() ? "Exit Full Screen" : "Enter Full Screen";
    ZelApp_menuChanged();
  }
}

void ZelGraphicsWindow::updateUI() {
  // Null until the menus are first made. After that the window shares ownership of the item, so
  // its title stays current even while the menu isn't installed.
  if (!m_recordMenuItem)
    return;
  m_recordMenuItem->title = m_recorder ? "Stop Recording\u2026" : "Start Recording";
  ZelApp_menuChanged();
}

// ---- Recording ----

void ZelGraphicsWindow::toggleRecording() {
  if (m_recorder) {
    stopRecording();
    return;
  }
  if (!recorderMaker()) {
    ZEL_LOG("Movie recording is not available in this build");
    return;
  }
  const std::string folder = ZelGraphicsWindow_temporaryMovieFolder();
  if (folder.empty())
    return;
  uuid_t id;
  uuid_generate(id);
  char text[37];
  uuid_unparse_upper(id, text);
  const std::string path = folder + "/" + text;
  std::unique_ptr<ZelGraphicsWindowRecorder> recorder = recorderMaker()(*this, path);
  if (!recorder) {
    ZEL_LOG("Couldn't start recording to %s", path.c_str());
    return;
  }
  {
    // Held from the first image until m_recorder is set: a frame drawn meanwhile waits in
    // recordFrame and follows that image. GraphicsLayer takes its surface lock inside this one, so
    // recordFrame must not be called with the surface lock held.
    std::lock_guard<std::mutex> hold(m_recorderLock);
    // The movie starts with what the window shows now.
    if (m_layer)
      m_layer->withShownSurface([&](ZelSurface surface) {
        if (surface)
          recorder->saveImage(surface);
      });
    m_recorder = std::move(recorder);
  }
  m_temporaryMoviePath = path;
  updateUI();
}

// GraphicsLayer calls this on the draw queue after showing a frame; with no recording running it
// does nothing.
void ZelGraphicsWindow::recordFrame(ZelSurface surface) {
  std::lock_guard<std::mutex> hold(m_recorderLock);
  if (m_recorder)
    m_recorder->saveImage(surface);
}

void ZelGraphicsWindow::stopRecording() {
  if (!m_recorder)
    return;
  std::unique_ptr<ZelGraphicsWindowRecorder> recorder;
  {
    // No frame reaches the recorder after this; those it has are still written by finish.
    std::lock_guard<std::mutex> hold(m_recorderLock);
    recorder = std::move(m_recorder);
  }
  // Runs outside the lock, so the draw queue isn't held up in recordFrame while the movie is
  // completed.
  recorder->finish();
  recorder.reset();
  updateUI();
  setFullScreen(false, nullptr);
  promptToSaveMovie();
}

void ZelGraphicsWindow::promptToSaveMovie() {
  if (m_temporaryMoviePath.empty())
    return;
  // The dialogs run the main loop, where the composition may stop and let the window go: it
  // stays until they have returned (closing it cancels them), and goes when this returns.
  ZelRetainGuard self(this);
  char *name = ZelApp_getName();
  std::string proposed = name ? name : "";
  free(name);
  // Cancelling the dialog or a successful move ends the loop; a failed move shows an alert and
  // asks again. After the third failure the movie stays in the temporary folder.
  for (int attempt = 0; attempt < saveMovieAttempts; ++attempt) {
    std::string chosen;
    if (!m_gui->askSavePath("Save Movie", "Save Movie To:", "Save", "mov", proposed, &chosen)) {
      ZEL_LOG("The movie was not saved; it stays at %s", m_temporaryMoviePath.c_str());
      break;
    }
    // The dialog has asked before replacing a file that exists.
    const int error = ZelGraphicsWindow_moveMovie(m_temporaryMoviePath, chosen);
    if (error == 0)
      break;
    ZEL_LOG("Error: Couldn't move the movie from %s to %s: %s", m_temporaryMoviePath.c_str(), chosen.c_str(),
            strerror(error));
    m_gui->showAlert(std::string("The movie couldn't be saved to \u201c") + chosen + "\u201d: " + strerror(error));
    if (attempt + 1 == saveMovieAttempts)
      ZEL_LOG("The movie was not saved; it stays at %s", m_temporaryMoviePath.c_str());
  }
  // Cleared whatever the outcome, so a movie left behind isn't offered again.
  m_temporaryMoviePath.clear();
}

// ---- File drags ----

void ZelGraphicsWindow::addDragCallbacks(ZelDragEventTrigger entered, ZelDragEventTrigger movedTo,
                                         ZelDragEventTrigger completed, ZelDragEventTrigger exited) {
  m_dragEntered.addTrigger(entered);
  m_dragMovedTo.addTrigger(movedTo);
  m_dragCompleted.addTrigger(completed);
  m_dragExited.addTrigger(exited);
}

void ZelGraphicsWindow::removeDragCallbacks(ZelDragEventTrigger entered, ZelDragEventTrigger movedTo,
                                            ZelDragEventTrigger completed, ZelDragEventTrigger exited) {
  m_dragEntered.removeTrigger(entered);
  m_dragMovedTo.removeTrigger(movedTo);
  m_dragCompleted.removeTrigger(completed);
  m_dragExited.removeTrigger(exited);
}

// Phase 0 is entering, 1 moving, 2 dropping, and other values fire the exited set. Returns whether
// a trigger set was fired.
bool ZelGraphicsWindow::dragged(int phase, const std::vector<std::string> &paths, double globalX, double globalY) {
  std::vector<std::string> files = paths;
  double x = globalX, y = globalY;
  if (phase == 3) {
    // An exit is reported with the files and position remembered from the last enter or move, not
    // with the arguments.
    files = std::move(m_lastDragPaths);
    x = m_lastDragX;
    y = m_lastDragY;
    m_lastDragPaths.clear();
  } else if (phase == 2) {
    // A drop ends the drag, so an exit that comes after it finds no files and fires nothing.
    m_lastDragPaths.clear();
  } else {
    m_lastDragPaths = paths;
    m_lastDragX = globalX;
    m_lastDragY = globalY;
  }
  ZelTriggerSet<ZelDragEvent> &set = phase == 0   ? m_dragEntered
                                     : phase == 1 ? m_dragMovedTo
                                     : phase == 2 ? m_dragCompleted
                                                  : m_dragExited;
  // The four sets change together, so one with no trigger stands for all.
  if (files.empty() || set.size() == 0)
    return false;
  ZelList_ZelUrl urls = ZelListCreate_ZelUrl();
  for (const std::string &path : files) {
    ZelText text = ZelText_make(path.c_str());
    ZelRetain(text);
    ZelListAppendValue_ZelUrl(urls, ZelUrl_normalize(text, 0));
    ZelRelease(text);
  }
  // A window point, wherever the drag is: the position is not clipped to the content.
  ZelGuiRect content = m_gui->contentRect();
  // Turns a global point counted from the top into one counted from the content's bottom. With the
  // content at (100, 50) and 768 high, a pointer at (300, 150) gives x = 200 and y = 768 - 100 =
  // 668.
  ZelPoint2d position = ZelWindowCoordinates_windowToZel(ZelWindowCoordinates_readGeometry(this), nullptr,
                                                         x - content.x, content.height - (y - content.y));
  ZelDragEvent event = ZelDragEvent_make(urls, position);
  // Held while the set runs; the triggers retain what they keep.
  ZelRetain(urls);
  set.fire(event);
  ZelRelease(urls);
  return true;
}

// ---- Closing ----

void ZelGraphicsWindow::close() {
  // The exchange lets the body run once, though the destructor calls close again. With the flag
  // set first, moves and resizes caused by closing are not reported.
  if (m_isClosed.exchange(true))
    return;
  if (m_layer)
    m_layer->close();
  // What kiosk full screen changed goes back with the window.
  if (m_styleMask == 0)
    setFullScreenPresentation(false);
  if (m_menusInstalled) {
    ZelApp_setMenu(m_oldMenu.release());
    m_menusInstalled = false;
  }
  m_gui->close();
}
