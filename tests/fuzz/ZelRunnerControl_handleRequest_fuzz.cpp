// The runner's control requests: any bytes get one JSON reply, and every action that a
// request reaches gets texts it can read.
#include <stddef.h>
#include <stdint.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ZelRunnerControl.h"

namespace {

ZelRunnerControlActions recordingActions() {
  ZelRunnerControlActions actions;
  actions.stop = [] {};
  actions.setPaused = [](bool) {};
  // Measuring both texts reads each to its zero byte; the result is false only when both are
  // empty.
  actions.setInputPortValue = [](const char *port, const char *value, std::string *) {
    return strlen(port) + strlen(value) > 0;
  };
  // An empty port name fails with an error text; any other name succeeds and comes back as its own
  // value, in a heap copy handed to the caller.
  actions.getPortValue = [](const char *port, bool, char **value, std::string *error) {
    if (!*port) {
      *error = "no port";
      return false;
    }
    *value = strdup(port);
    return true;
  };
  actions.fireTriggerPort = [](const char *port, std::string *) { return strlen(port) > 0; };
  // The error is filled in even for "*", the one port that succeeds.
  actions.sendPortData = [](const char *port, bool, std::string *error) {
    *error = "there is no such port";
    return strcmp(port, "*") == 0;
  };
  return actions;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const ZelRunnerControlActions actions = recordingActions();
  const std::string request(reinterpret_cast<const char *>(data), size);
  const std::string reply = ZelRunnerControl_handleRequest(request, actions);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // both true and false replies pass.
  if (reply.rfind("{\"ok\":", 0) != 0)
    abort();
  return 0;
}
