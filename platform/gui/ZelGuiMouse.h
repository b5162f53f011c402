// Mouse input from Qt for the mouse listeners and the mouse status: an application-wide event
// filter (each monitor sees every mouse event of every window of the application before it is
// delivered, and passes it on unchanged), the synthetic modifier flags, the pointer, the
// buttons held, and our own click counting (Qt reports double clicks only). Qt-free header;
// everything runs on the main thread.
//
// Modifier flags use the bit layout the input code tests (one synthetic word built from the X
// state): Caps Lock 1 << 16, Shift 1 << 17, Control 1 << 18 (the Super key), Option 1 << 19
// (Alt), Command 1 << 20 (Ctrl), keypad 1 << 21. So Ctrl+letter stands for Command+letter.
//
// Pressure comes from pen tablets (Qt's tablet events): each tablet press, move and release is
// also a Pressure event, beside the mouse events Qt makes of the pen. No force-click stages
// reach a Linux application from a mouse or trackpad. Mouse events that Qt or the X server made
// from a touch are left out: touches arrive as touches.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

enum : uint64_t {
  ZelGuiModifierCapsLock = 1u << 16,
  ZelGuiModifierShift = 1u << 17,
  ZelGuiModifierControl = 1u << 18,
  ZelGuiModifierOption = 1u << 19,
  ZelGuiModifierCommand = 1u << 20,
  ZelGuiModifierNumericPad = 1u << 21,
};

struct ZelGuiMouseEvent {
  enum class Type { Moved, Pressed, Released, Dragged, Scrolled, Pressure };
  Type type = Type::Moved;
  // 0 left, 1 right, 2 other (middle, back, forward and the extra buttons). For drags, the
  // first button held in that order.
  int button = 0;
  // The top-level widget of the application window the event is for; null for none.
  void *window = nullptr;
  // The pointer, in Qt global points (origin at the top-left of the X root window, y down).
  double globalX = 0;
  double globalY = 0;
  uint64_t modifierFlags = 0;
  // Presses and releases: the click count (1 single, 2 double, 3 triple and on), counted by
  // time and distance from the previous press of the same button.
  int clickCount = 0;
  // Scrolls, in lines (a wheel notch is 1): positive x to the left, positive y upwards.
  double scrollX = 0;
  double scrollY = 0;
  // Moves and drags: the movement since the monitor's previous pointer event, in points.
  double deltaX = 0;
  double deltaY = 0;
  // Pressure events: the pen's pressure, 0 to 1, and the buttons held at the event (bit 0 left,
  // the pen's tip; bit 1 right; bit 2 middle).
  double pressure = 0;
  uint32_t buttons = 0;
  // Seconds on the event's own clock (only differences count).
  double timestamp = 0;
};

// Counts clicks: a press of the same button within interval seconds and distance points (on
// each axis) of the previous press continues the count, any other starts again at 1.
class ZelGuiClickCounter {
public:
  int press(int button, double time, double x, double y, double interval, double distance);
  // The count of the last press (0 before any).
  int lastCount() const { return m_count; }

private:
  int m_count = 0;
  int m_button = -1;
  double m_time = 0;
  double m_x = 0;
  double m_y = 0;
};

class ZelGuiMouseMonitorPrivate;

// An application-wide mouse event filter; main thread. The handler sees each event once.
class ZelGuiMouseMonitor {
public:
  explicit ZelGuiMouseMonitor(std::function<void(const ZelGuiMouseEvent &)> handler);
  ~ZelGuiMouseMonitor();
  ZelGuiMouseMonitor(const ZelGuiMouseMonitor &) = delete;
  ZelGuiMouseMonitor &operator=(const ZelGuiMouseMonitor &) = delete;

private:
  std::unique_ptr<ZelGuiMouseMonitorPrivate> m_private;
};

// The synthetic flags of Qt keyboard modifiers (a Qt::KeyboardModifiers value).
uint64_t ZelGuiMouse_modifierFlagsOf(uint32_t qtModifiers);
// The flags of the keys held now.
uint64_t ZelGuiMouse_currentModifierFlags();
// The buttons held now: bit 0 left, bit 1 right, bit 2 middle.
uint32_t ZelGuiMouse_pressedButtons();
// The pointer now, in Qt global points.
void ZelGuiMouse_cursorPosition(double *x, double *y);
// Whether the application is the active one.
bool ZelGuiMouse_isApplicationActive();
// The double-click interval in seconds and distance in points of the platform.
double ZelGuiMouse_doubleClickInterval();
double ZelGuiMouse_doubleClickDistance();
// The top-level widget of the application window at the global point; null for none.
void *ZelGuiMouse_windowAt(double globalX, double globalY);
