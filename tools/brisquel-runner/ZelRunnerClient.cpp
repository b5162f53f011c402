/*
 * Binds a request socket and a telemetry socket in a private folder, then starts programs that
 * learn of both through command-line options. The folder comes first because its path is part of
 * both endpoints, and both are bound before a program can be launched, so it finds them in place.
 * Replies and telemetry come in through the same polling helper. The pipe carries no data: its
 * write end stays with this process, so closing it, or this process ending, gives the program
 * end-of-file.
 */
#include "ZelRunnerClient.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <zmq.h>

namespace {

std::string privateFolder() {
  const char *base = getenv("XDG_RUNTIME_DIR");
  struct stat info;
  // The order counts: info may be read only after stat has succeeded.
  if (!base || !*base || stat(base, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
    base = "/tmp";
  std::string pattern = std::string(base) + "/brisquel-runner-XXXXXX";
  // mkdtemp writes the final name over the X's in pattern itself.
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("The runner's folder couldn't be made: " + std::string(strerror(errno)));
  return pattern;
}

void *bindSocket(void *context, int type, const std::string &endpoint) {
  void *socket = zmq_socket(context, type);
  if (!socket)
    throw std::runtime_error("A runner socket couldn't be made: " + std::string(zmq_strerror(zmq_errno())));
  int linger = 0;
  // Without this, zmq_ctx_term could wait for unsent messages to be delivered.
  zmq_setsockopt(socket, ZMQ_LINGER, &linger, sizeof linger);
  if (type == ZMQ_REQ) {
    // After a request that got no reply the next one may still be sent.
    int on = 1;
    zmq_setsockopt(socket, ZMQ_REQ_RELAXED, &on, sizeof on);
    // Relaxed mode allows a new request before the old reply; correlation then drops that reply if
    // it comes late.
    zmq_setsockopt(socket, ZMQ_REQ_CORRELATE, &on, sizeof on);
  }
  if (zmq_bind(socket, endpoint.c_str()) != 0) {
    // The message is read first, as zmq_close may change the error number.
    std::string error = zmq_strerror(zmq_errno());
    zmq_close(socket);
    throw std::runtime_error("The runner couldn't bind " + endpoint + ": " + error);
  }
  return socket;
}

std::optional<std::string> receive(void *socket, double timeoutSeconds) {
  zmq_pollitem_t item = {socket, 0, ZMQ_POLLIN, 0};
  // Converted to whole milliseconds: 0.2 waits 200, 0 only looks. An interrupted poll also ends
  // here, like a time-out.
  if (zmq_poll(&item, 1, static_cast<long>(timeoutSeconds * 1000)) <= 0)
    return std::nullopt;
  zmq_msg_t message;
  zmq_msg_init(&message);
  if (zmq_msg_recv(&message, socket, ZMQ_DONTWAIT) < 0) {
    zmq_msg_close(&message);
    return std::nullopt;
  }
  std::string text(static_cast<const char *>(zmq_msg_data(&message)), zmq_msg_size(&message));
  zmq_msg_close(&message);
  return text;
}

} // namespace

ZelRunnerClient::ZelRunnerClient() : m_folder(privateFolder()) {
  m_controlEndpoint = "ipc://" + m_folder + "/control";
  m_telemetryEndpoint = "ipc://" + m_folder + "/telemetry";
  m_context = zmq_ctx_new();
  try {
    m_control = bindSocket(m_context, ZMQ_REQ, m_controlEndpoint);
    m_telemetry = bindSocket(m_context, ZMQ_PULL, m_telemetryEndpoint);
    // Close-on-exec keeps the write end out of started programs, which would otherwise hold their
    // own pipe open.
    if (pipe2(m_pipe, O_CLOEXEC) != 0)
      throw std::runtime_error("The runner pipe couldn't be made: " + std::string(strerror(errno)));
  } catch (...) {
    if (m_control)
      zmq_close(m_control);
    zmq_ctx_term(m_context);
    rmdir(m_folder.c_str());
    throw;
  }
}

ZelRunnerClient::~ZelRunnerClient() {
  // Both sockets must be closed first, because zmq_ctx_term blocks while one is open.
  zmq_close(m_control);
  zmq_close(m_telemetry);
  zmq_ctx_term(m_context);
  for (int &end : m_pipe)
    if (end >= 0)
      close(end);
  // rmdir removes only an empty folder, so the socket files go first.
  unlink((m_folder + "/control").c_str());
  unlink((m_folder + "/telemetry").c_str());
  rmdir(m_folder.c_str());
}

std::vector<std::string> ZelRunnerClient::programOptions(bool withPipe) const {
  std::vector<std::string> options = {"--zel-control",     m_controlEndpoint,  "--zel-telemetry",
                                      m_telemetryEndpoint, "--zel-runner-pid", std::to_string(getpid())};
  if (withPipe && m_pipe[0] >= 0) {
    options.emplace_back("--zel-runner-pipe");
    options.push_back(std::to_string(m_pipe[0]));
  }
  return options;
}

pid_t ZelRunnerClient::launch(const std::vector<std::string> &program, bool withPipe) {
  if (program.empty()) {
    errno = EINVAL;
    return -1;
  }
  std::vector<std::string> arguments = program;
  for (auto &option : programOptions(withPipe))
    arguments.push_back(option);
  // These pointers lead into the strings of arguments, so it must not grow or change from here on.
  std::vector<char *> argv;
  for (auto &argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    // Only the read end crosses over: the program must see the pipe end when the runner goes.
    if (withPipe && m_pipe[0] >= 0)
      fcntl(m_pipe[0], F_SETFD, 0);
    execv(argv[0], argv.data());
    // _exit skips the exit handlers and buffered output copied from the parent by fork.
    _exit(127);
  }
  return child;
}

void ZelRunnerClient::closePipe() {
  if (m_pipe[1] >= 0) {
    close(m_pipe[1]);
    // The -1 keeps a second call or the destructor from closing a descriptor number since reused.
    m_pipe[1] = -1;
  }
}

std::optional<std::string> ZelRunnerClient::request(const std::string &json, double timeoutSeconds) {
  // Until the program has connected, a request waits for it, up to the same time-out.
  int sendTimeout = static_cast<int>(timeoutSeconds * 1000);
  // Sending and receiving each get the full time, so a time-out of 10 can take nearly 20 seconds.
  zmq_setsockopt(m_control, ZMQ_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
  if (zmq_send(m_control, json.data(), json.size(), 0) < 0)
    return std::nullopt;
  return receive(m_control, timeoutSeconds);
}

std::optional<std::string> ZelRunnerClient::nextTelemetry(double timeoutSeconds) {
  return receive(m_telemetry, timeoutSeconds);
}
