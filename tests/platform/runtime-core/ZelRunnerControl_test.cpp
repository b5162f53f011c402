/*
 * Feeds JSON request texts to the control handler and compares each reply byte for byte, while a
 * recorder stands behind the actions and notes which of them ran. A request passes through
 * parsing, checks on its fields and then at most one action, so a refused request must leave the
 * recorder empty. Failures come back as a reply with "ok" false and an error text, whether the
 * handler or the action found the problem.
 */
#include "ZelRunnerControl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Actions that note what they were asked to do.
struct Recorder {
  // One entry for each action that went through, in call order; a refused one leaves no entry.
  std::vector<std::string> done;
  // The lambdas hold a pointer to this recorder, so it must outlive the actions made from it.
  ZelRunnerControlActions actions() {
    ZelRunnerControlActions a;
    a.stop = [this] { done.emplace_back("stop"); };
    a.setPaused = [this](bool paused) { done.emplace_back(paused ? "pause" : "unpause"); };
    a.setInputPortValue = [this](const char *port, const char *value, std::string *error) {
      // This port stands for an action that fails: its error text must turn up in the reply, and
      // nothing is recorded.
      if (strcmp(port, "Busy:port") == 0) {
        *error = "the composition is not running";
        return false;
      }
      done.push_back(std::string("set ") + port + " " + value);
      return true;
    };
    // The value is handed over as a strdup copy that the recorder doesn't keep, so freeing it
    // falls to the caller. A null value with a true result is a success too, and the reply then
    // holds "value":null.
    a.getPortValue = [this](const char *port, bool asSummary, char **value, std::string *) {
      done.push_back(std::string("get ") + port + (asSummary ? " summary" : " json"));
      *value = strcmp(port, "Empty:port") == 0 ? nullptr : strdup("\"text\"");
      return true;
    };
    a.fireTriggerPort = [this](const char *port, std::string *) {
      done.push_back(std::string("fire ") + port);
      return true;
    };
    // The port "*" gets no special treatment here: it is recorded as it arrives, which shows that
    // the handler passes it through.
    a.sendPortData = [this](const char *port, bool enabled, std::string *error) {
      if (strcmp(port, "No:port") == 0) {
        *error = "there is no such port";
        return false;
      }
      done.push_back(std::string("data ") + port + (enabled ? " on" : " off"));
      return true;
    };
    return a;
  }
};

TEST(RunnerControl, AHugeUnknownNameIsEchoedAsAShortPrefix) {
  // 1 << 20 is 1048576 bytes, of which the reply may repeat only the first 64.
  const std::string name(1 << 20, 'x');
  Recorder recorder;
  const std::string reply = ZelRunnerControl_handleRequest(R"({"type":")" + name + "\"}", recorder.actions());
  // After the 64 bytes come an ellipsis, the escaped quote that ends the name, and the quote and
  // brace that end the reply.
  EXPECT_EQ(reply, R"({"ok":false,"error":"unknown request \")" + std::string(64, 'x') + "\u2026\\\"\"}")
      << reply.substr(0, 200);
  // Cut on a character boundary: 63 bytes of x, then a two-byte character.
  const std::string accented = std::string(63, 'x') + "\u00e9" + std::string(10, 'y');
  // The accented letter takes bytes 64 and 65, so a cut at 64 would split it and leave invalid
  // UTF-8. It is dropped whole and 63 bytes remain.
  const std::string cut = ZelRunnerControl_handleRequest(R"({"type":")" + accented + "\"}", recorder.actions());
  EXPECT_EQ(cut, R"({"ok":false,"error":"unknown request \")" + std::string(63, 'x') + "\u2026\\\"\"}");
}

