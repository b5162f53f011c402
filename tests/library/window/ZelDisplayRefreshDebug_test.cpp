// The display refresh's debug lines: the period in use and the output latency Linux doesn't
// tell. Debug output is read once per process, so it is switched on before anything asks.
#include "ZelDisplayRefresh.h"

#include "ZelHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(DisplayRefreshDebug, EnablingLogsThePeriodInUseAndAnUnknownLatency) {
  setenv("BRISQUEL_DEBUG", "1", 1);
  ZelDisplayRefresh_setRateSource([] { return 50.0; });
  ZelDisplayRefresh refresh = ZelDisplayRefresh_make(nullptr);
  ZelRetain(refresh);
  testing::internal::CaptureStderr();
  ZelDisplayRefresh_enableTriggers(refresh, nullptr, nullptr);
  std::string log = testing::internal::GetCapturedStderr();
  ZelDisplayRefresh_disableTriggers(refresh);
  ZelRelease(refresh);
  ZelDisplayRefresh_setRateSource(nullptr);
  EXPECT_NE(log.find("Refresh: 50 Hz (1000000000/20000000)"), std::string::npos) << log;
  EXPECT_NE(log.find("Latency: unknown"), std::string::npos) << log;
}

} // namespace
