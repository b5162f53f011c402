// The exported entry points: set-up, the instance life cycle of the eight stateful nodes
// with test-double node classes, trigger start and stop under claims of all nodes, and the
// published-port interface.
#include "ZelCompositionEntryPoints.h"
#include "ZelCompositionEvents.h"
#include "ZelCompositionGraph.h"
#include "ZelDispatch.h"

#include "ZelCompositionGraph_testDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Gives each test a freshly set-up composition with a composition state of its own. The node
// classes are doubles: they log their calls in a list that takeCalls returns and empties, and
// onSlotCall, when set, receives the call's name and the instance slot.
class CompositionEntryPointsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Set before zelSetup, since the entry points make their composition states from this pointer.
    zelRuntimeState = &runtimeState;
    zelSetup();
    state = zelCreateCompositionState(&runtimeState, "Top");
    // Drops whatever was logged so far. With the instance number reset as well, the first instance
    // of each test is 1, which the expected texts rely on.
    doubles::takeCalls();
    doubles::onSlotCall = nullptr;
    doubles::nextInstanceId = 0;
  }
  void TearDown() override {
    // A test that ended early may have left a hook that refers to its local variables, so the hook
    // goes before the clean-up can call it.
    doubles::onSlotCall = nullptr;
    zelCleanup();
    ZelCompositionContext_destroyForRuntimeState(&runtimeState);
    zelFreeCompositionState(state);
    zelRuntimeState = nullptr;
    // Counted only after the context is destroyed, as its ports can hold references until then.
    EXPECT_EQ(doubles::liveRecords, 0);
  }

  // The instance data is a slot that holds the instance pointer, hence the two steps. A node
  // without state has no slot and gives null.
  void *instanceOf(unsigned long node) {
    void **slot = static_cast<void **>(zelGetNodeContextInstanceData(zelGetNodeContext(state, node)));
    return slot ? *slot : nullptr;
  }

  // Whether one event holds the claims of all 23 nodes.
  bool allNodesClaimed() {
    ZelCompositionContext *context = zelGetCompositionContext(state);
    // The other holders are compared with node 0's. 0 means unclaimed, so a graph that nobody has
    // claimed fails although all its holders are equal.
    uint64_t holder = ZelCompositionContext_getClaimHolder(context, 0);
    for (unsigned long n = 0; n < ZelNode_count; ++n)
      if (holder == 0 || ZelCompositionContext_getClaimHolder(context, n) != holder)
        return false;
    return true;
  }
  bool noNodeClaimed() {
    for (unsigned long n = 0; n < ZelNode_count; ++n)
      if (ZelCompositionContext_getClaimHolder(zelGetCompositionContext(state), n) != 0)
        return false;
    return true;
  }

  // Only the address of this int is used, to identify the runtime state; nothing here reads its
  // value.
  int runtimeState = 0;
  ZelCompositionState *state = nullptr;
};

TEST_F(CompositionEntryPointsTest, setupInstallsTheTwelveTriggerFunctions) {
  // Follows the row order of ZelCompositionGraph_triggers, so a row moved there has to move here
  // too.
  const void *expected[] = {
      reinterpret_cast<const void *>(Top__BrisquelzugRla__MakeTextField__updatedValue),
      reinterpret_cast<const void *>(Top__BrisquelzugRla__MakeTextField__updatedLayer),
      reinterpret_cast<const void *>(Top__BrisquelzugRla__MakeActionButton__updatedLayer),
      reinterpret_cast<const void *>(Top__BrisquelzugRla__MakeActionButton__pressed),
      reinterpret_cast<const void *>(Top__BrisquelzugRla__MakeTextField2__updatedValue),
      reinterpret_cast<const void *>(Top__BrisquelzugRla__MakeTextField2__updatedLayer),
      reinterpret_cast<const void *>(Top__BrisquelzugRla__MakeTextField4__updatedLayer),
      reinterpret_cast<const void *>(Top__BrisquelzugRla__MakeTextField4__updatedValue),
      reinterpret_cast<const void *>(Top__BrisquelzugRla__RenderLayersToWindow__updatedWindow),
      reinterpret_cast<const void *>(Top__BrisquelzugRla__SaveButton2__updatedLayer),
      reinterpret_cast<const void *>(Top__BrisquelzugRla__SaveButton2__pressed),
      reinterpret_cast<const void *>(Top__BrisquelzugRla__ManuallyFirableTrigger__spunOff),
  };
  for (unsigned long i = 0; i < ZelCompositionGraph_triggerCount; ++i) {
    const ZelTriggerRow &trigger = ZelCompositionGraph_triggers[i];
    EXPECT_EQ(zelGetPortContextTriggerFunction(
                  ZelCompositionGraph_getPortContext(state, trigger.nodeIndex, trigger.portIndex)),
              expected[i])
        << i;
  }
}

