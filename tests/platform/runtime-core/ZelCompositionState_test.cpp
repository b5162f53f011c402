/*
 * Checks who owns a composition state and how states are stacked per thread. Added states nest, a
 * copy reflects the innermost one, and removing it uncovers the one before; the caller frees the
 * copies.
 */
#include "ZelCompositionState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

TEST(CompositionState, FreeableWithFreeAndCopiesTheIdentifier) {
  int runtime = 0;
  char identifier[] = "Top";
  ZelCompositionState *state = zelCreateCompositionState(&runtime, identifier);
  // Changing the caller's buffer shows that the state keeps its own text.
  identifier[0] = 'X';
  EXPECT_EQ(state->runtimeState, &runtime);
  EXPECT_STREQ(state->compositionIdentifier, "Top");
  // Plain free must be valid here, so the state has to come from the malloc family.
  free(state);
}

TEST(CompositionState, ThreadLocalStorageNestsAndBelongsToItsThread) {
  int runtime = 0;
  ZelCompositionState *outer = zelCreateCompositionState(&runtime, "");
  ZelCompositionState *inner = zelCreateCompositionState(&runtime, "Top");
  EXPECT_EQ(zelCopyCompositionStateFromThreadLocalStorage(), nullptr);
  zelAddCompositionStateToThreadLocalStorage(outer);
  zelAddCompositionStateToThreadLocalStorage(inner);
  ZelCompositionState *copy = zelCopyCompositionStateFromThreadLocalStorage();
  EXPECT_STREQ(copy->compositionIdentifier, "Top");
  free(copy);
  // Two states are stacked on this thread, yet a new thread sees none.
  std::thread([] { EXPECT_EQ(zelCopyCompositionStateFromThreadLocalStorage(), nullptr); }).join();
  zelRemoveCompositionStateFromThreadLocalStorage();
  copy = zelCopyCompositionStateFromThreadLocalStorage();
  EXPECT_STREQ(copy->compositionIdentifier, "");
  // A copy has another address but keeps the identity of its original.
  EXPECT_EQ(zelGetCompositionUniqueIdentifier(copy), zelGetCompositionUniqueIdentifier(outer));
  free(copy);
  zelRemoveCompositionStateFromThreadLocalStorage();
  EXPECT_EQ(zelCopyCompositionStateFromThreadLocalStorage(), nullptr);
  zelFreeCompositionState(outer);
  zelFreeCompositionState(inner);
}

} // namespace
