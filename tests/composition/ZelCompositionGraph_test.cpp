// The graph as the runtime core sees it after registration and context creation.
#include "ZelCompositionEntryPoints.h"
#include "ZelCompositionGraph.h"
#include "ZelCompositionRegistration.h"
#include "ZelDispatch.h"

#include "ZelCompositionGraph_testDoubles.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// Checks the generated graph tables against what the runtime core reports once the nodes are
// registered and their contexts exist. The fixture builds one top-level composition per test; the
// tests then walk the node and port rows and compare them with lookups by identifier, context
// pointers and trigger queues. The last two suites use no fixture, because they read constant
// data: the module's JSON description and the list of stateful nodes. Counts and indexes are
// written out as numbers, so adding, removing or reordering a node or port means updating them
// here.
class CompositionGraphTest : public ::testing::Test {
protected:
  // The order matters: the nodes must be registered with the state before the core can build a
  // context for each of them.
  void SetUp() override {
    state = zelCreateCompositionState(&runtimeState, "Top");
    BrisquelzugRla__compositionAddNodeMetadata(state);
    zelInitContextForTopLevelComposition(state, true, 0);
  }
  // Runs SetUp backwards. The state is still needed to finish the contexts, so it is freed last.
  void TearDown() override {
    zelFiniContextForTopLevelComposition(state);
    ZelCompositionContext_destroyForRuntimeState(&runtimeState);
    zelFreeCompositionState(state);
  }

  // Just its address matters here: it identifies the runtime state when the context is created and
  // later destroyed.
  int runtimeState = 0;
  ZelCompositionState *state = nullptr;
};

TEST_F(CompositionGraphTest, registersTwentyThreeNodesAndOneHundredThirtySixPorts) {
  unsigned long ports = 0;
  for (unsigned long n = 0; n < ZelNode_count; ++n) {
    const ZelNodeRow &node = ZelCompositionGraph_nodes[n];
    // Asserted rather than expected, since the port checks below use this context.
    ASSERT_NE(zelGetNodeContext(state, n), nullptr) << node.identifier;
    // p restarts for each node while ports runs on, so ports ends as the total over the whole
    // graph.
    for (unsigned long p = 0; p < node.portCount; ++p, ++ports) {
      const char *id = node.ports[p].identifier;
      EXPECT_EQ(zelGetNodeIndexForPort(state, id), n) << id;
      EXPECT_EQ(zelGetTypeIndexForPort(state, id), node.ports[p].typeIndex) << id;
      // Compares addresses, not contents: both ways to reach a port's data must lead to the same
      // buffer.
      EXPECT_EQ(zelGetDataForPort(state, id), ZelCompositionGraph_getPortData(state, n, p)) << id;
      EXPECT_EQ(std::string(id), std::string(node.identifier) + ":" + node.ports[p].name);
    }
    // portCount is one past the last valid port index, so the context must hold exactly as many
    // ports as the row says.
    EXPECT_EQ(zelGetNodeContextPortContext(zelGetNodeContext(state, n), node.portCount), nullptr);
  }
  EXPECT_EQ(ports, 136u);
  EXPECT_EQ(zelGetNodeContext(state, ZelNode_count), nullptr);
}

// Pins a sample of ports to literal indexes, so a table that is consistent with itself but shifted
// still fails.
TEST_F(CompositionGraphTest, portsTellTheirNodeAndTypeIndex) {
  struct Case {
    const char *identifier;
    unsigned long nodeIndex, typeIndex;
  } cases[] = {
      {"SaveData3:overwriteUrl", 21, 5},
      {"SaveButton2:window", 0, 8},
      {"RenderLayersToWindow:layers", 1, 13},
      {"RenderLayersToWindow:multisampling", 1, 15},
      {"ChangeWindowSize:unit", 22, 6},
      {"MakeTextField4:width", 13, 14},
      {"DisplayOpenWindow:fileType", 3, 7},
      {"MakeList:5", 14, 12},
      {"FetchData:data", 5, 3},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(zelGetNodeIndexForPort(state, c.identifier), c.nodeIndex) << c.identifier;
    EXPECT_EQ(zelGetTypeIndexForPort(state, c.identifier), c.typeIndex) << c.identifier;
  }
  // 99 is no valid node index, so a search that reports success without writing its results is
  // noticed.
  unsigned long node = 99, port = 99;
  ASSERT_TRUE(ZelCompositionGraph_findPort("SaveData3:overwriteUrl", &node, &port));
  EXPECT_EQ(node, 21u);
  EXPECT_EQ(port, 3u);
  // An unknown port name, an identifier without a colon and a null identifier must each be
  // reported as not found.
  EXPECT_FALSE(ZelCompositionGraph_findPort("SaveData3:nothing", &node, &port));
  EXPECT_FALSE(ZelCompositionGraph_findPort("SaveData3", &node, &port));
  EXPECT_FALSE(ZelCompositionGraph_findPort(nullptr, &node, &port));
}

