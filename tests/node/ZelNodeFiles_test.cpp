// Fetching and saving files: what the fetch class reads, and the save class's overwrite rule,
// exclusive creation and failure reporting.
#include "ZelData.h"
#include "ZelHeap.h"
#include "ZelText.h"
#include "zel.data.fetch.h"
#include "zel.data.save.h"
#include "zel.type.data.text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <limits.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A file that can't be opened reads as empty, so a test that must tell a missing file from an
// empty one also calls exists().
std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Replaces the whole content. The stream is a temporary that closes at the end of the statement,
// so the bytes are in the file when the function returns.
void writeFile(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Follows links: a link whose target is missing counts as not existing.
bool exists(const std::string &path) {
  return access(path.c_str(), F_OK) == 0;
}

// Counts entries of every kind except "." and "..", hidden ones included, so a leftover temporary
// file shows up. A folder that can't be opened gives 0.
int filesIn(const std::string &folder) {
  int count = 0;
  if (DIR *dir = opendir(folder.c_str())) {
    while (dirent *entry = readdir(dir))
      count += strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0;
    closedir(dir);
  }
  return count;
}

// Data holding a copy of the bytes, retained for the scope.
class Bytes {
public:
  explicit Bytes(const std::string &bytes) {
    // One byte more than needed, so that even an empty string asks for a real buffer. The size
    // given to the data leaves it out.
    void *buffer = malloc(bytes.size() + 1);
    memcpy(buffer, bytes.data(), bytes.size());
    m_data = ZelData_make(static_cast<int64_t>(bytes.size()), buffer);
    ZelData_retain(m_data);
  }
  ~Bytes() { ZelData_release(m_data); }
  // A copy would release the same data twice.
  Bytes(const Bytes &) = delete;
  Bytes &operator=(const Bytes &) = delete;
  ZelData get() const { return m_data; }

private:
  ZelData m_data{};
};

// Gives each test a new, empty folder and removes it with its content afterwards, so tests can
// count files without seeing those of another.
class NodeFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A local array and not a string literal, because mkdtemp writes the final name over the X
    // characters.
    char pattern[] = "/tmp/brisquel-node-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { EXPECT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0); }

  // Runs the save node once and returns its done flag. The flag starts as false, so true can only
  // come from the node. The url may be a file URL or a plain path.
  bool save(const std::string &url, ZelData data, ZelInteger overwrite, bool event = true) {
    bool done = false;
    ZelText text = ZelText_make(url.c_str());
    ZelRetain(text);
    zel_data_save__nodeEvent(text, data, event, overwrite, &done);
    ZelRelease(text);
    return done;
  }

  std::string folder;
};

// --- Fetch ----------------------------------------------------------------------------------

TEST_F(NodeFilesTest, fetchCountsTheTerminatingZeroAndTheTextDropsIt) {
  std::string path = folder + "/ten.txt";
  writeFile(path, "0123456789");
  ZelText url = ZelText_make(("file://" + path).c_str());
  ZelRetain(url);
  ZelData data{};
  zel_data_fetch__nodeEvent(url, &data);
  ZelData_retain(data);

  // Ten characters and the terminating zero make 11 bytes, with the zero at index 10. The
  // conversion to text stops at that zero, so the text has ten characters again.
  ASSERT_EQ(data.size, 11);
  EXPECT_EQ(static_cast<const char *>(data.data)[10], '\0');
  ZelText text = nullptr;
  zel_type_data_text__nodeEvent(data, &text);
  ZelRetain(text);
  EXPECT_STREQ(text, "0123456789");

  ZelRelease(text);
  ZelData_release(data);
  ZelRelease(url);
}

TEST_F(NodeFilesTest, fetchFailuresGiveDataWithoutBuffer) {
  const std::string missing = "file://" + folder + "/missing.txt";
  // The cast gives the list a single element type; a bare nullptr beside the strings would not
  // compile.
  for (const char *url : {static_cast<const char *>(nullptr), "", missing.c_str()}) {
    SCOPED_TRACE(url ? url : "null");
    // A wrong size and a non-null pointer to begin with, so that the zeros checked below must have
    // been written by the node.
    ZelData data = {5, reinterpret_cast<void *>(1)};
    // The error output is captured and dropped to keep the expected failure messages out of the
    // test log.
    testing::internal::CaptureStderr();
    zel_data_fetch__nodeEvent(url, &data);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(data.size, 0);
    EXPECT_EQ(data.data, nullptr);
  }
}

