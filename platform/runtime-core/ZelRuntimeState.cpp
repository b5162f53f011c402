/*
 * Carries one composition through its phases: init prepares it, a start thread brings it to
 * running, a stop thread ends it, and fini joins both threads and returns the state to idle. Phase
 * changes are made under m_mutex, while the composition's entry points run without it. Termination
 * signals, the runner watch and the runner's control requests share one stop method, which either
 * starts the stop thread or leaves a note for the start thread. Port requests hold m_portAccess
 * shared, and the stop takes it exclusively before it tears the contexts down.
 */
#include "ZelRuntimeState.h"

#include "ZelCompositionContext.h"
#include "ZelCompositionState.h"
#include "ZelEventLoop.h"
#include "ZelException.h"
#include "ZelLog.h"
#include "ZelRunnerChannel.h"
#include "ZelRunnerControl.h"
#include "ZelRunnerWatch.h"

#include <chrono>
#include <climits>
#include <cstring>
#include <dlfcn.h>

// Filled completely before it is stored in m_entryPoints, so a state that has this record has no
// null pointer in it.
struct ZelRuntimeState::EntryPoints {
  void (*setup)(void) = nullptr;
  void (*cleanup)(void) = nullptr;
  void (*instanceInit)(void) = nullptr;
  void (*instanceFini)(void) = nullptr;
  void (*instanceTriggerStart)(void) = nullptr;
  void (*instanceTriggerStop)(void) = nullptr;
  void (*setInputPortValue)(const char *portIdentifier, const char *valueAsJson) = nullptr;
};

// The one call that may never return (a node held by an open dialog): it runs on a thread of
// its own that shares only this record, so giving up on it leaves nothing dangling.
struct ZelRuntimeState::TriggerStopCall {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
};

ZelRuntimeState::ZelRuntimeState() : persistentState(new ZelRuntimePersistentState) {}

ZelRuntimeState::~ZelRuntimeState() {
  // The worker threads use this object and persistentState, so they must have been joined before
  // either goes away.
  fini();
  delete persistentState;
}

template <typename Function> static Function lookUp(void *handle, const char *name) {
  // Clears any older error, so the text read after a failed dlsym belongs to this lookup. A symbol
  // that exists with a null value leaves no error text, hence the fallback wording below.
  dlerror();
  void *symbol = dlsym(handle, name);
  if (!symbol) {
    const char *error = dlerror();
    throw ZelException(std::string("The composition couldn't be started because its entry point \"") + name +
                       "\" couldn't be found: " + (error ? error : "no such symbol"));
  }
  return reinterpret_cast<Function>(symbol);
}

void ZelRuntimeState::resolveEntryPoints(void *executableHandle) {
  // On Linux a null handle is RTLD_DEFAULT: dlsym would search the whole process instead of
  // failing.
  if (!executableHandle)
    throw ZelException("The composition couldn't be started because no handle to the executable was given");
  // Built in a local, so a missing symbol throws with m_entryPoints left as it was.
  auto entryPoints = std::make_unique<EntryPoints>();
  entryPoints->setup = lookUp<void (*)(void)>(executableHandle, "zelSetup");
  entryPoints->cleanup = lookUp<void (*)(void)>(executableHandle, "zelCleanup");
  entryPoints->instanceInit = lookUp<void (*)(void)>(executableHandle, "zelInstanceInit");
  entryPoints->instanceFini = lookUp<void (*)(void)>(executableHandle, "zelInstanceFini");
  entryPoints->instanceTriggerStart = lookUp<void (*)(void)>(executableHandle, "zelInstanceTriggerStart");
  entryPoints->instanceTriggerStop = lookUp<void (*)(void)>(executableHandle, "zelInstanceTriggerStop");
  entryPoints->setInputPortValue =
      lookUp<void (*)(const char *, const char *)>(executableHandle, "zelSetInputPortValue");
  m_entryPoints = std::move(entryPoints);
}

