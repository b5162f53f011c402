/*
 * Takes the runtime state through whole life cycles against the recording composition: init,
 * start, a stop by one of several routes, then fini, after which the recorded calls are compared
 * with the expected sequence. The entry points run away from the main thread while the test turns
 * the event loop, so most waits turn the loop until a condition holds. The fixture resets the
 * recorder around each test, because its lists and hold flags are shared by the whole process.
 */
#include "ZelCompositionContext.h"
#include "ZelEventLoop.h"
#include "ZelException.h"
#include "ZelRuntimeState.h"
#include "ZelTestComposition.h"

#include <gtest/gtest.h>
#include <zmq.h>

#include "ZelTestSupport.h"

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <dlfcn.h>
#include <functional>
#include <thread>
#include <unistd.h>

extern "C" void *zelRuntimeState;

namespace {

using Clock = std::chrono::steady_clock;

// The count includes ".", ".." and the descriptor that opendir itself holds, so three open
// descriptors give 6. The surplus is the same at each call, which makes two counts comparable.
int openDescriptorCount() {
  int count = 0;
  if (DIR *listing = opendir("/proc/self/fd")) {
    while (readdir(listing))
      ++count;
    closedir(listing);
  }
  return count;
}

const std::vector<std::string> fullRun = {
    "zelSetup",        "zelInstanceInit", "zelInstanceTriggerStart", "zelInstanceTriggerStop",
    "zelInstanceFini", "zelCleanup"};

class RuntimeState : public ::testing::Test {
protected:
  void SetUp() override {
    ZelTestComposition::reset();
    handle = dlopen(nullptr, RTLD_LAZY);
    ASSERT_NE(handle, nullptr);
  }
  void TearDown() override {
    // Resetting lets go of a hold that a failed test left and releases the heap value of a run
    // without clean-up.
    ZelTestComposition::reset();
    zelRuntimeState = nullptr;
    dlclose(handle);
  }
  void init(ZelRuntimeState &state, bool paused = false, int runnerPipe = -1, bool continueIfRunnerDies = false,
            const char *control = nullptr, const char *telemetry = nullptr) {
    // Set before the run, as zelInstanceTriggerStart reads this global to build the composition
    // state for its telemetry message.
    zelRuntimeState = &state;
    state.init(nullptr, control, telemetry, paused, 0, runnerPipe, continueIfRunnerDies, "", handle);
  }
  // Starts the composition and turns the loop until it runs.
  void startAndWait(ZelRuntimeState &state) {
    state.startComposition();
    // A timeout of 0 makes waitForCall return at once, so the loop keeps turning between checks.
    ASSERT_TRUE(ZelTest_turnLoopUntil([] { return ZelTestComposition::waitForCall("zelInstanceTriggerStart", 0); }));
  }
  void *handle = nullptr;
};

TEST_F(RuntimeState, StartAndStopCallTheEntryPointsInOrderOffTheMainThread) {
  ZelRuntimeState state;
  bool finiCallbackRan = false;
  static bool *ran = nullptr;
  ran = &finiCallbackRan;
  state.persistentState->addFiniCallback([] { *ran = true; });
  init(state);
  EXPECT_FALSE(state.isStopped());
  startAndWait(state);
  state.stopCompositionAsOrderedByComposition();
  ASSERT_TRUE(ZelTest_turnLoopUntil([&] { return state.isStopped(); }));
  state.fini();
  EXPECT_EQ(ZelTestComposition::calls(), fullRun);
  EXPECT_FALSE(ZelTestComposition::ranOnResettingThread());
  EXPECT_TRUE(finiCallbackRan);
  EXPECT_FALSE(state.hasInitFailed());
}

TEST_F(RuntimeState, AMissingEntryPointFailsInitAndReportsStopped) {
  void *library = dlopen("libz.so.1", RTLD_LAZY);
  ASSERT_NE(library, nullptr);
  ZelRuntimeState state;
  try {
    state.init(nullptr, nullptr, nullptr, false, 0, -1, false, "", library);
    FAIL() << "init accepted an image without entry points";
  } catch (const ZelException &exception) {
    EXPECT_NE(std::string(exception.what()).find("\"zelSetup\""), std::string::npos) << exception.what();
  }
  EXPECT_TRUE(state.isStopped());
  EXPECT_TRUE(state.hasInitFailed());
  state.startComposition();
  EXPECT_TRUE(ZelTestComposition::calls().empty());
  state.fini();
  dlclose(library);
}

TEST_F(RuntimeState, ANetworkEndpointIsRefused) {
  // A TCP address, a relative socket path and a path straight under /tmp are each tried as control
  // and as telemetry endpoint; the channel test further down uses a socket in a private folder
  // made by mkdtemp.
  for (const char *endpoint : {"tcp://127.0.0.1:5555", "ipc://relative/socket", "ipc:///tmp/socket"}) {
    SCOPED_TRACE(endpoint);
    ZelRuntimeState state;
    EXPECT_THROW(init(state, false, -1, false, endpoint, nullptr), ZelException);
    EXPECT_THROW(init(state, false, -1, false, nullptr, endpoint), ZelException);
    EXPECT_TRUE(state.isStopped());
    state.fini();
  }
  EXPECT_TRUE(ZelTestComposition::calls().empty());
}

TEST_F(RuntimeState, AStopAskedForWhileStartingRunsWhenStartingIsOver) {
  ZelTestComposition::holdInstanceInit();
  ZelRuntimeState state;
  init(state);
  state.startComposition();
  ASSERT_TRUE(ZelTestComposition::waitForCall("zelInstanceInit", 10));
  state.stopCompositionAsOrderedByComposition();
  // The request shows at once, but the state isn't stopped while init is held; the full sequence
  // at the end shows that starting, triggers included, was completed first.
  EXPECT_TRUE(state.persistentState->isStopRequested());
  EXPECT_FALSE(state.isStopped());
  ZelTestComposition::releaseInstanceInit();
  ASSERT_TRUE(ZelTest_turnLoopUntil([&] { return state.isStopped(); }));
  state.fini();
  EXPECT_EQ(ZelTestComposition::calls(), fullRun);
}

TEST_F(RuntimeState, TriggersThatNeverStopEndTheRunAfterTheBound) {
  ZelTestComposition::holdTriggerStop();
  auto state = std::make_unique<ZelRuntimeState>();
  state->setTriggerStopTimeout(0.2);
  init(*state);
  startAndWait(*state);
  state->stopCompositionAsOrderedByComposition();
  // The hold is still on, so the state can stop within these 5 seconds only by giving up after its
  // 0.2-second bound.
  ASSERT_TRUE(ZelTest_turnLoopUntil([&] { return state->isStopped(); }, 5));
  state->fini();
  // The held nodes are neither finalised nor torn down, and the state can't run again.
  EXPECT_EQ(
      ZelTestComposition::calls(),
      (std::vector<std::string>{"zelSetup", "zelInstanceInit", "zelInstanceTriggerStart", "zelInstanceTriggerStop"}));
  EXPECT_THROW(init(*state), ZelException);
  // The state is destroyed while zelInstanceTriggerStop is still waiting, so that call outlives
  // it; the hold has to be released after this.
  state.reset();
  ZelTestComposition::releaseTriggerStop();
}

TEST_F(RuntimeState, WhileTerminationIsDisabledTheStopWaitsForTheTriggers) {
  ZelTestComposition::holdTriggerStop();
  ZelRuntimeState state;
  state.setTriggerStopTimeout(0.1);
  init(state);
  startAndWait(state);
  state.disableTermination();
  EXPECT_TRUE(state.isTerminationDisabled());
  state.stopCompositionAsOrderedByComposition();
  // Half a second is five times the 0.1-second bound, so a stop that ignored the disabled
  // termination would show here.
  EXPECT_FALSE(ZelTest_turnLoopUntil([&] { return state.isStopped(); }, 0.5));
  ZelTestComposition::releaseTriggerStop();
  ASSERT_TRUE(ZelTest_turnLoopUntil([&] { return state.isStopped(); }));
  state.enableTermination();
  state.fini();
  EXPECT_EQ(ZelTestComposition::calls(), fullRun);
}

TEST_F(RuntimeState, SigtermStopsTheCompositionInOrder) {
  // Needed before the signal is sent: SIGTERM's default action would end the test process.
  ZelEventLoop_installSignalHandlers();
  ZelRuntimeState state;
  init(state);
  startAndWait(state);
  ASSERT_EQ(kill(getpid(), SIGTERM), 0);
  ASSERT_TRUE(ZelTest_turnLoopUntil([&] { return state.isStopped(); }));
  state.fini();
  EXPECT_EQ(ZelTestComposition::calls(), fullRun);
}

TEST_F(RuntimeState, ARunnerWhosePipeClosesStopsTheComposition) {
  for (bool continueIfRunnerDies : {false, true}) {
    SCOPED_TRACE(continueIfRunnerDies ? "continue if runner dies" : "stop if runner dies");
    ZelTestComposition::reset();
    int runnerPipe[2];
    ASSERT_EQ(pipe(runnerPipe), 0);
    ZelRuntimeState state;
    init(state, false, runnerPipe[0], continueIfRunnerDies);
    startAndWait(state);
    // The state was given the read end, and closing the write end brings it to end of file, as the
    // runner's death would. When the composition is to go on, the half-second wait has to run out,
    // and fini then does the stopping, so both cases record the full sequence.
    close(runnerPipe[1]);
    EXPECT_EQ(ZelTest_turnLoopUntil([&] { return state.isStopped(); }, continueIfRunnerDies ? 0.5 : 10),
              !continueIfRunnerDies);
    state.fini();
    close(runnerPipe[0]);
    EXPECT_EQ(ZelTestComposition::calls(), fullRun);
  }
}

// Told to go on without its runner, the composition still drops the runner channel for good
// once the runner is gone, so nobody else can take the runner's place on it.
TEST_F(RuntimeState, ARunnerThatGoesTakesTheChannelWithItWhenTheCompositionGoesOn) {
  char pattern[] = "/tmp/zel-state-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const std::string telemetry = "ipc://" + folder + "/telemetry";
  void *context = zmq_ctx_new();
  void *pull = zmq_socket(context, ZMQ_PULL);
  ASSERT_EQ(zmq_bind(pull, telemetry.c_str()), 0);
  int runnerPipe[2];
  ASSERT_EQ(pipe(runnerPipe), 0);
  ZelRuntimeState state;
  init(state, false, runnerPipe[0], true, nullptr, telemetry.c_str());
  startAndWait(state);
  EXPECT_TRUE(state.hasChannel());
  close(runnerPipe[1]);
  EXPECT_TRUE(ZelTest_turnLoopUntil([&] { return !state.hasChannel(); }));
  EXPECT_FALSE(state.isStopped());
  state.fini();
  close(runnerPipe[0]);
  // zmq_ctx_term blocks until every socket of the context is closed, so the socket goes first;
  // likewise rmdir needs an empty folder.
  zmq_close(pull);
  zmq_ctx_term(context);
  unlink((folder + "/telemetry").c_str());
  rmdir(folder.c_str());
}

TEST_F(RuntimeState, PausedStartsWithEventsDropped) {
  ZelRuntimeState state;
  init(state, true);
  ZelCompositionState compositionState = {&state, "Top"};
  EXPECT_TRUE(state.isPaused());
  EXPECT_TRUE(zelIsPaused(&compositionState));
  state.setPaused(false);
  EXPECT_FALSE(zelIsPaused(&compositionState));
  state.fini();
}

TEST_F(RuntimeState, StartsAndStopsAHundredTimesWithoutLeaking) {
  const int descriptorsBefore = openDescriptorCount();
  ZelRuntimeState reused;
  for (int run = 0; run < 100; ++run) {
    ZelTestComposition::reset();
    auto fresh = std::make_unique<ZelRuntimeState>();
    // Even runs use a new state and odd runs the same one again, 50 each, so both a single use and
    // repeated init and fini are covered.
    ZelRuntimeState &state = run % 2 ? reused : *fresh;
    int runnerPipe[2];
    ASSERT_EQ(pipe(runnerPipe), 0);
    init(state, false, runnerPipe[0]);
    startAndWait(state);
    state.stopCompositionAsOrderedByComposition();
    ASSERT_TRUE(ZelTest_turnLoopUntil([&] { return state.isStopped(); }));
    state.fini();
    close(runnerPipe[0]);
    close(runnerPipe[1]);
    ASSERT_EQ(ZelTestComposition::calls(), fullRun) << "run " << run;
  }
  EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

TEST_F(RuntimeState, FiniStopsARunningComposition) {
  ZelRuntimeState state;
  init(state);
  startAndWait(state);
  // No stop was asked for and the loop isn't turned again by the test, so fini itself has to bring
  // the run to its end before it returns.
  state.fini();
  EXPECT_TRUE(state.isStopped());
  EXPECT_EQ(ZelTestComposition::calls(), fullRun);
}

} // namespace
