// What the control channel takes from a runner: one frame per request, of bounded size.
#include "ZelRunnerChannel.h"

#include <gtest/gtest.h>
#include <zmq.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A runner's control socket bound in a private folder, and the channel connected to it with
// a handler that echoes each request.
class ControlChannel : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/zel-messages-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
    m_endpoint = "ipc://" + m_folder + "/control";
    m_context = zmq_ctx_new();
    m_runner = zmq_socket(m_context, ZMQ_REQ);
    int linger = 0;
    zmq_setsockopt(m_runner, ZMQ_LINGER, &linger, sizeof linger);
    ASSERT_EQ(zmq_bind(m_runner, m_endpoint.c_str()), 0);
    m_channel = std::make_unique<ZelRunnerChannel>(m_endpoint.c_str(), nullptr, [this](const std::string &request) {
      ++m_handled;
      return "echo " + request;
    });
  }
  void TearDown() override {
    m_channel.reset();
    zmq_close(m_runner);
    zmq_ctx_term(m_context);
    unlink((m_folder + "/control").c_str());
    rmdir(m_folder.c_str());
  }
  // The reply to the frames sent as one message; "" when none came.
  std::string ask(const std::vector<std::string> &frames, int timeoutMilliseconds = 10000) {
    zmq_setsockopt(m_runner, ZMQ_RCVTIMEO, &timeoutMilliseconds, sizeof timeoutMilliseconds);
    for (size_t i = 0; i < frames.size(); ++i)
      zmq_send(m_runner, frames[i].data(), frames[i].size(), i + 1 < frames.size() ? ZMQ_SNDMORE : 0);
    char buffer[256];
    int got = zmq_recv(m_runner, buffer, sizeof buffer, 0);
    return got < 0 ? "" : std::string(buffer, static_cast<size_t>(std::min<int>(got, sizeof buffer)));
  }

  std::string m_folder, m_endpoint;
  void *m_context = nullptr;
  void *m_runner = nullptr;
  std::atomic<int> m_handled{0};
  std::unique_ptr<ZelRunnerChannel> m_channel;
};

TEST_F(ControlChannel, aRequestOfMoreThanOneFrameIsRefusedWithoutBeingHandled) {
  EXPECT_EQ(ask({R"({"type":"stop"})", R"({"type":"pause"})"}),
            R"({"ok":false,"error":"a request must be one frame"})");
  EXPECT_EQ(m_handled.load(), 0);
  EXPECT_EQ(ask({"one"}), "echo one") << "the channel still answers";
  EXPECT_EQ(m_handled.load(), 1);
}

TEST_F(ControlChannel, aRequestBeyondTheMaximumSizeIsNeverHandled) {
  const std::string huge((size_t{64} << 20) + 1, ' ');
  EXPECT_EQ(ask({huge}, 1500), "") << "a runner that sends more is dropped";
  EXPECT_EQ(m_handled.load(), 0);
}

} // namespace
