/*
 * Exercises the link between a runner and a composition: JSON requests go one way and are
 * answered, telemetry comes back the other. The first test holds both ends in its own process and
 * turns the event loop itself; the others start programs, through the client or a shell, and judge
 * them by telemetry, output and exit status. Tests that launch a child first wait for
 * "nodeExecutionFinished", so that what they do next meets a composition already running. A child
 * must then be awaited until it ends, or it would be left behind.
 */
#include "ZelCompositionContext.h"
#include "ZelEventLoop.h"
#include "ZelRunnerClient.h"
#include "ZelRuntimeState.h"
#include "ZelTestComposition.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zmq.h>

#include "ZelTestSupport.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern "C" void *zelRuntimeState;

namespace {

using Clock = std::chrono::steady_clock;

// Collects telemetry until a message containing the text arrives; true when one did.
bool awaitTelemetry(ZelRunnerClient &client, const std::string &text, std::vector<std::string> *seen = nullptr,
                    double seconds = 10) {
  auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < deadline) {
    // Waits a tenth of a second at a time, so that the deadline is looked at even when no message
    // comes.
    auto message = client.nextTelemetry(0.1);
    if (!message)
      continue;
    // The list also gets the matching message. Messages read here are used up: a later call sees
    // only what arrives after them.
    if (seen)
      seen->push_back(*message);
    if (message->find(text) != std::string::npos)
      return true;
  }
  return false;
}

// The exit status of the child once it has ended, or -1 when it still runs after the time.
int awaitExit(pid_t child, double seconds) {
  // The status is asked for at least once, even with no time given. A child killed by a signal
  // gives 128 plus its number, 143 for SIGTERM, so an expected 0 also says that the program ended
  // by itself. Once a status has been collected the child is gone, and asking again would give -1.
  auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  do {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (Clock::now() < deadline);
  return -1;
}

TEST(RunnerChannel, TelemetryAndControlReachTheRunningComposition) {
  ZelTestComposition::reset();
  // A null name opens the running program itself, so the composition's functions are looked up
  // among those linked into this test.
  void *handle = dlopen(nullptr, RTLD_LAZY);
  ZelRunnerClient client;
  ZelRuntimeState state;
  // The global points at an object on this test's stack, so it has to be cleared before the test
  // returns.
  zelRuntimeState = &state;
  state.init(nullptr, client.controlEndpoint().c_str(), client.telemetryEndpoint().c_str(), false, 0, -1, false, "",
             handle);
  state.startComposition();

  std::vector<std::string> seen;
  ASSERT_TRUE(awaitTelemetry(client, "nodeExecutionFinished", &seen));
  EXPECT_EQ(seen.front(), R"({"type":"nodeExecutionStarted","nodeIdentifier":"TestNode"})");
  // The wait inside the condition is given no time, because the turning of the loop is what lets
  // the call happen.
  ASSERT_TRUE(ZelTest_turnLoopUntil([] { return ZelTestComposition::waitForCall("zelInstanceTriggerStart", 0); }));

  ZelCompositionState compositionState = {&state, "Top"};
  // The requests run in order on one state, and the checks after the loop rely on what they leave
  // behind. In the first, the value is itself JSON text: decoding the request once leaves "hi"
  // with its quotes, and that is what the composition must receive.
  struct {
    const char *request;
    const char *reply;
  } cases[] = {
      {R"({"type":"setInputPortValue","portIdentifier":"MakeTextField:setValue","value":"\"hi\""})", R"({"ok":true})"},
      {R"({"type":"pause"})", R"({"ok":true})"},
      {R"({"type":"sendPortData","portIdentifier":"Node:port","enabled":true})",
       R"({"ok":false,"error":"there is no such port"})"},
      {R"({"type":"sendPortData","portIdentifier":"*","enabled":true})", R"({"ok":true})"},
      {R"({"type":"setInputPortValue","portIdentifier":"X:y"})",
       R"({"ok":false,"error":"\"setInputPortValue\" needs \"portIdentifier\" and \"value\" texts"})"},
      {"not json", R"({"ok":false,"error":"the request is not a JSON object"})"},
      {R"({"type":"reboot"})", R"({"ok":false,"error":"unknown request \"reboot\""})"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.request);
    auto reply = client.request(c.request, 10);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(*reply, c.reply);
  }
  // Only one value is recorded: the request that lacked a value was refused without reaching the
  // composition.
  EXPECT_EQ(ZelTestComposition::inputPortValues(),
            (std::vector<std::pair<std::string, std::string>>{{"MakeTextField:setValue", "\"hi\""}}));
  EXPECT_TRUE(zelIsPaused(&compositionState));
  // This port was refused by name, yet it is on, because the request for "*" covers ports that
  // were never looked up.
  EXPECT_TRUE(zelShouldSendPortDataTelemetry(&compositionState, "Node:port")) << "every port";
  auto everyPortOff = client.request(R"({"type":"sendPortData","portIdentifier":"*","enabled":false})", 10);
  ASSERT_TRUE(everyPortOff.has_value());
  EXPECT_FALSE(zelShouldSendPortDataTelemetry(&compositionState, "Node:port")) << "an unknown port is not remembered";

  // Port reads and firings answer, whether or not the composition context serves them yet.
  for (const char *request : {R"({"type":"getPortValue","portIdentifier":"Node:port","serialization":"summary"})",
                              R"({"type":"fireTriggerPort","portIdentifier":"Node:port"})"}) {
    auto reply = client.request(request, 10);
    ASSERT_TRUE(reply.has_value());
    // The reply only has to begin this way, so both true and false pass; what matters is that a
    // reply comes.
    EXPECT_EQ(reply->rfind("{\"ok\":", 0), 0u) << *reply;
  }

  auto reply = client.request(R"({"type":"stop"})", 10);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(*reply, R"({"ok":true})");
  // The reply to the stop request doesn't mean that the composition has stopped. The loop must
  // turn until it has, and only then is the state finished, the global cleared and the handle
  // closed.
  ASSERT_TRUE(ZelTest_turnLoopUntil([&] { return state.isStopped(); }));
  EXPECT_TRUE(awaitTelemetry(client, R"({"type":"compositionStopped"})"));
  state.fini();
  zelRuntimeState = nullptr;
  EXPECT_EQ(ZelTestComposition::calls().back(), "zelCleanup");
  dlclose(handle);
}

