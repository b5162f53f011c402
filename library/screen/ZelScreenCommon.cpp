#include "ZelScreenCommon.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ZelDispatch.h"
#include "ZelLog.h"
#include "ZelPnpId.h"
#include "ZelScreenSource.h"
#include "ZelText.h"
#include "ZelTriggerSet.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelScreenCommon, R"({ "title" : "ZelScreenCommon", "dependencies" : [ "ZelApp", "ZelOsStatus", )"
                                    R"("ZelPnpId", "ZelScreen", "ZelList_ZelScreen", "ZelGui" ] })");

int32_t ZelScreen_useCount = 0;

namespace {

constexpr uint32_t maxDisplays = 256;
constexpr double reportDelaySeconds = 0.25;
constexpr double reportLeewaySeconds = 0.025;

// Location markers of virtual-display drivers: displays of the first are named after it, those
// of the third lose their manufacturer part. Plain, case-sensitive substring tests.
constexpr const char *remoteDisplayMarker = "SRXDisplayCard";
constexpr const char *dualDisplayMarker = "GoodDualDisplay";
constexpr const char *anonymousDisplayMarker = "ZelAnonymousDisplay";

// An EDID's base block is 128 bytes; anything shorter is not read.
constexpr std::size_t edidBaseBlockSize = 128;

std::atomic<ZelScreenSource *> testSource{nullptr};

ZelScreenSource &source() {
  ZelScreenSource *set = testSource.load();
  return set ? *set : ZelGuiScreenSource_get();
}

bool contains(const std::string &text, const char *part) {
  return text.find(part) != std::string::npos;
}

// The display name of a monitor-name descriptor (tag 0xFC) of the EDID's base block, printable
// ASCII only, without the line feed and blanks that pad it; empty when there is none.
std::string edidProductName(const std::vector<uint8_t> &edid) {
  for (std::size_t offset = 54; offset + 18 <= edidBaseBlockSize; offset += 18) {
    const uint8_t *d = edid.data() + offset;
    if (d[0] != 0 || d[1] != 0 || d[2] != 0 || d[3] != 0xFC)
      continue;
    std::string name;
    for (int i = 5; i < 18 && d[i] != '\n' && d[i] != 0; ++i)
      if (d[i] >= 0x20 && d[i] < 0x7f)
        name.push_back(static_cast<char>(d[i]));
    while (!name.empty() && name.back() == ' ')
      name.pop_back();
    return name;
  }
  return {};
}

std::string displayName(const ZelScreenSourceDisplay &display) {
  std::string manufacturer, product;
  bool hasManufacturer = false;
  int32_t serial = 0;
  int week = 0, year = 0;
  const std::vector<uint8_t> &edid = display.edid;
  if (edid.size() >= edidBaseBlockSize) {
    char *name = ZelPnpId_getString(static_cast<uint16_t>((edid[8] << 8) | edid[9]));
    manufacturer = name ? name : "";
    hasManufacturer = name != nullptr;
    free(name);
    serial = static_cast<int32_t>(static_cast<uint32_t>(edid[12]) | static_cast<uint32_t>(edid[13]) << 8 |
                                  static_cast<uint32_t>(edid[14]) << 16 | static_cast<uint32_t>(edid[15]) << 24);
    week = edid[16];
    year = edid[17] + 1990;
    product = edidProductName(edid);
  } else if (contains(display.location, remoteDisplayMarker)) {
    manufacturer = "Splashtop XDisplay";
    hasManufacturer = true;
  } else if (contains(display.location, dualDisplayMarker)) {
    manufacturer = "GoodDual Display";
    hasManufacturer = true;
  }
  if (contains(display.location, anonymousDisplayMarker))
    hasManufacturer = false;

  std::string base;
  if (hasManufacturer && !product.empty())
    base = manufacturer + ": " + product;
  else if (!product.empty())
    base = product;
  else if (hasManufacturer)
    base = manufacturer;

  char *name = nullptr;
  if (serial != 0 && year != 0)
    name = ZelText_format("%s (%d, %d-W%02d)", base.c_str(), serial, year, week);
  else if (serial != 0)
    name = ZelText_format("%s (%d)", base.c_str(), serial);
  else if (year != 0)
    name = ZelText_format("%s (%d-W%02d)", base.c_str(), year, week);
  else
    return base;
  std::string out = name ? name : base;
  free(name);
  return out;
}

// The realised screen of a listed display; index is its place in the list, for the mask.
ZelScreen screenFrom(const ZelScreenSourceDisplay &display, std::size_t index) {
  ZelScreen screen{};
  screen.type = ZelScreenType_MatchId;
  screen.id = display.id;
  screen.displayMask = index < 62 ? int64_t{1} << index : 0;
  screen.name = ZelText_make(displayName(display).c_str());
  screen.isRealized = true;
  screen.topLeft = {static_cast<float>(display.x), static_cast<float>(display.y)};
  screen.width = static_cast<int64_t>(display.width);
  screen.height = static_cast<int64_t>(display.height);
  // A display without width (one being switched off, say) has no pixels per point to count.
  const int64_t dpi = display.width > 0 ? 72 * static_cast<int32_t>(display.pixelWidth / display.width) : 72;
  screen.dpiHorizontal = screen.dpiVertical = dpi;
  return screen;
}

// The online displays; false when they cannot be read, logged when log is set (reading one
// display's bounds is silent, as listing is not).
bool readDisplays(std::vector<ZelScreenSourceDisplay> &displays, bool log = true) {
  std::string error;
  if (!source().getDisplays(displays, error)) {
    if (log)
      ZEL_LOG("Error: Couldn't get display info: %s", error.c_str());
    return false;
  }
  if (displays.size() > maxDisplays)
    displays.resize(maxDisplays);
  return true;
}

ZelScreen placeholder() {
  ZelScreen screen{};
  screen.type = ZelScreenType_MatchName;
  screen.id = -1;
  screen.displayMask = -1;
  return screen;
}

ZelScreen copyWithNewName(ZelScreen screen) {
  screen.name = ZelText_make(screen.name);
  return screen;
}

// --- Notification ---

using ScreenTriggerSet = ZelTriggerSet<ZelList_ZelScreen>;

// The screen-change trigger set with the pending report's timer.
struct ScreenCallbacks {
  ScreenTriggerSet triggers;
  std::mutex lock;
  // The report timer: made at the first notice, re-armed by every notice. Guarded by lock.
  ZelDispatchTimer *timer = nullptr;
  // Notices so far, so a report can tell whether one came while it ran. Guarded by lock.
  uint64_t notices = 0;
  // Set at exit: no report runs or is armed any more. Guarded by lock.
  bool exiting = false;
};

std::atomic<ScreenCallbacks *> ZelScreen_callbacks{nullptr};
std::once_flag callbacksBuilt;

ScreenCallbacks *callbacks() {
  ZelScreenCommon_init();
  return ZelScreen_callbacks.load();
}

void destroyCallbacks() {
  ScreenCallbacks *set = ZelScreen_callbacks.exchange(nullptr);
  if (!set)
    return;
  ZelDispatchTimer *timer = nullptr;
  {
    std::lock_guard hold(set->lock);
    set->exiting = true;
    timer = std::exchange(set->timer, nullptr);
  }
  // Cancelling waits for a report under way, so the set outlives every firing.
  if (timer) {
    ZelDispatchTimer_cancel(timer);
    ZelDispatchTimer_release(timer);
  }
  delete set;
}

// The timer's handler: fires the triggers with the list of this moment, holding one reference
// across the fan-out, so no trigger's release frees it under the next and none leaks.
void report(ScreenCallbacks *set) {
  uint64_t seen = 0;
  {
    std::lock_guard hold(set->lock);
    if (set->exiting)
      return;
    seen = set->notices;
  }
  ZelList_ZelScreen list = ZelScreen_getList();
  ZelList_ZelScreen_retain(list);
  set->triggers.fire(list);
  ZelList_ZelScreen_release(list);
  // A notice that came while this report ran may have had its firing merged into this one:
  // arm again, so the burst it began still gets its report.
  std::lock_guard hold(set->lock);
  if (!set->exiting && set->timer && set->notices != seen)
    ZelDispatchTimer_start(set->timer, reportDelaySeconds);
}

void logFlags(uint32_t display, uint32_t flags) {
  static constexpr std::pair<uint32_t, const char *> names[] = {
      {0x1, "kCGDisplayBeginConfigurationFlag"},
      {0x2, "kCGDisplayMovedFlag"},
      {0x4, "kCGDisplaySetMainFlag"},
      {0x8, "kCGDisplaySetModeFlag"},
      {0x10, "kCGDisplayAddFlag"},
      {0x20, "kCGDisplayRemoveFlag"},
      {0x100, "kCGDisplayEnabledFlag"},
      {0x200, "kCGDisplayDisabledFlag"},
      {0x400, "kCGDisplayMirrorFlag"},
      {0x800, "kCGDisplayUnMirrorFlag"},
      {0x1000, "kCGDisplayDesktopShapeChangedFlag"},
  };
  ZEL_LOG("display %x, flags %x", display, flags);
  for (const auto &[bit, name] : names)
    if (flags & bit)
      ZEL_LOG("    %s", name);
}

void noticeFromSource(uint32_t display, uint32_t flags) {
  ZelScreen_reconfigurationCallback(display, flags, nullptr);
}

} // namespace