// Compares the exact call list at each stage. Taking the calls between stages leaves each list
// with the calls of its own stage only.
TEST_F(CompositionEntryPointsTest, lifeCycleVisitsTheStatefulNodesInIdentifierOrder) {
  zelInstanceInit();
  EXPECT_EQ(doubles::takeCalls(),
            (std::vector<std::string>{"open.init -> 1", "save.init -> 2", "button.init -> 3", "text.init -> 4",
                                      "text.init -> 5", "text.init -> 6", "window.init -> 7", "button.init -> 8"}));
  // Node indices in the order in which init made their instances, so nodes[i] holds instance i +
  // 1: node 3 has 1, node 18 has 2 and node 0 has 8.
  const unsigned long nodes[] = {3, 18, 2, 9, 11, 13, 1, 0};
  for (int i = 0; i < 8; ++i) {
    void *instance = instanceOf(nodes[i]);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(doubles::idOf(instance), std::to_string(i + 1));
    EXPECT_EQ(ZelHeap_getReferenceCount(instance), 1);
  }
  EXPECT_EQ(zelGetNodeContextInstanceData(zelGetNodeContext(state, ZelNode_FetchData)), nullptr);

  // Runs inside each class call of the start and the stop, so it sees the claims while they are
  // held; the checks after each stage show that they were given back.
  doubles::onSlotCall = [this](const char *, void **) { EXPECT_TRUE(allNodesClaimed()); };
  zelInstanceTriggerStart();
  // Only the text fields (4 to 6) and the window (7) get a call here; the dialogs and buttons get
  // none.
  EXPECT_EQ(doubles::takeCalls(),
            (std::vector<std::string>{"text.start 4 rl=null triggers tls=Top", "text.start 5 rl=null triggers tls=Top",
                                      "text.start 6 rl=null triggers tls=Top", "window.start 7 trigger"}));
  EXPECT_TRUE(noNodeClaimed());

  zelInstanceTriggerStop();
  EXPECT_EQ(doubles::takeCalls(), (std::vector<std::string>{"text.stop 4 trigger", "text.stop 5 trigger",
                                                            "text.stop 6 trigger", "window.stop 7"}));
  EXPECT_TRUE(noNodeClaimed());
  doubles::onSlotCall = nullptr;

  zelInstanceFini();
  EXPECT_EQ(doubles::takeCalls(),
            (std::vector<std::string>{"open.fini 1", "save.fini 2", "button.fini 3", "text.fini 4", "text.fini 5",
                                      "text.fini 6", "window.fini 7", "button.fini 8"}));
  // The composition's references are dropped: every instance is gone.
  EXPECT_EQ(doubles::liveRecords, 0);
}

TEST_F(CompositionEntryPointsTest, triggerStartPassesTheRenderedLayersTheInputHolds) {
  zelInstanceInit();
  doubles::takeCalls();
  // Sets the input of the second text field only, before the start reads it. That field is
  // instance 5, so calls[1] shows 42 while calls[0], for instance 4, still shows null.
  zelSetInputPortValue("MakeTextField2:renderedLayers", R"({"renderedLayers":42})");
  zelInstanceTriggerStart();
  auto calls = doubles::takeCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], "text.start 4 rl=null triggers tls=Top");
  EXPECT_EQ(calls[1], "text.start 5 rl=42 triggers tls=Top");
  zelInstanceTriggerStop();
  zelInstanceFini();
}

