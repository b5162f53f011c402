/*
 * Builds a two-node composition from hand-written callbacks and checks how its context sets up
 * ports, locks nodes, runs events and tears down. The fixture registers the metadata first and
 * then initialises, which calls back into createContext and setPortValue; what the callbacks
 * record in globals is what the tests compare. Event tests take an id, schedule a worker on the
 * trigger port's queue and wait for it to finish, since the work runs apart from the test's own
 * thread.
 */
#include "ZelCompositionContext.h"
#include "ZelDispatch.h"
#include "ZelHeap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A small composition: node 0 has an event port, a text-like data port and a trigger port;
// node 1 has one data port. The set-port-value callback records what the runtime core sets.
std::mutex recordMutex;
// An entry is the port, "=", the value, a space and the five flags in parameter order.
// "Node:text=\"hi\" 00001" therefore means that setNew alone was on.
std::vector<std::string> setCalls;

// Serves both nodes, told apart by index. The order of the ports array has to match the order in
// which SetUp adds the port metadata, because ports are looked up by position.
ZelNodeContext *createContext(unsigned long nodeIndex) {
  ZelNodeContext *node = zelCreateNodeContext(nodeIndex == 0, false, 0);
  unsigned long count = nodeIndex == 0 ? 3 : 1;
  auto **ports = static_cast<ZelPortContext **>(calloc(count, sizeof(ZelPortContext *)));
  if (nodeIndex == 0) {
    // An event port has no data buffer, which is why zelGetDataForPort gives null for it later.
    ports[0] = zelCreatePortContext(nullptr, false, nullptr);
    ports[1] = zelCreatePortContext(calloc(1, sizeof(void *)), false, nullptr);
    // The string becomes the label of the trigger's queue, which the first test reads back.
    ports[2] = zelCreatePortContext(nullptr, true, "test.composition.Node:fired");
  } else {
    ports[0] = zelCreatePortContext(calloc(1, sizeof(long)), false, nullptr);
  }
  zelSetNodeContextPortContexts(node, ports, count);
  return node;
}

void setPortValue(ZelCompositionState *, const char *portIdentifier, const char *value, int threadSafe, int downstream,
                  int telemetry, int releaseOld, int setNew) {
  std::lock_guard lock(recordMutex);
  setCalls.push_back(std::string(portIdentifier) + "=" + value + " " + std::to_string(threadSafe) +
                     std::to_string(downstream) + std::to_string(telemetry) + std::to_string(releaseOld) +
                     std::to_string(setNew));
}

char *getPortValue(ZelCompositionState *, const char *, int, int) {
  return nullptr;
}
void firePort(ZelCompositionState *, const char *) {}
std::atomic<int> releasedBuffers{0};
// Counts the calls, so that the fini test can tell how many data ports were released.
void releasePortData(void *, unsigned long) {
  ++releasedBuffers;
}

class CompositionContextTest : public ::testing::Test {
protected:
  void SetUp() override {
    state = zelCreateCompositionState(&runtimeState, "Top");
    // The records are globals that outlive a fixture, so they are emptied before initialisation
    // adds this test's own entries.
    setCalls.clear();
    releasedBuffers = 0;
    // Nodes are numbered in the order they are added: "Node" is 0 and "Other" is 1, the indices
    // createContext tests for.
    zelAddNodeMetadata(state, "Node", createContext, setPortValue, getPortValue, firePort, releasePortData);
    zelAddPortMetadata(state, "Node:refresh", "refresh", 16, "");
    zelAddPortMetadata(state, "Node:text", "text", 1, "\"hi\"");
    zelAddPortMetadata(state, "Node:fired", "fired", 16, "");
    zelAddNodeMetadata(state, "Other", createContext, setPortValue, getPortValue, firePort, releasePortData);
    zelAddPortMetadata(state, "Other:number", "number", 5, "");
    // Comes last because it builds the contexts from the metadata added above.
    zelInitContextForTopLevelComposition(state, true, 0);
  }
  void TearDown() override {
    zelFiniContextForTopLevelComposition(state);
    zelFreeCompositionState(state);
  }
  int runtimeState = 0;
  ZelCompositionState *state = nullptr;
};

