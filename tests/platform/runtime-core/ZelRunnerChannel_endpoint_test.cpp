#include "ZelRunnerChannel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Folder {
public:
  explicit Folder(mode_t mode, const std::string &parent = "/tmp") {
    std::string pattern = parent + "/zel-endpoint-XXXXXX";
    m_path = mkdtemp(pattern.data());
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
      {"ipc://" + own.path() + "/../" + own.path().substr(5) + "/control", false},
      {"ipc://" + own.path() + "/./control", false},
      {"ipc://" + own.path() + "//control", false},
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

// The folder of our own is checked, and so is every folder above it: whoever can rename
// entries in a parent can swap our folder for theirs.
TEST(RunnerEndpoint, EveryParentFolderIsOneNobodyElseCanChange) {
  const struct {
    mode_t parentMode;
    bool allowed;
  } cases[] = {
      {0755, true},  // ours, others can only read
      {01777, true}, // sticky, as /tmp: others can't rename what is ours
      {0777, false}, // anyone can swap our folder
      {0775, false}, // the group can
      {03770, true}, // sticky and group-writable
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.parentMode);
    Folder parent(0700);
    Folder own(0700, parent.path());
    chmod(parent.path().c_str(), c.parentMode);
    EXPECT_EQ(ZelRunnerChannel_isEndpointAllowed(("ipc://" + own.path() + "/control").c_str()), c.allowed);
    chmod(parent.path().c_str(), 0700);
  }
}

} // namespace
