// A running composition for the event-flow tests: set up, instances made and triggers started
// as at start-up, telemetry recorded, and torn down in the shut-down order once every event
// fired has finished. Include after ZelCompositionEvents_testDoubles.h.
#pragma once

#include "ZelCompositionContext.h"
#include "ZelCompositionEntryPoints.h"
#include "ZelCompositionEvents.h"
#include "ZelCompositionGraph.h"
#include "ZelDispatch.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// One telemetry message, parsed.
struct TelemetryMessage {
  std::string type;
  std::string port;
  std::string node;
  bool event = false;
  bool data = false;
  bool hasSummary = false;
  std::string summary;
};

class EventFlowTest : public ::testing::Test {
protected:
  void SetUp() override {
    zelRuntimeState = &m_runtimeState;
    m_context = ZelCompositionContext_forRuntimeState(&m_runtimeState);
    ZelTelemetrySink sink;
    sink.send = [this](const std::string &message) { receive(message); };
    sink.wantsPortData = [this](const char *port) {
      std::lock_guard lock(m_mutex);
      ++m_dataQueries;
      return port && m_wanted.count(port) > 0;
    };
    ZelCompositionContext_setTelemetrySink(m_context, sink);
    zelSetup();
    zelInstanceInit();
    zelInstanceTriggerStart();
    state = zelCreateCompositionState(&m_runtimeState, "Top");
    m_baseline = finishedEvents();
    doubles::choose("");
    doubles::openPanels = doubles::savePanels = doubles::windowEvents = doubles::textFieldEvents = 0;
    takeTelemetry();
  }

  void TearDown() override {
    settle();
    zelInstanceTriggerStop();
    zelInstanceFini();
    zelCleanup();
    ZelCompositionContext_setTelemetrySink(m_context, {});
    ZelCompositionContext_destroyForRuntimeState(&m_runtimeState);
    zelFreeCompositionState(state);
    zelRuntimeState = nullptr;
    EXPECT_EQ(doubles::liveRecords.load(), 0) << "values of the doubled types still alive";
  }

  // Counts the events a test starts, so that waiting and tear-down know how many must end.
  void expectEvents(uint64_t count) { m_expected += count; }

  uint64_t finishedEvents() const { return ZelCompositionContext_getFinishedEventCount(m_context); }

  // Waits until every expected event has finished and its last telemetry (the event-finished
  // message, sent after the count moved) has arrived; fails (rather than hang) after 30 s.
  void waitForEvents() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (finishedEvents() - m_baseline < m_expected || finishedMessages() < m_expected) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "only " << finishedEvents() - m_baseline << " of " << m_expected << " events finished";
        return;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  // All expected events over, and the trigger workers past their last step. A chain worker
  // does nothing after its event's last message but drop its heap context.
  void settle() {
    waitForEvents();
    EXPECT_EQ(finishedEvents() - m_baseline, m_expected) << "more events finished than were started";
    for (const ZelTriggerRow &trigger : ZelCompositionGraph_triggers)
      ZelDispatch_sync(zelGetPortContextTriggerQueue(
                           ZelCompositionGraph_getPortContext(state, trigger.nodeIndex, trigger.portIndex)),
                       [] {});
  }

  uint64_t finishedMessages() {
    std::lock_guard lock(m_mutex);
    return m_finishedMessages;
  }

  void wantData(const std::string &port) {
    std::lock_guard lock(m_mutex);
    m_wanted.insert(port);
  }

  int dataQueries() {
    std::lock_guard lock(m_mutex);
    return m_dataQueries;
  }

  std::vector<TelemetryMessage> takeTelemetry() {
    std::lock_guard lock(m_mutex);
    std::vector<TelemetryMessage> taken;
    taken.swap(m_telemetry);
    return taken;
  }

  // The messages of one type, in order, as "<port or node>" texts.
  static std::vector<std::string> named(const std::vector<TelemetryMessage> &messages, const std::string &type) {
    std::vector<std::string> names;
    for (const TelemetryMessage &m : messages)
      if (m.type == type)
        names.push_back(m.port.empty() ? m.node : m.port);
    return names;
  }

  static const TelemetryMessage *find(const std::vector<TelemetryMessage> &messages, const std::string &type,
                                      const std::string &port) {
    for (const TelemetryMessage &m : messages)
      if (m.type == type && m.port == port)
        return &m;
    return nullptr;
  }

  template <typename T> T port(unsigned long node, unsigned long portIndex) {
    return ZelCompositionGraph_readPort<T>(state, node, portIndex);
  }

  ZelCompositionContext *compositionContext() const { return m_context; }

  ZelCompositionState *state = nullptr;

private:
  void receive(const std::string &message) {
    TelemetryMessage m;
    json_object *js = json_tokener_parse(message.c_str());
    auto text = [js](const char *key) {
      json_object *member = nullptr;
      return json_object_object_get_ex(js, key, &member) ? std::string(json_object_get_string(member)) : std::string();
    };
    auto flag = [js](const char *a, const char *b) {
      json_object *member = nullptr;
      return (json_object_object_get_ex(js, a, &member) || json_object_object_get_ex(js, b, &member)) &&
             json_object_get_boolean(member);
    };
    m.type = text("type");
    m.port = text("portIdentifier");
    m.node = text("nodeIdentifier");
    m.event = flag("sentEvent", "receivedEvent");
    m.data = flag("sentData", "receivedData");
    json_object *summary = nullptr;
    m.hasSummary = json_object_object_get_ex(js, "summary", &summary);
    if (m.hasSummary)
      m.summary = json_object_get_string(summary);
    json_object_put(js);
    std::lock_guard lock(m_mutex);
    m_finishedMessages += m.type == "eventFinished";
    m_telemetry.push_back(m);
  }

  int m_runtimeState = 0;
  ZelCompositionContext *m_context = nullptr;
  uint64_t m_baseline = 0;
  uint64_t m_expected = 0;
  std::mutex m_mutex;
  std::set<std::string> m_wanted;
  int m_dataQueries = 0;
  std::vector<TelemetryMessage> m_telemetry;
  uint64_t m_finishedMessages = 0;
};
