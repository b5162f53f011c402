// How one firing of a trigger becomes an event: values stored and carried, chains run in
// their order, claims released, dropped events while paused, spun-off events, telemetry, and
// many events at once.
#include "ZelCompositionEvents_testDoubles.h"
#include "ZelCompositionEvents_testRig.h"

#include "ZelCompositionNodes.h"
#include "ZelList_ZelLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// "type port-or-node" per message, in order.
std::vector<std::string> sequence(const std::vector<TelemetryMessage> &messages) {
  // A message with neither port nor node, such as eventFinished, gets no trailing space. Others
  // read like "inputPortsUpdated MakeList2:1" or "nodeExecutionStarted HoldValue".
  std::vector<std::string> lines;
  for (const TelemetryMessage &m : messages)
    lines.push_back(m.type + (m.port.empty() && m.node.empty() ? "" : " ") + m.port + m.node);
  return lines;
}

// Finds the first match. A missing line gives -1, which is below any real index, so it fails a
// check that wants it later than another line.
long indexOf(const std::vector<std::string> &lines, const std::string &line) {
  auto it = std::find(lines.begin(), lines.end(), line);
  return it == lines.end() ? -1 : it - lines.begin();
}

class EventsTest : public EventFlowTest {};

// Fires one trigger twice and follows the layer through the trigger port, MakeList:1 and the list
// to the window. The second firing must replace the first layer in each place and drop its
// references.
TEST_F(EventsTest, aValueTriggerFiredTwiceKeepsTheSecondValueAndReleasesTheFirst) {
  auto first = static_cast<ZelLayer>(doubles::make("layer", 1));
  auto second = static_cast<ZelLayer>(doubles::make("layer", 2));
  // The test's own references keep both layers alive, so their counts can still be read after the
  // composition has let go.
  ZelRetain(first);
  ZelRetain(second);

  // Announced before the firing; the number is that of the events that settle is to see finished.
  expectEvents(2);
  Top__BrisquelzugRla__SaveButton2__updatedLayer(first);
  Top__BrisquelzugRla__SaveButton2__updatedLayer(second);
  settle();

  EXPECT_EQ(port<ZelLayer>(ZelNode_SaveButton2, ZelPort_SaveButton2_updatedLayer), second);
  EXPECT_EQ(port<ZelLayer>(ZelNode_MakeList, ZelPort_MakeList_1), second);
  EXPECT_EQ(ZelHeap_getReferenceCount(first), 1) << "only the test's own reference is left";
  EXPECT_EQ(ZelHeap_getReferenceCount(second), 4) << "the test, the trigger port, MakeList:1 and the list";
  auto layers = port<ZelList_ZelLayer>(ZelNode_RenderLayersToWindow, ZelPort_RenderLayersToWindow_layers);
  EXPECT_EQ(ZelListGetValue_ZelLayer(layers, 1), second);
  // Each firing reaches the window by itself; two in quick succession aren't merged into one.
  EXPECT_EQ(doubles::windowEvents.load(), 2);
  ZelRelease(first);
  ZelRelease(second);
}

TEST_F(EventsTest, theUpdatedWindowReachesEveryWidgetWithOneReferenceEach) {
  // The test takes no reference, so the 8 counted below are the composition's alone.
  auto window = static_cast<ZelRenderedLayers>(doubles::make("window", 7));
  expectEvents(1);
  Top__BrisquelzugRla__RenderLayersToWindow__updatedWindow(window);
  settle();

  EXPECT_EQ(ZelHeap_getReferenceCount(window), 8) << "the trigger port and its seven targets";
  auto started = named(takeTelemetry(), "nodeExecutionStarted");
  // Sorted, so the check is about which nodes ran and not about their order.
  std::sort(started.begin(), started.end());
  EXPECT_EQ(started, (std::vector<std::string>{"DisplayOpenWindow", "DisplaySaveWindow", "MakeActionButton",
                                               "MakeTextField", "MakeTextField2", "MakeTextField4", "SaveButton2"}));
  EXPECT_EQ(doubles::textFieldEvents.load(), 3);
  EXPECT_EQ(doubles::openPanels.load() + doubles::savePanels.load(), 0) << "a new parent window shows no panel";
}

