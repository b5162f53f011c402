// The telemetry of one Save event as the runner receives it: the composition runs in this
// process under the runtime state, whose runner channel pushes its telemetry to a runner client
// listening in a private folder; the window and UI node classes are the event-flow doubles.
#include "ZelCompositionEvents_testDoubles.h"

#include "ZelCompositionEvents.h"
#include "ZelEventLoop.h"
#include "ZelRunnerClient.h"
#include "ZelRuntimeState.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// "type node-or-port" of one telemetry message ("" when it isn't a JSON object with a type).
std::string describe(const std::string &message) {
  json_object *js = json_tokener_parse(message.c_str());
  auto member = [js](const char *key) {
    json_object *value = nullptr;
    return js && json_object_object_get_ex(js, key, &value) ? std::string(json_object_get_string(value))
                                                            : std::string();
  };
  std::string type = member("type");
  std::string subject = member("nodeIdentifier") + member("portIdentifier");
  json_object_put(js);
  return subject.empty() ? type : type + " " + subject;
}

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class CompositionTelemetry : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/brisquel-telemetry-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    doubles::choose("");
    doubles::savePanels = 0;
    handle = dlopen(nullptr, RTLD_LAZY);
    ASSERT_NE(handle, nullptr);
    zelRuntimeState = &state;
    state.init(nullptr, client.controlEndpoint().c_str(), client.telemetryEndpoint().c_str(), false, 0, -1, false, "",
               handle);
    state.startComposition();
    ASSERT_TRUE(awaitRunning()) << "the composition did not start";
  }

  void TearDown() override {
    state.fini();
    zelRuntimeState = nullptr;
    if (handle)
      dlclose(handle);
    EXPECT_EQ(doubles::liveRecords.load(), 0) << "values of the doubled types still alive";
    std::string command = "rm -rf '" + folder + "'";
    EXPECT_EQ(system(command.c_str()), 0);
  }

  // Port requests are answered only once the composition runs, so the first one that succeeds
  // says it has started.
  bool awaitRunning() {
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      auto reply = client.request(R"({"type":"getPortValue","portIdentifier":"HoldValue:value",)"
                                  R"("serialization":"summary"})",
                                  10);
      if (reply && reply->rfind(R"({"ok":true)", 0) == 0)
        return true;
    }
    return false;
  }

  // The telemetry received until the given number of events have finished, described; fails
  // (rather than hang) when they haven't within 10 seconds.
  std::vector<std::string> telemetryUntilEventsFinished(int events) {
    std::vector<std::string> seen;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (events > 0) {
      if (Clock::now() > deadline) {
        ADD_FAILURE() << events << " events did not finish";
        break;
      }
      auto message = client.nextTelemetry(0.1);
      if (!message)
        continue;
      seen.push_back(describe(*message));
      events -= seen.back() == "eventFinished";
    }
    return seen;
  }

  ZelRunnerClient client;
  ZelRuntimeState state;
  void *handle = nullptr;
  std::string folder;
};

TEST_F(CompositionTelemetry, theRunnerSeesTheSaveEventsNodesRunInChainOrder) {
  // The three fields report their values as editing ends.
  Top__BrisquelzugRla__MakeTextField__updatedValue(ZelText_make("a"));
  Top__BrisquelzugRla__MakeTextField2__updatedValue(ZelText_make("b"));
  Top__BrisquelzugRla__MakeTextField4__updatedValue(ZelText_make("c"));
  telemetryUntilEventsFinished(3);

  std::string path = folder + "/saved.xml";
  doubles::choose("file://" + path);
  Top__BrisquelzugRla__MakeActionButton__pressed();
  std::vector<std::string> seen = telemetryUntilEventsFinished(1);

  std::vector<std::string> executions;
  for (const std::string &line : seen)
    if (line.rfind("nodeExecution", 0) == 0)
      executions.push_back(line);
  EXPECT_EQ(executions, (std::vector<std::string>{
                            "nodeExecutionStarted DisplaySaveWindow",
                            "nodeExecutionFinished DisplaySaveWindow",
                            "nodeExecutionStarted HoldValue",
                            "nodeExecutionFinished HoldValue",
                            "nodeExecutionStarted ConvertTextToData2",
                            "nodeExecutionFinished ConvertTextToData2",
                            "nodeExecutionStarted SaveData3",
                            "nodeExecutionFinished SaveData3",
                        }));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "outputPortsUpdated MakeActionButton:pressed");
  EXPECT_NE(std::find(seen.begin(), seen.end(), "outputPortsUpdated SaveData3:done"), seen.end());
  EXPECT_EQ(doubles::savePanels.load(), 1);
  EXPECT_EQ(readFile(path), "a\nb\nc");

  // Stopping ends the run's telemetry with its last message.
  state.fini();
  std::vector<std::string> after;
  while (auto message = client.nextTelemetry(5)) {
    after.push_back(describe(*message));
    if (after.back() == "compositionStopped")
      break;
  }
  EXPECT_EQ(after, std::vector<std::string>{"compositionStopped"});
}

} // namespace
