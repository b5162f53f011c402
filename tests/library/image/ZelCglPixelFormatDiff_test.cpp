/*
 * Checks what ZelCglPixelFormat_logDiff writes to stderr for two pixel formats: the differing
 * attributes with both values, or "(none)" under the heading when they are alike.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZelCglPixelFormat.h"

namespace {

std::string logOfDiff(ZelGlPixelFormat a, ZelGlPixelFormat b) {
  testing::internal::CaptureStderr();
  ZelCglPixelFormat_logDiff(a, b);
  return testing::internal::GetCapturedStderr();
}

} // namespace

TEST(CglPixelFormatDiff, identicalFormatsLogNone) {
  ZelGlPixelFormat a = ZelGlContext_makePlatformPixelFormat(false, 0, -1);
  ZelGlPixelFormat b = ZelGlContext_makePlatformPixelFormat(false, 0, -1);
  const std::string log = logOfDiff(a, b);
  EXPECT_NE(log.find("CGLPixelFormat differences:"), std::string::npos);
  EXPECT_NE(log.find("\t(none)"), std::string::npos);
  ZelGlPixelFormat_release(a);
  ZelGlPixelFormat_release(b);
}

// The formats differ only in the first argument, which shows as a depth size of 16 against 0. The
// spaces before the name are part of the expected text.
TEST(CglPixelFormatDiff, differingAttributesAreListed) {
  ZelGlPixelFormat a = ZelGlContext_makePlatformPixelFormat(true, 0, -1);
  ZelGlPixelFormat b = ZelGlContext_makePlatformPixelFormat(false, 0, -1);
  const std::string log = logOfDiff(a, b);
  EXPECT_NE(log.find("\t              kCGLPFADepthSize: 16 vs 0"), std::string::npos) << log;
  EXPECT_EQ(log.find("(none)"), std::string::npos);
  ZelGlPixelFormat_release(a);
  ZelGlPixelFormat_release(b);
}