extern "C" void ZelScreenCommon_init(void) {
  std::call_once(callbacksBuilt, [] {
    ZelScreen_callbacks.store(new ScreenCallbacks);
    std::atexit(destroyCallbacks);
  });
}

ZelScreenSource *ZelScreenCommon_setSource(ZelScreenSource *set) {
  return testSource.exchange(set);
}

extern "C" ZelScreen ZelScreen_makeFromCGDirectDisplay(uint32_t display) {
  std::vector<ZelScreenSourceDisplay> displays;
  if (readDisplays(displays, false))
    for (std::size_t i = 0; i < displays.size(); ++i)
      if (displays[i].id == display)
        return screenFrom(displays[i], i);
  ZelScreenSourceDisplay unknown;
  unknown.id = display;
  ZelScreen screen = screenFrom(unknown, 0);
  screen.displayMask = 0;
  return screen;
}

extern "C" ZelScreen ZelScreen_makeFromNSScreen(void *screen) {
  return ZelScreen_makeFromCGDirectDisplay(source().getDisplayOfPlatformScreen(screen));
}

extern "C" ZelList_ZelScreen ZelScreen_getList(void) {
  ZelList_ZelScreen list = ZelListCreate_ZelScreen();
  std::vector<ZelScreenSourceDisplay> displays;
  if (!readDisplays(displays))
    return list;
  for (std::size_t i = 0; i < displays.size(); ++i)
    ZelListAppendValue_ZelScreen(list, screenFrom(displays[i], i));
  return list;
}

