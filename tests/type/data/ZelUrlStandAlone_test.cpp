// Normalisation as a stand-alone launch sees it: the working directory is "/" and a Resources
// folder lies beside the executable's folder. A program of its own, since the working
// directory is read once per process.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "ZelHeap.h"
#include "ZelUrl.h"

namespace fs = std::filesystem;

namespace {

// Resolves symbolic links, so that expected paths have the form the system reports. A path that
// can't be resolved is returned as given.
std::string realPath(const fs::path &p) {
  char resolved[PATH_MAX];
  return realpath(p.c_str(), resolved) ? resolved : p.string();
}

// The result arrives without an owner, so it is retained, copied into a string and then released.
// A null result becomes nullopt, which keeps it apart from an empty text.
std::optional<std::string> normalized(const char *url, unsigned int flags) {
  ZelUrl result = ZelUrl_normalize(url, flags);
  ZelRetain(result);
  std::optional<std::string> value = result ? std::optional<std::string>(result) : std::nullopt;
  ZelRelease(result);
  return value;
}

class StandAloneLaunch : public ::testing::Environment {
public:
  void SetUp() override {
    char executable[PATH_MAX];
    // readlink writes no terminator. One byte of the buffer is held back so that the zero can be
    // set at index n even when the path fills the rest.
    ssize_t n = readlink("/proc/self/exe", executable, sizeof executable - 1);
    ASSERT_GT(n, 0);
    executable[n] = 0;
    // The first parent_path drops the program's name, the second its folder: /b/bin/test leads to
    // /b/Resources.
    fs::path resources = fs::path(executable).parent_path().parent_path() / "Resources";
    // create_directory returns false if the folder is already there. TearDown then leaves it in
    // place and removes only a folder made here.
    m_madeResources = fs::create_directory(resources);
    m_resources = resources;
    resourcesPath() = realPath(resources);

    char pattern[] = "/tmp/zel-home-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home() = realPath(pattern);
    setenv("HOME", home().c_str(), 1);
    // With this variable unset, the desktop settings are looked for in .config under the temporary
    // HOME, where the test writes them.
    unsetenv("XDG_CONFIG_HOME");
    // Has to happen before the first normalisation, which fixes the working directory for the rest
    // of the process.
    fs::current_path("/");
  }
  void TearDown() override {
    if (m_madeResources)
      fs::remove(m_resources);
    fs::remove_all(home());
  }
  static std::string &home() {
    static std::string h;
    return h;
  }
  static std::string &resourcesPath() {
    static std::string r;
    return r;
  }

private:
  fs::path m_resources;
  bool m_madeResources = false;
};

// Registered during static initialisation, so SetUp runs before the test. GoogleTest owns the
// object and deletes it.
const auto *const launch = ::testing::AddGlobalTestEnvironment(new StandAloneLaunch);

// One test, so that no two processes share the Resources folder beside the executable.
TEST(StandAloneNormalization, readsFromResourcesAndWritesToTheDesktop) {
  const std::string home = StandAloneLaunch::home();
  EXPECT_EQ(normalized("data.xml", 0), "file:" + StandAloneLaunch::resourcesPath() + "/data.xml");

  {
    SCOPED_TRACE("the desktop folder the user settings name");
    fs::create_directories(home + "/.config");
    // The temporary stream closes at the end of this statement, so the settings are completely
    // written before the URL is normalised.
    std::ofstream(home + "/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                    << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    fs::create_directory(home + "/Schreibtisch");
    EXPECT_EQ(normalized("saved.xml", ZelUrlNormalize_forWriting), "file:" + home + "/Schreibtisch/saved.xml");
    // Both removals matter for the next block, which expects neither settings nor a desktop
    // folder.
    fs::remove_all(home + "/.config");
    fs::remove_all(home + "/Schreibtisch");
  }
  {
    SCOPED_TRACE("without settings, the desktop in HOME");
    fs::create_directory(home + "/Desktop");
    EXPECT_EQ(normalized("saved.xml", ZelUrlNormalize_forWriting), "file:" + home + "/Desktop/saved.xml");
    fs::remove_all(home + "/Desktop");
  }
  {
    SCOPED_TRACE("a missing desktop is logged");
    testing::internal::CaptureStderr();
    // The block above removed the Desktop folder. The URL still names it: its absence leads to a
    // message, not to a null result.
    EXPECT_EQ(normalized("saved.xml", ZelUrlNormalize_forWriting), "file:" + home + "/Desktop/saved.xml");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("The desktop folder \"" + home + "/Desktop\""), std::string::npos) << log;
  }
}

} // namespace