// Port 0 is the refresh port on each node. It carries an event and no data, hence no buffer, and
// it is an input, hence no trigger queue.
TEST_F(CompositionGraphTest, everyRefreshPortIsAnEventInputWithoutBufferOrQueue) {
  for (unsigned long n = 0; n < ZelNode_count; ++n) {
    const ZelPortRow *refresh = ZelCompositionGraph_getPort(n, 0);
    ASSERT_NE(refresh, nullptr);
    EXPECT_STREQ(refresh->name, "refresh");
    EXPECT_EQ(refresh->typeIndex, ZelTypeIndex_Event);
    ZelPortContext *context = ZelCompositionGraph_getPortContext(state, n, 0);
    EXPECT_EQ(zelGetPortContextData(context), nullptr);
    EXPECT_EQ(zelGetPortContextTriggerQueue(context), nullptr);
  }
}

TEST_F(CompositionGraphTest, triggerPortsGetASerialQueueLabelledWithTheirIdentifier) {
  // A set drops duplicates, so its size counts distinct labels; two triggers sharing a label would
  // make it too small.
  std::set<std::string> labels;
  for (unsigned long n = 0; n < ZelNode_count; ++n) {
    const ZelNodeRow &node = ZelCompositionGraph_nodes[n];
    for (unsigned long p = 0; p < node.portCount; ++p) {
      ZelDispatchQueue *queue = zelGetPortContextTriggerQueue(ZelCompositionGraph_getPortContext(state, n, p));
      // The check goes both ways: trigger ports must have a queue, and other ports must not.
      if (node.ports[p].kind != ZelPortKind_Trigger) {
        EXPECT_EQ(queue, nullptr) << node.ports[p].identifier;
        continue;
      }
      ASSERT_NE(queue, nullptr) << node.ports[p].identifier;
      labels.insert(ZelDispatch_getQueueLabel(queue));
    }
  }
  EXPECT_EQ(labels.size(), 12u);
  // A label is the fixed prefix followed by the port identifier.
  EXPECT_TRUE(labels.count("org.brisquel.composition.SaveButton2:pressed"));
  EXPECT_TRUE(labels.count("org.brisquel.composition.RenderLayersToWindow:updatedWindow"));
  for (const ZelTriggerRow &trigger : ZelCompositionGraph_triggers)
    EXPECT_EQ(ZelCompositionGraph_getPort(trigger.nodeIndex, trigger.portIndex)->kind, ZelPortKind_Trigger);
}

TEST_F(CompositionGraphTest, contextOfTheSpinOffNodeHasNoBuffersAndOneTrigger) {
  // Made by the create-context callback while the runtime core built the contexts.
  ZelNodeContext *context = zelGetNodeContext(state, ZelNode_ManuallyFirableTrigger);
  ASSERT_NE(context, nullptr);
  // Ports 0 to 2 are all this node has, and none carries data; port 2 alone has a queue.
  for (unsigned long p = 0; p < 3; ++p)
    EXPECT_EQ(zelGetPortContextData(zelGetNodeContextPortContext(context, p)), nullptr);
  EXPECT_EQ(zelGetNodeContextPortContext(context, 3), nullptr);
  EXPECT_EQ(zelGetPortContextTriggerQueue(zelGetNodeContextPortContext(context, 0)), nullptr);
  EXPECT_EQ(zelGetPortContextTriggerQueue(zelGetNodeContextPortContext(context, 1)), nullptr);
  ZelDispatchQueue *queue = zelGetPortContextTriggerQueue(zelGetNodeContextPortContext(context, 2));
  ASSERT_NE(queue, nullptr);
  EXPECT_STREQ(ZelDispatch_getQueueLabel(queue), "org.brisquel.composition.ManuallyFirableTrigger:spunOff");
}

