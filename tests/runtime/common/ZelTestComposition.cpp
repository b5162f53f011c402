/*
 * Records each entry point that the runtime calls, by name and before the entry point does
 * anything else, so that a test can compare the order afterwards. One mutex guards the recorded
 * lists, the hold flags and the heap value, and one condition variable wakes both held entry
 * points and tests waiting for a call. A test calls reset first: it clears what an earlier run
 * left and notes the current thread as the one to watch for.
 */
#include "ZelTestComposition.h"

#include "ZelCompositionContext.h"
#include "ZelCompositionState.h"
#include "ZelHeap.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

extern "C" void *zelRuntimeState;

namespace {

std::mutex mutex;
std::condition_variable changed;
std::vector<std::string> recordedCalls;
std::vector<std::pair<std::string, std::string>> recordedValues;
std::thread::id resettingThread;
bool ranOnResetting = false;
bool instanceInitHeld = false;
bool triggerStopHeld = false;
void *heldValue = nullptr;

void record(const char *name) {
  std::lock_guard lock(mutex);
  recordedCalls.emplace_back(name);
  if (std::this_thread::get_id() == resettingThread)
    ranOnResetting = true;
  changed.notify_all();
}

// The flag comes by reference so that each wake-up reads it afresh under the mutex; every recorded
// call notifies too, so a wake-up alone doesn't mean that the hold is over.
void waitWhile(bool &held) {
  std::unique_lock lock(mutex);
  changed.wait(lock, [&] { return !held; });
}

// Sends one telemetry message through the runtime core, as generated code would.
void sendNodeExecution() {
  ZelCompositionState *state = zelCreateCompositionState(zelRuntimeState, "Top");
  zelSendNodeExecutionStarted(state, "TestNode");
  zelSendNodeExecutionFinished(state, "TestNode");
  zelFreeCompositionState(state);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void zelSetup(void) {
  record("zelSetup");
  void *value = malloc(16);
  ZelRegister(value, free);
  // This retain is paired with one release, made by zelCleanup or, when clean-up never ran, by
  // reset.
  ZelRetain(value);
  std::lock_guard lock(mutex);
  heldValue = value;
}

__attribute__((visibility("default"))) void zelInstanceInit(void) {
  record("zelInstanceInit");
  waitWhile(instanceInitHeld);
}

__attribute__((visibility("default"))) void zelInstanceTriggerStart(void) {
  record("zelInstanceTriggerStart");
  sendNodeExecution();
}

__attribute__((visibility("default"))) void zelInstanceTriggerStop(void) {
  record("zelInstanceTriggerStop");
  waitWhile(triggerStopHeld);
}

__attribute__((visibility("default"))) void zelInstanceFini(void) {
  record("zelInstanceFini");
}

__attribute__((visibility("default"))) void zelCleanup(void) {
  record("zelCleanup");
  void *value;
  {
    // Taking the pointer and clearing it in one locked step leaves the release to whichever of
    // zelCleanup and reset comes first.
    std::lock_guard lock(mutex);
    value = heldValue;
    heldValue = nullptr;
  }
  ZelRelease(value);
}

__attribute__((visibility("default"))) void zelSetInputPortValue(const char *portIdentifier, const char *valueAsJson) {
  record("zelSetInputPortValue");
  std::lock_guard lock(mutex);
  // A null pointer is stored as an empty string, since std::string can't be built from one.
  recordedValues.emplace_back(portIdentifier ? portIdentifier : "", valueAsJson ? valueAsJson : "");
}
}

namespace ZelTestComposition {

std::vector<std::string> calls() {
  std::lock_guard lock(mutex);
  return recordedCalls;
}

bool ranOnResettingThread() {
  std::lock_guard lock(mutex);
  return ranOnResetting;
}

std::vector<std::pair<std::string, std::string>> inputPortValues() {
  std::lock_guard lock(mutex);
  return recordedValues;
}

void reset() {
  void *value;
  {
    std::lock_guard lock(mutex);
    recordedCalls.clear();
    recordedValues.clear();
    resettingThread = std::this_thread::get_id();
    ranOnResetting = false;
    instanceInitHeld = false;
    triggerStopHeld = false;
    value = heldValue;
    heldValue = nullptr;
  }
  changed.notify_all();
  ZelRelease(value);
}

void holdInstanceInit() {
  std::lock_guard lock(mutex);
  instanceInitHeld = true;
}

void releaseInstanceInit() {
  std::lock_guard lock(mutex);
  instanceInitHeld = false;
  changed.notify_all();
}

void holdTriggerStop() {
  std::lock_guard lock(mutex);
  triggerStopHeld = true;
}

void releaseTriggerStop() {
  std::lock_guard lock(mutex);
  triggerStopHeld = false;
  changed.notify_all();
}

bool waitForCall(const std::string &name, double timeoutSeconds) {
  std::unique_lock lock(mutex);
  // The predicate is tested before any waiting, so a call recorded earlier counts at once and a
  // timeout of 0 is a plain poll.
  return changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
    for (const auto &call : recordedCalls)
      if (call == name)
        return true;
    return false;
  });
}

} // namespace ZelTestComposition
