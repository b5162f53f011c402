// The graphics window: the application's window, whose content the composition draws. Around
// the drawing path it owns its size and style, the menus it installs while it is the active
// window, the settings that window properties apply, the aspect-ratio lock, full screen
// (the window manager's, or kiosk when no window manager runs), a resize that waits while the
// user drags the window, and the movie-recording control. It reports changes of itself through
// the updated-window and showed-window triggers and hands the requested-frame trigger to its
// drawing layer.
//
// Made and touched on the main thread; the trigger operations, draw, isFullScreen and the
// cached rectangles may be used from any thread. The rectangles are Qt global points (origin at
// the top-left of the X root window, y downwards).
//
// The triggers of this window run on the thread that causes them and never wait for the main
// thread while it waits for them.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelIoSurfacePool.h"
#include "ZelListTypes.h"
#include "ZelRenderedLayers.h"
#include "ZelSurface.h"
#include "ZelWindowProperty.h"
#include "ZelWindowReference.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZelDispatchSemaphore ZelDispatchSemaphore;

// The drawing callbacks of a graphics window; each receives the caller's user data first.
// init: once, when drawing is set up (backing scale factor). updateBacking: when the backing
// scale factor changes. resize: before the first frame and when the drawing viewport changes
// (width and height in pixels). draw: renders a frame and returns the pooled surface holding
// it, or null when nothing was drawn.
typedef void (*ZelWindowOpenGlInitCallback)(void *userData, float backingScaleFactor);
typedef void (*ZelWindowOpenGlUpdateBackingCallback)(void *userData, float backingScaleFactor);
typedef void (*ZelWindowOpenGlResizeCallback)(void *userData, uint32_t width, uint32_t height);
typedef ZelIoSurfacePoolEntry (*ZelWindowOpenGlDrawCallback)(void *userData);

// The minimum content width and height, in points.
extern const int32_t ZelGraphicsWindowMinSize;
// The tag of the application menu's "View" item, and of the full-screen item inside it.
extern const int64_t ZelViewMenuItemTag;
extern const int64_t ZelFullScreenMenuItemTag;

// The process-wide binary semaphore that keeps window-manager full-screen transitions from
// overlapping: a transition a window starts takes it, the window manager's report of its end
// gives it back. Made before main by ZelGraphicsWindow_init; never released.
extern ZelDispatchSemaphore *ZelGraphicsWindow_fullScreenTransitionSemaphore;

// How long a full-screen transition waits for the previous one to end before it logs and goes
// ahead, so a window manager that never reports the end can't park threads for ever.
extern const double ZelGraphicsWindow_fullScreenTransitionTimeout;

#ifdef __cplusplus
}

#include "ZelDragEvent.h"
#include "ZelGraphicsView.h"
#include "ZelGuiWindow.h"
#include "ZelTriggerSet.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct ZelAppMenu;
struct ZelAppMenuItem;

// The window's drawing layer (shows the frames the draw callback renders). The window makes it
// through the maker registered with ZelGraphicsWindow_setLayerMaker; without one, the content
// stays black and these calls do nothing.
class ZelGraphicsWindowLayer {
public:
  virtual ~ZelGraphicsWindowLayer() = default;
  // Starts the display refresh, calling requestedFrame (may be null) once per refresh.
  virtual void enableTriggers(void (*requestedFrame)(double seconds)) = 0;
  // Stops the display refresh; returns once it has stopped.
  virtual void disableTriggers() = 0;
  // Asks for a new frame.
  virtual void draw() = 0;
  // Draws no more frames and calls no more callbacks.
  virtual void close() = 0;
  // The backing scale factor may have changed.
  virtual void backingPropertiesChanged() = 0;
  // Calls use with the surface on screen (null when none) while holding the layer's lock, so
  // the surface can't go back to the pool meanwhile. Any thread but the draw queue.
  virtual void withShownSurface(const std::function<void(ZelSurface surface)> &use) { use(nullptr); }
};