extern "C" ZelScreen ZelScreen_getActive(void) {
  return ZelScreen_makeFromCGDirectDisplay(source().getActiveDisplay());
}

extern "C" ZelScreen ZelScreen_getPrimary(void) {
  return ZelScreen_makeFromCGDirectDisplay(source().getPrimaryDisplay());
}

extern "C" ZelScreen ZelScreen_getSecondary(void) {
  std::vector<ZelScreenSourceDisplay> displays;
  if (!readDisplays(displays))
    return ZelScreen_getPrimary();
  if (displays.size() >= 2)
    return screenFrom(displays[1], 1);
  return placeholder();
}

extern "C" bool ZelScreen_realize(ZelScreen screen, ZelScreen *realised) {
  if (!realised)
    return false;
  if (screen.isRealized) {
    *realised = copyWithNewName(screen);
    return true;
  }
  switch (screen.type) {
  case ZelScreenType_Active:
    *realised = ZelScreen_getActive();
    return true;
  case ZelScreenType_Primary:
    *realised = ZelScreen_getPrimary();
    return true;
  case ZelScreenType_Secondary:
    *realised = ZelScreen_getSecondary();
    return true;
  case ZelScreenType_MatchId:
  case ZelScreenType_MatchName:
    break;
  default:
    return false;
  }
  ZelList_ZelScreen list = ZelScreen_getList();
  ZelList_ZelScreen_retain(list);
  bool found = false;
  const uint64_t count = ZelListGetCount_ZelScreen(list);
  const ZelScreen *items = ZelListGetData_ZelScreen(list);
  const char *wanted = screen.name ? screen.name : "";
  for (uint64_t i = 0; i < count && !found; ++i) {
    const ZelScreen &item = items[i];
    const bool matches = screen.type == ZelScreenType_MatchId
                             ? item.id == screen.id
                             : std::strstr(item.name ? item.name : "", wanted) != nullptr;
    if (matches) {
      *realised = copyWithNewName(item);
      realised->type = ZelScreenType_MatchId;
      found = true;
    }
  }
  ZelList_ZelScreen_release(list);
  return found;
}

