#include "ZelRunnerChannel.h"

#include "ZelException.h"
#include "ZelLog.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <zmq.h>

namespace {

constexpr const char *ipcScheme = "ipc://";
constexpr int lingerMilliseconds = 1000;
constexpr int pollMilliseconds = 100;
// The largest control request taken: room for a port value of tens of megabytes (a text, a
// list of texts, data) in its JSON form, escaped once more as the request's "value" text.
// ZeroMQ drops a runner that sends more without reading it into memory.
constexpr int64_t maximumRequestBytes = int64_t{64} << 20;

// The folder holding an absolute path: its text up to the last '/', or "/" for a path at the
// root.
std::string parentOf(const std::string &path) {
  std::string folder = path.substr(0, path.rfind('/'));
  if (folder.empty()) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
// GCC 12 at -O3 reports an overlapping copy inside std::string's assignment of this literal,
// between two buffers that can't overlap: a false -Wrestrict.
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    folder = "/";
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  }
  return folder;
}

// Why the endpoint is refused, or "" when it is allowed.
std::string refusalOf(const char *endpoint) {
  if (!endpoint)
    return "no endpoint";
  if (strncmp(endpoint, ipcScheme, strlen(ipcScheme)) != 0)
    return "only ipc:// endpoints are accepted";
  std::string path = endpoint + strlen(ipcScheme);
  if (path.empty() || path[0] != '/')
    return "the socket path must be absolute";
  if (path.size() >= sizeof(sockaddr_un{}.sun_path))
    return "the socket path is too long";
  if (path.back() == '/')
    return "the socket path names a folder";
  // The path is checked by its text, folder by folder, so it must name each folder once.
  for (size_t start = 1; start <= path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    const std::string component = path.substr(start, end - start);
    if (component.empty() || component == "." || component == "..")
      return "the socket path must not hold empty, \".\" or \"..\" parts";
    start = end + 1;
  }
  std::string folder = parentOf(path);
  struct stat info;
  if (lstat(folder.c_str(), &info) != 0)
    return std::string("its folder can't be examined: ") + strerror(errno);
  if (!S_ISDIR(info.st_mode))
    return "its folder is not a directory";
  if (info.st_uid != geteuid())
    return "its folder belongs to another user";
  if ((info.st_mode & 0777) != 0700)
    return "its folder can be entered by other users (it must have mode 0700)";
  // Whoever can change a parent folder can swap the checked folder for one of their own:
  // every parent up to / must be a real folder of root or the user, and writable by nobody
  // else unless sticky (as /tmp is, where others can't rename what is ours).
  while (folder != "/") {
    folder = parentOf(folder);
    if (lstat(folder.c_str(), &info) != 0)
      return "its parent folder " + folder + " can't be examined: " + strerror(errno);
    if (!S_ISDIR(info.st_mode))
      return "its parent folder " + folder + " is not a directory";
    if (info.st_uid != 0 && info.st_uid != geteuid())
      return "its parent folder " + folder + " belongs to another user";
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) && !(info.st_mode & S_ISVTX))
      return "its parent folder " + folder + " can be changed by other users";
  }
  return "";
}

} // namespace

struct ZelRunnerChannel::Sockets {
  void *context = zmq_ctx_new();
  ~Sockets() {
    if (context)
      zmq_ctx_term(context);
  }
};

extern "C" bool ZelRunnerChannel_isEndpointAllowed(const char *endpoint) {
  std::string refusal = refusalOf(endpoint);
  if (refusal.empty())
    return true;
  ZEL_LOG("The runner endpoint \"%s\" was refused: %s", endpoint ? endpoint : "(null)", refusal.c_str());
  return false;
}

extern "C" void ZelRunnerChannel_sendTelemetry(ZelRunnerChannel *channel, const char *message) {
  if (channel && message)
    channel->sendTelemetry(message);
}

