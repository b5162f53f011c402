// The runner channel: how a controlling runner process talks to a running composition over
// ZeroMQ. The runner passes two endpoints on the command line, "--zel-control" and
// "--zel-telemetry".
//
// Endpoints. Both must be ipc:// endpoints with an absolute path whose folder is a real
// directory (not a link) owned by the user running the program and entered by nobody else
// (mode 0700), and whose every parent folder up to / is a real directory of root or the
// user that nobody else can change (not writable by group or others, unless sticky as /tmp
// is). Anything else (tcp://, inproc://, a folder other users can enter or swap, a relative
// or overlong path, "." or ".." parts) is refused with a log line. The runner makes the
// folder and binds both sockets; the composition only connects, once: it never reconnects,
// so when the runner's sockets go away nobody who binds the same path later is reached. The
// program never listens on anything, and only a process of the same user (or root) can have
// bound a socket in that folder.
//
// Control (--zel-control): the runner's ZMQ_REQ socket and the composition's ZMQ_REP. Each
// request is one frame holding one JSON object with a "type" (nothing after it, no text
// holding U+0000, at most 64 MiB: ZeroMQ drops a runner that sends more); each gets exactly
// one reply, a JSON object with "ok" (true or false) and, when false, "error" (a text):
//   {"type":"stop"}                       stops the composition in order
//   {"type":"pause"}, {"type":"unpause"}  drops events from now on / runs them again
//   {"type":"setInputPortValue","portIdentifier":"Node:port","value":"<JSON text>"}
//                                         sets an input port (locking, downstream update, telemetry)
//   {"type":"getPortValue","portIdentifier":"Node:port","serialization":"json"|"summary"}
//                                         the reply adds "value": the text, or null
//   {"type":"fireTriggerPort","portIdentifier":"Node:port"}
//   {"type":"sendPortData","portIdentifier":"Node:port" or "*","enabled":true|false}
//                                         whether port-update telemetry for that port (or for
//                                         every port) carries the value's summary; a port that
//                                         doesn't exist (or not yet) is refused
//
// Telemetry (--zel-telemetry): the runner's ZMQ_PULL and the composition's ZMQ_PUSH. Each
// message is one JSON object with a "type":
//   {"type":"nodeExecutionStarted","nodeIdentifier":"Node"}, likewise "nodeExecutionFinished"
//   {"type":"inputPortsUpdated","portIdentifier":"Node:port","receivedEvent":b,"receivedData":b[,"summary":"..."]}
//   {"type":"outputPortsUpdated","portIdentifier":"Node:port","sentEvent":b,"sentData":b[,"summary":"..."]}
//   {"type":"eventFinished","eventId":n}
//   {"type":"compositionStopped"}         the last message of a run
// Messages that find the runner's queue full are dropped (logged once per channel) rather
// than holding up the composition.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <stdbool.h>

#ifdef __cplusplus
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class ZelRunnerChannel {
public:
  // Answers one control request (JSON text) with its reply (JSON text). Runs on the
  // channel's own thread.
  using RequestHandler = std::function<std::string(const std::string &request)>;

  // Connects to the endpoints that are given (either may be null: that half stays closed).
  // Throws ZelException, after logging why, when an endpoint is refused or can't be used.
  ZelRunnerChannel(const char *controlEndpoint, const char *telemetryEndpoint, RequestHandler handler);

  // Stops answering requests, then gives queued telemetry up to one second to reach the runner.
  ~ZelRunnerChannel();

  ZelRunnerChannel(const ZelRunnerChannel &) = delete;
  ZelRunnerChannel &operator=(const ZelRunnerChannel &) = delete;

  // Queues one telemetry message (JSON text) without waiting; does nothing when there is no
  // telemetry endpoint. Any thread.
  void sendTelemetry(const std::string &message);

  bool hasTelemetry() const { return m_telemetry != nullptr; }
  bool hasControl() const { return m_control != nullptr; }

private:
  void serveControl();

  struct Sockets;
  std::unique_ptr<Sockets> m_sockets;
  void *m_telemetry = nullptr;
  void *m_control = nullptr;
  std::mutex m_telemetryMutex;
  bool m_reportedDrop = false;
  RequestHandler m_handler;
  std::atomic<bool> m_stopping{false};
  std::thread m_controlThread;
};
#endif

#ifdef __cplusplus
extern "C" {
#else
typedef struct ZelRunnerChannel ZelRunnerChannel;
#endif

// Whether the endpoint may carry the runner channel (see above). A refused endpoint is
// logged with the reason.
bool ZelRunnerChannel_isEndpointAllowed(const char *endpoint);

// Queues one telemetry message (JSON text, borrowed) on the channel; null channel or text
// does nothing.
void ZelRunnerChannel_sendTelemetry(ZelRunnerChannel *channel, const char *message);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