TEST_F(EventsTest, openChainsStartOnlyAfterTheFileWasSplit) {
  // mkstemp writes the real name over the X's, so this has to be a writable array.
  char path[] = "/tmp/brisquel-events-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Three lines in five bytes, so that the split gives x, y and z, one item for each of the three
  // readers.
  ASSERT_EQ(write(fd, "x\ny\nz", 5), 5);
  close(fd);
  doubles::choose(std::string("file://") + path);

  expectEvents(1);
  Top__BrisquelzugRla__SaveButton2__pressed();
  settle();
  // Only after settle, because the event needs the file until then.
  unlink(path);

  auto lines = sequence(takeTelemetry());
  long split = indexOf(lines, "nodeExecutionFinished SplitText3");
  // Ends the test here, because with -1 the comparisons below would pass for any reader that ran,
  // whatever the split did.
  ASSERT_GE(split, 0);
  for (const char *reader : {"GetItemFromList", "GetItemFromList2", "GetItemFromList3"}) {
    long read = indexOf(lines, std::string("nodeExecutionStarted ") + reader);
    EXPECT_GT(read, split) << reader;
  }
  // Served in cable order: the bottom field's reader first.
  long third = indexOf(lines, "inputPortsUpdated GetItemFromList3:list");
  long second = indexOf(lines, "inputPortsUpdated GetItemFromList2:list");
  long first = indexOf(lines, "inputPortsUpdated GetItemFromList:list");
  // Covers missing lines as well: an absent one is -1 and breaks the chain, since split is at
  // least 0.
  EXPECT_TRUE(split < third && third < second && second < first);
  // z is the last of the three items, and it ends in the bottom text field.
  EXPECT_EQ(std::string(port<ZelText>(ZelNode_MakeTextField4, ZelPort_MakeTextField4_setValue)), "z");
}

TEST_F(EventsTest, everyNodeOfTheChainsReleasesItsClaimWhenNothingReachedIt) {
  doubles::choose(""); // The open panel is cancelled: nothing after the dialog runs.
  expectEvents(1);
  Top__BrisquelzugRla__SaveButton2__pressed();
  settle();

  auto messages = takeTelemetry();
  // The dialog is the only node that runs, although the event also claims the nodes after it; the
  // loop below shows that those claims are released without a run.
  EXPECT_EQ(named(messages, "nodeExecutionStarted"), (std::vector<std::string>{"DisplayOpenWindow"}));
  EXPECT_NE(find(messages, "outputPortsUpdated", "DisplayOpenWindow:canceled"), nullptr);
  for (unsigned long node = 0; node < ZelNode_count; ++node)
    EXPECT_EQ(ZelCompositionContext_getClaimHolder(compositionContext(), node), 0u) << node;
}

