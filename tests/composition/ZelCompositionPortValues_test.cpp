// Port values by identifier: initial values, get and set round trips, telemetry, the
// data-only re-evaluation of the list nodes, firing triggers, and claims.
#include "ZelCompositionEntryPoints.h"
#include "ZelCompositionGraph.h"
#include "ZelCompositionPortValues.h"
#include "ZelData.h"
#include "ZelGuard.h"

#include "ZelCompositionGraph_testDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Text = ZelFreePtr<char>;

// Exercises reading, writing, firing and releasing port values by identifier on a fully set-up
// composition. The fixture builds the composition through the module's own entry points, captures
// telemetry in a list and lets a test choose which port counts as watched. Tests go through the
// get and set helpers, then compare the stored value, the reference counts, the captured messages
// or the recorded trigger calls. The later tests bring in a second thread to check how node claims
// make thread-safe access wait and in which order they are taken.
class CompositionPortValuesTest : public ::testing::Test {
protected:
  // The global runtime state has to be in place before zelSetup, which takes no arguments. The
  // last step discards the calls made during set-up, so each test starts with an empty list.
  void SetUp() override {
    zelRuntimeState = &runtimeState;
    zelSetup();
    state = zelCreateCompositionState(&runtimeState, "Top");
    // The first function receives finished messages; the second tells the composition whether
    // somebody is watching a port. Both capture this, so the sink must not be used after the
    // fixture is gone.
    ZelCompositionContext_setTelemetrySink(zelGetCompositionContext(state),
                                           {[this](const std::string &message) {
                                              // Messages may be sent from a thread other than the
                                              // one reading the list.
                                              std::lock_guard lock(telemetryMutex);
                                              telemetry.push_back(message);
                                            },
                                            [this](const char *port) { return wantedPort == port; }});
    doubles::takeCalls();
  }
  // Cleanup runs while the global still points at the runtime state. The record count comes last,
  // when the values and instances should have been released; anything above 0 is a leaked
  // reference.
  void TearDown() override {
    zelCleanup();
    ZelCompositionContext_destroyForRuntimeState(&runtimeState);
    zelFreeCompositionState(state);
    zelRuntimeState = nullptr;
    EXPECT_EQ(doubles::liveRecords, 0);
  }

  // Kind 1 asks for JSON and kind 0 for the summary. The final 1 requests thread-safe access, so
  // this waits if an event holds the node. "(none)" means that no text came back at all, unlike
  // the JSON text null.
  std::string get(const char *port, int kind = 1) {
    Text text(BrisquelzugRla__compositionGetPortValue(state, port, kind, 1));
    return text ? text.get() : "(none)";
  }
  // The flags are passed in the entry point's order: threadSafe, downstream, sendTelemetry,
  // releaseOld, setNew.
  void set(const char *port, const char *json, int threadSafe, int downstream, int sendTelemetry, int releaseOld,
           int setNew) {
    BrisquelzugRla__compositionSetPortValue(state, port, json, threadSafe, downstream, sendTelemetry, releaseOld,
                                            setNew);
  }
  // Empties the list, so a second call returns just the messages sent since the first.
  std::vector<std::string> takeTelemetry() {
    std::lock_guard lock(telemetryMutex);
    std::vector<std::string> taken;
    taken.swap(telemetry);
    return taken;
  }
  // Tells whether the port's event flag is set, which a change of data alone must not cause.
  bool portEvent(unsigned long node, unsigned long port) {
    return zelGetPortContextEvent(ZelCompositionGraph_getPortContext(state, node, port));
  }

  int runtimeState = 0;
  ZelCompositionState *state = nullptr;
  std::mutex telemetryMutex;
  std::vector<std::string> telemetry;
  // The one port reported as watched. Tests that leave it alone see messages without summaries for
  // re-evaluated lists.
  std::string wantedPort;
};