TEST_F(CompositionContextTest, BuildsContextsAndGivesDataPortsTheirInitialValues) {
  // The two event ports get no call, while a data port with an empty initial value is still set.
  EXPECT_EQ(setCalls, (std::vector<std::string>{"Node:text=\"hi\" 00001", "Other:number= 00001"}));
  EXPECT_EQ(zelGetNodeIndexForPort(state, "Other:number"), 1ul);
  EXPECT_EQ(zelGetTypeIndexForPort(state, "Node:text"), 1ul);
  EXPECT_NE(zelGetDataForPort(state, "Node:text"), nullptr);
  EXPECT_EQ(zelGetDataForPort(state, "Node:refresh"), nullptr);
  EXPECT_EQ(zelGetDataForPort(state, "Nowhere:x"), nullptr);
  ZelPortContext *trigger = zelGetNodeContextPortContext(zelGetNodeContext(state, 0), 2);
  ASSERT_NE(zelGetPortContextTriggerQueue(trigger), nullptr);
  EXPECT_STREQ(ZelDispatch_getQueueLabel(zelGetPortContextTriggerQueue(trigger)), "test.composition.Node:fired");
  // The nodes are 0 and 1, so index 2 is just past the end and gives null.
  EXPECT_EQ(zelGetNodeContext(state, 2), nullptr);
}

TEST_F(CompositionContextTest, SameEventReclaimsWithoutWaitingAndOneReleaseFrees) {
  uint64_t a = zelGetNextEventId(state);
  uint64_t b = zelGetNextEventId(state);
  EXPECT_NE(a, b);
  unsigned long both[] = {0, 1};
  zelLockNodes(state, both, 2, a);
  // Event a already holds node 0. If the lock didn't recognise its holder by event id, this call
  // would block the test for good.
  zelLockNode(state, 0, a);
  std::atomic<bool> otherGotIt{false};
  std::thread other([&] {
    zelLockNode(state, 0, b);
    otherGotIt = true;
    zelUnlockNode(state, 0);
  });
  // Gives the other thread time to reach its lock, so that the check below can catch it getting in
  // too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(otherGotIt);
  // Node 0 was locked twice, but one unlock must be enough: locks by the same event aren't
  // counted. Otherwise the join below would hang.
  zelUnlockNode(state, 0);
  other.join();
  EXPECT_TRUE(otherGotIt);
  // Node 1 is still held from zelLockNodes, which took both.
  zelUnlockNode(state, 1);
}

// What the chains of one event share. Chains may run on different threads, so order is touched
// under the mutex.
struct ChainRun {
  std::mutex mutex;
  std::vector<unsigned long> order;
  ZelCompositionState *state;
  uint64_t eventId;
};

struct ChainContext {
  ChainRun *run;
  unsigned long chain;
};

// The chain notes itself before it returns its threads, because that return is what lets
// downstream chains start. The other way round, a later chain could get into the list first.
void runChain(void *p) {
  auto *c = static_cast<ChainContext *>(p);
  {
    std::lock_guard lock(c->run->mutex);
    c->run->order.push_back(c->chain);
  }
  zelReturnThreadsForChainWorker(c->run->state, c->run->eventId, c->chain);
}