TEST_F(EventsTest, theSaveEventRunsItsNodesInChainOrderWithTheirTelemetry) {
  char folder[] = "/tmp/brisquel-events-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string path = std::string(folder) + "/out.xml";
  doubles::choose(path);

  expectEvents(1);
  Top__BrisquelzugRla__MakeActionButton__pressed();
  settle();
  // The file goes before the folder, as rmdir removes only an empty one.
  unlink(path.c_str());
  rmdir(folder);

  // The whole list is compared, so an extra message fails just as a missing or misplaced one does.
  // SaveData3 gets its url early but runs once, after HoldValue and ConvertTextToData2 have
  // brought its saveData. eventFinished comes last.
  EXPECT_EQ(sequence(takeTelemetry()), (std::vector<std::string>{
                                           "outputPortsUpdated MakeActionButton:pressed",
                                           "inputPortsUpdated DisplaySaveWindow:show",
                                           "nodeExecutionStarted DisplaySaveWindow",
                                           "nodeExecutionFinished DisplaySaveWindow",
                                           "outputPortsUpdated DisplaySaveWindow:selectedURL",
                                           "inputPortsUpdated SaveData3:url",
                                           "inputPortsUpdated HoldValue:update",
                                           "nodeExecutionStarted HoldValue",
                                           "nodeExecutionFinished HoldValue",
                                           "outputPortsUpdated HoldValue:heldValue",
                                           "inputPortsUpdated ConvertTextToData2:text",
                                           "nodeExecutionStarted ConvertTextToData2",
                                           "nodeExecutionFinished ConvertTextToData2",
                                           "outputPortsUpdated ConvertTextToData2:data",
                                           "inputPortsUpdated SaveData3:saveData",
                                           "nodeExecutionStarted SaveData3",
                                           "nodeExecutionFinished SaveData3",
                                           "outputPortsUpdated SaveData3:done",
                                           "eventFinished",
                                       }));
}

TEST_F(EventsTest, withoutListenersNoSummaryIsMade) {
  expectEvents(1);
  Top__BrisquelzugRla__MakeTextField__updatedValue(ZelText_make("hello"));
  settle();
  auto messages = takeTelemetry();
  // Without this, the loop below would pass on an empty list.
  ASSERT_FALSE(messages.empty());
  for (const TelemetryMessage &m : messages) {
    EXPECT_FALSE(m.data) << m.type << " " << m.port;
    EXPECT_FALSE(m.hasSummary) << m.type << " " << m.port;
  }
  // The event itself is still reported; only the data and its summary are left out.
  const TelemetryMessage *out = find(messages, "outputPortsUpdated", "MakeTextField:updatedValue");
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->event);
}

TEST_F(EventsTest, aListenerOnATargetGetsTheSummaryThatTheOutputCarries) {
  // Asks for data at the input port alone. The output that feeds it must then carry a summary too,
  // and both messages must show the same text.
  wantData("MakeList2:1");
  expectEvents(1);
  Top__BrisquelzugRla__MakeTextField__updatedValue(ZelText_make("hello"));
  settle();
  auto messages = takeTelemetry();
  const TelemetryMessage *out = find(messages, "outputPortsUpdated", "MakeTextField:updatedValue");
  const TelemetryMessage *in = find(messages, "inputPortsUpdated", "MakeList2:1");
  ASSERT_TRUE(out && in);
  EXPECT_TRUE(out->data && out->hasSummary);
  EXPECT_TRUE(in->data && in->hasSummary);
  EXPECT_EQ(in->summary, out->summary);
  // Looks for the value inside the summary, so the form of the text around it is left open.
  EXPECT_NE(out->summary.find("hello"), std::string::npos) << out->summary;
}

// The reverse of the test before: listening at an output doesn't extend to the inputs that it
// feeds.
TEST_F(EventsTest, aListenerOnTheOutputOnlyLeavesItsTargetsWithoutData) {
  char path[] = "/tmp/brisquel-events-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_EQ(write(fd, "a\nb", 3), 3);
  close(fd);
  doubles::choose(path);
  wantData("SplitText3:splitTexts");

  expectEvents(1);
  Top__BrisquelzugRla__SaveButton2__pressed();
  settle();
  unlink(path);

  auto messages = takeTelemetry();
  const TelemetryMessage *out = find(messages, "outputPortsUpdated", "SplitText3:splitTexts");
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->data && out->hasSummary);
  for (const char *reader : {"GetItemFromList3:list", "GetItemFromList2:list", "GetItemFromList:list"}) {
    const TelemetryMessage *in = find(messages, "inputPortsUpdated", reader);
    ASSERT_NE(in, nullptr) << reader;
    // Event and data are separate: the reader's port still reports the event, without data or
    // summary.
    EXPECT_TRUE(in->event);
    EXPECT_FALSE(in->data || in->hasSummary) << reader;
  }
}

