// The runner's side of the runner channel (the protocol is in ZelRunnerChannel.h): a private
// folder with the two endpoints bound in it, requests over control, telemetry as it comes, and
// the program started with those endpoints, this process's id and a pipe whose end tells the
// program that the runner is gone.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class ZelRunnerClient {
public:
  // Makes a folder only this user can enter (under $XDG_RUNTIME_DIR when set, else /tmp) and
  // binds the control and telemetry endpoints in it. Throws std::runtime_error when it can't.
  ZelRunnerClient();
  // Closes the endpoints and removes their folder; the program, if started, is left running.
  ~ZelRunnerClient();
  ZelRunnerClient(const ZelRunnerClient &) = delete;
  ZelRunnerClient &operator=(const ZelRunnerClient &) = delete;

  const std::string &folder() const { return m_folder; }
  const std::string &controlEndpoint() const { return m_controlEndpoint; }
  const std::string &telemetryEndpoint() const { return m_telemetryEndpoint; }

  // The options that tell a program about this runner: both endpoints, this process's id and
  // (when withPipe) the read end of the runner pipe.
  std::vector<std::string> programOptions(bool withPipe) const;

  // Starts program (argv[0] is its path) with extra arguments and then programOptions(withPipe).
  // Returns its process id, or -1 (errno set) when it couldn't be started.
  pid_t launch(const std::vector<std::string> &program, bool withPipe = true);

  // Closes the runner's end of the pipe: to the program, as if the runner had died.
  void closePipe();

  // Sends one request and waits up to timeoutSeconds for its reply; nothing on time-out.
  std::optional<std::string> request(const std::string &json, double timeoutSeconds);

  // The next telemetry message, waiting up to timeoutSeconds; nothing on time-out.
  std::optional<std::string> nextTelemetry(double timeoutSeconds);

  // The telemetry socket, for callers that wait on it together with other things (zmq_poll).
  void *telemetrySocket() const { return m_telemetry; }

private:
  std::string m_folder;
  std::string m_controlEndpoint;
  std::string m_telemetryEndpoint;
  void *m_context = nullptr;
  void *m_control = nullptr;
  void *m_telemetry = nullptr;
  int m_pipe[2] = {-1, -1};
};
