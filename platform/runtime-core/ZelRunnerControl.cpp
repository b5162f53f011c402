/*
 * Turns one JSON request text into one JSON reply text. The handler parses the request, pulls out
 * the texts that the various kinds use, then walks a chain of kinds; a branch checks its members
 * first, then that its action was supplied, and only then calls it. Every path returns through
 * success() or failure(), so a request gets one reply whatever happens. The member texts point
 * into the parsed object, which lives until the handler returns.
 */
#include "ZelRunnerControl.h"

#include "ZelGuard.h"
#include "ZelLog.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <json-c/json.h>
#include <memory>

namespace {

std::string replyText(json_object *reply) {
  // The text belongs to the json object, so it is copied into the returned string before the
  // caller's pointer lets the object go.
  return json_object_to_json_string_ext(reply, JSON_C_TO_STRING_PLAIN | JSON_C_TO_STRING_NOSLASHESCAPE);
}

std::string failure(const std::string &error) {
  ZelJsonPtr reply(json_object_new_object());
  json_object_object_add(reply.get(), "ok", json_object_new_boolean(false));
  json_object_object_add(reply.get(), "error", json_object_new_string(error.c_str()));
  return replyText(reply.get());
}

// The reply takes over the reference to value. withValue is separate because null is itself an
// answer: it gives {"ok":true,"value":null}, while a plain success() gives {"ok":true}.
std::string success(json_object *value = nullptr, bool withValue = false) {
  ZelJsonPtr reply(json_object_new_object());
  json_object_object_add(reply.get(), "ok", json_object_new_boolean(true));
  if (withValue)
    json_object_object_add(reply.get(), "value", value);
  return replyText(reply.get());
}

// Names from a request are logged and echoed at most this long: a request may be huge.
constexpr size_t shownNameBytes = 64;

// The name cut to shownNameBytes, on a UTF-8 character boundary, with "…" when cut.
std::string shown(const char *name) {
  size_t length = strlen(name);
  if (length <= shownNameBytes)
    return name;
  size_t cut = shownNameBytes;
  // Bytes of the form 10xxxxxx continue a character, so the cut backs up to the byte that starts
  // it. With a three-byte character at bytes 63 to 65, name[64] is a continuation byte; the cut
  // moves to 63 and the whole character is left out.
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
    --cut;
  return std::string(name, cut) + "\u2026";
}

// The member's text, or null when it is missing or not a string. *holdsNul is set when the
// text holds U+0000, which no name or JSON text may: the text would be read as its prefix.
const char *stringMember(json_object *request, const char *name, bool *holdsNul) {
  json_object *member = nullptr;
  if (!json_object_object_get_ex(request, name, &member) || !json_object_is_type(member, json_type_string))
    return nullptr;
  const char *text = json_object_get_string(member);
  if (strlen(text) != static_cast<size_t>(json_object_get_string_len(member)))
    *holdsNul = true;
  return text;
}

// The request parsed as one JSON object with nothing but white space after it; null otherwise.
ZelJsonPtr parseRequest(const std::string &request) {
  // The tokener takes its length as an int; a larger size would not survive the cast below.
  if (request.size() > INT32_MAX)
    return nullptr;
  ZelUniquePtr<json_tokener, json_tokener_free> tokener(json_tokener_new());
  if (!tokener)
    return nullptr;
  ZelJsonPtr parsed(json_tokener_parse_ex(tokener.get(), request.data(), static_cast<int>(request.size())));
  // An object that breaks off early gives null too, since the tokener is still waiting for more
  // text.
  if (!parsed || json_tokener_get_error(tokener.get()) != json_tokener_success ||
      !json_object_is_type(parsed.get(), json_type_object))
    return nullptr;
  // The tokener stops after the first value, so {"type":"stop"} {} gets this far and is refused at
  // the second brace. strchr also matches the NUL that ends its set, hence the separate test for
  // '\0'.
  for (size_t i = json_tokener_get_parse_end(tokener.get()); i < request.size(); ++i)
    if (!strchr(" \t\r\n", request[i]) || request[i] == '\0')
      return nullptr;
  return parsed;
}

} // namespace

std::string ZelRunnerControl_handleRequest(const std::string &request, const ZelRunnerControlActions &actions) {
  ZelJsonPtr parsed = parseRequest(request);
  if (!parsed)
    return failure("the request is not a JSON object");
  bool holdsNul = false;
  const char *type = stringMember(parsed.get(), "type", &holdsNul);
  const char *port = stringMember(parsed.get(), "portIdentifier", &holdsNul);
  const char *value = stringMember(parsed.get(), "value", &holdsNul);
  const char *serialization = stringMember(parsed.get(), "serialization", &holdsNul);
  // Checked before the kind is looked at, so a NUL is refused even in a text that this kind of
  // request doesn't use.
  if (holdsNul)
    return failure("the request's texts must not hold U+0000");
  if (!type)
    return failure("the request has no \"type\"");
  const std::string kind = type;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
// GCC 12 at -O3 reports an overlapping copy where std::string inserts the literal before the
// temporary's text, within one buffer by memmove: a false -Wrestrict.
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
  const std::string unavailable = "\"" + shown(type) + "\" is not available";
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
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
    if (!port || !value)
      return failure("\"setInputPortValue\" needs \"portIdentifier\" and \"value\" texts");
    if (!actions.setInputPortValue)
      return failure(unavailable);
    return actions.setInputPortValue(port, value, &error) ? success() : failure(error);
  }
  if (kind == "getPortValue") {
    if (!port)
      return failure("\"getPortValue\" needs a \"portIdentifier\" text");
    // A missing or non-string member is null here and means JSON, because asSummary below is true
    // only for "summary".
    if (serialization && strcmp(serialization, "json") != 0 && strcmp(serialization, "summary") != 0)
      return failure("\"serialization\" must be \"json\" or \"summary\"");
    if (!actions.getPortValue)
      return failure(unavailable);
    char *value = nullptr;
    bool asSummary = serialization && strcmp(serialization, "summary") == 0;
    if (!actions.getPortValue(port, asSummary, &value, &error))
      return failure(error);
    // The json string holds its own copy, so the action's text can be freed right after. No value
    // stays null and still appears in the reply as "value":null.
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
    // Read straight from the object because stringMember() takes texts only; "enabled":"true" is a
    // text and is refused.
    if (!port || !json_object_object_get_ex(parsed.get(), "enabled", &enabled) ||
        !json_object_is_type(enabled, json_type_boolean))
      return failure("\"sendPortData\" needs a \"portIdentifier\" text and an \"enabled\" boolean");
    if (!actions.sendPortData)
      return failure(unavailable);
    return actions.sendPortData(port, json_object_get_boolean(enabled), &error) ? success() : failure(error);
  }
  const std::string name = shown(type);
  ZEL_LOG("Unknown control request \"%s\"", name.c_str());
  return failure("unknown request \"" + name + "\"");
}