TEST_F(EventsTest, pausedEventsAreDroppedWithTheirValuesReleased) {
  auto layer = static_cast<ZelLayer>(doubles::make("layer", 3));
  ZelText text = ZelText_make("dropped");
  // With this reference, a count of 1 afterwards means that the dropped event released what it
  // carried; a higher one would mean a leak.
  ZelRetain(layer);
  ZelRetain(text);
  ZelCompositionContext_setPaused(compositionContext(), true);

  // Dropped events count too: two with a value and two without, and each still finishes.
  expectEvents(4);
  Top__BrisquelzugRla__SaveButton2__updatedLayer(layer);
  Top__BrisquelzugRla__MakeTextField2__updatedValue(text);
  Top__BrisquelzugRla__MakeActionButton__pressed();
  Top__BrisquelzugRla__ManuallyFirableTrigger__spunOff();
  settle();
  // Lifted only after settle; any earlier, an event still on its way might run instead of being
  // dropped.
  ZelCompositionContext_setPaused(compositionContext(), false);

  EXPECT_EQ(ZelHeap_getReferenceCount(layer), 1);
  EXPECT_EQ(ZelHeap_getReferenceCount(text), 1);
  // The trigger's own port stays empty as well, so a dropped event leaves no value behind in the
  // graph.
  EXPECT_EQ(port<ZelLayer>(ZelNode_SaveButton2, ZelPort_SaveButton2_updatedLayer), nullptr);
  EXPECT_EQ(port<ZelText>(ZelNode_MakeTextField2, ZelPort_MakeTextField2_updatedValue), nullptr);
  EXPECT_EQ(sequence(takeTelemetry()), (std::vector<std::string>(4, "eventFinished")))
      << "no port or node telemetry for a dropped event";
  EXPECT_EQ(doubles::savePanels.load(), 0);
  ZelRelease(layer);
  ZelRelease(text);
}

TEST_F(EventsTest, aSpunOffEventClaimsItsNodeAloneAndRunsNothing) {
  // Hold the trigger node so that the event waits in its claim: the trigger function must
  // still return at once, with the event already marked.
  uint64_t holder = zelGetNextEventId(state);
  zelLockNode(state, ZelNode_ManuallyFirableTrigger, holder);
  expectEvents(1);
  Top__BrisquelzugRla__ManuallyFirableTrigger__spunOff();
  // Event numbers are handed out one after another, so the firing that follows holder's number
  // gets holder + 1.
  EXPECT_TRUE(ZelCompositionContext_isSpunOff(compositionContext(), holder + 1));
  // The event can't have finished yet, because the test still holds the node that it must claim.
  EXPECT_EQ(finishedEvents(), 0u);
  zelUnlockNode(state, ZelNode_ManuallyFirableTrigger);
  settle();

  auto lines = sequence(takeTelemetry());
  // The output message and the finish are all there is; no input port is updated and no node runs.
  EXPECT_EQ(lines, (std::vector<std::string>{"outputPortsUpdated ManuallyFirableTrigger:spunOff", "eventFinished"}));
  EXPECT_EQ(ZelCompositionContext_getClaimHolder(compositionContext(), ZelNode_ManuallyFirableTrigger), 0u);
}