// The expected texts are exact serialisations: json-c escapes a slash as \/, the position 0.1 is a
// float widened to double and so prints as 0.10000000149011612, and the width 0.95 prints with 17
// significant digits.
TEST_F(CompositionPortValuesTest, initialValuesReadBackAsRegistered) {
  struct Case {
    const char *port;
    const char *json;
  } cases[] = {
      {"SaveData3:url", R"("~\/Desktop\/MyData.txt")"},
      {"SaveData3:overwriteUrl", "0"},
      {"SaveButton2:label", R"("Open")"},
      {"MakeActionButton:label", R"("Save")"},
      {"DisplayOpenWindow:defaultURL", R"("~\/Desktop")"},
      {"DisplaySaveWindow:fieldLabel", R"("Save As:")"},
      {"DisplaySaveWindow:fileType", R"("xml")"},
      {"FetchData:url", R"("")"},
      {"GetItemFromList:which", "1"},
      {"GetItemFromList3:which", "3"},
      {"SplitText3:separator", R"("\n")"},
      {"AppendTexts2:includeEmptyParts", "true"},
      {"MakeTextField:anchor", R"("center-center")"},
      {"SaveButton2:anchor", R"("center-center")"},
      {"MakeTextField2:position", R"({"x":0.0,"y":0.10000000149011612})"},
      {"MakeTextField4:width", "0.94999999999999996"},
      {"RenderLayersToWindow:multisampling", R"("4")"},
      {"ChangeWindowSize:width", "640"},
      {"ChangeWindowSize:unit", R"("points")"},
      {"SaveButton2:window", "null"},
      {"MakeTextField:theme", "null"},
      {"MakeTextField:setValue", "null"},
      {"FetchData:data", "null"},
      // The data-only transmissions at set-up.
      {"RenderLayersToWindow:layers", "[null,null,null,null,null]"},
      {"AppendTexts2:texts", "[null,null,null]"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(get(c.port), c.json) << c.port;
}

// Summaries differ from JSON: the width reads 0.95 instead of 0.94999999999999996, and text is
// wrapped in a code element. The null window rows also prove that the composition answers for null
// itself, since the double would abort.
TEST_F(CompositionPortValuesTest, summariesOfPlainAndReferenceCountedPorts) {
  struct Case {
    const char *port;
    const char *summary;
  } cases[] = {
      {"FetchData:data", "no data"},
      {"SaveButton2:label", "<code>Open</code>"},
      {"SaveData3:overwriteUrl", "0"},
      {"MakeTextField:width", "0.95"},
      {"MakeTextField:theme", "No theme"},
      {"MakeList:3", "No object"},
      // The null rendered layers, the initial value of every window port: an empty value's
      // summary has no window, size or root piece.
      {"SaveButton2:window", ""},
      {"RenderLayersToWindow:updatedWindow", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(get(c.port, 0), c.summary) << c.port;
}

// One port stands for each type that carries data. Every JSON text is written in the exact form
// the type prints, so comparing strings is enough; "YWJj", for instance, is the Base64 form of
// abc.
TEST_F(CompositionPortValuesTest, setThenGetRoundTripsForEveryTypeIndex) {
  struct Case {
    const char *port;
    ZelTypeIndex type;
    const char *json;
  } cases[] = {
      {"SplitText3:splitTexts", ZelTypeIndex_ZelList_ZelText, R"(["a","b"])"},
      {"MakeTextField:setValue", ZelTypeIndex_ZelText, R"("abc")"},
      {"DisplayOpenWindow:selectMultiple", ZelTypeIndex_ZelBoolean, "true"},
      {"FetchData:data", ZelTypeIndex_ZelData, R"("YWJj")"},
      {"ChangeWindowSize:windowDescription", ZelTypeIndex_ZelWindowDescription,
       R"([{"width":3,"height":4,"unit":"points"}])"},
      {"GetItemFromList:which", ZelTypeIndex_ZelInteger, "7"},
      {"ChangeWindowSize:unit", ZelTypeIndex_ZelCoordinateUnit, R"("pixels")"},
      {"DisplaySaveWindow:fileType", ZelTypeIndex_ZelFileType, R"("image")"},
      {"SaveButton2:window", ZelTypeIndex_ZelRenderedLayers, R"({"renderedLayers":5})"},
      {"SaveButton2:anchor", ZelTypeIndex_ZelAnchor, R"("left-top")"},
      {"SaveButton2:position", ZelTypeIndex_ZelPoint2d, R"({"x":0.5,"y":-1.0})"},
      {"SaveButton2:theme", ZelTypeIndex_ZelUiTheme, R"({"theme":2})"},
      {"MakeActionButton:updatedLayer", ZelTypeIndex_ZelLayer, R"({"layer":3})"},
      {"RenderLayersToWindow:layers", ZelTypeIndex_ZelList_ZelLayer, R"([{"layer":1},null])"},
      {"MakeTextField:width", ZelTypeIndex_ZelReal, "0.5"},
      {"RenderLayersToWindow:multisampling", ZelTypeIndex_ZelMultisample, R"("8")"},
  };
  // The event type has the index just after the last data type, so it serves as the number of
  // types to cover.
  bool covered[ZelTypeIndex_Event] = {};
  for (const Case &c : cases) {
    // Must hold before the next line uses the type as an array index.
    ASSERT_EQ(zelGetTypeIndexForPort(state, c.port), c.type) << c.port;
    covered[c.type] = true;
    set(c.port, c.json, 1, 0, 0, 1, 1);
    EXPECT_EQ(get(c.port), c.json) << c.port;
  }
  for (bool c : covered)
    EXPECT_TRUE(c);
  // With the downstream and telemetry flags both 0, sixteen sets must leave no message behind.
  EXPECT_TRUE(takeTelemetry().empty());
}

TEST_F(CompositionPortValuesTest, setStoresAndRetainsTheNewValueBeforeReleasingTheOld) {
  ZelText old = ZelCompositionGraph_readPort<ZelText>(state, ZelNode_SaveButton2, ZelPort_SaveButton2_label);
  // An extra reference keeps the old text alive after the port lets go, so its count can still be
  // read: 1 for the port plus 1 for the test makes 2.
  ZelRetain(old);
  ASSERT_EQ(ZelHeap_getReferenceCount(old), 2);
  set("SaveButton2:label", R"("abc")", 1, 1, 1, 1, 1);
  // The port's reference is gone and the test's remains.
  EXPECT_EQ(ZelHeap_getReferenceCount(old), 1);
  ZelText stored = ZelCompositionGraph_readPort<ZelText>(state, ZelNode_SaveButton2, ZelPort_SaveButton2_label);
  EXPECT_STREQ(stored, "abc");
  // The port is the sole owner; a count of 2 would mean that the reference is never given back.
  EXPECT_EQ(ZelHeap_getReferenceCount(stored), 1);
  ZelRelease(old);
  // Exactly one message although downstream is on, because SaveButton2 is not a list node and has
  // nothing to re-evaluate.
  EXPECT_EQ(takeTelemetry(),
            (std::vector<std::string>{R"({"type":"inputPortsUpdated","portIdentifier":"SaveButton2:label",)"
                                      R"("receivedEvent":false,"receivedData":true,"summary":"<code>abc</code>"})"}));
}

TEST_F(CompositionPortValuesTest, withoutReleaseTheOldValueStaysReferenced) {
  ZelText old = ZelCompositionGraph_readPort<ZelText>(state, ZelNode_SaveButton2, ZelPort_SaveButton2_label);
  ZelRetain(old);
  set("SaveButton2:label", R"("abc")", 0, 0, 0, 0, 1);
  // Still the test's reference and the one the port used to own, which nobody has released.
  EXPECT_EQ(ZelHeap_getReferenceCount(old), 2);
  // Give the port's reference back, as the release the caller skipped would have.
  ZelRelease(old);
  // Drops the test's own reference, taking the count from 1 to 0.
  ZelRelease(old);
}

// With releaseOld on and setNew off, the port gives up its value and gets none in return. The
// buffer must then be zeroed, or it would keep pointing at freed memory and a later set would
// release the same value twice.
TEST_F(CompositionPortValuesTest, releaseWithoutSetLeavesTheBufferEmpty) {
  struct Case {
    const char *port;
    const char *json;
  } cases[] = {
      {"SaveButton2:label", R"("x")"},
      {"FetchData:data", R"("YWJj")"},
      {"SaveButton2:window", R"({"renderedLayers":1})"},
      {"RenderLayersToWindow:layers", "[null]"},
  };
  for (const Case &c : cases) {
    set(c.port, c.json, 1, 0, 0, 1, 1);
    void *data = zelGetDataForPort(state, c.port);
    const ZelCompositionType *type = ZelCompositionTypes_get(zelGetTypeIndexForPort(state, c.port));
    // A ZelData buffer is a struct whose data member holds the heap pointer, while the buffers of
    // the other three types are that pointer themselves. Size tells them apart.
    void *value =
        *static_cast<void **>(type->bufferSize == sizeof(ZelData) ? &static_cast<ZelData *>(data)->data : data);
    // Keeps the value alive through the release below: the count goes from 1 to 2 and back to 1.
    ZelRetain(value);
    set(c.port, "", 1, 0, 1, 1, 0);
    EXPECT_EQ(ZelHeap_getReferenceCount(value), 1) << c.port;
    ZelRelease(value);
    // Compares the whole buffer, so fields beside the pointer must be cleared too.
    std::vector<unsigned char> zero(type->bufferSize, 0);
    EXPECT_EQ(memcmp(data, zero.data(), zero.size()), 0) << c.port;
    EXPECT_EQ(get(c.port), "null") << c.port;
  }
  // No new value: telemetry reports the set without a summary.
  auto messages = takeTelemetry();
  // One message per port: the first set in each round has telemetry off, the second has it on.
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0], R"({"type":"inputPortsUpdated","portIdentifier":"SaveButton2:label",)"
                         R"("receivedEvent":false,"receivedData":true})");
}

// Values without reference counts have nothing to release. With setNew off the initial 1 stays,
// and with it on the 5 is stored.
TEST_F(CompositionPortValuesTest, plainPortsIgnoreReleaseOld) {
  set("GetItemFromList:which", "5", 1, 0, 0, 1, 0);
  EXPECT_EQ(get("GetItemFromList:which"), "1");
  set("GetItemFromList:which", "5", 1, 0, 0, 1, 1);
  EXPECT_EQ(get("GetItemFromList:which"), "5");
}

// Unparsable text gives the type's default, not the port's initial value: the integer falls to 0
// although the port started at 1, and text becomes null.
TEST_F(CompositionPortValuesTest, textThatIsNotJsonStoresTheDefault) {
  set("GetItemFromList:which", "not json", 1, 0, 0, 1, 1);
  EXPECT_EQ(get("GetItemFromList:which"), "0");
  set("SaveButton2:label", "{", 1, 0, 0, 1, 1);
  EXPECT_EQ(get("SaveButton2:label"), "null");
}

// Item 2 is the middle of three. Setting it rebuilds the list and stores it both in the list
// node's output and in the input it feeds, as data without an event, so nothing downstream is
// triggered.
TEST_F(CompositionPortValuesTest, listItemReevaluatesTheListIntoTheFedInputWithoutAnEvent) {
  set("MakeList2:2", R"("x")", 1, 1, 0, 1, 1);
  EXPECT_EQ(get("AppendTexts2:texts"), R"([null,"x",null])");
  EXPECT_EQ(get("MakeList2:list"), R"([null,"x",null])");
  EXPECT_FALSE(portEvent(ZelNode_AppendTexts2, ZelPort_AppendTexts2_texts));
  // Covers every port of the list node, including the item that was just set.
  for (unsigned long p = 0; p < ZelPort_MakeList2_count; ++p)
    EXPECT_FALSE(portEvent(ZelNode_MakeList2, p)) << p;
  // Both messages go out even without send telemetry; no listener wants data.
  EXPECT_EQ(takeTelemetry(),
            (std::vector<std::string>{R"({"type":"outputPortsUpdated","portIdentifier":"MakeList2:list",)"
                                      R"("sentEvent":false,"sentData":false})",
                                      R"({"type":"inputPortsUpdated","portIdentifier":"AppendTexts2:texts",)"
                                      R"("receivedEvent":false,"receivedData":false})"}));
  // A holder of 0 means that the node is free. Both nodes were claimed for the thread-safe set and
  // must be given back.
  EXPECT_EQ(ZelCompositionContext_getClaimHolder(zelGetCompositionContext(state), ZelNode_AppendTexts2), 0u);
  EXPECT_EQ(ZelCompositionContext_getClaimHolder(zelGetCompositionContext(state), ZelNode_MakeList2), 0u);
}

// Watching the fed input is enough for both messages to carry data: the list output's message gets
// a summary as well, although that port is not the one watched.
TEST_F(CompositionPortValuesTest, listTelemetryCarriesTheSummaryWhenTheFedInputIsWatched) {
  wantedPort = "RenderLayersToWindow:layers";
  set("MakeList:1", R"({"layer":4})", 0, 1, 0, 1, 1);
  EXPECT_EQ(get("RenderLayersToWindow:layers"), R"([{"layer":4},null,null,null,null])");
  auto messages = takeTelemetry();
  ASSERT_EQ(messages.size(), 2u);
  // Matches the part before the summary, as the summary's full text is not what is being tested.
  EXPECT_NE(messages[0].find(R"("portIdentifier":"MakeList:list","sentEvent":false,"sentData":true,"summary":)"),
            std::string::npos);
  EXPECT_NE(messages[1].find(R"("portIdentifier":"RenderLayersToWindow:layers","receivedEvent":false,)"
                             R"("receivedData":true,"summary":"List containing 5 items)"),
            std::string::npos);
}

// The downstream flag matters for list nodes alone. A set on the node that receives the list
// changes the separator and leaves the list input as it was.
TEST_F(CompositionPortValuesTest, portsOfOtherNodesReevaluateNothing) {
  set("AppendTexts2:separator", R"(",")", 1, 1, 0, 1, 1);
  EXPECT_TRUE(takeTelemetry().empty());
  EXPECT_EQ(get("AppendTexts2:texts"), "[null,null,null]");
}

// Reads, sets and fires must quietly do nothing for identifiers that do not fit: unknown nodes or
// ports, a missing colon, or a port of the wrong kind.
TEST_F(CompositionPortValuesTest, unknownAndEventOnlyPortsGiveNothing) {
  for (const char *port : {"SaveButton2:pressed", "SaveButton2:refresh", "Nobody:value", "SaveData3", ""}) {
    EXPECT_EQ(BrisquelzugRla__compositionGetPortValue(state, port, 1, 1), nullptr) << port;
    set(port, "1", 1, 1, 1, 1, 1);
  }
  // These include existing ports that are not triggers, such as SaveData3:done and SaveData3:url;
  // firing must ignore them.
  for (const char *port : {"SaveButton2:refresh", "Nobody:value", "SaveData3", "", "SaveData3:done", "SaveData3:url"})
    BrisquelzugRla__compositionFireTriggerPortEvent(state, port);
  BrisquelzugRla__compositionFireTriggerPortEvent(state, nullptr);
  EXPECT_EQ(BrisquelzugRla__compositionGetPortValue(state, nullptr, 0, 1), nullptr);
  // Even with every flag on, a rejected set sends no telemetry.
  EXPECT_TRUE(takeTelemetry().empty());
  EXPECT_TRUE(doubles::takeCalls().empty());
}

TEST_F(CompositionPortValuesTest, releasingPortDataActsOnlyOnReferenceCountedTypes) {
  // A new heap value starts with a count of 0, so the two retains below make 2 and the release
  // brings it to 1.
  ZelData data = ZelData_makeFromText("abc");
  ZelData_retain(data);
  ZelData_retain(data);
  BrisquelzugRla__compositionReleasePortData(&data, ZelTypeIndex_ZelData);
  EXPECT_EQ(ZelHeap_getReferenceCount(data.data), 1);
  // Integer, event and an index beyond the table: none of these is reference counted, so the count
  // must not move although a real ZelData is passed.
  for (unsigned long typeIndex : {5ul, 16ul, 99ul})
    BrisquelzugRla__compositionReleasePortData(&data, typeIndex);
  EXPECT_EQ(ZelHeap_getReferenceCount(data.data), 1);
  ZelData_release(data);
}

// Firing takes whatever the port's buffer holds at that moment. The window trigger still has its
// initial null, while the text and layer triggers are given values first by setting the output
// port directly.
TEST_F(CompositionPortValuesTest, firingPassesTheValueTheTriggerPortHolds) {
  BrisquelzugRla__compositionFireTriggerPortEvent(state, "RenderLayersToWindow:updatedWindow");
  BrisquelzugRla__compositionFireTriggerPortEvent(state, "SaveButton2:pressed");
  BrisquelzugRla__compositionFireTriggerPortEvent(state, "ManuallyFirableTrigger:spunOff");
  set("MakeTextField2:updatedValue", R"("hi")", 1, 0, 0, 1, 1);
  BrisquelzugRla__compositionFireTriggerPortEvent(state, "MakeTextField2:updatedValue");
  set("MakeActionButton:updatedLayer", R"({"layer":7})", 1, 0, 0, 1, 1);
  BrisquelzugRla__compositionFireTriggerPortEvent(state, "MakeActionButton:updatedLayer");
  // Comparing straight after firing works because the trigger functions have already been called
  // when the entry point returns.
  EXPECT_EQ(doubles::takeCalls(),
            (std::vector<std::string>{"RenderLayersToWindow:updatedWindow null", "SaveButton2:pressed",
                                      "ManuallyFirableTrigger:spunOff", "MakeTextField2:updatedValue hi",
                                      "MakeActionButton:updatedLayer 7"}));
  // Firing must not leave the node claimed.
  EXPECT_EQ(ZelCompositionContext_getClaimHolder(zelGetCompositionContext(state), ZelNode_MakeActionButton), 0u);
}

// While this thread's event holds the node, the reader has to wait, and it must then see the value
// written in the meantime.
TEST_F(CompositionPortValuesTest, threadSafeAccessWaitsForTheEventHoldingTheNode) {
  ZelCompositionContext *context = zelGetCompositionContext(state);
  uint64_t event = zelGetNextEventId(state);
  zelLockNode(state, ZelNode_SaveData3, event);
  // Written by the reader and polled here, so it has to be atomic.
  std::atomic<bool> done{false};
  std::thread reader([&] {
    EXPECT_EQ(get("SaveData3:overwriteUrl"), "2");
    done = true;
  });
  // Gives the reader time to reach the claim. A slow start could hide a missing wait, but it
  // cannot make a correct run fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done);
  set("SaveData3:overwriteUrl", "2", 0, 0, 0, 0, 1);
  // Must come before the join, because the reader cannot finish while the claim is held. The set
  // above passed threadSafe 0, as this thread already holds the node.
  zelUnlockNode(state, ZelNode_SaveData3);
  reader.join();
  EXPECT_EQ(ZelCompositionContext_getClaimHolder(context, ZelNode_SaveData3), 0u);
  // A thread-safe set releases its claim: a later thread-safe get of the same node returns.
  set("SaveData3:overwriteUrl", "1", 1, 0, 0, 0, 1);
  EXPECT_EQ(get("SaveData3:overwriteUrl"), "1");
}

// An updatedLayer event claims RenderLayersToWindow (1) before MakeList (14). A thread-safe
// set of a MakeList item must not hold 14 while it waits for 1.
TEST_F(CompositionPortValuesTest, listItemSetClaimsInAscendingNodeOrder) {
  ZelCompositionContext *context = zelGetCompositionContext(state);
  uint64_t event = zelGetNextEventId(state);
  // Plays the event that has claimed its first node and not yet its second.
  zelLockNode(state, ZelNode_RenderLayersToWindow, event);
  std::atomic<bool> done{false};
  // This set needs both nodes: MakeList for the item and RenderLayersToWindow for the list it
  // feeds. It should block on the lower index before claiming anything.
  std::thread setter([&] {
    set("MakeList:2", R"({"layer":9})", 1, 1, 1, 1, 1);
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done);
  // Saved in a variable because it decides below whether the event may go on.
  bool listNodeFree = ZelCompositionContext_getClaimHolder(context, ZelNode_MakeList) == 0;
  EXPECT_TRUE(listNodeFree);
  // If the setter did hold MakeList, claiming it here would deadlock; skipping the step lets the
  // test fail instead of hanging.
  if (listNodeFree) {
    // The event goes on to its next node as it would: this must not wait.
    const unsigned long next[] = {ZelNode_MakeList};
    zelLockNodes(state, next, 1, event);
    zelUnlockNodes(state, next, 1);
  }
  // Lets the setter through, so the join can return.
  zelUnlockNode(state, ZelNode_RenderLayersToWindow);
  setter.join();
  // The blocked set was delayed, not dropped: item 2 has arrived in the fed list.
  EXPECT_EQ(get("RenderLayersToWindow:layers"), R"([null,{"layer":9},null,null,null])");
}

// A stress run of the same pattern: one thread keeps claiming both nodes the way an event does
// while this one sets list items. A deadlock would show as a test that never ends.
TEST_F(CompositionPortValuesTest, listItemSetsAndEventsRunTogetherWithoutDeadlock) {
  std::atomic<bool> stop{false};
  std::thread events([&] {
    const unsigned long claimSet[] = {ZelNode_RenderLayersToWindow, ZelNode_MakeList};
    while (!stop) {
      uint64_t event = zelGetNextEventId(state);
      zelLockNodes(state, claimSet, 2, event);
      zelUnlockNodes(state, claimSet, 2);
    }
  });
  // Odd rounds set a layer item and even rounds a text item, 100 of each. Each port gets the same
  // value every time, so the final lists do not depend on how the threads interleave.
  for (int i = 0; i < 200; ++i)
    set(i % 2 ? "MakeList:1" : "MakeList2:3", i % 2 ? R"({"layer":1})" : R"("t")", 1, 1, 0, 1, 1);
  // The event loop checks this flag between rounds, when it holds no claim, so the thread ends
  // with both nodes free.
  stop = true;
  events.join();
  EXPECT_EQ(get("RenderLayersToWindow:layers"), R"([{"layer":1},null,null,null,null])");
  EXPECT_EQ(get("AppendTexts2:texts"), R"([null,null,"t"])");
}

// This entry point takes no state, so the composition must be found through the global runtime
// state that the fixture set. The message proves that telemetry is on by default.
TEST_F(CompositionPortValuesTest, setInputPortValueSetsWithAllFlags) {
  zelSetInputPortValue("MakeTextField:setValue", R"("abc")");
  EXPECT_EQ(get("MakeTextField:setValue"), R"("abc")");
  EXPECT_EQ(takeTelemetry(),
            (std::vector<std::string>{R"({"type":"inputPortsUpdated","portIdentifier":"MakeTextField:setValue",)"
                                      R"("receivedEvent":false,"receivedData":true,"summary":"<code>abc</code>"})"}));
}

} // namespace