TEST(RunnerControl, RequestsAndTheirReplies) {
  struct {
    const char *request;
    const char *reply;
    // The single entry the recorder must hold afterwards, or nullptr when no action may have gone
    // through.
    const char *done;
  } cases[] = {
      {R"({"type":"stop"})", R"({"ok":true})", "stop"},
      {R"({"type":"pause"})", R"({"ok":true})", "pause"},
      {R"({"type":"unpause"})", R"({"ok":true})", "unpause"},
      {R"({"type":"setInputPortValue","portIdentifier":"A:b","value":"{\"x\":1}"})", R"({"ok":true})",
       R"(set A:b {"x":1})"},
      {R"({"type":"setInputPortValue","portIdentifier":"Busy:port","value":"1"})",
       R"({"ok":false,"error":"the composition is not running"})", nullptr},
      {R"({"type":"setInputPortValue","portIdentifier":"A:b","value":1})",
       R"({"ok":false,"error":"\"setInputPortValue\" needs \"portIdentifier\" and \"value\" texts"})", nullptr},
      {R"({"type":"getPortValue","portIdentifier":"A:b"})", R"({"ok":true,"value":"\"text\""})", "get A:b json"},
      {R"({"type":"getPortValue","portIdentifier":"A:b","serialization":"summary"})",
       R"({"ok":true,"value":"\"text\""})", "get A:b summary"},
      {R"({"type":"getPortValue","portIdentifier":"Empty:port"})", R"({"ok":true,"value":null})",
       "get Empty:port json"},
      {R"({"type":"getPortValue","portIdentifier":"A:b","serialization":"xml"})",
       R"({"ok":false,"error":"\"serialization\" must be \"json\" or \"summary\""})", nullptr},
      {R"({"type":"fireTriggerPort","portIdentifier":"A:pressed"})", R"({"ok":true})", "fire A:pressed"},
      {R"({"type":"fireTriggerPort"})", R"({"ok":false,"error":"\"fireTriggerPort\" needs a \"portIdentifier\" text"})",
       nullptr},
      {R"({"type":"sendPortData","portIdentifier":"*","enabled":true})", R"({"ok":true})", "data * on"},
      {R"({"type":"sendPortData","portIdentifier":"A:b","enabled":"yes"})",
       R"({"ok":false,"error":"\"sendPortData\" needs a \"portIdentifier\" text and an \"enabled\" boolean"})",
       nullptr},
      {R"({"type":"format disk"})", R"({"ok":false,"error":"unknown request \"format disk\""})", nullptr},
      {R"({"kind":"stop"})", R"({"ok":false,"error":"the request has no \"type\""})", nullptr},
      {R"(["stop"])", R"({"ok":false,"error":"the request is not a JSON object"})", nullptr},
      {"", R"({"ok":false,"error":"the request is not a JSON object"})", nullptr},
      {R"({"type":"stop")", R"({"ok":false,"error":"the request is not a JSON object"})", nullptr},
      {R"({"type":"sendPortData","portIdentifier":"No:port","enabled":true})",
       R"({"ok":false,"error":"there is no such port"})", nullptr},
      // One object and nothing after it but white space.
      {"{\"type\":\"stop\"} \n", R"({"ok":true})", "stop"},
      {R"({"type":"stop"}{"type":"pause"})", R"({"ok":false,"error":"the request is not a JSON object"})", nullptr},
      {R"({"type":"stop"} trailing)", R"({"ok":false,"error":"the request is not a JSON object"})", nullptr},
      // U+0000 inside a text would make the name its prefix.
      {R"({"type":"setInputPortValue","portIdentifier":"A:b\u0000c","value":"1"})",
       R"({"ok":false,"error":"the request's texts must not hold U+0000"})", nullptr},
      {R"({"type":"stop\u0000x"})", R"({"ok":false,"error":"the request's texts must not hold U+0000"})", nullptr},
      {R"({"type":"setInputPortValue","portIdentifier":"A:b","value":"1\u0000"})",
       R"({"ok":false,"error":"the request's texts must not hold U+0000"})", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.request);
    // A new recorder for each case, so that an action run by an earlier request can't count for
    // this one.
    Recorder recorder;
    EXPECT_EQ(ZelRunnerControl_handleRequest(c.request, recorder.actions()), c.reply);
    // The whole list is compared, so a second action, as from two objects in one request, would
    // fail as well as a missing one.
    EXPECT_EQ(recorder.done, c.done ? std::vector<std::string>{c.done} : std::vector<std::string>{});
  }
}

TEST(RunnerControl, AnEmbeddedNulIsNotIgnored) {
  Recorder recorder;
  // The string keeps its length across the NUL: 16 bytes of JSON, the NUL and 4 more make 21. Read
  // as a C string it would end after the JSON, and the pause would run.
  std::string request = std::string(R"({"type":"pause"})") + '\0' + "junk";
  EXPECT_EQ(ZelRunnerControl_handleRequest(request, recorder.actions()),
            R"({"ok":false,"error":"the request is not a JSON object"})");
  EXPECT_TRUE(recorder.done.empty());
}

TEST(RunnerControl, AnActionThatIsMissingIsNotAvailable) {
  // No action is set, and both requests are well formed, so the refusal can only come from the
  // check for a missing action.
  ZelRunnerControlActions none;
  EXPECT_EQ(ZelRunnerControl_handleRequest(R"({"type":"fireTriggerPort","portIdentifier":"A:b"})", none),
            R"({"ok":false,"error":"\"fireTriggerPort\" is not available"})");
  EXPECT_EQ(ZelRunnerControl_handleRequest(R"({"type":"stop"})", none),
            R"({"ok":false,"error":"\"stop\" is not available"})");
}

} // namespace