// A recording of the window's frames into a movie file (the window recorder). The window owns
// it; frames reach it only through the window's lock (ZelGraphicsWindow::recordFrame).
class ZelGraphicsWindowRecorder {
public:
  virtual ~ZelGraphicsWindowRecorder() = default;
  // Records one frame: copies the surface's pixels before returning (the surface may be
  // reused afterwards) and times the frame now.
  virtual void saveImage(ZelSurface surface) = 0;
  // Ends the movie after the frames already handed in; the file is complete when this returns.
  virtual void finish() = 0;
};

class ZelGraphicsWindow;
using ZelGraphicsWindowLayerMaker = std::function<std::unique_ptr<ZelGraphicsWindowLayer>(ZelGraphicsWindow &)>;
using ZelGraphicsWindowRecorderMaker =
    std::function<std::unique_ptr<ZelGraphicsWindowRecorder>(ZelGraphicsWindow &, const std::string &moviePath)>;

// Installs, once, the window API through which window references answer for graphics windows
// (every graphics window calls it when made).
void ZelGraphicsWindow_installWindowApi();

// Registered once at start-up by the drawing layer and the recorder; later windows use them.
void ZelGraphicsWindow_setLayerMaker(ZelGraphicsWindowLayerMaker maker);
void ZelGraphicsWindow_setRecorderMaker(ZelGraphicsWindowRecorderMaker maker);

// The folder of temporary movies: $XDG_RUNTIME_DIR, else the user's cache folder
// ($XDG_CACHE_HOME or ~/.cache), with a "brisquel" folder made in it that only the user can
// enter. Empty (logged) when neither is a folder of the user's that others can't write.
std::string ZelGraphicsWindow_temporaryMovieFolder();

// Moves the movie at from to to, replacing a file there: a rename, or across file systems a
// copy beside to that then replaces it, and the removal of from. A failed copy leaves both
// files as they were. Returns 0 or the errno of the failure.
int ZelGraphicsWindow_moveMovie(const std::string &from, const std::string &to);

// A screen to go full screen on: Qt's name of it and its frames (points).
struct ZelGraphicsWindowScreen {
  std::string name;
  ZelGuiRect frame;
  ZelGuiRect visibleFrame;
};

class ZelGraphicsWindow {
public:
  // Main thread. The callbacks and user data are kept for the drawing layer; the caller keeps
  // the user data alive until the window's close has completed.
  ZelGraphicsWindow(ZelWindowOpenGlInitCallback init, ZelWindowOpenGlUpdateBackingCallback updateBacking,
                    ZelWindowOpenGlResizeCallback resize, ZelWindowOpenGlDrawCallback draw, void *userData);
  // Main thread.
  ~ZelGraphicsWindow();
  ZelGraphicsWindow(const ZelGraphicsWindow &) = delete;
  ZelGraphicsWindow &operator=(const ZelGraphicsWindow &) = delete;

  // ---- Triggers (any thread) ----

  // Stores the trigger, makes the updated-window report once on the calling thread, and starts
  // the display refresh (once: enabling again restarts it rather than starting another).
  void enableUpdatedWindowTrigger(void (*updatedWindow)(ZelRenderedLayers renderedLayers));
  // Stores both, calls showedWindow once with the window, and starts the display refresh.
  void enableShowedWindowTrigger(void (*showedWindow)(ZelWindowReference window),
                                 void (*requestedFrame)(double seconds));
  // Stops the display refresh (waiting until it has stopped) and clears the three triggers.
  void disableTriggers();
  // Asks the drawing layer for a new frame.
  void draw();

  // ---- Properties and aspect lock (main thread) ----

  // Applies each property of the list in order.
  void setProperties(ZelList_ZelWindowProperty properties);
  void applyProperty(const ZelWindowProperty &property);
  // Locks the content's aspect ratio to width:height (each at least the minimum size) and fits
  // the window to it; the same lock again does nothing.
  void setAspectRatio(uint32_t width, uint32_t height);
  void unlockAspectRatio();
  // The lock (0 x 0 when unlocked). Any thread.
  void aspectLock(uint32_t *width, uint32_t *height) const;
  // The frame as the window system has it, also during a live resize.
  ZelGuiRect liveFrame() const;