// --- Save -----------------------------------------------------------------------------------

TEST_F(NodeFilesTest, saveFollowsTheOverwriteRule) {
  // The overwrite value decides what happens to an existing file: 0 keeps it and reports not done,
  // 2 appends, and everything else, such as 1 or 7, replaces it. A missing file is created under
  // 0, 1 and 2 alike.
  struct Case {
    const char *name;
    ZelInteger overwrite;
    bool existing;
    std::string expected;
    bool done;
  } cases[] = {
      {"0 leaves an existing file unchanged", 0, true, "old", false},
      {"0 creates a missing file", 0, false, "new", true},
      {"2 appends to an existing file", 2, true, "oldnew", true},
      {"2 creates a missing file", 2, false, "new", true},
      {"1 replaces an existing file", 1, true, "new", true},
      {"1 creates a missing file", 1, false, "new", true},
      {"any other value replaces", 7, true, "new", true},
  };
  Bytes data("new");
  int file = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a path of its own, numbered from 1. After the last case the counter therefore
    // equals the number of files the folder should hold.
    std::string path = folder + "/file" + std::to_string(++file) + ".xml";
    if (c.existing)
      writeFile(path, "old");
    testing::internal::CaptureStderr();
    bool done = save("file://" + path, data.get(), c.overwrite);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(done, c.done);
    EXPECT_EQ(readFile(path), c.expected);
  }
  EXPECT_EQ(filesIn(folder), file) << "no temporary file left behind";
}

