// The graphics window's platform side: a top-level Qt window with the application menu bar
// above a content area that shows the pixels it is handed, 1:1. The window logic (titles,
// full-screen rules, properties, triggers) lives above this header and sees no Qt type.
//
// Coordinates are Qt's global logical coordinates (points): origin at the top-left of the X
// root window, y downwards. Pixel rectangles (viewports) count backing pixels from the content
// area's bottom-left corner, y upwards, as the drawing code does.
//
// Everything here runs on the main thread, except showPixels and viewport, which any thread
// may call. Without an X server (the offscreen platform) the X-only operations (window-manager
// full screen, the aspect lock in the size hints) do nothing, and their queries say so.
//
// Touches come from Qt's touch events (XInput 2.2 multi-touch) of touchpads and, second,
// touchscreens; pinches and swipes as Qt delivers them (XInput 2.4 gestures). No Linux source
// exists for force-click pressure stages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDialog;

struct ZelGuiRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const ZelGuiRect &) const = default;
};

// A CPU image to show: BGRA, 8 bits per channel, rows bytesPerRow apart; alpha is ignored (the
// window is opaque). Borrowed for the duration of the call.
struct ZelGuiPixels {
  const uint8_t *bgra = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bytesPerRow = 0;
  // Row 0 is the bottom row (GL order), as shared-memory surfaces hold them.
  bool bottomUp = true;
};

// One touch, in the device's normalised coordinates: x from 0 at its left edge to 1 at its
// right edge, y from 0 at its bottom edge to 1 at its top edge.
struct ZelGuiTouch {
  double x = 0;
  double y = 0;
};

// The cursor kinds the content area shows (the cursor type's values); any other value gives
// the platform's default cursor.
enum class ZelGuiCursor : int {
  None = 0,
  Pointer = 1,
  Crosshair = 2,
  HandOpen = 3,
  HandClosed = 4,
  IBeam = 5,
  Circle = 6,
};

// What the window tells its owner, on the main thread. Any handler may be empty.
struct ZelGuiWindowHandlers {
  // The content area's size changed (by the user, the window manager or the window itself).
  std::function<void()> resized;
  // The window moved.
  std::function<void()> moved;
  // The window manager reports the window entered (true) or left (false) its full-screen state.
  std::function<void(bool)> windowManagerFullScreenChanged;
  // Escape was pressed in the window.
  std::function<void()> escapePressed;
  // The window became (true) or stopped being (false) the main window: it becomes main when it
  // or a dialog or message shown over it takes the focus, and stops being main only when
  // another of the program's windows takes it (not while a dialog over it is up, not when the
  // focus goes to another program or to no window).
  std::function<void(bool)> activationChanged;
  // The left button was released, or the window stopped moving, after a drag of the window.
  std::function<void()> dragEnded;
  // The touches of a touch event over the content area, every touch in any phase (those just
  // lifted included), in the event's order, with the device's width and height (any unit: only
  // the ratio counts).
  std::function<void(const std::vector<ZelGuiTouch> &touches, double deviceWidth, double deviceHeight)> touched;
  // A pinch's magnification step, and a swipe's horizontal delta.
  std::function<void(double)> zoomed;
  std::function<void(double)> swiped;
  // The window moved to another screen (its device pixel ratio may have changed).
  std::function<void()> screenChanged;
  // A drag over the window: phase 0 entered, 1 moved, 2 dropped, 3 left; the local files it
  // carries, in the drag's order (empty when it carries none), and the pointer in global points
  // (for phase 3, which Qt reports without either, nothing). Answers whether the window takes
  // the drag (phase 2: the drop).
  std::function<bool(int phase, const std::vector<std::string> &paths, double globalX, double globalY)> dragged;
};

class ZelGuiWindowPrivate;

class ZelGuiWindow {
public:
  // A hidden window whose content area is contentWidth x contentHeight points at the top-left
  // of the primary screen, titled, minimisable and resizable, without a close button, with a
  // minimum content size of minimumContent x minimumContent points. A close request from the
  // window manager is refused; only close() closes it. The new window's frame is constrained to
  // the primary screen's available area: moved onto it and, where the frame would be larger,
  // its content made smaller, so the whole window is on the screen. Nothing later constrains
  // it: sizes set through this class and the user's and the window manager's resizes stand.
  // (Under X only: the offscreen platform's screen is a stand-in that fits nothing.)
  ZelGuiWindow(double contentWidth, double contentHeight, double minimumContent, ZelGuiWindowHandlers handlers);
  ~ZelGuiWindow();
  ZelGuiWindow(const ZelGuiWindow &) = delete;
  ZelGuiWindow &operator=(const ZelGuiWindow &) = delete;

  // Shows the window, raises it and gives it the keyboard focus.
  void show();
  // Closes (hides and releases) the native window for good; later calls change nothing.
  void close();
  bool isClosed() const;
  bool isVisible() const;

  void setTitle(const std::string &title);
  std::string title() const;

  // Window opacity, 0 to 1 (the window manager's _NET_WM_WINDOW_OPACITY; only a compositor
  // shows it).
  void setOpacity(double opacity);
  double opacity() const;
  // Animates the opacity to target over seconds, then calls done (main thread). A new fade
  // replaces a running one, whose done is not called.
  void fadeTo(double target, double seconds, std::function<void()> done);