  // ---- Window (main thread) ----

  // Resizes the content now, or when the user has let go of the window.
  void scheduleResize(double width, double height);
  // Sets the title and remembers it for the end of kiosk full screen. Null is the empty title.
  void setTitle(const char *title);
  std::string title() const;

  // ---- Full screen ----

  // The window manager's full screen was asked for or holds, or kiosk full screen. Any thread.
  bool isFullScreen() const;
  // Enters or leaves full screen, on screen when given (main thread).
  void setFullScreen(bool fullScreen, const ZelGraphicsWindowScreen *screen);
  void toggleFullScreen();
  // Hides (kiosk full screen) or shows the menu bar.
  void setFullScreenPresentation(bool fullScreen);
  void finishFullScreenTransition();

  // ---- Menus (main thread) ----

  // The window became (installs File, View and Window) or stopped being (puts the previous menu
  // back) the active window.
  void becomeMainWindow();
  void resignMainWindow();
  void updateFullScreenMenu();
  void updateUI();

  // ---- Recording (main thread) ----

  void toggleRecording();
  void stopRecording();
  void promptToSaveMovie();
  bool isRecording() const { return m_recorder != nullptr; }
  // Hands a frame the layer drew to the running recording, if any (draw queue). Holds the
  // window's recorder lock while the recorder copies it, so the recorder can't be finished or
  // released meanwhile.
  void recordFrame(ZelSurface surface);
  // The temporary movie of the recording in progress or waiting to be saved ("" when none).
  std::string temporaryMoviePath() const { return m_temporaryMoviePath; }

  // Closes the drawing layer, then the window (main thread). Closing again does nothing.
  void close();
  bool isClosed() const { return m_isClosed.load(); }

  // ---- File drags (any thread) ----

  // Adds or removes the four drag triggers (each set keeps its own; null ones are ignored).
  // The triggers run on their sets' queues while the main thread waits for them, so they must
  // never wait for the main thread.
  void addDragCallbacks(ZelDragEventTrigger entered, ZelDragEventTrigger movedTo, ZelDragEventTrigger completed,
                        ZelDragEventTrigger exited);
  void removeDragCallbacks(ZelDragEventTrigger entered, ZelDragEventTrigger movedTo, ZelDragEventTrigger completed,
                           ZelDragEventTrigger exited);
  // A drag over the window (main thread): the platform's drag phases (ZelGuiWindowHandlers).
  bool dragged(int phase, const std::vector<std::string> &paths, double globalX, double globalY);

  // ---- State other threads read ----

  ZelGuiRect contentRectCached() const;
  ZelGuiRect contentRectWhenWindowed() const;
  float backingScaleFactorCached() const { return m_backingScaleFactorCached.load(); }
  void setBackingScaleFactorCached(float scale) { m_backingScaleFactorCached = scale; }
  bool maintainsPixelSizeWhenBackingChanges() const { return m_maintainsPixelSize.load(); }
  uint64_t styleMask() const { return m_styleMask.load(); }
  uint64_t styleMaskWhenWindowed() const { return m_styleMaskWhenWindowed.load(); }
  bool userResizedWindow() const { return m_userResizedWindow.load(); }
  int cursor() const { return m_cursor.load(); }
  uint64_t compositionUid() const { return m_compositionUid.load(); }
  void setCompositionUid(uint64_t uid) { m_compositionUid = uid; }
  ZelGuiRect pendingResize() const;

  // The drawing callbacks and their user data, for the drawing layer.
  ZelWindowOpenGlInitCallback initCallback() const { return m_initCallback; }
  ZelWindowOpenGlUpdateBackingCallback updateBackingCallback() const { return m_updateBackingCallback; }
  ZelWindowOpenGlResizeCallback resizeCallback() const { return m_resizeCallback; }
  ZelWindowOpenGlDrawCallback drawCallback() const { return m_drawCallback; }
  void *userData() const { return m_userData; }

  // The platform window (main thread, except its any-thread operations).
  ZelGuiWindow &gui() { return *m_gui; }
  // The content view's gesture triggers.
  ZelGraphicsView &view() { return m_view; }