TEST_F(CompositionEntryPointsTest, aClassThatReplacesItsInstanceHandsTheReferenceOver) {
  zelInstanceInit();
  void *replaced = instanceOf(ZelNode_MakeTextField);
  // Keeps the old instance alive past its replacement so that its count can be read: 2 now, and 1
  // once the composition lets go.
  ZelRetain(replaced);
  void *replacement = nullptr;
  doubles::onSlotCall = [&](const char *call, void **instance) {
    // The other text fields come through here too, so the slot's content picks out the one to
    // replace.
    if (std::string(call) == "text.start" && *instance == replaced) {
      replacement = doubles::make("instance", 100);
      *instance = replacement;
    }
  };
  zelInstanceTriggerStart();
  doubles::onSlotCall = nullptr;
  ASSERT_NE(replacement, nullptr);
  EXPECT_EQ(instanceOf(ZelNode_MakeTextField), replacement);
  EXPECT_EQ(ZelHeap_getReferenceCount(replacement), 1);
  EXPECT_EQ(ZelHeap_getReferenceCount(replaced), 1);
  ZelRelease(replaced);
  zelInstanceTriggerStop();
  doubles::takeCalls();
  zelInstanceFini();
  // Index 3 is the first text field, after open, save and button. Its fini gets the replacement's
  // number, 100, in place of 4.
  EXPECT_EQ(doubles::takeCalls()[3], "text.fini 100");
}

// The stop must outlast two things in turn: the group of scheduled workers, then the claim that a
// worker took. The test plays the worker itself and so decides when each one ends.
TEST_F(CompositionEntryPointsTest, triggerStopWaitsForScheduledTriggerWorkersAndForTheLastClaim) {
  zelInstanceInit();
  zelInstanceTriggerStart();
  // A trigger worker has been scheduled but has not run: its event will claim the window node.
  ZelDispatchGroup *workers = zelGetTriggerWorkersScheduled(state);
  ZelDispatchGroup_enter(workers);
  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    zelInstanceTriggerStop();
    stopped = true;
  });
  // The stop's class calls end while the worker is still outstanding.
  for (int i = 0; i < 1000 && doubles::takeCalls().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  uint64_t event = zelGetNextEventId(state);
  // Gives a stop that fails to wait 50 ms in which to show itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(stopped);
  // The worker runs: it claims its node, leaves the group, and its chain ends later.
  zelLockNode(state, ZelNode_RenderLayersToWindow, event);
  ZelDispatchGroup_leave(workers);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(stopped);
  zelUnlockNode(state, ZelNode_RenderLayersToWindow);
  stopper.join();
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(noNodeClaimed());
  zelInstanceFini();
}

TEST_F(CompositionEntryPointsTest, finiDropsOnlyTheCompositionsReference) {
  zelInstanceInit();
  void *window = instanceOf(ZelNode_RenderLayersToWindow);
  // The window class keeps a reference of its own until its window has closed.
  doubles::onSlotCall = [&](const char *call, void **instance) {
    // This retain happens before the composition drops its own reference, so the count goes from 1
    // to 2 and back to 1.
    if (std::string(call) == "window.fini")
      ZelRetain(*instance);
  };
  zelInstanceFini();
  doubles::onSlotCall = nullptr;
  EXPECT_EQ(ZelHeap_getReferenceCount(window), 1);
  // fini doesn't clear the slot, so it still names the window.
  EXPECT_EQ(instanceOf(ZelNode_RenderLayersToWindow), window);
  // Drops the reference that the hook took; otherwise TearDown would count a live record.
  ZelRelease(window);
}

TEST(CompositionPublishedPorts, thereAreNone) {
  // Throws away the calls of earlier tests, as no fixture does it here and the last check expects
  // an empty list.
  doubles::takeCalls();
  EXPECT_EQ(getPublishedInputPortCount(), 0u);
  EXPECT_EQ(getPublishedOutputPortCount(), 0u);
  for (char **names :
       {getPublishedInputPortNames(), getPublishedOutputPortNames(), getPublishedInputPortTypes(),
        getPublishedOutputPortTypes(), getPublishedInputPortDetails(), getPublishedOutputPortDetails()}) {
    // Having no ports still gives an array, whose first entry is the closing null.
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names[0], nullptr);
  }
  int runtimeState = 0;
  zelRuntimeState = &runtimeState;
  // An unknown name gives null for either value of the second argument, and setting or firing it
  // below reaches no node class.
  EXPECT_EQ(getPublishedInputPortValue("x", 0), nullptr);
  EXPECT_EQ(getPublishedOutputPortValue("x", 1), nullptr);
  setPublishedInputPortValue("x", "1");
  const char *names[] = {"x"};
  firePublishedInputPortEvent(names, 1);
  EXPECT_TRUE(doubles::takeCalls().empty());
  ZelCompositionContext_destroyForRuntimeState(&runtimeState);
  zelRuntimeState = nullptr;
}

TEST(CompositionTopLevel, isNamedTop) {
  EXPECT_STREQ(zelTopLevelCompositionIdentifier, "Top");
}

} // namespace
