// Control requests from the runner: parses one request (the protocol is in ZelRunnerChannel.h)
// and carries it out through the actions the runtime state supplies.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
#include <functional>
#include <string>

// What a control request can do. An action left empty makes its request fail with
// "not available". Text arguments are borrowed for the call.
struct ZelRunnerControlActions {
  std::function<void()> stop;
  std::function<void(bool paused)> setPaused;
  // False, with a reason in *error, when the value can't be set now.
  std::function<bool(const char *portIdentifier, const char *valueJson, std::string *error)> setInputPortValue;
  // A new malloc'ed text that the caller frees, or null for no value. False, with a reason
  // in *error, when the port can't be read now.
  std::function<bool(const char *portIdentifier, bool asSummary, char **value, std::string *error)> getPortValue;
  std::function<bool(const char *portIdentifier, std::string *error)> fireTriggerPort;
  // portIdentifier "*" stands for every port. False, with a reason in *error, when the port
  // doesn't exist (only ports that exist are remembered).
  std::function<bool(const char *portIdentifier, bool enabled, std::string *error)> sendPortData;
};

// The reply (JSON text) to one request (JSON text). Malformed requests get an error reply:
// anything but one JSON object (trailing text after it too), and texts holding U+0000. Names
// from the request are logged and echoed only as a short prefix. Nothing here throws.
std::string ZelRunnerControl_handleRequest(const std::string &request, const ZelRunnerControlActions &actions);
#endif

#pragma GCC visibility pop