TEST_F(NodeFilesTest, aNewFileGetsTheUsualModeUnderTheUmask) {
  // The expected mode depends on the umask, so the test sets a known one: 0666 without the bits of
  // 022 is 0644. The previous umask is put back before the checks that can end the test.
  mode_t mask = umask(022);
  Bytes data("x");
  std::string path = folder + "/mode.xml";
  EXPECT_TRUE(save(path, data.get(), 0));
  umask(mask);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// The umask as the kernel reports it, read without changing it.
std::string umaskLine() {
  // Calling umask() would set a new value in order to return the old one, which is the very change
  // the test looks for.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0)
      return line;
  return "";
}

// A save never changes the process's umask, not even for a moment: another thread creating a
// file then would get a world-writable one.
TEST_F(NodeFilesTest, savingNeverChangesTheUmaskThatOtherThreadsCreateFilesUnder) {
  const mode_t mask = umask(022);
  const std::string expected = umaskLine();
  // Without the Umask line in the status file, both sides of the watcher's comparison would be
  // empty and the test would pass without testing anything.
  ASSERT_FALSE(expected.empty());
  std::atomic<bool> done{false};
  std::atomic<int> changed{0};
  // Polls the umask for as long as the saves run and counts each reading that differs from the
  // expected line.
  std::thread watcher([&] {
    while (!done.load())
      if (umaskLine() != expected)
        ++changed;
  });
  Bytes data("x");
  // The 300 saves go round three names, so the first three create files and the others replace
  // them. Both paths run under the watcher.
  for (int i = 0; i < 300; ++i)
    save(folder + "/umask" + std::to_string(i % 3) + ".xml", data.get(), 1);
  // Must come before the join, since the watcher loops until it sees the flag. The umask is
  // restored only after the join, or the watcher could count the test's own change.
  done = true;
  watcher.join();
  umask(mask);
  EXPECT_EQ(changed.load(), 0);
}

// Runs the save in a child process that the kernel kills once the file it writes passes
// `limit` bytes (the file-size limit's signal), as a kill in mid-save would.
int saveKilledAfter(const std::string &path, const std::string &bytes, ZelInteger overwrite, rlim_t limit) {
  // The limit is set in the child only, so the test process keeps its own limit and survives the
  // signal.
  pid_t child = fork();
  if (child == 0) {
    rlimit fileSize{limit, limit};
    setrlimit(RLIMIT_FSIZE, &fileSize);
    void *buffer = malloc(bytes.size());
    memcpy(buffer, bytes.data(), bytes.size());
    ZelData data = ZelData_make(static_cast<int64_t>(bytes.size()), buffer);
    ZelText url = ZelText_make(path.c_str());
    bool done = false;
    zel_data_save__nodeEvent(url, data, true, overwrite, &done);
    // Leaves at once, without running the exit handlers and the rest of the test program a second
    // time in the child.
    _exit(done ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A positive result is the signal that killed the child. Otherwise it is the negated exit code:
  // 0 for a save that was done, -1 for one that was not.
  return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
}

TEST_F(NodeFilesTest, aSaveKilledWhileWritingLeavesNoFileBehind) {
  // 65536 bytes against a limit of 4096, so the signal arrives while the data is being written.
  const std::string bytes(64 * 1024, 'k');
  for (ZelInteger overwrite : {0, 1}) {
    SCOPED_TRACE(overwrite);
    EXPECT_EQ(saveKilledAfter(folder + "/killed.xml", bytes, overwrite, 4096), SIGXFSZ);
    EXPECT_EQ(filesIn(folder), 0) << "no hidden temporary file, no partial file";
  }
}

// A disk that fills up in mid-append (here the file-size limit, with its signal ignored) leaves
// the file as it was, and the save says it wrote nothing.
TEST_F(NodeFilesTest, anAppendThatCanOnlyPartlyBeWrittenLeavesTheFileAsItWas) {
  const std::string path = folder + "/full.xml";
  writeFile(path, "1234");
  // The limit of 1024 leaves room for 1020 bytes after the four already there, so only part of the
  // 65536 bytes could be appended.
  Bytes data(std::string(64 * 1024, 'a'));
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  // With the signal ignored, a write past the limit fails with an error instead of killing the
  // test process.
  auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard limit stays, because a process without privileges
  // could not raise it again.
  rlimit limited{1024, before.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limited);
  testing::internal::CaptureStderr();
  const bool done = save(path, data.get(), 2);
  std::string log = testing::internal::GetCapturedStderr();
  // Limit and handler apply to the whole process, so both are restored before the checks and the
  // tests that follow.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(done);
  EXPECT_EQ(readFile(path), "1234");
  EXPECT_NE(log.find("File too large"), std::string::npos) << log;
}

TEST_F(NodeFilesTest, anAppendNeverCreatesAFileThroughALinkToNothing) {
  const std::string target = folder + "/elsewhere.xml";
  const std::string link = folder + "/link.xml";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  Bytes data("new");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(save(link, data.get(), 2));
  std::string log = testing::internal::GetCapturedStderr();
  // Looks at the target and not at the link, because the link itself is there all along.
  EXPECT_FALSE(exists(target));
  EXPECT_NE(log.find("a link to a file that doesn't exist"), std::string::npos) << log;
  // A link to an existing file of one's own is appended to as before.
  writeFile(target, "old");
  EXPECT_TRUE(save(link, data.get(), 2));
  EXPECT_EQ(readFile(target), "oldnew");
}

// In a folder others can write to, a link that another user owns may point anywhere: an append
// doesn't follow it. Making a link of another user's needs root.
TEST_F(NodeFilesTest, anAppendDoesNotFollowAnotherUsersLinkInASharedFolder) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to make a link of another user's";
  const std::string target = folder + "/mine.xml";
  writeFile(target, "old");
  const std::string link = folder + "/theirs.xml";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  // lchown changes the owner of the link itself; chown would follow it and change the target
  // instead.
  ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
  // Anyone may now create files in the folder, which together with the link's foreign owner makes
  // the append refuse. The target is the test's own file, so its owner can't be the reason.
  ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
  Bytes data("new");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(save(link, data.get(), 2));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(readFile(target), "old");
  // Only the folder's mode changes here. The same link, still owned by the other user, is now
  // followed.
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  EXPECT_TRUE(save(link, data.get(), 2)) << "in a folder of one's own it is followed";
  EXPECT_EQ(readFile(target), "oldnew");
}

TEST_F(NodeFilesTest, aFileUrlWithAnEncodedSlashIsRefusedAndNothingIsWritten) {
  // The folder exists so that decoding %2F to a slash would give a path that can be written,
  // a/b.xml. A refusal then can't be due to a missing folder.
  ASSERT_EQ(mkdir((folder + "/a").c_str(), 0700), 0);
  Bytes data("new");
  for (ZelInteger overwrite : {0, 1, 2}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save("file://" + folder + "/a%2Fb.xml", data.get(), overwrite));
    testing::internal::GetCapturedStderr();
  }
  EXPECT_FALSE(exists(folder + "/a/b.xml"));
  EXPECT_EQ(filesIn(folder + "/a"), 0);
}

TEST_F(NodeFilesTest, dataWithoutBufferCreatesOrEmptiesTheFile) {
  ZelData empty = ZelData_make(0, nullptr);
  std::string created = folder + "/created.xml";
  EXPECT_TRUE(save(created, empty, 0));
  // Checked apart from the content, since readFile() gives an empty string for a missing file too.
  EXPECT_TRUE(exists(created));
  EXPECT_EQ(readFile(created), "");

  std::string emptied = folder + "/emptied.xml";
  writeFile(emptied, "old");
  EXPECT_TRUE(save(emptied, empty, 1));
  EXPECT_EQ(readFile(emptied), "");
}

TEST_F(NodeFilesTest, nothingIsWrittenWithoutAnEventOnTheData) {
  Bytes data("new");
  std::string path = folder + "/quiet.xml";
  // Overwrite value 1 would create the file, so the false event is the one thing that stops it.
  EXPECT_FALSE(save(path, data.get(), 1, false));
  EXPECT_FALSE(exists(path));
}

TEST_F(NodeFilesTest, failuresAreLoggedWithThePathAndNotDone) {
  Bytes data("new");
  struct Case {
    const char *name;
    // The log must contain the path for a file URL, and the URL as given when it names no file.
    std::string url;
    std::string logged;
  } cases[] = {
      {"a folder that does not exist", "file://" + folder + "/nowhere/x.xml", folder + "/nowhere/x.xml"},
      {"a URL that names no file", "https://example.invalid/x.xml", "https://example.invalid/x.xml"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save(c.url, data.get(), 1));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  }
  EXPECT_EQ(filesIn(folder), 0);
}

TEST_F(NodeFilesTest, aRelativeNameIsSavedOnTheDesktopThatTheUserSettingsName) {
  // Launched from the desktop: the working directory is the root folder and the program has
  // its resources beside it.
  char executable[PATH_MAX] = {};
  // readlink adds no terminating zero. The zeroed buffer and the byte held back supply it.
  ASSERT_GT(readlink("/proc/self/exe", executable, sizeof executable - 1), 0);
  std::string resources = std::string(executable).substr(0, std::string(executable).rfind('/')) + "/../Resources";
  // True only if the folder was not there before, so that the cleanup never removes one the test
  // did not make.
  bool madeResources = mkdir(resources.c_str(), 0755) == 0;
  char saved[PATH_MAX] = {};
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  std::string home = getenv("HOME") ? getenv("HOME") : "";
  const char *configHome = getenv("XDG_CONFIG_HOME");
  // Copied now, because the setenv calls below may make the pointer from getenv invalid. Later the
  // pointer is only tested for null, to choose between restoring and unsetting the variable.
  std::string savedConfigHome = configHome ? configHome : "";

  mkdir((folder + "/config").c_str(), 0755);
  mkdir((folder + "/Schreibtisch").c_str(), 0755);
  // $HOME is written literally, so the save has to expand it to the test's folder. The folder has
  // a name other than the usual Desktop, so a save that ignored the settings file would miss it.
  writeFile(folder + "/config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  setenv("HOME", folder.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
  ASSERT_EQ(chdir("/"), 0);

  Bytes data("note");
  bool done = save("note.xml", data.get(), 0);

  // Working directory, environment and resources folder are restored before the result is checked,
  // as the tests that follow share them.
  ASSERT_EQ(chdir(saved), 0);
  setenv("HOME", home.c_str(), 1);
  if (configHome)
    setenv("XDG_CONFIG_HOME", savedConfigHome.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  if (madeResources)
    rmdir(resources.c_str());

  EXPECT_TRUE(done);
  EXPECT_EQ(readFile(folder + "/Schreibtisch/note.xml"), "note");
}

} // namespace