static void *connectSocket(void *context, int type, const char *endpoint) {
  void *socket = zmq_socket(context, type);
  if (!socket)
    throw ZelException(std::string("The runner channel couldn't make a socket: ") + zmq_strerror(zmq_errno()));
  int linger = lingerMilliseconds;
  zmq_setsockopt(socket, ZMQ_LINGER, &linger, sizeof linger);
  // Never reconnect: once the runner's socket is gone, whoever binds the same path later
  // (after re-creating its folder) must not reach the program.
  int noReconnect = -1;
  zmq_setsockopt(socket, ZMQ_RECONNECT_IVL, &noReconnect, sizeof noReconnect);
  int64_t maximum = maximumRequestBytes; // the telemetry socket receives nothing
  zmq_setsockopt(socket, ZMQ_MAXMSGSIZE, &maximum, sizeof maximum);
  if (zmq_connect(socket, endpoint) != 0) {
    std::string error = zmq_strerror(zmq_errno());
    zmq_close(socket);
    throw ZelException("The runner channel couldn't connect to \"" + std::string(endpoint) + "\": " + error);
  }
  return socket;
}

ZelRunnerChannel::ZelRunnerChannel(const char *controlEndpoint, const char *telemetryEndpoint, RequestHandler handler)
    : m_handler(std::move(handler)) {
  for (const char *endpoint : {controlEndpoint, telemetryEndpoint})
    if (endpoint && !ZelRunnerChannel_isEndpointAllowed(endpoint))
      throw ZelException("The runner endpoint \"" + std::string(endpoint) + "\" was refused: " + refusalOf(endpoint));
  m_sockets = std::make_unique<Sockets>();
  if (!m_sockets->context)
    throw ZelException("The runner channel couldn't start ZeroMQ");
  try {
    if (telemetryEndpoint)
      m_telemetry = connectSocket(m_sockets->context, ZMQ_PUSH, telemetryEndpoint);
    if (controlEndpoint)
      m_control = connectSocket(m_sockets->context, ZMQ_REP, controlEndpoint);
  } catch (const ZelException &) {
    if (m_telemetry)
      zmq_close(m_telemetry);
    m_telemetry = nullptr;
    throw;
  }
  if (m_control)
    m_controlThread = std::thread([this] { serveControl(); });
}

ZelRunnerChannel::~ZelRunnerChannel() {
  m_stopping = true;
  if (m_controlThread.joinable())
    m_controlThread.join();
  if (m_control)
    zmq_close(m_control);
  if (m_telemetry) {
    std::lock_guard lock(m_telemetryMutex);
    zmq_close(m_telemetry);
    m_telemetry = nullptr;
  }
  // The context's destructor waits, up to the linger time, for queued telemetry to leave.
}

void ZelRunnerChannel::sendTelemetry(const std::string &message) {
  std::lock_guard lock(m_telemetryMutex);
  if (!m_telemetry)
    return;
  if (zmq_send(m_telemetry, message.data(), message.size(), ZMQ_DONTWAIT) < 0 && !m_reportedDrop) {
    m_reportedDrop = true;
    ZEL_LOG("Telemetry was dropped because the runner isn't taking it: %s", zmq_strerror(zmq_errno()));
  }
}

void ZelRunnerChannel::serveControl() {
  while (!m_stopping) {
    zmq_pollitem_t item = {m_control, 0, ZMQ_POLLIN, 0};
    int ready = zmq_poll(&item, 1, pollMilliseconds);
    if (ready < 0) {
      if (zmq_errno() == EINTR)
        continue;
      ZEL_LOG("The control channel stopped: %s", zmq_strerror(zmq_errno()));
      return;
    }
    if (ready == 0)
      continue;
    zmq_msg_t request;
    zmq_msg_init(&request);
    if (zmq_msg_recv(&request, m_control, ZMQ_DONTWAIT) < 0) {
      zmq_msg_close(&request);
      continue;
    }
    std::string text(static_cast<const char *>(zmq_msg_data(&request)), zmq_msg_size(&request));
    // A request is one frame: the rest of a longer message is read and dropped, and answered
    // with an error.
    bool oneFrame = !zmq_msg_more(&request);
    zmq_msg_close(&request);
    for (bool more = !oneFrame; more;) {
      zmq_msg_t part;
      zmq_msg_init(&part);
      more = zmq_msg_recv(&part, m_control, 0) >= 0 && zmq_msg_more(&part);
      zmq_msg_close(&part);
    }
    std::string reply = !oneFrame   ? std::string(R"({"ok":false,"error":"a request must be one frame"})")
                        : m_handler ? m_handler(text)
                                    : std::string(R"({"ok":false,"error":"no control"})");
    if (zmq_send(m_control, reply.data(), reply.size(), 0) < 0)
      ZEL_LOG("A control reply couldn't be sent: %s", zmq_strerror(zmq_errno()));
  }
}
