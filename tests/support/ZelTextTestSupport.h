// For tests that lay texts out: the project's fontconfig file (the pinned fonts) and the
// application object, both set up once before the first test of the program.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "ZelApp.h"

class ZelTextTestEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // Before the application object starts fontconfig.
    setenv("FONTCONFIG_FILE", ZEL_TEST_FONTCONFIG_FILE, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ZelApp_init(false);
  }
};

inline ::testing::Environment *const zelTextTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new ZelTextTestEnvironment);