void ZelRuntimeState::init(void *context, const char *controlUrl, const char *telemetryUrl, bool paused,
                           pid_t runnerPid, int runnerPipe, bool continueIfRunnerDies, const char *workingDirectory,
                           void *executableHandle) {
  {
    std::lock_guard lock(m_mutex);
    if (m_compositionContextAbandoned)
      throw ZelException("The composition couldn't be started because its earlier run never stopped");
    // A failed init may be tried again directly. A run that has stopped normally must go through
    // fini first, which puts the phase back to idle.
    if (m_phase != Phase::idle && !(m_phase == Phase::stopped && m_initFailed))
      throw ZelException("The composition couldn't be started because it is already running");
    m_initFailed = false;
    m_stopped = false;
  }
  // A request left from an earlier run would otherwise stop the new one as soon as it had started.
  persistentState->setStopRequested(false);
  persistentState->setWorkingDirectory(workingDirectory);
  m_hostContext = context;
  m_runnerPid = runnerPid;
  m_paused = paused;
  try {
    resolveEntryPoints(executableHandle);
    ZelCompositionContext *compositionContext = ZelCompositionContext_forRuntimeState(this);
    ZelCompositionContext_setPaused(compositionContext, paused);
    ZelCompositionContext_setTelemetrySink(
        compositionContext,
        ZelTelemetrySink{[this](const std::string &message) { sendTelemetry(message); },
                         [this](const char *portIdentifier) { return shouldSendPortData(portIdentifier); }});
    if (controlUrl || telemetryUrl) {
      auto channel = std::make_unique<ZelRunnerChannel>(
          controlUrl, telemetryUrl, [this](const std::string &request) { return handleControlRequest(request); });
      std::lock_guard lock(m_channelMutex);
      m_channel = std::move(channel);
    }
    // A composition that outlives its runner still drops the channel when the runner goes:
    // nobody else may take the runner's place on it.
    if (runnerPid > 0 || runnerPipe >= 0)
      m_runnerWatch = std::make_unique<ZelRunnerWatch>(runnerPid, runnerPipe, [this, continueIfRunnerDies] {
        if (continueIfRunnerDies)
          closeChannel();
        else
          stopCompositionAsOrderedByComposition();
      });
  } catch (const ZelException &) {
    // The watch goes first because its callback uses this state and its channel.
    m_runnerWatch.reset();
    closeChannel();
    m_entryPoints.reset();
    ZelCompositionContext_destroyForRuntimeState(this);
    // A state that can't run reports itself stopped, so whoever waits for the stop goes on.
    {
      std::lock_guard lock(m_mutex);
      m_phase = Phase::stopped;
      m_initFailed = true;
      m_stopped = true;
    }
    m_changed.notify_all();
    throw;
  }
  ZelEventLoop_setTerminationHandler(onTerminationSignal, this);
  std::lock_guard lock(m_mutex);
  m_phase = Phase::initialised;
}

void ZelRuntimeState::startComposition() {
  std::lock_guard lock(m_mutex);
  if (m_phase != Phase::initialised)
    return;
  // Set under the same lock as the thread's creation, so a second call returns early and a stop
  // asked for from now on is noted for runStart.
  m_phase = Phase::starting;
  m_startThread = std::thread([this] { runStart(); });
}

// Body of the start thread. The three entry points are called without m_mutex, so other threads
// can ask for a stop or query the state however long they take.
void ZelRuntimeState::runStart() {
  m_entryPoints->setup();
  m_entryPoints->instanceInit();
  m_entryPoints->instanceTriggerStart();
  // Entering running and reading the stop request form one locked step. A request made earlier is
  // found here, and a later one sees running and begins the stop itself, so none falls in between.
  std::lock_guard lock(m_mutex);
  m_phase = Phase::running;
  m_changed.notify_all();
  if (persistentState->isStopRequested())
    beginStopLocked();
}

void ZelRuntimeState::stopCompositionAsOrderedByComposition() {
  std::lock_guard lock(m_mutex);
  switch (m_phase) {
  case Phase::initialised:
  case Phase::starting:
    // Nothing is interrupted: runStart reads this note after its last entry point has returned. If
    // the composition is never started, fini ends it without a stop thread.
    persistentState->setStopRequested(true);
    break;
  case Phase::running:
    beginStopLocked();
    break;
  case Phase::idle:
  case Phase::stopping:
  case Phase::stopped:
    break;
  }
}

// The caller holds m_mutex and has seen the running phase. Leaving that phase here keeps a second
// request from assigning over a thread that is still joinable, which would terminate the process.
void ZelRuntimeState::beginStopLocked() {
  m_phase = Phase::stopping;
  m_stopThread = std::thread([this] { runStop(); });
}