  // The two reports: empty rendered layers bound to the window to updatedWindow, and the
  // window to showedWindow (each when set).
  void reportUpdatedWindow();
  void reportShowedWindow();

private:
  // Platform notifications.
  void windowDidResize();
  void windowDidMove();
  void windowManagerFullScreenChanged(bool fullScreen);
  void escapePressed();
  void dragEnded();
  void applyStyleMask(uint64_t mask);
  void setContentRectWhenWindowed(const ZelGuiRect &rect);
  void setContentSizeProgrammatically(double width, double height);
  void startTransition(bool enter);
  void applyFullScreenProperty(const ZelWindowProperty &property);
  void enableLayerTriggers();
  ZelGraphicsWindowLayer *layer();

  ZelWindowOpenGlInitCallback m_initCallback;
  ZelWindowOpenGlUpdateBackingCallback m_updateBackingCallback;
  ZelWindowOpenGlResizeCallback m_resizeCallback;
  ZelWindowOpenGlDrawCallback m_drawCallback;
  void *m_userData;

  // Lets blocks that outlive the window find out it has gone.
  std::shared_ptr<ZelGraphicsWindow *> m_self;
  ZelGraphicsView m_view;
  std::unique_ptr<ZelGuiWindow> m_gui;
  std::unique_ptr<ZelGraphicsWindowLayer> m_layer;

  mutable std::mutex m_rectLock;
  // Guarded by m_rectLock: read and written whole.
  ZelGuiRect m_contentRectCached;
  ZelGuiRect m_contentRectWhenWindowed;
  ZelGuiRect m_pendingResize;
  // The content size the window itself asked for last: a resize to it is not the user's.
  ZelGuiRect m_requestedContent;
  uint32_t m_aspectWidth = 0;
  uint32_t m_aspectHeight = 0;

  std::atomic<float> m_backingScaleFactorCached{1};
  std::atomic<bool> m_isClosed{false};
  std::atomic<bool> m_programmaticallyResizingWindow{false};
  std::atomic<bool> m_programmaticallyTransitioningFullScreen{false};
  std::atomic<bool> m_userResizedWindow{false};
  std::atomic<bool> m_isInMacFullScreenMode{false};
  std::atomic<int> m_cursor{1};
  std::atomic<bool> m_maintainsPixelSize{false};
  std::atomic<uint64_t> m_styleMask{13};
  std::atomic<uint64_t> m_styleMaskWhenWindowed{13};
  std::atomic<uint64_t> m_compositionUid{0};
  std::atomic<bool> m_layerTriggersEnabled{false};

  std::atomic<void (*)(ZelRenderedLayers)> m_updatedWindow{nullptr};
  std::atomic<void (*)(ZelWindowReference)> m_showedWindow{nullptr};
  std::atomic<void (*)(double)> m_requestedFrame{nullptr};

  std::string m_titleBackup;
  std::unique_ptr<ZelAppMenu, void (*)(ZelAppMenu *)> m_oldMenu;
  bool m_menusInstalled = false;
  std::shared_ptr<ZelAppMenuItem> m_recordMenuItem;
  // Written on the main thread under m_recorderLock; read there freely and elsewhere under it.
  std::mutex m_recorderLock;
  std::unique_ptr<ZelGraphicsWindowRecorder> m_recorder;
  std::string m_temporaryMoviePath;
  std::unique_ptr<ZelGraphicsWindowScreen> m_shouldGoFullscreen;

  ZelTriggerSet<ZelDragEvent> m_dragEntered;
  ZelTriggerSet<ZelDragEvent> m_dragMovedTo;
  ZelTriggerSet<ZelDragEvent> m_dragCompleted;
  ZelTriggerSet<ZelDragEvent> m_dragExited;
  // The last drag seen over the window (main thread): Qt reports a drag's leaving without
  // its files or position, so the exited event repeats them.
  std::vector<std::string> m_lastDragPaths;
  double m_lastDragX = 0;
  double m_lastDragY = 0;
};
#endif