  // Geometry in global points.
  ZelGuiRect contentRect() const;
  ZelGuiRect frameRect() const;
  // Moves and resizes the window so that its content area covers rect.
  void setContentRect(const ZelGuiRect &rect);
  void setContentSize(double width, double height);
  // Moves the window so that its content area's top-left corner is at (x, y).
  void setContentOrigin(double x, double y);
  // The window's screen, its whole and its available (work-area) geometry; zero without one.
  ZelGuiRect screenGeometry() const;
  ZelGuiRect screenAvailableGeometry() const;
  std::string screenName() const;
  // The screen named name (Qt's screen name), its geometry; false when there is none.
  static bool findScreen(const std::string &name, ZelGuiRect *geometry, ZelGuiRect *available);
  // The top-level widget of the program's graphics window: the active one, else the first
  // visible one; null when none is shown.
  static void *programWindowWidget();
  // When topLevel (a top-level widget) is a graphics window's, its content rectangle.
  static bool contentRectOfTopLevel(void *topLevel, ZelGuiRect *content);
  // The window's screen as the toolkit's screen object (opaque), null without one; and what a
  // toolkit screen object is: its name and geometries (false for null).
  void *platformScreen() const;
  static bool describeScreen(void *platformScreen, std::string *name, ZelGuiRect *geometry, ZelGuiRect *available);
  // The primary screen's geometry; zero without screens.
  static ZelGuiRect primaryScreenGeometry();
  // The content area's device pixel ratio, rounded to an integer (at least 1).
  int devicePixelRatio() const;

  // Window-manager full screen (_NET_WM_STATE_FULLSCREEN): whether a window manager that
  // supports it runs on this display; asking for it (asynchronous: windowManagerFullScreenChanged
  // reports the outcome); whether the window manager last reported the window full screen.
  bool hasWindowManagerFullScreen() const;
  void setWindowManagerFullScreen(bool fullScreen);
  bool isWindowManagerFullScreen() const;

  // Kiosk full screen: frameless, covering geometry, above other windows. Off restores the
  // decoration and the level the window had; the caller restores the geometry.
  void setKiosk(bool kiosk, const ZelGuiRect &geometry);
  bool isKiosk() const;

  // The application menu bar above the content (hidden in full screen); its shortcuts work
  // either way.
  void setMenuBarVisible(bool visible);
  bool isMenuBarVisible() const;

  // Locks the content area's aspect ratio to width:height during the user's resizes (ICCCM
  // WM_NORMAL_HINTS, kept there whenever Qt rewrites the hints); 0 x 0 unlocks.
  void setAspectLock(uint32_t width, uint32_t height);
  // The lock as the X server holds it in WM_NORMAL_HINTS; false without X or without a lock.
  bool readAspectLockHint(uint32_t *width, uint32_t *height) const;

  // Whether the user may resize the window (the minimum stays minimumContent), and whether it
  // has a maximise button.
  void setResizable(bool resizable);
  bool isResizable() const;
  void setZoomButton(bool enabled);

  // Stacking: -1 below other windows, 0 normal, 1 above them.
  void setLevel(int level);
  int level() const;

  void setCursor(int cursor);

  void minimize();
  // Maximises the window, or restores it when maximised.
  void zoom();
  // Activates the application's next visible top-level window.
  static void cycleWindows();

  // The left button is held down in one of the application's windows, or the window is being
  // moved (moves arrived within the last quarter second).
  bool isBeingDragged() const;

  // Whether the window is the application's active (focused) window.
  bool isActive() const;

  // Keyboard focus to the content area.
  void focusContent();

  // Shows pixels (copied) in the content area at viewport, a rectangle in backing pixels from
  // the content's bottom-left corner; the rest of the area is black. Any thread; the area
  // repaints on the main thread. Until the first call the area is black.
  void showPixels(const ZelGuiPixels &pixels, const ZelGuiRect &viewport);
  // The same for pixels that differ from those shown last only inside changed (pixels of the
  // image from its bottom-left corner): only that part is copied and repainted. When the last
  // pixels shown had another size or viewport, all of them are taken.
  void showPixels(const ZelGuiPixels &pixels, const ZelGuiRect &viewport, const ZelGuiRect &changed);
  // The viewport last shown (the content area in pixels until then). Any thread.
  ZelGuiRect viewport() const;
  void setViewport(const ZelGuiRect &viewport);
  // How many times the content area has painted. Any thread.
  uint64_t paintCount() const;

  // A modal save dialog (Qt's own, so the labels can be set) over the window, titled title with
  // the name-field label, the accept-button text, the file suffix and the proposed name,
  // showing movieFolder() first. Returns false when the user cancels; else the chosen path.
  bool askSavePath(const std::string &title, const std::string &nameLabel, const std::string &prompt,
                   const std::string &suffix, const std::string &proposedName, std::string *path);
  // The folder a movie is first offered to be saved in: the user's videos folder (XDG_VIDEOS_DIR
  // of the XDG user-dirs settings, else ~/Videos) when it exists, else the desktop folder
  // (XDG_DESKTOP_DIR, else ~/Desktop) when it exists, else the home folder. Never the
  // process's working folder.
  static std::string movieFolder();
  // A modal error message over the window.
  void showAlert(const std::string &message);
  // Closing the window cancels either dialog (askSavePath then returns false); a closed
  // window shows none. The window's owner must keep it alive while one runs.

  // The X window id (0 without X).
  uint32_t nativeWindowId() const;
  // The Qt top-level widget and the content widget, for this folder's code and its tests.
  void *topLevelWidget() const;
  void *contentWidget() const;

private:
  int runModal(QDialog &dialog);

  std::unique_ptr<ZelGuiWindowPrivate> m_private;
};
