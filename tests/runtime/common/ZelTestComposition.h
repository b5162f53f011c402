// A stand-in composition for the runtime's tests: it exports the entry points that the runtime
// core looks up in the executable, and records what was called, in order, and on which thread.
// Its set-up registers one heap value and its clean-up releases it, so a run that never cleans
// up leaks (and the address sanitizer says so).
#pragma once

#include <string>
#include <vector>

namespace ZelTestComposition {

// The entry points called since the last reset, by name ("zelSetup", ...), in order.
std::vector<std::string> calls();

// Whether any entry point ran on the thread that called reset.
bool ranOnResettingThread();

// The (port identifier, value) pairs that zelSetInputPortValue received.
std::vector<std::pair<std::string, std::string>> inputPortValues();

// Forgets the calls, releases anything held, and sets the behaviour below back to normal.
void reset();

// zelInstanceInit waits until releaseInstanceInit is called.
void holdInstanceInit();
void releaseInstanceInit();

// zelInstanceTriggerStop waits until releaseTriggerStop is called (as a node held by an open
// dialog would make it wait).
void holdTriggerStop();
void releaseTriggerStop();

// Waits up to timeoutSeconds until the entry point has been called; true when it was.
bool waitForCall(const std::string &name, double timeoutSeconds);

} // namespace ZelTestComposition