void ZelRuntimeState::runStop() {
  // Events that have not started yet are dropped, as while paused: a stop asked for means no
  // more work, and quitting while keys still pour in must not wait for each of them.
  ZelCompositionContext_setPaused(ZelCompositionContext_forRuntimeState(this), true);
  // Shared ownership lets whichever side finishes last free the record. The thread also gets its
  // own copy of the function pointer and never touches this state.
  auto call = std::make_shared<TriggerStopCall>();
  std::thread([call, triggerStop = m_entryPoints->instanceTriggerStop] {
    triggerStop();
    std::lock_guard lock(call->mutex);
    call->done = true;
    call->finished.notify_all();
  }).detach();

  double timeout;
  {
    std::lock_guard lock(m_mutex);
    // Read once: a timeout changed during the wait has no effect on this stop.
    timeout = m_triggerStopTimeout;
  }
  {
    std::unique_lock lock(call->mutex);
    const auto bound = std::chrono::duration<double>(timeout);
    while (!call->done) {
      if (call->finished.wait_for(lock, bound, [&] { return call->done; }))
        break;
      // Checked each time the bound runs out, and the wait then begins afresh. With a bound of 1
      // second and termination re-enabled after 2.5 seconds, triggers that are still held are
      // given up at about 3 seconds.
      if (m_terminationDisabled > 0)
        continue;
      ZEL_LOG("The composition's triggers did not stop within %g seconds (a node may be held by an open dialog); "
              "the composition ends without finalising its nodes",
              timeout);
      break;
    }
    if (!call->done) {
      // Released so that the detached thread can still record its end if the triggers return
      // later.
      lock.unlock();
      // Events still hold nodes: finalising now would pull their data out from under them.
      ZelCompositionContext_setTelemetrySink(ZelCompositionContext_forRuntimeState(this), ZelTelemetrySink{});
      {
        std::lock_guard stateLock(m_mutex);
        // Makes fini keep the contexts and entry points, which the held call may still use, and
        // makes a later init refuse to run. Nothing resets it.
        m_compositionContextAbandoned = true;
      }
      finishStop();
      return;
    }
  }

  m_entryPoints->instanceFini();
  {
    // Waits for port accesses that passed their phase check before the stop began. Later ones find
    // the phase is no longer running and are refused.
    std::unique_lock access(m_portAccess);
    m_entryPoints->cleanup();
    ZelCompositionContext_destroyForRuntimeState(this);
  }
  persistentState->runFiniCallbacks();
  finishStop();
}

void ZelRuntimeState::finishStop() {
  // Sent before m_stopped turns true, so a loop that waits for the stop can't end ahead of this
  // message.
  sendTelemetry(R"({"type":"compositionStopped"})");
  {
    std::lock_guard lock(m_mutex);
    m_phase = Phase::stopped;
    m_stopped = true;
  }
  m_changed.notify_all();
  ZelEventLoop_wake();
}

bool ZelRuntimeState::isStopped() const {
  return m_stopped;
}

bool ZelRuntimeState::hasInitFailed() const {
  std::lock_guard lock(m_mutex);
  return m_initFailed;
}

void ZelRuntimeState::fini() {
  Phase phase;
  {
    std::lock_guard lock(m_mutex);
    // The phase as it was on entry decides what follows. An initialised state is marked stopped
    // here, but the copy still says initialised, so the wait below is skipped and the clean-up
    // still happens.
    phase = m_phase;
    if (phase == Phase::initialised) {
      // Initialised but never started: nothing of the composition runs yet.
      m_phase = Phase::stopped;
      m_stopped = true;
    }
  }
  if (phase == Phase::idle)
    return;
  if (phase == Phase::starting || phase == Phase::running || phase == Phase::stopping) {
    stopCompositionAsOrderedByComposition();
    // The stop may need the main thread (windows close there), so the loop turns meanwhile.
    while (!m_stopped)
      ZelEventLoop_processEvent(0);
  }
  // Joined first because runStart may be what creates m_stopThread, when a stop was noted during
  // the start.
  if (m_startThread.joinable())
    m_startThread.join();
  if (m_stopThread.joinable())
    m_stopThread.join();
  // The signal handler, the watch and the channel can each call back into this state, so they go
  // before the contexts and entry points do.
  ZelEventLoop_clearTerminationHandler(this);
  m_runnerWatch.reset();
  closeChannel();
  bool abandoned;
  {
    std::lock_guard lock(m_mutex);
    abandoned = m_compositionContextAbandoned;
  }
  if (!abandoned) {
    // Needed for a run that was initialised but never started; after a complete stop, runStop has
    // already made this call.
    ZelCompositionContext_destroyForRuntimeState(this);
    m_entryPoints.reset();
  }
  std::lock_guard lock(m_mutex);
  // m_stopped stays true, so isStopped keeps reporting the end until the next init clears it.
  m_phase = Phase::idle;
}

pid_t ZelRuntimeState::getRunnerPid() const {
  return m_runnerPid;
}

void ZelRuntimeState::disableTermination() {
  ++m_terminationDisabled;
}

// Never counts below zero, so a surplus call can't cancel a later disableTermination. When two
// threads race from 1, one stores 0; the other's failed exchange reloads 0 and its loop ends.
void ZelRuntimeState::enableTermination() {
  int disabled = m_terminationDisabled.load();
  while (disabled > 0 && !m_terminationDisabled.compare_exchange_weak(disabled, disabled - 1)) {
  }
}

bool ZelRuntimeState::isTerminationDisabled() const {
  return m_terminationDisabled > 0;
}

