// Where the Save Movie dialog starts: the videos folder, else the desktop folder, else home,
// as the person's XDG user-dirs settings name them.
#include "ZelApp.h"
#include "ZelGuiWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives a test its own home folder by pointing HOME and XDG_CONFIG_HOME at a temporary one. The
// environment belongs to the whole process, so TearDown puts the old values back for the tests
// that follow.
class MovieFolder : public ::testing::Test {
protected:
  void SetUp() override {
    ZelApp_init(true);
    home_ = fs::temp_directory_path() / ("brisquel-movie-folder-" + std::to_string(getpid()));
    fs::create_directories(home_ / ".config");
    savedHome_ = getenv("HOME") ? getenv("HOME") : "";
    const char *config = getenv("XDG_CONFIG_HOME");
    // Tells an unset variable from an empty one, so that TearDown can unset it again. A
    // std::string can't be built from the null that getenv returns.
    hadConfig_ = config != nullptr;
    savedConfig_ = config ? config : "";
    setenv("HOME", home_.c_str(), 1);
    // Set as well as HOME, because a value inherited from the person's session would lead to their
    // own user-dirs file.
    setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
  }
  void TearDown() override {
    setenv("HOME", savedHome_.c_str(), 1);
    if (hadConfig_)
      setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(home_);
  }

  fs::path home_;
  std::string savedHome_;
  std::string savedConfig_;
  bool hadConfig_ = false;
};

TEST_F(MovieFolder, IsTheVideosFolderElseTheDesktopElseHome) {
  // In the second case the settings still name Filme but the folder isn't there: a setting counts
  // just when its folder exists.
  const struct {
    const char *name;
    const char *userDirs; // the user-dirs.dirs file, or none
    std::vector<const char *> folders;
    std::string expected; // under home
  } cases[] = {
      {"the videos folder the settings name",
       "XDG_VIDEOS_DIR=\"$HOME/Filme\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
       {"Filme", "Schreibtisch"},
       "Filme"},
      {"the desktop when the videos folder is missing",
       "XDG_VIDEOS_DIR=\"$HOME/Filme\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
       {"Schreibtisch"},
       "Schreibtisch"},
      {"~/Videos without settings", nullptr, {"Videos", "Desktop"}, "Videos"},
      {"~/Desktop without settings or videos", nullptr, {"Desktop"}, "Desktop"},
      {"home when neither exists", nullptr, {}, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one home. A Videos folder left from the third case would win over the
    // Desktop folder expected in the fourth.
    for (const char *folder : {"Filme", "Schreibtisch", "Videos", "Desktop"})
      fs::remove_all(home_ / folder);
    fs::remove(home_ / ".config" / "user-dirs.dirs");
    if (c.userDirs)
      std::ofstream(home_ / ".config" / "user-dirs.dirs") << c.userDirs;
    for (const char *folder : c.folders)
      fs::create_directories(home_ / folder);
    // Appending an empty path would add a trailing slash, and the result would no longer compare
    // equal to the home folder.
    const fs::path expected = c.expected.empty() ? home_ : home_ / c.expected;
    EXPECT_EQ(fs::path(ZelGuiWindow::movieFolder()), expected);
  }
}

} // namespace
