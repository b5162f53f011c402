#include "ZelRunnerChannel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Folder {
public:
  explicit Folder(mode_t mode) {
    char pattern[] = "/tmp/zel-endpoint-XXXXXX";
    m_path = mkdtemp(pattern);
    chmod(m_path.c_str(), mode);
  }
  ~Folder() {
    unlink((m_path + "-link").c_str());
    rmdir(m_path.c_str());
  }
  const std::string &path() const { return m_path; }

private:
  std::string m_path;
};

TEST(RunnerEndpoint, OnlyIpcInAFolderOfOurOwn) {
  Folder own(0700);
  Folder shared(0755);
  Folder groupWritable(0770);
  ASSERT_EQ(symlink(own.path().c_str(), (own.path() + "-link").c_str()), 0);
  struct {
    std::string endpoint;
    bool allowed;
  } cases[] = {
      {"ipc://" + own.path() + "/control", true},
      {"ipc://" + shared.path() + "/control", false},
      {"ipc://" + groupWritable.path() + "/control", false},
      {"ipc://" + own.path() + "-link/control", false},
      {"ipc://" + own.path() + "/missing/control", false},
      {"ipc://" + own.path() + "/", false},
      {"ipc://" + own.path() + "/" + std::string(120, 'x'), false},
      {"ipc://relative/control", false},
      {"ipc://@abstract", false},
      {"tcp://127.0.0.1:5555", false},
      {"tcp://*:5555", false},
      {"inproc://control", false},
      {"", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.endpoint);
    EXPECT_EQ(ZelRunnerChannel_isEndpointAllowed(c.endpoint.c_str()), c.allowed);
  }
  EXPECT_FALSE(ZelRunnerChannel_isEndpointAllowed(nullptr));
}

} // namespace
