// The composition state: which runtime state and which composition a call belongs to.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct ZelCompositionState {
  void *runtimeState;
  const char *compositionIdentifier;
};

// A new composition state in one malloc'ed block (the identifier is copied into it), so
// free() releases it. Returns null when out of memory.
struct ZelCompositionState *zelCreateCompositionState(void *runtimeState, const char *compositionIdentifier);

// Frees a state made by zelCreateCompositionState or zelCopyCompositionStateFromThreadLocalStorage.
void zelFreeCompositionState(struct ZelCompositionState *state);

// Makes the state the calling thread's current one (the thread keeps a stack, so pairs may
// nest). The state is borrowed: it must outlive the matching remove.
void zelAddCompositionStateToThreadLocalStorage(const struct ZelCompositionState *state);

// Undoes the latest add on this thread.
void zelRemoveCompositionStateFromThreadLocalStorage(void);

// A new copy of the calling thread's current state that the caller frees with free(),
// or null when the thread has none.
struct ZelCompositionState *zelCopyCompositionStateFromThreadLocalStorage(void);

// A 64-bit identifier of the running composition that the state names.
uint64_t zelGetCompositionUniqueIdentifier(const struct ZelCompositionState *state);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
