/*
 * Checks the shared screen code without real monitors. A fake source answers for the platform, the
 * tests set the displays it reports, and the screens that are made, listed or realised from it are
 * compared with them. The fixture installs the fake before each test and takes it away afterwards.
 * The report tests run the other way: they add triggers, send reconfiguration notices and then
 * poll a shared, locked list, because a report comes some time after its notice and not on the
 * test's own thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ZelList_ZelScreen.h"
#include "ZelLog.h"
#include "ZelScreenCommon.h"
#include "ZelScreenSource.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every override takes the lock, since a report reads the displays while the test thread may be
// changing them. The mutex is not recursive, so a test must let go of it before calling library
// code that asks the source.
class FakeSource : public ZelScreenSource {
public:
  std::mutex lock;
  std::vector<ZelScreenSourceDisplay> displays;
  bool fails = false;
  uint32_t primary = 0;
  uint32_t active = 0;
  Notice notice = nullptr;
  int starts = 0;
  int stops = 0;

  bool getDisplays(std::vector<ZelScreenSourceDisplay> &out, std::string &error) override {
    std::lock_guard hold(lock);
    if (fails) {
      error = "the fake is broken";
      return false;
    }
    out = displays;
    return true;
  }
  uint32_t getPrimaryDisplay() override {
    std::lock_guard hold(lock);
    return primary;
  }
  uint32_t getActiveDisplay() override {
    std::lock_guard hold(lock);
    return active;
  }
  // The handle is the address of the element inside displays, so it holds only until the vector is
  // reassigned or grows.
  void *getPlatformScreen(uint32_t id) override {
    std::lock_guard hold(lock);
    for (auto &d : displays)
      if (d.id == id)
        return &d;
    return nullptr;
  }
  // Compares addresses, not ids, and gives 0 for a handle that belongs to no current display.
  uint32_t getDisplayOfPlatformScreen(void *screen) override {
    std::lock_guard hold(lock);
    for (auto &d : displays)
      if (&d == screen)
        return d.id;
    return 0;
  }
  void startNotices(Notice n) override {
    std::lock_guard hold(lock);
    notice = n;
    ++starts;
  }
  void stopNotices() override {
    std::lock_guard hold(lock);
    notice = nullptr;
    ++stops;
  }
};

// The defaults give one pixel per point; pass a larger pixelWidth for a dense display. The
// location, such as "HDMI-7", is what remains to name a display that has no EDID.
ZelScreenSourceDisplay display(uint32_t id, double x = 0, double width = 1440, double pixelWidth = 1440) {
  ZelScreenSourceDisplay d;
  d.id = id;
  d.x = x;
  d.width = width;
  d.height = 900;
  d.pixelWidth = pixelWidth;
  d.location = "HDMI-" + std::to_string(id);
  return d;
}

// An EDID base block: manufacturer "DEL", serial 12345, week 7 of 2015, and a monitor-name
// descriptor when a product is given.
std::vector<uint8_t> edid(const char *product, bool serial = true) {
  std::vector<uint8_t> bytes(128, 0);
  const uint8_t header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  std::memcpy(bytes.data(), header, sizeof header);
  // The manufacturer is three 5-bit letters, high byte first, with A as 1: 0x10AC splits into 4, 5
  // and 12, which is D, E, L.
  bytes[8] = 0x10;
  bytes[9] = 0xAC;
  if (serial) {
    // The serial is little-endian: 0x3039 is 12345. Without it the field stays 0, which the name
    // cases expect to be left out.
    bytes[12] = 0x39;
    bytes[13] = 0x30;
  }
  bytes[16] = 7;
  // The year is stored as an offset from 1990, so 25 means 2015.
  bytes[17] = 25;
  if (product) {
    // Byte 72 starts the second of the four 18-byte descriptors, which begin at byte 54. Tag 0xFC
    // marks a monitor name, and its 13 text bytes start at offset 5.
    uint8_t *d = bytes.data() + 72;
    d[3] = 0xFC;
    std::memset(d + 5, ' ', 13);
    const std::size_t n = std::min<std::size_t>(std::strlen(product), 13);
    std::memcpy(d + 5, product, n);
    // A name shorter than the field ends with a newline and is padded with spaces; one of 13
    // characters fills it and has no end mark.
    if (n < 13)
      d[5 + n] = '\n';
  }
  return bytes;
}

// Starts each test with a single display, 7, that is both primary and active.
class ScreenCommon : public ::testing::Test {
protected:
  FakeSource fake;
  void SetUp() override {
    fake.displays = {display(7)};
    fake.primary = fake.active = 7;
    ZelScreenCommon_setSource(&fake);
  }
  // The fake is a member of the fixture, so the library must be given another source before the
  // fixture is destroyed.
  void TearDown() override { ZelScreenCommon_setSource(nullptr); }

  // The realised screen of the only display, its name held for the test.
  std::string nameOf(const ZelScreenSourceDisplay &d) {
    {
      // The inner scope frees the lock before the screen is made, because making it calls back
      // into the fake, which would otherwise deadlock.
      std::lock_guard hold(fake.lock);
      fake.displays = {d};
    }
    ZelScreen screen = ZelScreen_makeFromCGDirectDisplay(d.id);
    ZelScreen_retain(screen);
    // The name is copied before the release, which may free it. A null name becomes "(null)", so a
    // case that expects "" also proves that the name is not null.
    std::string name = screen.name ? screen.name : "(null)";
    ZelScreen_release(screen);
    return name;
  }
};

TEST_F(ScreenCommon, namesComeFromTheEdidOrTheLocation) {
  struct Case {
    std::vector<uint8_t> edid;
    const char *location;
    const char *name;
  };
  // Cut to 20 bytes, the block still holds the manufacturer, serial and date, yet it is expected
  // to give no name at all instead of a partial one.
  std::vector<uint8_t> shortEdid = edid("U2415");
  shortEdid.resize(20);
  // Some locations name the display by themselves when there is no EDID, and the anonymous one
  // drops the manufacturer from the name. A plain connector such as "DP-1" adds nothing.
  const Case cases[] = {
      {edid("U2415"), "DP-1", "Dell Inc.: U2415 (12345, 2015-W07)"},
      {edid("U2415", false), "DP-1", "Dell Inc.: U2415 (2015-W07)"},
      {edid(nullptr), "DP-1", "Dell Inc. (12345, 2015-W07)"},
      {{}, "PCI SRXDisplayCard 1", "Splashtop XDisplay"},
      {{}, "GoodDualDisplay-2", "GoodDual Display"},
      {edid("U2415"), "ZelAnonymousDisplay 3", "U2415 (12345, 2015-W07)"},
      {{}, "DP-1", ""},
      {{}, "", ""},
      {shortEdid, "DP-1", ""},
  };
  for (const Case &c : cases) {
    ZelScreenSourceDisplay d = display(3);
    d.edid = c.edid;
    d.location = c.location;
    EXPECT_EQ(nameOf(d), c.name) << c.name;
  }
}

TEST_F(ScreenCommon, dpiCountsWholePixelsPerPoint) {
  struct Case {
    double width;
    double pixelWidth;
    int64_t dpi;
  };
  // The expected value is 72 times the whole part of pixels over points: 2880 / 1440 gives 2 and
  // 144, 2560 / 1440 is about 1.78 and counts as 1, so 72. A width of 0 must not be divided by and
  // also gives 72.
  const Case cases[] = {{1440, 2880, 144}, {1440, 2560, 72}, {1440, 1440, 72}, {0, 1920, 72}, {800, 2400, 216}};
  for (const Case &c : cases) {
    fake.displays = {display(4, 0, c.width, c.pixelWidth)};
    ZelScreen s = ZelScreen_makeFromCGDirectDisplay(4);
    ZelScreen_retain(s);
    EXPECT_EQ(s.dpiHorizontal, c.dpi) << c.pixelWidth << " on " << c.width;
    EXPECT_EQ(s.dpiVertical, c.dpi);
    EXPECT_TRUE(s.isRealized);
    EXPECT_EQ(s.type, ZelScreenType_MatchId);
    ZelScreen_release(s);
  }
}

TEST_F(ScreenCommon, theListHoldsTheOnlineDisplaysInOrderUpTo256) {
  fake.displays.clear();
  for (uint32_t id = 1; id <= 300; ++id)
    fake.displays.push_back(display(id, 1440.0 * (id - 1)));
  ZelList_ZelScreen list = ZelScreen_getList();
  ZelList_ZelScreen_retain(list);
  ASSERT_EQ(ZelListGetCount_ZelScreen(list), 256u);
  // List positions start at 1, so position 2 holds id 2, placed at 1440 * (2 - 1) = 1440. The 44
  // displays past 256 are dropped from the end.
  EXPECT_EQ(ZelListGetValue_ZelScreen(list, 1).id, 1);
  EXPECT_EQ(ZelListGetValue_ZelScreen(list, 2).topLeft.x, 1440);
  EXPECT_EQ(ZelListGetValue_ZelScreen(list, 256).id, 256);
  ZelList_ZelScreen_release(list);
}

TEST_F(ScreenCommon, anUnreadableDisplayListIsLoggedAndEmpty) {
  // Only getDisplays fails; the fake still answers 7 as the primary display, which the fallback
  // below relies on.
  fake.fails = true;
  testing::internal::CaptureStderr();
  ZelList_ZelScreen list = ZelScreen_getList();
  ZelScreen secondary = ZelScreen_getSecondary();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ZelListGetCount_ZelScreen(list), 0u);
  // An empty list has to accept retain and release like any other.
  ZelList_ZelScreen_retain(list);
  ZelList_ZelScreen_release(list);
  std::size_t messages = 0;
  // The first search needs the whole message with the source's own error text; the later ones look
  // for its beginning, from one character past the last match.
  for (auto at = log.find("Error: Couldn't get display info: the fake is broken"); at != std::string::npos;
       at = log.find("Error: Couldn't get display info", at + 1))
    ++messages;
  EXPECT_EQ(messages, 2u) << "once for the list, once for the secondary: " << log;
  // The secondary falls back to the primary (whose bounds cannot be read either).
  ZelScreen_retain(secondary);
  EXPECT_EQ(secondary.id, 7);
  EXPECT_TRUE(secondary.isRealized);
  ZelScreen_release(secondary);
}

TEST_F(ScreenCommon, withOneDisplayTheSecondaryIsAPlaceholder) {
  // A lone display is the primary, so nothing is left to be secondary, and the result is a
  // match-name selector with a null name. The summary prints that null as an empty text.
  ZelScreen s = ZelScreen_getSecondary();
  EXPECT_FALSE(s.isRealized);
  EXPECT_EQ(s.type, ZelScreenType_MatchName);
  EXPECT_EQ(s.id, -1);
  EXPECT_EQ(s.displayMask, -1);
  EXPECT_EQ(s.name, nullptr);
  char *summary = ZelScreen_getSummary(s);
  EXPECT_STREQ(summary, "The first screen whose name contains \"\"");
  // The summary belongs to the caller, who frees it.
  free(summary);

  fake.displays.push_back(display(9, 1440));
  s = ZelScreen_getSecondary();
  ZelScreen_retain(s);
  EXPECT_TRUE(s.isRealized);
  EXPECT_EQ(s.id, 9);
  ZelScreen_release(s);
}

TEST_F(ScreenCommon, selectorsRealiseToTheirDisplay) {
  ZelScreenSourceDisplay named = display(9, 1440);
  named.edid = edid("U2415");
  fake.displays.push_back(named);
  fake.active = 9;
  struct Case {
    const char *json;
    bool realises;
    int64_t id;
  };
  // Display 7 is primary with an empty name, and 9 is active with a name from its EDID. An empty
  // search text matches any name, so the first display, 7, wins; "U24" is found inside the longer
  // name of 9.
  const Case cases[] = {
      {R"({"type":"active"})", true, 9},
      {R"({"type":"primary"})", true, 7},
      {R"({"type":"secondary"})", true, 9},
      {R"({"type":"match-id","id":9})", true, 9},
      {R"({"type":"match-id","id":99})", false, 0},
      {R"({"type":"match-name","name":""})", true, 7},
      {R"({"type":"match-name","name":"U24"})", true, 9},
      {R"({"type":"match-name","name":"Acme"})", false, 0},
  };
  for (const Case &c : cases) {
    ZelScreen selector = ZelScreen_makeFromString(c.json);
    ZelScreen_retain(selector);
    ZelScreen out{};
    // A marker value that no display has, so that a failed realise can be seen to leave the output
    // alone.
    out.id = 12345;
    EXPECT_EQ(ZelScreen_realize(selector, &out), c.realises) << c.json;
    if (c.realises) {
      ZelScreen_retain(out);
      EXPECT_EQ(out.id, c.id) << c.json;
      EXPECT_TRUE(out.isRealized) << c.json;
      EXPECT_EQ(out.type, ZelScreenType_MatchId) << c.json;
      ZelScreen_release(out);
    } else {
      EXPECT_EQ(out.id, 12345) << "left untouched: " << c.json;
    }
    ZelScreen_release(selector);
  }
  ZelScreen unknownKind{};
  unknownKind.type = static_cast<ZelScreenType>(9);
  ZelScreen out{};
  EXPECT_FALSE(ZelScreen_realize(unknownKind, &out));
}

TEST_F(ScreenCommon, aRealisedScreenRealisesToACopyWithItsOwnName) {
  ZelScreen primary = ZelScreen_getPrimary();
  ZelScreen_retain(primary);
  ZelScreen copy{};
  ASSERT_TRUE(ZelScreen_realize(primary, &copy));
  ZelScreen_retain(copy);
  // The two name pointers differ while the screens compare equal, so equality does not rest on the
  // pointer. Each screen is retained and released separately, which needs a name of its own.
  EXPECT_NE(copy.name, primary.name);
  EXPECT_TRUE(ZelScreen_areEqual(copy, primary));
  ZelScreen_release(copy);
  ZelScreen_release(primary);
}

TEST_F(ScreenCommon, platformScreensMapToTheirDisplays) {
  // The display is added before the handle is taken, since growing the vector could move the
  // element that the handle points to.
  fake.displays.push_back(display(9, 1440));
  ZelScreen selector = ZelScreen_makeFromString(R"({"type":"match-id","id":9})");
  ZelScreen_retain(selector);
  void *platform = ZelScreen_getNSScreen(selector);
  ASSERT_EQ(platform, &fake.displays[1]);
  ZelScreen back = ZelScreen_makeFromNSScreen(platform);
  ZelScreen_retain(back);
  EXPECT_EQ(back.id, 9);
  ZelScreen_release(back);
  ZelScreen_release(selector);
  ZelScreen none = ZelScreen_makeFromString(R"({"type":"match-id","id":99})");
  ZelScreen_retain(none);
  EXPECT_EQ(ZelScreen_getNSScreen(none), nullptr);
  ZelScreen_release(none);
}

TEST_F(ScreenCommon, useAndDisuseAreCountedAndAnUnbalancedDisuseIsLogged) {
  testing::internal::CaptureStderr();
  // With no use outstanding, the count must stay at 0 instead of going negative, and the source
  // must not be told to stop.
  ZelScreen_disuse();
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Error: Unbalanced ZelScreen_use() / _disuse() calls."), std::string::npos) << log;
  EXPECT_EQ(ZelScreen_useCount, 0);
  EXPECT_EQ(fake.stops, 0);

  // Only the change from 0 to 1 starts the notices, and only the change back to 0 stops them; the
  // inner pair just counts.
  ZelScreen_use();
  ZelScreen_use();
  EXPECT_EQ(fake.starts, 1);
  EXPECT_NE(fake.notice, nullptr);
  ZelScreen_disuse();
  EXPECT_EQ(fake.stops, 0);
  ZelScreen_disuse();
  EXPECT_EQ(fake.stops, 1);
  EXPECT_EQ(ZelScreen_useCount, 0);
}

// --- Reports ---

std::mutex reportsLock;
// When each report came and how many screens its list held. It outlives a single test, so the
// fixture clears it first.
std::vector<std::pair<Clock::time_point, uint64_t>> reports;

void recordReport(ZelList_ZelScreen list) {
  // Holds and lets go of the list, as a trigger that keeps it for a while would.
  ZelList_ZelScreen_retain(list);
  const uint64_t count = ZelListGetCount_ZelScreen(list);
  ZelList_ZelScreen_release(list);
  std::lock_guard hold(reportsLock);
  reports.emplace_back(Clock::now(), count);
}

// Runs beside recordReport, so a report's list has to stay readable in one trigger whatever the
// other has retained and released.
void alsoReadsTheList(ZelList_ZelScreen list) {
  ZelList_ZelScreen_retain(list);
  EXPECT_GE(ZelListGetCount_ZelScreen(list), 1u);
  ZelList_ZelScreen_release(list);
}

void clearReports() {
  std::lock_guard hold(reportsLock);
  reports.clear();
}

std::size_t reportCount() {
  std::lock_guard hold(reportsLock);
  return reports.size();
}

// Polls without holding the lock between looks, so that the trigger can append. The count is read
// once more at the end, so a report that lands right at the deadline still counts.
bool waitForReports(std::size_t count, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (reportCount() < count && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return reportCount() >= count;
}

// Adding a trigger reports at once, so the source must be in place and the old reports cleared
// before that. The triggers are removed while the fake is still installed.
class ScreenReports : public ScreenCommon {
protected:
  void SetUp() override {
    ScreenCommon::SetUp();
    clearReports();
    ZelScreen_addDevicesChangedTriggers(recordReport);
    ZelScreen_addDevicesChangedTriggers(alsoReadsTheList);
  }
  void TearDown() override {
    ZelScreen_removeDevicesChangedTriggers(recordReport);
    ZelScreen_removeDevicesChangedTriggers(alsoReadsTheList);
    ScreenCommon::TearDown();
  }
};

TEST_F(ScreenReports, addingATriggerCallsItOnceWithTheCurrentList) {
  // Only recordReport appends, so the two triggers added in SetUp leave one entry.
  ASSERT_EQ(reportCount(), 1u);
  std::lock_guard hold(reportsLock);
  EXPECT_EQ(reports[0].second, 1u);
}

TEST_F(ScreenReports, aBurstOfNoticesGivesOneReportAQuarterSecondAfterTheLast) {
  clearReports();
  {
    std::lock_guard hold(fake.lock);
    fake.displays.push_back(display(9, 1440));
  }
  Clock::time_point last;
  bool burstKeptTogether = true;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      // A machine stalled past the report delay between two notices splits the burst.
      burstKeptTogether = burstKeptTogether && Clock::now() - last < std::chrono::milliseconds(240);
    }
    // Taken before the notice is sent, so the gap measured below cannot come out shorter than the
    // real delay. The check allows 5 ms less than 250.
    last = Clock::now();
    ZelScreen_reconfigurationCallback(9, 0x10, nullptr);
  }
  ASSERT_TRUE(waitForReports(1, 10));
  // Longer than the report delay, so a second report from the same burst would have arrived by
  // now.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  std::lock_guard hold(reportsLock);
  if (burstKeptTogether) {
    EXPECT_EQ(reports.size(), 1u);
  }
  EXPECT_GE(reports[0].first - last, std::chrono::milliseconds(245));
  EXPECT_EQ(reports[0].second, 2u) << "the list of the moment of the report";
}

TEST_F(ScreenReports, aBeginNoticeAloneGivesNoReport) {
  clearReports();
  ZelScreen_reconfigurationCallback(7, 0x1, nullptr);
  // Twice the report delay, enough for a wrongly scheduled report to show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(reportCount(), 0u);
}

TEST_F(ScreenReports, noticesFromTheSourceReachTheTriggersWhileInUse) {
  clearReports();
  // The source receives its notice function only through the first use, so this comes before
  // reading it. The function is copied under the lock but called without it, as the report asks
  // the fake for its displays.
  ZelScreen_use();
  ZelScreenSource::Notice notice = nullptr;
  {
    std::lock_guard hold(fake.lock);
    notice = fake.notice;
  }
  ASSERT_NE(notice, nullptr);
  notice(7, 0x8);
  EXPECT_TRUE(waitForReports(1, 10));
  ZelScreen_disuse();
}

TEST_F(ScreenReports, debugOutputNamesEachFlag) {
  setenv("BRISQUEL_DEBUG", "1", 1);
  // The variable does nothing if the setting was already read as off earlier in the process, hence
  // a skip and not a failure.
  if (!ZelIsDebugEnabled())
    GTEST_SKIP() << "debugging was read as off before this test";
  testing::internal::CaptureStderr();
  // Flags 0x30 combine add (0x10) and remove (0x20), which the log must list in that order and
  // without the moved flag.
  ZelScreen_reconfigurationCallback(0x2a, 0x30, nullptr);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("display 2a, flags 30"), std::string::npos) << log;
  const auto add = log.find("    kCGDisplayAddFlag"), remove = log.find("    kCGDisplayRemoveFlag");
  EXPECT_NE(add, std::string::npos);
  EXPECT_NE(remove, std::string::npos);
  EXPECT_LT(add, remove);
  EXPECT_EQ(log.find("kCGDisplayMovedFlag"), std::string::npos);
  // The first report is the one from SetUp, not cleared here, so the second belongs to this
  // notice. Waiting lets it finish before TearDown removes the triggers and the fake.
  waitForReports(2, 10);
}

} // namespace
