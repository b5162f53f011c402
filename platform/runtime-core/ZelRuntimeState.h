// The runtime state: one run of the composition in this process, from the executable's
// entry points being found to the composition having stopped.
//
// Its life: made (default constructor) → init (entry points found, runner channel open) →
// startComposition → running → stopped (stopCompositionAsOrderedByComposition, SIGINT or
// SIGTERM, the runner's control request, or the runner going away) → fini. After fini the same
// state may be initialised again.
//
// The composition's entry points run on worker threads while the main thread keeps turning
// the event loop (ZelEventLoop_processEvent): start is zelSetup, zelInstanceInit,
// zelInstanceTriggerStart; stop is zelInstanceTriggerStop, zelInstanceFini, the fini
// callbacks, zelCleanup. A stop asked for while starting waits until starting is over.
//
// The composition's own runtime data (node and port contexts, claims, events) hangs off this
// state: ZelCompositionContext_forRuntimeState(state) is keyed by its address, and this state
// hands that context its telemetry sink and pause flag.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <stdbool.h>
#include <sys/types.h>

#ifdef __cplusplus
#include "ZelRuntimePersistentState.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>

class ZelRunnerChannel;
class ZelRunnerWatch;

class ZelRuntimeState {
public:
  ZelRuntimeState();
  // Finalises the state first if it is still initialised.
  ~ZelRuntimeState();
  ZelRuntimeState(const ZelRuntimeState &) = delete;
  ZelRuntimeState &operator=(const ZelRuntimeState &) = delete;

  // Owned by the runtime state; lives as long as it does.
  ZelRuntimePersistentState *persistentState;

  // Prepares a run: looks up every composition entry point through executableHandle (which
  // the caller may close once this returns), opens the runner channel on the given endpoints
  // (either may be null), watches the runner (runnerPid > 0, runnerPipe >= 0) and, when it
  // goes, stops the run or, when told to go on when it dies, closes the runner channel for
  // good; starts paused when asked. context is a host's own pointer, kept
  // for it. workingDirectory "" means the process's current directory.
  // Throws ZelException (whose text says why) when the run can't be prepared; the state then
  // reports itself stopped, so a loop waiting for the stop ends.
  void init(void *context, const char *controlUrl, const char *telemetryUrl, bool paused, pid_t runnerPid,
            int runnerPipe, bool continueIfRunnerDies, const char *workingDirectory, void *executableHandle);

  // Starts the composition on a worker thread and returns at once. Does nothing unless the
  // state was initialised and not started yet.
  void startComposition();

  // Asks for the composition to stop, from any thread, and returns at once; the stop runs on a
  // worker. While starting, the request is noted (persistentState->isStopRequested()) and
  // carried out when starting is over. Asking again does nothing.
  void stopCompositionAsOrderedByComposition();

  // True once the composition has stopped, or when init failed.
  bool isStopped() const;

  // True when the last init threw.
  bool hasInitFailed() const;

  // Ends the run after the event loop has ended: stops the composition first if it still runs
  // (turning the event loop meanwhile, so call it on the main thread), closes the runner
  // channel and forgets the entry points. Safe on a state that was never initialised.
  void fini();

  // The runner's process id given to init (0 when none).
  pid_t getRunnerPid() const;

  // While termination is disabled (the calls nest), stopping waits for the composition's
  // triggers to stop however long that takes; otherwise that wait is bounded.
  void disableTermination();
  void enableTermination();
  bool isTerminationDisabled() const;

  // The bound on the wait for the composition's triggers to stop (default 1 second: a stop
  // drops the events not yet started and cancels open dialogs, so only work already running,
  // such as a very long text's layout, can hold it up). When it is hit the stop is logged and
  // ends there: nodes still held are neither finalised nor torn down, nothing they hold is
  // freed, and the composition reports itself stopped so the process can end (which leaves
  // such work running: ZelProcessEnd_finish).
  void setTriggerStopTimeout(double seconds);

  // Events are dropped while paused.
  void setPaused(bool paused);
  bool isPaused() const;

  // Sends one telemetry message (JSON text) to the runner; nothing without a telemetry
  // endpoint. Any thread.
  void sendTelemetry(const std::string &message);

  // Whether the runner channel is open (it closes for good when the runner goes away).
  bool hasChannel();

  // Whether the runner asked for the values of this port with its telemetry.
  bool shouldSendPortData(const char *portIdentifier) const;

  // The host's context pointer given to init.
  void *getHostContext() const { return m_hostContext; }

private:
  void closeChannel();

  enum class Phase { idle, initialised, starting, running, stopping, stopped };
  struct EntryPoints;
  struct TriggerStopCall;

  void resolveEntryPoints(void *executableHandle);
  void runStart();
  void runStop();
  void beginStopLocked();
  void finishStop();
  std::string handleControlRequest(const std::string &request);
  static void onTerminationSignal(void *context);

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  Phase m_phase = Phase::idle;
  bool m_initFailed = false;
  std::atomic<bool> m_stopped{false};
  std::unique_ptr<EntryPoints> m_entryPoints;
  void *m_hostContext = nullptr;
  pid_t m_runnerPid = 0;
  std::atomic<bool> m_paused{false};
  std::atomic<int> m_terminationDisabled{0};
  double m_triggerStopTimeout = 1.0;
  std::thread m_startThread;
  std::thread m_stopThread;
  std::mutex m_channelMutex;
  std::unique_ptr<ZelRunnerChannel> m_channel;
  std::shared_mutex m_portAccess;
  std::unique_ptr<ZelRunnerWatch> m_runnerWatch;
  mutable std::mutex m_portDataMutex;
  bool m_sendAllPortData = false;
  std::set<std::string> m_portDataWanted;
  bool m_compositionContextAbandoned = false;
};
#endif

#pragma GCC visibility pop
