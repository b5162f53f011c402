// The program's entry into the runtime core: command-line handling, the help text and licence
// notices, the bring-up of the runtime state, and the exported functions through which the
// runtime core, the application shell and a host that loads the program reach that state.
#pragma once

#include <stdbool.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

struct ZelCompositionState;

// The process's runtime state (a ZelRuntimeState), null until start-up has made or adopted one.
// Written by zelInitInProcess before the composition starts and not again while it runs; the
// composition's entry points and trigger functions make their composition states from it.
extern void *zelRuntimeState;

// Parses the command line (argv stays the caller's), prints the help text or the licence
// notices and ends the process with status 0 when asked for them, and otherwise starts the
// composition through zelInitInProcess with a handle to the executable. When no handle can be
// had, it logs why and returns without making a runtime state.
void zelInit(int argc, char **argv);

// Adopts reuseRuntimeState, or (when null) makes a new runtime state and installs the signal
// handlers; publishes it in zelRuntimeState, initialises it with the remaining arguments and
// starts the composition, initialising the application shell first when initializeApplication
// is true. An initialisation failure is logged and ends the call. The texts are borrowed; the
// handle may be closed once this returns.
void zelInitInProcess(void *context, const char *controlUrl, const char *telemetryUrl, bool paused, pid_t runnerPid,
                      int runnerPipe, bool continueIfRunnerDies, const char *workingDirectory, void *executableHandle,
                      void *reuseRuntimeState, bool initializeApplication);

// Finalises the process's runtime state and returns it (still owned by the process: a host
// may hand it to zelInitInProcess again or delete it with zelFiniRuntimeState). Null when
// there is none.
void *zelFini(void);

// Destroys a runtime state returned by zelFini. Null does nothing.
void zelFiniRuntimeState(void *runtimeState);

// The composition's working directory, as a new text that the caller frees. Without a runtime
// state, a copy of the process's current directory.
char *zelGetWorkingDirectory(struct ZelCompositionState *compositionState);

// The controlling runner's process id; -1 without a runtime state.
pid_t zelGetRunnerPid(struct ZelCompositionState *compositionState);

// Stops the composition from inside (returns at once; the stop runs on a worker).
void zelStopComposition(struct ZelCompositionState *compositionState);

// Registers a function that runs once when the composition finishes.
void zelAddCompositionFiniCallback(struct ZelCompositionState *compositionState, void (*callback)(void));

void zelDisableTermination(struct ZelCompositionState *compositionState);
void zelEnableTermination(struct ZelCompositionState *compositionState);

// Whether the process's composition has stopped; true when there is no runtime state, or
// when it could not be started.
bool zelIsCurrentCompositionStopped(void);

// Whether the last zelInit (or zelInitInProcess) brought the composition up: false when the
// executable's handle couldn't be had or the runtime state couldn't be initialised. main
// turns it into the process's exit status.
bool zelDidCompositionStart(void);

#ifdef __cplusplus
}
#endif