TEST_F(CompositionGraphTest, contextOfTheSaveDialogHasElevenPortsAndNoTrigger) {
  ZelNodeContext *context = zelGetNodeContext(state, ZelNode_DisplaySaveWindow);
  ASSERT_NE(context, nullptr);
  for (unsigned long p = 0; p < 11; ++p) {
    ZelPortContext *port = zelGetNodeContextPortContext(context, p);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(zelGetPortContextTriggerQueue(port), nullptr);
    // These three ports carry events without data.
    bool eventOnly = p == ZelPort_DisplaySaveWindow_refresh || p == ZelPort_DisplaySaveWindow_show ||
                     p == ZelPort_DisplaySaveWindow_canceled;
    // Comparing the two booleans checks both directions at once: event-only ports have no buffer,
    // and the other eight have one.
    EXPECT_EQ(zelGetPortContextData(port) == nullptr, eventOnly) << p;
  }
  EXPECT_EQ(zelGetNodeContextPortContext(context, 11), nullptr);
  EXPECT_EQ(ZelCompositionTypes_get(ZelCompositionGraph_getPort(18, ZelPort_DisplaySaveWindow_fileType)->typeIndex)
                ->bufferSize,
            4u);
}

// Valid indexes run from 0 to 22, so 23 is the first one outside and ~0ul the largest possible.
TEST_F(CompositionGraphTest, noContextPastTheLastNode) {
  EXPECT_EQ(BrisquelzugRla__compositionCreateContextForNode(23), nullptr);
  EXPECT_EQ(BrisquelzugRla__compositionCreateContextForNode(~0ul), nullptr);
}

TEST(CompositionGraphMetadata, isCompactJsonWithTitleAndSortedDependencies) {
  // The parsed tree belongs to this test and is released by the put at the end; the members
  // fetched from it are borrowed and stay valid until then.
  json_object *js = json_tokener_parse(BrisquelzugRla__moduleDetails);
  ASSERT_NE(js, nullptr);
  // No white space between tokens: the text is its own plain serialisation.
  EXPECT_STREQ(json_object_to_json_string_ext(js, JSON_C_TO_STRING_PLAIN), BrisquelzugRla__moduleDetails);
  std::vector<std::string> keys;
  json_object_object_foreach(js, key, value) {
    (void)value;
    keys.emplace_back(key);
  }
  // json-c iterates an object in insertion order, so this also fixes the order of the keys in the
  // text.
  EXPECT_EQ(keys, (std::vector<std::string>{"title", "description", "keywords", "dependencies", "node"}));
  json_object *member = nullptr;
  ASSERT_TRUE(json_object_object_get_ex(js, "title", &member));
  EXPECT_STREQ(json_object_get_string(member), "Brisquel");
  ASSERT_TRUE(json_object_object_get_ex(js, "keywords", &member));
  EXPECT_EQ(json_object_array_length(member), 3u);
  ASSERT_TRUE(json_object_object_get_ex(js, "dependencies", &member));
  // Must stop the test on failure, because the loop below reads exactly 18 elements.
  ASSERT_EQ(json_object_array_length(member), 18u);
  std::vector<std::string> dependencies;
  for (size_t i = 0; i < 18; ++i)
    dependencies.emplace_back(json_object_get_string(json_object_array_get_idx(member, i)));
  EXPECT_TRUE(std::is_sorted(dependencies.begin(), dependencies.end()));
  // Several nodes can share a class; the set reduces the 23 nodes to their distinct classes, which
  // must match the dependencies with none missing and none extra.
  std::set<std::string> classes;
  for (const ZelNodeRow &node : ZelCompositionGraph_nodes)
    classes.insert(node.nodeClass);
  EXPECT_EQ(std::set<std::string>(dependencies.begin(), dependencies.end()), classes);
  ASSERT_TRUE(json_object_object_get_ex(js, "node", &member));
  EXPECT_EQ(json_object_object_length(member), 0);
  json_object_put(js);
}

// The list holds node indexes, but its order follows the identifiers compared as strings, not the
// indexes.
TEST(CompositionGraphTables, statefulNodesAreVisitedInIdentifierOrder) {
  std::vector<std::string> visited;
  for (unsigned long n : ZelCompositionGraph_statefulNodes) {
    EXPECT_TRUE(ZelCompositionGraph_nodes[n].isStateful);
    visited.emplace_back(ZelCompositionGraph_nodes[n].identifier);
  }
  EXPECT_TRUE(std::is_sorted(visited.begin(), visited.end()));
  int stateful = 0;
  for (const ZelNodeRow &node : ZelCompositionGraph_nodes)
    stateful += node.isStateful;
  // Summing the flags over the full table counts the stateful nodes independently of the list
  // above.
  EXPECT_EQ(stateful, 8);
}

} // namespace
