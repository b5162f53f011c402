// Screen source: what the screens subsystem reads of the attached displays, behind an
// interface of our own, so the display list above it never sees the toolkit and can be tested
// with a fake. ZelGuiScreenSource_get gives the toolkit's source; its calls may come from any
// thread (the work runs on the main thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Configuration-change flags, as the display list's notices carry them.
enum : uint32_t {
  ZelScreenSource_beginConfiguration = 0x1,
  ZelScreenSource_moved = 0x2,
  ZelScreenSource_setMain = 0x4,
  ZelScreenSource_setMode = 0x8,
  ZelScreenSource_added = 0x10,
  ZelScreenSource_removed = 0x20,
};

// One attached display.
struct ZelScreenSourceDisplay {
  // The display id: stable while the display stays attached; never 0.
  uint32_t id = 0;
  // Bounds in points, in global coordinates: origin at the primary display's top-left, y down.
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  // Width of the display's current mode in pixels.
  double pixelWidth = 0;
  // The display's EDID as the system reports it; empty when none (and possibly short).
  std::vector<uint8_t> edid;
  // Where the display is attached (the output's name); empty when unknown.
  std::string location;
};

class ZelScreenSource {
public:
  virtual ~ZelScreenSource() = default;

  // The online displays in the system's order. False, with a message in error, when they
  // cannot be read.
  virtual bool getDisplays(std::vector<ZelScreenSourceDisplay> &displays, std::string &error) = 0;

  // The id of the primary display; 0 when there is none.
  virtual uint32_t getPrimaryDisplay() = 0;

  // The id of the display that holds the active window, else the primary's; 0 when none.
  virtual uint32_t getActiveDisplay() = 0;

  // The toolkit's own screen object of a display (opaque here), or null when none has that id.
  virtual void *getPlatformScreen(uint32_t id) = 0;

  // The display id of a toolkit screen object; 0 for null or an unknown one.
  virtual uint32_t getDisplayOfPlatformScreen(void *screen) = 0;

  // Starts delivering configuration notices: notice(display, flags) for each change, on the
  // main thread, until stopNotices. Starting again replaces the function.
  using Notice = void (*)(uint32_t display, uint32_t flags);
  virtual void startNotices(Notice notice) = 0;
  virtual void stopNotices() = 0;
};

// The source over the toolkit's screens and the X server's RandR monitors; lives for the
// process. Borrowed.
ZelScreenSource &ZelGuiScreenSource_get();