TEST_F(CompositionContextTest, ChainWorkersStartOnlyAfterTheirUpstreamChains) {
  ZelCompositionContext *composition = zelGetCompositionContext(state);
  uint64_t before = ZelCompositionContext_getFinishedEventCount(composition);
  ChainRun run;
  run.state = state;
  run.eventId = zelGetNextEventId(state);
  ChainContext inlineChain{&run, 0}, second{&run, 1}, third{&run, 2};
  ZelDispatchQueue *queue = ZelDispatch_getGlobalQueue(0);
  ZelDispatchQueue *trigger =
      zelGetPortContextTriggerQueue(zelGetNodeContextPortContext(zelGetNodeContext(state, 0), 2));
  // The worker callback takes a single pointer, so everything it needs is bundled here. The bundle
  // lives on the test's stack and has to outlast the worker.
  struct Start {
    ChainRun *run;
    ChainContext *contexts[3];
    ZelDispatchQueue *queue;
  } start{&run, {&inlineChain, &second, &third}, queue};
  zelScheduleTriggerWorker(
      state, trigger, &start,
      [](void *p) {
        auto *s = static_cast<Start *>(p);
        // Chain 2 waits for chains 0 and 1; chain 1 waits for chain 0.
        auto *up2 = static_cast<unsigned long *>(malloc(2 * sizeof(unsigned long)));
        up2[0] = 0;
        up2[1] = 1;
        // Chain 2 is scheduled before chain 1 on purpose: the order 0, 1, 2 can then come from the
        // waiting on upstream chains and not from the order of scheduling.
        zelScheduleChainWorker(s->run->state, s->queue, s->contexts[2], runChain, 1, 1, s->run->eventId, 2, up2, 2);
        auto *up1 = static_cast<unsigned long *>(malloc(sizeof(unsigned long)));
        up1[0] = 0;
        zelScheduleChainWorker(s->run->state, s->queue, s->contexts[1], runChain, 1, 1, s->run->eventId, 1, up1, 1);
        // Chain 0 runs inside the trigger worker itself and isn't scheduled, so it is granted its
        // threads by hand; runChain gives them back.
        zelGrantThreadsToChain(s->run->state, 1, 1, s->run->eventId, 0);
        runChain(s->contexts[0]);
      },
      1, 1, run.eventId, 3);
  // Polls up to 200 times at 5 ms, about a second, and stops early once the event is counted as
  // finished.
  for (int i = 0; i < 200 && ZelCompositionContext_getFinishedEventCount(composition) == before; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(ZelCompositionContext_getFinishedEventCount(composition), before + 1);
  std::lock_guard lock(run.mutex);
  EXPECT_EQ(run.order, (std::vector<unsigned long>{0, 1, 2}));
}

TEST_F(CompositionContextTest, TelemetryGoesToTheSinkAndEventFinishedIsSentOnce) {
  std::vector<std::string> messages;
  std::mutex m;
  // The sink has two parts: one receives the messages, the other picks the ports whose data is
  // reported, here just "Node:text".
  ZelCompositionContext_setTelemetrySink(zelGetCompositionContext(state),
                                         {[&](const std::string &s) {
                                            std::lock_guard lock(m);
                                            messages.push_back(s);
                                          },
                                          [](const char *port) { return strcmp(port, "Node:text") == 0; }});
  EXPECT_TRUE(zelShouldSendPortDataTelemetry(state, "Node:text"));
  EXPECT_FALSE(zelShouldSendPortDataTelemetry(state, "Other:number"));
  zelSendInputPortsUpdated(state, "Node:text", true, true, "a \"quoted\" summary");
  uint64_t id = zelGetNextEventId(state);
  ZelDispatchQueue *trigger =
      zelGetPortContextTriggerQueue(zelGetNodeContextPortContext(zelGetNodeContext(state, 0), 2));
  ZelDispatchGroup *done = ZelDispatchGroup_create();
  // Entered before the worker is scheduled, so the wait below can't return before the worker has
  // left the group.
  ZelDispatchGroup_enter(done);
  struct Drop {
    ZelCompositionState *state;
    uint64_t id;
    ZelDispatchGroup *done;
  } drop{state, id, done};
  zelScheduleTriggerWorker(
      state, trigger, &drop,
      [](void *p) {
        auto *d = static_cast<Drop *>(p);
        // Sends the message explicitly, then returns the event's threads. The two messages
        // expected below, one of them from the port update, show that the return adds no second
        // eventFinished.
        zelSendEventFinished(d->state, d->id);
        zelReturnThreadsForTriggerWorker(d->state, d->id);
        ZelDispatchGroup_leave(d->done);
      },
      1, 1, id, 0);
  EXPECT_TRUE(ZelDispatchGroup_wait(done, 5));
  ZelDispatchGroup_release(done);
  std::lock_guard lock(m);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "{\"type\":\"inputPortsUpdated\",\"portIdentifier\":\"Node:text\",\"receivedEvent\":true,"
                         "\"receivedData\":true,\"summary\":\"a \\\"quoted\\\" summary\"}");
  EXPECT_EQ(messages[1], "{\"type\":\"eventFinished\",\"eventId\":" + std::to_string(id) + "}");
}

TEST_F(CompositionContextTest, FiniReleasesEveryDataPort) {
  zelFiniContextForTopLevelComposition(state);
  // The data ports are "Node:text" and "Other:number"; the event ports hold no data to release.
  EXPECT_EQ(releasedBuffers, 2);
  EXPECT_EQ(zelGetNodeContext(state, 0), nullptr);
  // TearDown finalises again: a second fini finds nothing to do.
}

} // namespace
