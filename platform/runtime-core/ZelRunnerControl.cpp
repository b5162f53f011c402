#include "ZelRunnerControl.h"

#include "ZelGuard.h"
#include "ZelLog.h"

#include <cstdlib>
#include <cstring>
#include <json-c/json.h>
#include <memory>

namespace {

std::string replyText(json_object *reply) {
  return json_object_to_json_string_ext(reply, JSON_C_TO_STRING_PLAIN | JSON_C_TO_STRING_NOSLASHESCAPE);
}

std::string failure(const std::string &error) {
  ZelJsonPtr reply(json_object_new_object());
  json_object_object_add(reply.get(), "ok", json_object_new_boolean(false));
  json_object_object_add(reply.get(), "error", json_object_new_string(error.c_str()));
  return replyText(reply.get());
}

std::string success(json_object *value = nullptr, bool withValue = false) {
  ZelJsonPtr reply(json_object_new_object());
  json_object_object_add(reply.get(), "ok", json_object_new_boolean(true));
  if (withValue)
    json_object_object_add(reply.get(), "value", value);
  return replyText(reply.get());
}

// The member's text, or null when it is missing or not a string.
const char *stringMember(json_object *request, const char *name) {
  json_object *member = nullptr;
  if (!json_object_object_get_ex(request, name, &member) || !json_object_is_type(member, json_type_string))
    return nullptr;
  return json_object_get_string(member);
}

} // namespace

std::string ZelRunnerControl_handleRequest(const std::string &request, const ZelRunnerControlActions &actions) {
  ZelJsonPtr parsed(json_tokener_parse(request.c_str()));
  if (!parsed || !json_object_is_type(parsed.get(), json_type_object) || request.size() != strlen(request.c_str()))
    return failure("the request is not a JSON object");
  const char *type = stringMember(parsed.get(), "type");
  if (!type)
    return failure("the request has no \"type\"");
  const std::string kind = type;
  const char *port = stringMember(parsed.get(), "portIdentifier");
  const std::string unavailable = "\"" + kind + "\" is not available";
  std::string error;

  if (kind == "stop") {
    if (!actions.stop)
      return failure(unavailable);
    actions.stop();
    return success();
  }
  if (kind == "pause" || kind == "unpause") {
    if (!actions.setPaused)
      return failure(unavailable);
    actions.setPaused(kind == "pause");
    return success();
  }
  if (kind == "setInputPortValue") {
    const char *value = stringMember(parsed.get(), "value");
    if (!port || !value)
      return failure("\"setInputPortValue\" needs \"portIdentifier\" and \"value\" texts");
    if (!actions.setInputPortValue)
      return failure(unavailable);
    return actions.setInputPortValue(port, value, &error) ? success() : failure(error);
  }
  if (kind == "getPortValue") {
    const char *serialization = stringMember(parsed.get(), "serialization");
    if (!port)
      return failure("\"getPortValue\" needs a \"portIdentifier\" text");
    if (serialization && strcmp(serialization, "json") != 0 && strcmp(serialization, "summary") != 0)
      return failure("\"serialization\" must be \"json\" or \"summary\"");
    if (!actions.getPortValue)
      return failure(unavailable);
    char *value = nullptr;
    bool asSummary = serialization && strcmp(serialization, "summary") == 0;
    if (!actions.getPortValue(port, asSummary, &value, &error))
      return failure(error);
    json_object *valueObject = value ? json_object_new_string(value) : nullptr;
    free(value);
    return success(valueObject, true);
  }
  if (kind == "fireTriggerPort") {
    if (!port)
      return failure("\"fireTriggerPort\" needs a \"portIdentifier\" text");
    if (!actions.fireTriggerPort)
      return failure(unavailable);
    return actions.fireTriggerPort(port, &error) ? success() : failure(error);
  }
  if (kind == "sendPortData") {
    json_object *enabled = nullptr;
    if (!port || !json_object_object_get_ex(parsed.get(), "enabled", &enabled) ||
        !json_object_is_type(enabled, json_type_boolean))
      return failure("\"sendPortData\" needs a \"portIdentifier\" text and an \"enabled\" boolean");
    if (!actions.sendPortData)
      return failure(unavailable);
    actions.sendPortData(port, json_object_get_boolean(enabled));
    return success();
  }
  ZEL_LOG("Unknown control request \"%s\"", type);
  return failure("unknown request \"" + kind + "\"");
}