// Calls execute and transmit directly, with no trigger, so the test has to claim the node and look
// after the port flags itself.
TEST_F(EventsTest, aNodeThatNoEventReachedDoesNotRun) {
  uint64_t event = zelGetNextEventId(state);
  zelLockNode(state, ZelNode_SplitText3, event);
  // No input port has an event, so the node isn't run and the result is false, the value that
  // transmit is then given.
  EXPECT_FALSE(SplitText3__execute(state, event, 0));
  // Set after execute, so that the node hasn't run but there is a flag that transmit could wrongly
  // clear.
  zelSetPortContextEvent(ZelCompositionGraph_getPortContext(state, ZelNode_SplitText3, ZelPort_SplitText3_separator),
                         true);
  SplitText3__transmit(state, false);
  EXPECT_TRUE(zelGetPortContextEvent(
      ZelCompositionGraph_getPortContext(state, ZelNode_SplitText3, ZelPort_SplitText3_separator)))
      << "transmit after no run clears nothing";
  // transmit left the flag set, so it is cleared by hand before the node is given back.
  zelResetNodeContextEvents(zelGetNodeContext(state, ZelNode_SplitText3));
  zelUnlockNode(state, ZelNode_SplitText3);
  // Not even eventFinished appears, since no trigger was fired.
  EXPECT_TRUE(takeTelemetry().empty());
}

TEST_F(EventsTest, holdValueRunByItsValueAloneKeepsWhatItHeld) {
  // Values are passed as JSON, so a text carries its own quotation marks.
  zelSetInputPortValue("HoldValue:heldValue", "\"kept\"");
  zelSetInputPortValue("HoldValue:value", "\"new\"");
  uint64_t event = zelGetNextEventId(state);
  // Both nodes are claimed, because transmit writes to the input of ConvertTextToData2 when
  // HoldValue has something to pass on.
  unsigned long nodes[] = {ZelNode_HoldValue, ZelNode_ConvertTextToData2};
  zelLockNodes(state, nodes, 2, event);
  // The event reaches value but not update, so HoldValue runs without taking over the new text.
  zelSetPortContextEvent(ZelCompositionGraph_getPortContext(state, ZelNode_HoldValue, ZelPort_HoldValue_value), true);
  // Clears the messages so far, so that the last check sees only those of this run.
  takeTelemetry();

  bool ran = HoldValue__execute(state, event, 0);
  HoldValue__transmit(state, ran);
  zelUnlockNodes(state, nodes, 2);

  EXPECT_TRUE(ran);
  EXPECT_EQ(std::string(port<ZelText>(ZelNode_HoldValue, ZelPort_HoldValue_heldValue)), "kept");
  // The node ran, yet no event leaves it: the target port has no flag, and no output message is
  // sent.
  EXPECT_FALSE(zelGetPortContextEvent(
      ZelCompositionGraph_getPortContext(state, ZelNode_ConvertTextToData2, ZelPort_ConvertTextToData2_text)));
  EXPECT_EQ(named(takeTelemetry(), "outputPortsUpdated").size(), 0u);
}

