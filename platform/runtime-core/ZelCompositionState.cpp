/*
 * Passes a runtime state pointer and an identifier down a thread's calls through a per-thread
 * stack of borrowed pointers. Add pushes and remove pops, while copy duplicates the top entry into
 * a block of its own, which no longer depends on the stacked state. The unique identifier is
 * computed from its argument alone and never looks at the stack.
 */
#include "ZelCompositionState.h"

#include "ZelLog.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {
thread_local std::vector<const ZelCompositionState *> threadStates;
}

extern "C" ZelCompositionState *zelCreateCompositionState(void *runtimeState, const char *compositionIdentifier) {
  const char *identifier = compositionIdentifier ? compositionIdentifier : "";
  // Counts the terminating zero: "abc" takes 4 bytes behind the struct, a null identifier 1.
  size_t length = strlen(identifier) + 1;
  auto *state = static_cast<ZelCompositionState *>(malloc(sizeof(ZelCompositionState) + length));
  if (!state)
    return nullptr;
  char *copy = reinterpret_cast<char *>(state + 1);
  memcpy(copy, identifier, length);
  state->runtimeState = runtimeState;
  state->compositionIdentifier = copy;
  return state;
}

extern "C" void zelFreeCompositionState(ZelCompositionState *state) {
  free(state);
}

extern "C" void zelAddCompositionStateToThreadLocalStorage(const ZelCompositionState *state) {
  threadStates.push_back(state);
}

extern "C" void zelRemoveCompositionStateFromThreadLocalStorage(void) {
  if (threadStates.empty()) {
    ZEL_LOG("No composition state to remove on this thread");
    return;
  }
  threadStates.pop_back();
}

extern "C" ZelCompositionState *zelCopyCompositionStateFromThreadLocalStorage(void) {
  // Add accepts null, so the top entry may be null; it then hides the states beneath it.
  if (threadStates.empty() || !threadStates.back())
    return nullptr;
  const ZelCompositionState *current = threadStates.back();
  return zelCreateCompositionState(current->runtimeState, current->compositionIdentifier);
}

extern "C" uint64_t zelGetCompositionUniqueIdentifier(const ZelCompositionState *state) {
  // FNV-1a over the process id, the runtime state's address and the identifier: stable for
  // one running composition, different between compositions and processes.
  uint64_t hash = 14695981039346656037ull;
  // The lambda updates one running hash, so the order of the calls is part of the result.
  auto mix = [&hash](const void *bytes, size_t n) {
    const auto *p = static_cast<const unsigned char *>(bytes);
    for (size_t i = 0; i < n; ++i) {
      hash ^= p[i];
      hash *= 1099511628211ull;
    }
  };
  pid_t pid = getpid();
  mix(&pid, sizeof pid);
  if (state) {
    // Mixes the bytes of the pointer itself, not what it points to.
    mix(&state->runtimeState, sizeof state->runtimeState);
    if (state->compositionIdentifier)
      mix(state->compositionIdentifier, strlen(state->compositionIdentifier));
  }
  return hash;
}
