// What a runtime state keeps across one run of the composition: whether a stop was asked
// for before the composition could act on it, the callbacks that run when the composition
// finishes, and the composition's working directory.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
#include <mutex>
#include <string>
#include <vector>

class ZelRuntimePersistentState {
public:
  ZelRuntimePersistentState() = default;
  ZelRuntimePersistentState(const ZelRuntimePersistentState &) = delete;
  ZelRuntimePersistentState &operator=(const ZelRuntimePersistentState &) = delete;

  // True when a stop was asked for while the composition was starting; the start-up code
  // then stops it as soon as starting is over.
  bool isStopRequested() const;
  void setStopRequested(bool requested);

  // Registers a function to run once when the composition finishes (after its nodes are
  // finalised and its contexts torn down). Null is ignored.
  void addFiniCallback(void (*callback)(void));

  // Runs the registered callbacks in the order they were added and forgets them, so each runs
  // once per run of the composition.
  void runFiniCallbacks();

  // Sets the composition's working directory; the empty text (or null) means the process's
  // current directory at the time of the call.
  void setWorkingDirectory(const char *workingDirectory);

  // The composition's working directory: a new malloc'ed copy that the caller frees.
  char *getWorkingDirectory() const;

  // The process's current directory; "" when it can't be read (logged).
  static std::string getCurrentWorkingDirectory();

private:
  mutable std::mutex m_mutex;
  bool m_stopRequested = false;
  std::vector<void (*)(void)> m_finiCallbacks;
  std::string m_workingDirectory;
};
#endif

#pragma GCC visibility pop