extern "C" void *ZelScreen_getNSScreen(ZelScreen screen) {
  ZelScreen realised{};
  if (!ZelScreen_realize(screen, &realised))
    return nullptr;
  ZelScreen_retain(realised);
  void *platformScreen = realised.id >= 0 ? source().getPlatformScreen(static_cast<uint32_t>(realised.id)) : nullptr;
  ZelScreen_release(realised);
  return platformScreen;
}

extern "C" void ZelScreen_use(void) {
  if (std::atomic_ref<int32_t>(ZelScreen_useCount).fetch_add(1) == 0)
    source().startNotices(noticeFromSource);
}

extern "C" void ZelScreen_disuse(void) {
  std::atomic_ref<int32_t> count(ZelScreen_useCount);
  int32_t before = count.load();
  do {
    if (before <= 0) {
      ZEL_LOG("Error: Unbalanced ZelScreen_use() / _disuse() calls.");
      return;
    }
  } while (!count.compare_exchange_weak(before, before - 1));
  if (before == 1)
    source().stopNotices();
}

extern "C" void ZelScreen_addDevicesChangedTriggers(ZelScreenDevicesChangedTrigger trigger) {
  ScreenCallbacks *set = callbacks();
  if (!set || !trigger)
    return;
  ZelList_ZelScreen list = ZelScreen_getList();
  ZelList_ZelScreen_retain(list);
  set->triggers.addTriggerAndCall(trigger, list);
  ZelList_ZelScreen_release(list);
}

extern "C" void ZelScreen_removeDevicesChangedTriggers(ZelScreenDevicesChangedTrigger trigger) {
  if (ScreenCallbacks *set = callbacks())
    set->triggers.removeTrigger(trigger);
}

extern "C" void ZelScreen_reconfigurationCallback(uint32_t display, uint32_t flags, void *) {
  if (flags == ZelScreenSource_beginConfiguration)
    return;
  if (ZelIsDebugEnabled())
    logFlags(display, flags);
  ScreenCallbacks *set = callbacks();
  if (!set)
    return;
  std::lock_guard hold(set->lock);
  if (set->exiting)
    return;
  ++set->notices;
  if (!set->timer)
    set->timer = ZelDispatchTimer_create(ZelDispatch_getGlobalQueue(0), 0, reportLeewaySeconds, [set] { report(set); });
  ZelDispatchTimer_start(set->timer, reportDelaySeconds);
}