TEST_F(EventsTest, aDialogsOutputsCarryAnEventByWhatReachedIt) {
  // Each row gives the input that gets the event, the panel's answer (empty for cancel), the
  // events expected on the two outputs and the number of panels shown. show opens one panel and
  // sets exactly one output, whereas refresh opens none and sets both.
  struct Case {
    const char *name;
    unsigned long input;
    const char *chosen;
    bool selected, canceled;
    int panels;
  } cases[] = {
      {"a new parent window shows no panel", ZelPort_DisplaySaveWindow_parentWindow, "/tmp/x.xml", false, false, 0},
      {"show and a chosen file", ZelPort_DisplaySaveWindow_show, "/tmp/x.xml", true, false, 1},
      {"show and cancel", ZelPort_DisplaySaveWindow_show, "", false, true, 1},
      {"refresh passes both on", ZelPort_DisplaySaveWindow_refresh, "", true, true, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The counter adds up from row to row, so each row starts it at 0.
    doubles::savePanels = 0;
    doubles::choose(c.chosen);
    uint64_t event = zelGetNextEventId(state);
    zelLockNode(state, ZelNode_DisplaySaveWindow, event);
    zelSetPortContextEvent(ZelCompositionGraph_getPortContext(state, ZelNode_DisplaySaveWindow, c.input), true);
    EXPECT_TRUE(DisplaySaveWindow__execute(state, event, 0));
    // Reads a flag of the dialog node. transmit isn't called in this test, so the flags are seen
    // as execute left them.
    auto eventOf = [this](unsigned long port) {
      return zelGetPortContextEvent(ZelCompositionGraph_getPortContext(state, ZelNode_DisplaySaveWindow, port));
    };
    EXPECT_EQ(eventOf(ZelPort_DisplaySaveWindow_selectedURL), c.selected);
    EXPECT_EQ(eventOf(ZelPort_DisplaySaveWindow_canceled), c.canceled);
    EXPECT_EQ(doubles::savePanels.load(), c.panels);
    // Without this, flags could carry over: the second row leaves selectedURL set, and the third
    // expects it clear.
    zelResetNodeContextEvents(zelGetNodeContext(state, ZelNode_DisplaySaveWindow));
    zelUnlockNode(state, ZelNode_DisplaySaveWindow);
  }
}

// Puts the claims under load: each thread fires every trigger once a round, so many events compete
// for the same nodes while others are dropped.
TEST_F(EventsTest, thousandsOfEventsFromEveryTriggerAllFinishWithNothingLeaked) {
  constexpr int rounds = 150;
  constexpr int firingThreads = 4;
  std::vector<std::thread> threads;
  std::atomic<bool> firing{true};
  // Pausing now and then sends some events down the dropped path too.
  std::thread pauser([&] {
    while (firing) {
      // Paused for at least 0.3 ms and then running for at least 2 ms, over and over, so a switch
      // can fall at any point of an event.
      ZelCompositionContext_setPaused(compositionContext(), true);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      ZelCompositionContext_setPaused(compositionContext(), false);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  // 150 rounds on 4 threads with 12 triggers each make 7200 events, dropped ones included. The 12
  // must match the number of firings in the loop below.
  expectEvents(uint64_t(rounds) * firingThreads * 12);
  for (int t = 0; t < firingThreads; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < rounds; ++i) {
        // Makes a new layer for each firing and keeps no reference, so releasing it is left to the
        // event.
        auto layer = [i] { return static_cast<ZelLayer>(doubles::make("layer", i)); };
        Top__BrisquelzugRla__SaveButton2__updatedLayer(layer());
        Top__BrisquelzugRla__SaveButton2__pressed();
        Top__BrisquelzugRla__RenderLayersToWindow__updatedWindow(
            static_cast<ZelRenderedLayers>(doubles::make("window", i)));
        Top__BrisquelzugRla__MakeActionButton__updatedLayer(layer());
        Top__BrisquelzugRla__MakeActionButton__pressed();
        Top__BrisquelzugRla__MakeTextField__updatedLayer(layer());
        Top__BrisquelzugRla__MakeTextField__updatedValue(ZelText_make("one"));
        Top__BrisquelzugRla__MakeTextField2__updatedLayer(layer());
        Top__BrisquelzugRla__MakeTextField2__updatedValue(ZelText_make("two"));
        Top__BrisquelzugRla__MakeTextField4__updatedLayer(layer());
        Top__BrisquelzugRla__MakeTextField4__updatedValue(ZelText_make("three"));
        Top__BrisquelzugRla__ManuallyFirableTrigger__spunOff();
      }
    });
  for (std::thread &t : threads)
    t.join();
  // Cleared only after the firing threads have ended, so that the pauses go on through all the
  // firing.
  firing = false;
  // Joined before the pause is lifted for good, so that no later pause can follow.
  pauser.join();
  ZelCompositionContext_setPaused(compositionContext(), false);
  settle();
  // 0 means no holder; a claim that some event failed to give back would show here with the node's
  // index.
  for (unsigned long node = 0; node < ZelNode_count; ++node)
    EXPECT_EQ(ZelCompositionContext_getClaimHolder(compositionContext(), node), 0u) << node;
}

} // namespace