TEST(RunnerChannel, TheRunnerToolStopsAProgram) {
  // Requests come on standard input; the program's telemetry and the replies go to standard output.
  std::string command = std::string("echo '{\"type\":\"stop\"}' | ") + BRISQUEL_RUNNER + " -- " +
                        BRISQUEL_TEST_COMPOSITION + " 2>/dev/null";
  FILE *output = popen(command.c_str(), "r");
  ASSERT_NE(output, nullptr);
  std::string text;
  char buffer[4096];
  size_t got;
  // Reads to the end before pclose, so that the program can't be stuck writing to a full pipe. The
  // status is then that of the last command of the pipeline, the runner, not of echo.
  while ((got = fread(buffer, 1, sizeof buffer, output)) > 0)
    text.append(buffer, got);
  int status = pclose(output);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  EXPECT_NE(text.find(R"(reply: {"ok":true})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"({"type":"compositionStopped"})"), std::string::npos) << text;
}

struct RunnerGoneCase {
  const char *behaviour;
  bool continueIfRunnerDies;
  // Gets both the client and the child's process id, as some cases act on the connection and
  // others signal the process.
  std::function<void(ZelRunnerClient &, pid_t)> endRunner;
};

TEST(RunnerChannel, TheProgramStopsWhenTheRunnerGoesOrAsksItTo) {
  const std::vector<RunnerGoneCase> cases = {
      {"the runner's pipe closes", false, [](ZelRunnerClient &client, pid_t) { client.closePipe(); }},
      {"SIGTERM", false, [](ZelRunnerClient &, pid_t child) { kill(child, SIGTERM); }},
      {"SIGINT", false, [](ZelRunnerClient &, pid_t child) { kill(child, SIGINT); }},
      {"a stop request", false,
       [](ZelRunnerClient &client, pid_t) { EXPECT_TRUE(client.request(R"({"type":"stop"})", 10)); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.behaviour);
    ZelRunnerClient client;
    pid_t child = client.launch({BRISQUEL_TEST_COMPOSITION});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(awaitTelemetry(client, "nodeExecutionFinished"));
    c.endRunner(client, child);
    // The program must announce the stop before it goes, and then end with 0. For the signal cases
    // this shows that the signal was handled: death by SIGINT would give 130.
    EXPECT_TRUE(awaitTelemetry(client, "compositionStopped"));
    EXPECT_EQ(awaitExit(child, 10), 0);
  }
}

TEST(RunnerChannel, TheProgramGoesOnWithoutItsRunnerWhenToldTo) {
  ZelRunnerClient client;
  pid_t child = client.launch({BRISQUEL_TEST_COMPOSITION, "--zel-continue-if-runner-dies"});
  ASSERT_GT(child, 0);
  ASSERT_TRUE(awaitTelemetry(client, "nodeExecutionFinished"));
  client.closePipe();
  // Here -1 is the wanted result: half a second after the pipe closed the child still runs.
  // SIGTERM then has to end it in the normal way, so the option covers only the loss of the
  // runner.
  EXPECT_EQ(awaitExit(child, 0.5), -1);
  kill(child, SIGTERM);
  EXPECT_EQ(awaitExit(child, 10), 0);
}

// After its runner has gone, a program that goes on never reconnects: a process that re-makes
// the runner's folder and binds the same paths gets no answer and can't stop it.
TEST(RunnerChannel, AProgramThatOutlivesItsRunnerAnswersNobodyWhoBindsItsPathsLater) {
  // Held by pointer so that the client can be destroyed in the middle of the test while the child
  // lives on.
  auto client = std::make_unique<ZelRunnerClient>();
  // No pipe: the runner's process (this one) lives on, so only the sockets going tells.
  pid_t child = client->launch({BRISQUEL_TEST_COMPOSITION, "--zel-continue-if-runner-dies"}, false);
  ASSERT_GT(child, 0);
  ASSERT_TRUE(awaitTelemetry(*client, "nodeExecutionFinished"));
  // The paths are copied because the client that gives them is about to go.
  const std::string folder = client->folder();
  const std::string control = client->controlEndpoint();
  client.reset(); // the runner's sockets close and its folder goes

  // Making the folder succeeds only if the old one is gone, so this also checks that the client
  // removed it.
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  void *context = zmq_ctx_new();
  void *later = zmq_socket(context, ZMQ_REQ);
  // Without lingering, a message still unsent is dropped when the socket closes, and ending the
  // context doesn't wait for it.
  int linger = 0;
  zmq_setsockopt(later, ZMQ_LINGER, &linger, sizeof linger);
  ASSERT_EQ(zmq_bind(later, control.c_str()), 0);
  // A request socket sends only once a peer has connected: give the program time to.
  int sendTimeout = 1500;
  zmq_setsockopt(later, ZMQ_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
  const std::string stop = R"({"type":"stop"})";
  // The expected course is that sending times out and gives -1, as no peer ever connects. A
  // successful send is already a failure; the poll only adds whether the program answered too.
  // These checks don't end the test, so the child and the folder are still cleaned up.
  if (zmq_send(later, stop.data(), stop.size(), 0) >= 0) {
    zmq_pollitem_t item = {later, 0, ZMQ_POLLIN, 0};
    EXPECT_EQ(zmq_poll(&item, 1, 5000), 0) << "the program answered a later binder";
    ADD_FAILURE() << "the program connected to a later binder";
  }
  EXPECT_EQ(awaitExit(child, 0.2), -1) << "the later binder stopped the program";
  kill(child, SIGTERM);
  EXPECT_EQ(awaitExit(child, 10), 0);
  // The socket must be closed first, as zmq_ctx_term blocks while one is open. Likewise the
  // socket's file has to go before the folder, since rmdir removes only an empty one.
  zmq_close(later);
  zmq_ctx_term(context);
  unlink((folder + "/control").c_str());
  rmdir(folder.c_str());
}

TEST(RunnerChannel, ANetworkEndpointIsRefusedAndTheProgramFails) {
  // Standard error is joined to standard output here, because popen reads only the latter and the
  // refusal may be written to either.
  std::string command = std::string(BRISQUEL_TEST_COMPOSITION) + " --zel-control tcp://127.0.0.1:9 2>&1";
  FILE *output = popen(command.c_str(), "r");
  ASSERT_NE(output, nullptr);
  std::string text;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, output)) > 0)
    text.append(buffer, got);
  int status = pclose(output);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
  EXPECT_NE(text.find(R"(The runner endpoint "tcp://127.0.0.1:9" was refused: only ipc:// endpoints are accepted)"),
            std::string::npos)
      << text;
}

} // namespace
