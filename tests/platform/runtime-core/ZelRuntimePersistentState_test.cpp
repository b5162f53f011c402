/*
 * Checks the state a runtime keeps: callbacks to run at the end, a working directory and a stop
 * flag. The directory is handed out as a fresh allocation that the caller frees.
 */
#include "ZelRuntimePersistentState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

// At namespace scope so that the callbacks reach it without capturing; each test that uses it must
// clear it first.
std::vector<int> ran;

TEST(RuntimePersistentState, FiniCallbacksRunOnceInOrder) {
  ran.clear();
  ZelRuntimePersistentState state;
  state.addFiniCallback([] { ran.push_back(1); });
  state.addFiniCallback(nullptr);
  state.addFiniCallback([] { ran.push_back(2); });
  state.runFiniCallbacks();
  // The second run must add nothing, or the list would read 1, 2, 1, 2.
  state.runFiniCallbacks();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(RuntimePersistentState, WorkingDirectoryIsACopyAndDefaultsToTheCurrentOne) {
  ZelRuntimePersistentState state;
  // With a null buffer getcwd allocates the result, hence the free at the end.
  char *current = getcwd(nullptr, 0);
  for (const char *given : {static_cast<const char *>(nullptr), ""}) {
    state.setWorkingDirectory(given);
    char *directory = state.getWorkingDirectory();
    EXPECT_STREQ(directory, current);
    free(directory);
  }
  state.setWorkingDirectory("/srv/compositions");
  char *first = state.getWorkingDirectory();
  char *second = state.getWorkingDirectory();
  EXPECT_STREQ(first, "/srv/compositions");
  EXPECT_NE(first, second);
  free(first);
  free(second);
  EXPECT_EQ(ZelRuntimePersistentState::getCurrentWorkingDirectory(), current);
  free(current);
}

TEST(RuntimePersistentState, StopRequested) {
  ZelRuntimePersistentState state;
  EXPECT_FALSE(state.isStopRequested());
  state.setStopRequested(true);
  EXPECT_TRUE(state.isStopRequested());
}

} // namespace