void ZelRuntimeState::setTriggerStopTimeout(double seconds) {
  std::lock_guard lock(m_mutex);
  m_triggerStopTimeout = seconds;
}

void ZelRuntimeState::setPaused(bool paused) {
  m_paused = paused;
  std::lock_guard lock(m_mutex);
  if (m_phase != Phase::idle && m_phase != Phase::stopped)
    ZelCompositionContext_setPaused(ZelCompositionContext_forRuntimeState(this), paused);
}

bool ZelRuntimeState::isPaused() const {
  return m_paused;
}

// Once the pointer has been moved out, hasChannel says false and telemetry is dropped without an
// error. Calling this again finds null and does nothing.
void ZelRuntimeState::closeChannel() {
  std::unique_ptr<ZelRunnerChannel> channel;
  {
    std::lock_guard lock(m_channelMutex);
    channel = std::move(m_channel);
  }
  // Outside the lock: closing waits for a control request in progress, which may send telemetry.
  channel.reset();
}

bool ZelRuntimeState::hasChannel() {
  std::lock_guard lock(m_channelMutex);
  return m_channel != nullptr;
}

void ZelRuntimeState::sendTelemetry(const std::string &message) {
  // Held during the send, so closeChannel can't take the channel away in the middle of a message.
  std::lock_guard lock(m_channelMutex);
  if (m_channel)
    m_channel->sendTelemetry(message);
}

bool ZelRuntimeState::shouldSendPortData(const char *portIdentifier) const {
  std::lock_guard lock(m_portDataMutex);
  // A null identifier matches only when the runner asked for the values of all ports.
  return m_sendAllPortData || (portIdentifier && m_portDataWanted.count(portIdentifier));
}

void ZelRuntimeState::onTerminationSignal(void *context) {
  static_cast<ZelRuntimeState *>(context)->stopCompositionAsOrderedByComposition();
}

std::string ZelRuntimeState::handleControlRequest(const std::string &request) {
  ZelRunnerControlActions actions;
  actions.stop = [this] { stopCompositionAsOrderedByComposition(); };
  actions.setPaused = [this](bool paused) { setPaused(paused); };
  // Port access needs the node contexts: they exist while the composition runs, and the
  // shared lock keeps the stop from tearing them down in the middle of an access.
  auto whileRunning = [this](std::string *error, const std::function<void()> &access) {
    // Taken before m_mutex and kept through the access. m_mutex covers just the phase check, so a
    // slow access doesn't block a stop request.
    std::shared_lock accessLock(m_portAccess);
    {
      std::lock_guard lock(m_mutex);
      if (m_phase != Phase::running) {
        *error = "the composition is not running";
        return false;
      }
    }
    access();
    return true;
  };
  actions.setInputPortValue = [this, whileRunning](const char *port, const char *value, std::string *error) {
    return whileRunning(error, [&] { m_entryPoints->setInputPortValue(port, value); });
  };
  actions.getPortValue = [this, whileRunning](const char *port, bool asSummary, char **value, std::string *error) {
    return whileRunning(error, [&] {
      ZelCompositionState state = {this, "Top"};
      *value = ZelCompositionContext_getPortValue(&state, port, asSummary ? 0 : 1);
    });
  };
  actions.fireTriggerPort = [this, whileRunning](const char *port, std::string *error) {
    return whileRunning(error, [&] {
      ZelCompositionState state = {this, "Top"};
      ZelCompositionContext_fireTriggerPortEvent(&state, port);
    });
  };
  actions.sendPortData = [this, whileRunning](const char *port, bool enabled, std::string *error) {
    // Switching a port off skips the existence check, so it succeeds for unknown names and when
    // the composition isn't running.
    const bool everyPort = strcmp(port, "*") == 0;
    // Only ports that exist are remembered: names the runner makes up would pile up forever.
    if (!everyPort && enabled) {
      bool exists = false;
      if (!whileRunning(error, [&] {
            ZelCompositionState state = {this, "Top"};
            exists = zelGetNodeIndexForPort(&state, port) != ULONG_MAX;
          }))
        return false;
      if (!exists) {
        *error = "there is no such port";
        return false;
      }
    }
    std::lock_guard lock(m_portDataMutex);
    if (everyPort) {
      m_sendAllPortData = enabled;
      // Switching "*" off also forgets ports asked for by name: after enabling "a", then "*", then
      // disabling "*", no values are sent, not even those of "a".
      if (!enabled)
        m_portDataWanted.clear();
    } else if (enabled) {
      m_portDataWanted.insert(port);
    } else {
      m_portDataWanted.erase(port);
    }
    return true;
  };
  return ZelRunnerControl_handleRequest(request, actions);
}
