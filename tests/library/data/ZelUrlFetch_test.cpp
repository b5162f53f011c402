/*
 * Fetches data: URLs, local files and pages from a loopback HTTP server, and checks the bytes, the
 * zero byte behind them and what is logged to stderr. Tests go through fetch, or through fetchWith
 * when they need their own limits; both copy the result into a Fetched and free the buffer. The
 * file tests work in a temporary folder made for each test. The network tests fill the route table
 * of a LoopbackServer in SetUp; its acceptor thread starts one thread for each connection, and
 * these share the table under a mutex and watch a stop flag.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ZelUrlFetch.h"

namespace fs = std::filesystem;

namespace {

// The outcome of one fetch. After a failure ok is false and the other two keep their defaults, so
// they say something only when ok is true.
struct Fetched {
  bool ok = false;
  std::string bytes;
  bool terminated = false;
};

// The buffer is read and freed only after a success; the caller of the fetch owns it then and
// releases it with free.
Fetched fetchWith(const char *url, const ZelUrlFetchLimits &limits) {
  void *data = nullptr;
  uint64_t length = 0;
  Fetched f;
  f.ok = ZelUrlFetch_fetchWithLimits(url, limits, &data, &length);
  if (f.ok) {
    f.bytes.assign(static_cast<char *>(data), length);
    // Reads the byte just past the reported length: a fetched buffer holds one more byte than it
    // counts, a zero, so that text can be used as a C string.
    f.terminated = static_cast<char *>(data)[length] == 0;
    free(data);
  }
  return f;
}

// The same through the public entry point, which takes no limits from the caller.
Fetched fetch(const std::string &url) {
  void *data = nullptr;
  uint64_t length = 0;
  Fetched f;
  f.ok = ZelUrl_fetch(url.c_str(), &data, &length);
  if (f.ok) {
    f.bytes.assign(static_cast<char *>(data), length);
    f.terminated = static_cast<char *>(data)[length] == 0;
    free(data);
  }
  return f;
}

class FetchTest : public ::testing::Test {};

// An empty payload is a success with no bytes, whereas a URL without the comma that starts the
// payload is a failure, marked by nullopt. The escaped %2C decodes to a comma, and a further plain
// comma belongs to the payload.
TEST_F(FetchTest, decodesDataUrls) {
  const struct {
    const char *url;
    std::optional<std::string> expected;
  } cases[] = {
      {"data:,Hello%20World", "Hello World"},
      {"data:text/plain;base64,SGk=", "Hi"},
      {"data:;base64,SGk=", "Hi"},
      {"data:;base64,", ""},
      {"data:,", ""},
      {"data:text/plain,a%2Cb,c", "a,b,c"},
      {"data:abc", std::nullopt},
  };
  for (const auto &c : cases) {
    Fetched f = fetch(c.url);
    EXPECT_EQ(f.ok, c.expected.has_value()) << c.url;
    // Both are tested because a fetch that succeeds against expectation has no expected value to
    // dereference; the check above has already reported it.
    if (f.ok && c.expected) {
      EXPECT_EQ(f.bytes, *c.expected) << c.url;
      EXPECT_TRUE(f.terminated) << c.url;
    }
  }
}

// Null, an empty string and a malformed data: URL return false with nothing on stderr, unlike a
// missing file, which is reported.
TEST_F(FetchTest, nothingToFetchFailsSilently) {
  void *data = nullptr;
  uint64_t length = 0;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ZelUrl_fetch(nullptr, &data, &length));
  EXPECT_FALSE(ZelUrl_fetch("", &data, &length));
  EXPECT_FALSE(ZelUrl_fetch("data:abc", &data, &length));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

class FetchFileTest : public FetchTest {
protected:
  void SetUp() override {
    // A writable array, since mkdtemp replaces the X's in place; afterwards it holds the name of
    // the new folder.
    char pattern[] = "/tmp/zel-fetch-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { fs::remove_all(m_folder); }
  std::string write(const std::string &name, const std::string &bytes) {
    std::string path = m_folder + "/" + name;
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before its path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string m_folder;
};

TEST_F(FetchFileTest, readsLocalFilesWhole) {
  // 3 MiB and 7 bytes: reading in blocks of a power of two ends with a partial block.
  std::string large(3 * 1024 * 1024 + 7, '\0');
  for (size_t i = 0; i < large.size(); ++i)
    large[i] = static_cast<char>(i * 31 % 251);
  // The binary case states its length of 4, since the zero byte would otherwise end the literal
  // after one character.
  const struct {
    std::string name;
    std::string bytes;
  } cases[] = {
      {"empty", ""}, {"ten bytes.txt", "0123456789"}, {"binary", std::string("a\0b\xff", 4)}, {"large", large}};
  for (const auto &c : cases) {
    std::string path = write(c.name, c.bytes);
    for (const std::string &url : {path, "file://" + path}) {
      Fetched f = fetch(url);
      ASSERT_TRUE(f.ok) << url;
      EXPECT_EQ(f.bytes.size(), c.bytes.size()) << url;
      // Compared inside EXPECT_TRUE so that a mismatch doesn't print megabytes of content.
      EXPECT_TRUE(f.bytes == c.bytes) << url;
      EXPECT_TRUE(f.terminated) << url;
    }
  }
}

// The length of fetched content is a 32-bit count: a bigger file is refused from its size,
// before anything is read (the file is sparse: it takes no disk space).
TEST_F(FetchFileTest, aFileLongerThanTheLengthCanCountIsRefusedUnread) {
  std::string path = m_folder + "/huge";
  { std::ofstream(path, std::ios::binary); }
  // One byte more than 32 bits can count: 4294967296. The cast comes before the addition, which
  // would wrap to 0 in 32 bits.
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(UINT32_MAX) + 1), 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(fetch(path).ok);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("File too large"), std::string::npos) << log;
}

// The bound is inclusive: 8 bytes pass and 9 fail. For base64 the decoded bytes count, not the
// text: both payloads here are 12 characters long, but one decodes to 9 bytes and the other to 8.
TEST_F(FetchFileTest, contentBeyondTheBoundFailsWhateverItsSource) {
  ZelUrlFetchLimits limits;
  limits.maximumLength = 8;
  const std::string path = write("nine", "123456789");
  const std::string eight = write("eight", "12345678");
  const struct {
    std::string url;
    bool ok;
  } cases[] = {
      {path, false},
      {eight, true},
      {"data:,123456789", false},
      {"data:,12345678", true},
      {"data:;base64,MTIzNDU2Nzg5", false},
      {"data:;base64,MTIzNDU2Nzg=", true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(fetchWith(c.url.c_str(), limits).ok, c.ok) << c.url;
}

// Files under /proc report a size of 0 although they have content, so the fetch has to read until
// the end of the file instead of relying on the size.
TEST_F(FetchFileTest, readsFilesThatReportNoSize) {
  Fetched f = fetch("/proc/self/status");
  ASSERT_TRUE(f.ok);
  EXPECT_NE(f.bytes.find("Name:"), std::string::npos);
  EXPECT_TRUE(f.terminated);
}

// Covers a path that can't be opened, and a folder and a pipe that are turned down later with a
// different message. The end of those messages is the system's text for the error.
TEST_F(FetchFileTest, failsLoudlyForWhatIsNoReadableFile) {
  ASSERT_EQ(mkfifo((m_folder + "/pipe").c_str(), 0600), 0);
  const struct {
    std::string url;
    std::string message;
  } cases[] = {
      {m_folder + "/missing", "Error: Could not read file \"" + m_folder + "/missing\""},
      {m_folder, "Error: Could not read all the data from file \"" + m_folder + "\": Is a directory"},
      // A pipe without a writer would block an ordinary open for ever.
      {m_folder + "/pipe", "Error: Could not read all the data from file \"" + m_folder + "/pipe\": Invalid argument"},
  };
  for (const auto &c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(fetch(c.url).ok) << c.url;
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
  }
}

// A tiny HTTP/1.0 server on 127.0.0.1 with fixed routes; each connection gets its own thread.
class LoopbackServer {
public:
  // What a route answers. The routes fill it by position, so the order of the fields matters. Each
  // line in headers brings its own line ending, because serve appends the next part directly.
  struct Response {
    int status = 200;
    std::string headers;
    std::string body;
    // Sends the status and headers, then stays silent with the connection open.
    bool stall = false;
    // The body sent a few bytes at a time, this long apart.
    int trickleMilliseconds = 0;
  };

  // If no port can be bound, m_port stays 0 and no acceptor starts; the fixture checks the port
  // before it uses the server.
  LoopbackServer() {
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one, which getsockname reads back below, so test runs
    // side by side don't collide.
    address.sin_port = 0;
    int on = 1;
    setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(m_socket, 16) != 0)
      return;
    socklen_t length = sizeof address;
    getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
  }

  ~LoopbackServer() {
    // The flag is set before the join, since it is what ends the acceptor's loop; once the
    // acceptor is joined, no further connection threads are added.
    m_stopping = true;
    if (m_acceptor.joinable())
      m_acceptor.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::thread &t : m_connections)
      t.join();
    close(m_socket);
  }

  // Adds a route or replaces the one at that path, under the lock because connection threads look
  // routes up.
  void route(const std::string &path, Response response) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[path] = std::move(response);
  }

  std::string url(const std::string &path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
  int port() const { return m_port; }

private:
  void acceptLoop() {
    while (!m_stopping) {
      pollfd p{m_socket, POLLIN, 0};
      // Waits at most 50 ms, so the loop sees m_stopping soon; a plain accept would block until
      // another client came.
      if (poll(&p, 1, 50) <= 0)
        continue;
      int connection = accept(m_socket, nullptr, nullptr);
      if (connection < 0)
        continue;
      std::lock_guard<std::mutex> lock(m_mutex);
      // Finished threads stay in the list too: the destructor joins them, as a thread object
      // destroyed while joinable ends the process.
      m_connections.emplace_back([this, connection] { serve(connection); });
    }
  }

  // Reads one request, answers it in one of three ways (trickled, stalled or whole) and closes the
  // connection. The path alone selects the answer; method and request headers are ignored.
  void serve(int connection) {
    std::string request;
    char buffer[4096];
    // A request may arrive in pieces, so the whole text so far is searched for the blank line that
    // ends the headers. A client that hangs up early ends the loop as well.
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0)
        break;
      request.append(buffer, static_cast<size_t>(n));
    }
    // For "GET /plain HTTP/1.1" the first space is at 3, so start is 4, and the next space at 10
    // gives the six characters "/plain".
    size_t start = request.find(' ') + 1;
    std::string path = request.substr(start, request.find(' ', start) - start);
    Response response;
    {
      // The response is copied so that the lock is released before sending; a slow or stalled
      // answer would otherwise hold up other connections.
      std::lock_guard<std::mutex> lock(m_mutex);
      auto found = m_routes.find(path);
      response = found != m_routes.end() ? found->second : Response{404, "", "no such page"};
    }
    std::string head = "HTTP/1.0 " + std::to_string(response.status) + " Status\r\n" + response.headers;
    // No Content-Length here: the end of the body is the closing of the connection.
    if (response.trickleMilliseconds) {
      sendAll(connection, head + "Connection: close\r\n\r\n");
      for (size_t sent = 0; sent < response.body.size() && !m_stopping; sent += 2) {
        // With MSG_NOSIGNAL a client that has given up shows as an error here, instead of a
        // SIGPIPE that would end the test process.
        if (send(connection, response.body.data() + sent, std::min<size_t>(2, response.body.size() - sent),
                 MSG_NOSIGNAL) <= 0)
          break;
        std::this_thread::sleep_for(std::chrono::milliseconds(response.trickleMilliseconds));
      }
    } else if (response.stall) {
      // The blank line after the headers is left out, so the client still waits for more headers.
      // A route can complete them itself by ending its headers with that line, as /claims-huge
      // does.
      sendAll(connection, head);
      // Nothing more: wait until the client gives up or the server stops.
      while (!m_stopping) {
        pollfd p{connection, POLLIN, 0};
        // Readable with nothing to receive means that the client has closed its end.
        if (poll(&p, 1, 50) > 0 && recv(connection, buffer, sizeof buffer, 0) <= 0)
          break;
      }
    } else {
      head += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
      sendAll(connection, head + response.body);
    }
    close(connection);
  }

  // Repeats because send may take only part of the bytes. An error ends it quietly: the client may
  // have gone on purpose.
  static void sendAll(int connection, const std::string &bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0)
        return;
      sent += static_cast<size_t>(n);
    }
  }

  int m_socket = -1;
  int m_port = 0;
  // Atomic because the acceptor and the connection threads read it without holding the mutex.
  std::atomic<bool> m_stopping{false};
  std::thread m_acceptor;
  // Guards m_routes and m_connections.
  std::mutex m_mutex;
  std::vector<std::thread> m_connections;
  std::map<std::string, Response> m_routes;
};

class FetchNetworkTest : public FetchTest {
protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs against a
    // server without a port.
    ASSERT_NE(m_server.port(), 0);
    // The single byte E9 is é in Latin-1 and is not valid UTF-8 by itself. This route and the next
    // send the same bytes and differ only in the content type.
    m_server.route("/octets", {200, "Content-Type: application/octet-stream\r\n", "caf\xE9"});
    m_server.route("/latin", {200, "Content-Type: TEXT/HTML\r\n", "caf\xE9"});
    m_server.route("/latin-declared",
                   {200, "Content-Type: text/html; charset=ISO-8859-1\r\n", std::string("\xE9t\xE9\0!", 5)});
    m_server.route("/utf8", {200, "Content-Type: text/html; charset=utf-8\r\n", "caf\xC3\xA9"});
    m_server.route("/plain", {200, "", "plain body"});
    m_server.route("/empty", {200, "Content-Type: text/plain\r\n", ""});
    m_server.route("/missing", {404, "Content-Type: text/html\r\n", "<h1>Not Found</h1>"});
    m_server.route("/broken", {500, "", "oops"});
    m_server.route("/stall", {200, "Content-Type: text/plain\r\n", "", true});
    // Redirects to itself, so only the bound on redirects ends the fetch.
    m_server.route("/loop", {302, "Location: /loop\r\n", ""});
    // Claims ten gibibytes, then sends nothing.
    m_server.route("/claims-huge", {200, "Content-Length: 10737418240\r\n\r\n", "", true});
    // Two bytes every quarter second: 8 bytes a second, 16 bytes in all.
    m_server.route("/trickle", {200, "Content-Type: text/plain\r\n", std::string(16, 't'), false, 250});
    // A server must not be able to lead a fetch to a local file.
    m_server.route("/to-file", {302, "Location: file:///etc/hostname\r\n", ""});
    // A chain of three redirects: /hop1, /hop2, /hop3, then /plain.
    for (int i = 1; i <= 3; ++i)
      m_server.route(
          "/hop" + std::to_string(i),
          {302, "Location: " + (i == 3 ? std::string("/plain") : "/hop" + std::to_string(i + 1)) + "\r\n", ""});
    std::string large(5 * 1024 * 1024 + 3, '\0');
    for (size_t i = 0; i < large.size(); ++i)
      large[i] = static_cast<char>(i * 7 % 253);
    m_large = large;
    m_server.route("/large", {200, "Content-Type: application/octet-stream\r\n", large});
  }

  // Short timeouts let the failing cases end quickly. Five redirects are enough for the /hop chain
  // and still stop /loop soon.
  static ZelUrlFetchLimits shortLimits() {
    ZelUrlFetchLimits limits;
    limits.connectTimeoutMilliseconds = 2000;
    limits.stallTimeoutSeconds = 1;
    limits.maximumRedirects = 5;
    return limits;
  }

  LoopbackServer m_server;
  std::string m_large;
};

// Only HTML is converted, when it declares ISO-8859-1 or no charset; the type is matched whatever
// its case. E9 becomes the two bytes C3 A9, so the five bytes of /latin-declared grow to seven,
// with the zero byte kept.
TEST_F(FetchNetworkTest, convertsLatin1HtmlAndKeepsEverythingElse) {
  const struct {
    const char *path;
    std::string expected;
  } cases[] = {
      {"/octets", "caf\xE9"},   {"/latin", "caf\xC3\xA9"}, {"/latin-declared", std::string("\xC3\xA9t\xC3\xA9\0!", 7)},
      {"/utf8", "caf\xC3\xA9"}, {"/plain", "plain body"},  {"/hop1", "plain body"},
  };
  for (const auto &c : cases) {
    Fetched f = fetch(m_server.url(c.path));
    ASSERT_TRUE(f.ok) << c.path;
    EXPECT_TRUE(f.bytes == c.expected) << c.path;
    EXPECT_TRUE(f.terminated) << c.path;
  }
}

TEST_F(FetchNetworkTest, fetchesLargeBodiesWhole) {
  Fetched f = fetch(m_server.url("/large"));
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.bytes.size(), m_large.size());
  EXPECT_TRUE(f.bytes == m_large);
  EXPECT_TRUE(f.terminated);
}

// The numbers in brackets are libcurl's error codes. The https case asks a server that speaks no
// TLS and pins only the start of the message, leaving the reason open.
TEST_F(FetchNetworkTest, failsAndLogsWhatIsNoContent) {
  const struct {
    std::string url;
    const char *message;
  } cases[] = {
      {m_server.url("/missing"), "HTTP status 404"},
      {m_server.url("/broken"), "HTTP status 500"},
      {m_server.url("/loop"), "Error: cURL request failed: Number of redirects hit maximum amount (47)"},
      {m_server.url("/to-file"), "Error: cURL request failed: Unsupported protocol (1)"},
      {m_server.url("/stall"), "Error: cURL request failed: Timeout was reached (28)"},
      {"ftp://127.0.0.1:" + std::to_string(m_server.port()) + "/x",
       "Error: cURL request failed: Unsupported protocol (1)"},
      {"https://127.0.0.1:" + std::to_string(m_server.port()) + "/plain", "Error: cURL request failed:"},
  };
  for (const auto &c : cases) {
    testing::internal::CaptureStderr();
    Fetched f = fetchWith(c.url.c_str(), shortLimits());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(f.ok) << c.url;
    EXPECT_NE(log.find(c.message), std::string::npos) << c.url << ": " << log;
  }
}

// 10737418240 is above the 4294967295 that 32 bits can count. The server sends no body, so the
// announced length alone must end the fetch, with this message and not a timeout.
TEST_F(FetchNetworkTest, aContentLengthBeyondWhatTheLengthCanCountFailsBeforeReading) {
  testing::internal::CaptureStderr();
  Fetched f = fetchWith(m_server.url("/claims-huge").c_str(), ZelUrlFetchLimits{});
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(f.ok);
  EXPECT_NE(log.find("Maximum file size exceeded"), std::string::npos) << log;
}

TEST_F(FetchNetworkTest, aBodyBeyondTheBoundFails) {
  ZelUrlFetchLimits limits = shortLimits();
  limits.maximumLength = 1024;
  EXPECT_FALSE(fetchWith(m_server.url("/large").c_str(), limits).ok);
  // "plain body" is 10 bytes long.
  limits.maximumLength = 10;
  EXPECT_TRUE(fetchWith(m_server.url("/plain").c_str(), limits).ok) << "exactly the bound";
}

// A server that sends a few bytes now and then, slower than the low-speed bound for the whole
// window, ends the fetch; the same server is fine for a bound it keeps above.
TEST_F(FetchNetworkTest, aTransferSlowerThanTheLowSpeedBoundEnds) {
  // The window is one second here, and the route delivers about 8 bytes in that time, far below
  // 1024.
  ZelUrlFetchLimits limits = shortLimits();
  limits.lowSpeedBytesPerSecond = 1024;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(fetchWith(m_server.url("/trickle").c_str(), limits).ok);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Timeout was reached (28)"), std::string::npos) << log;
  // Now 8 bytes a second are above the bound, and the 16 bytes take eight steps of 250 ms, about
  // two seconds in all.
  limits.lowSpeedBytesPerSecond = 1;
  limits.stallTimeoutSeconds = 30;
  Fetched slow = fetchWith(m_server.url("/trickle").c_str(), limits);
  EXPECT_TRUE(slow.ok);
  EXPECT_EQ(slow.bytes, std::string(16, 't'));
}

// A 200 answer without a body counts as a failure but is not logged, whereas an empty data: URL or
// an empty file succeeds.
TEST_F(FetchNetworkTest, anEmptyResponseFailsSilently) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(fetch(m_server.url("/empty")).ok);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Four threads with five fetches each make 20, and every fetch follows three redirects, so the
// server handles many short connections at once. The counter is atomic because the threads share
// it.
TEST_F(FetchNetworkTest, severalThreadsFetchAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> fetched{0};
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      for (int j = 0; j < 5; ++j)
        if (fetch(m_server.url("/hop1")).bytes == "plain body")
          ++fetched;
    });
  for (std::thread &t : threads)
    t.join();
  EXPECT_EQ(fetched, 20);
}

} // namespace
