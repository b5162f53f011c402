// The whole application driven as a person would: xdotool moves the mouse, clicks and types
// into the real window on the X server that scripts/e2e.sh starts; the oracle is the bytes of
// the files the program writes, and a screenshot where the look itself is checked.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ZelRunnerClient.h"
#include "ZelTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The program's content: 1024 x 768 points, composition units centred with x from -1 to 1.
constexpr int contentWidth = 1024;
constexpr int contentHeight = 768;

// Runs a shell command and gives its standard output, or nullopt when it fails.
std::optional<std::string> readFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const fs::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

template <typename Predicate> bool waitFor(Predicate predicate, std::chrono::milliseconds bound = 10s) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < end) {
    if (predicate())
      return true;
    std::this_thread::sleep_for(50ms);
  }
  return predicate();
}

// The program under test, started stand-alone and ended with SIGTERM.
class Program {
public:
  // With the options of a runner, when given (ZelRunnerClient::programOptions), and extra
  // environment variables ("NAME=value").
  explicit Program(const std::vector<std::string> &options = {}, const std::vector<std::string> &environment = {}) {
    log_ = fs::temp_directory_path() / ("brisquel-e2e-" + std::to_string(getpid()) + ".log");
    std::vector<std::string> arguments{BRISQUEL_PROGRAM};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char *> argv;
    for (std::string &a : arguments)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      FILE *out = freopen(log_.c_str(), "w", stderr);
      (void)out;
      dup2(STDERR_FILENO, STDOUT_FILENO);
      for (const std::string &variable : environment)
        putenv(strdup(variable.c_str()));
      execv(BRISQUEL_PROGRAM, argv.data());
      _exit(127);
    }
  }
  ~Program() { stop(); }

  // Asks the program to end and waits for it (bounded); gives its exit status, -1 when it had
  // to be killed.
  int stop() {
    if (pid_ <= 0)
      return status_;
    kill(pid_, SIGTERM);
    int status = 0;
    const bool ended = waitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 10s);
    if (!ended) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      status_ = -1;
    } else {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    pid_ = -1;
    return status_;
  }

  // Waits (bounded) for the program to end by itself; gives its exit status, -1 when it
  // didn't end.
  int waitForExit(std::chrono::milliseconds bound) {
    if (pid_ <= 0)
      return status_;
    int status = 0;
    if (!waitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, bound))
      return -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = -1;
    return status_;
  }

  std::string log() const { return readFile(log_).value_or(""); }
  pid_t pid() const { return pid_; }

private:
  pid_t pid_ = -1;
  int status_ = -1;
  fs::path log_;
};

// The content's top-left corner on the screen: the window's client area holds the menu bar
// above the content, so the content is its bottom 768 rows.
struct Content {
  int x = 0;
  int y = 0;
  std::string window;
};

// The ids of the visible windows named exactly title, one per line: empty when there is none,
// nullopt when the search itself didn't finish (a loaded machine), which says nothing either way.
std::optional<std::string> visibleWindows(const std::string &title) {
  std::optional<std::string> out = ZelTest_runCommand("timeout 5 xdotool search --onlyvisible --name '^" + title +
                                                      "$' 2>/dev/null; echo \"status $?\"");
  if (!out)
    return std::nullopt;
  const size_t status = out->rfind("status ");
  if (status == std::string::npos)
    return std::nullopt;
  const std::string code = out->substr(status + 7, out->find('\n', status) - status - 7);
  // xdotool's search ends with 1 when no window matches.
  if (code == "1")
    return std::string();
  if (code != "0")
    return std::nullopt;
  return out->substr(0, status);
}

// The first of those windows, or empty.
std::string firstVisibleWindow(const std::string &title) {
  std::string ids = visibleWindows(title).value_or("");
  return ids.substr(0, ids.find('\n'));
}

std::optional<Content> findContent() {
  std::string id;
  waitFor([&] {
    id = firstVisibleWindow("Brisquel");
    return !id.empty();
  });
  if (id.empty())
    return std::nullopt;
  std::optional<std::string> geometry = ZelTest_runCommand("xdotool getwindowgeometry --shell " + id);
  if (!geometry)
    return std::nullopt;
  int x = 0, y = 0, width = 0, height = 0;
  std::istringstream lines(*geometry);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("X=", 0) == 0)
      x = std::stoi(line.substr(2));
    else if (line.rfind("Y=", 0) == 0)
      y = std::stoi(line.substr(2));
    else if (line.rfind("WIDTH=", 0) == 0)
      width = std::stoi(line.substr(6));
    else if (line.rfind("HEIGHT=", 0) == 0)
      height = std::stoi(line.substr(7));
  }
  if (width != contentWidth || height < contentHeight)
    return std::nullopt;
  return Content{x, y + height - contentHeight, id};
}

// One pixel of the screen, as its red, green and blue values.
std::optional<std::array<int, 3>> screenPixel(int x, int y) {
  auto out = ZelTest_runCommand("import -window root -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                                " -depth 8 txt:- 2>/dev/null | tail -1");
  if (!out)
    return std::nullopt;
  const size_t open = out->find('(');
  if (open == std::string::npos)
    return std::nullopt;
  std::array<int, 3> rgb{};
  char comma = 0;
  std::istringstream(out->substr(open + 1)) >> rgb[0] >> comma >> rgb[1] >> comma >> rgb[2];
  return rgb;
}

bool near(const std::array<int, 3> &rgb, const std::array<int, 3> &expected, int tolerance) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(rgb[i] - expected[i]) > tolerance)
      return false;
  return true;
}

class Application : public testing::Test {
protected:
  void SetUp() override {
    if (!getenv("DISPLAY") || !*getenv("DISPLAY"))
      GTEST_SKIP() << "needs an X server (scripts/e2e.sh starts one)";
    if (!BRISQUEL_HAS_COMPOSITION)
      GTEST_SKIP() << "the program is built without its composition";
    desktop_ = fs::path(getenv("HOME")) / "Desktop";
    fs::create_directories(desktop_);
    for (const auto &entry : fs::directory_iterator(desktop_))
      fs::remove_all(entry.path());
    program_.emplace(programOptions());
    std::optional<Content> content = findContent();
    ASSERT_TRUE(content) << "no 1024-wide window named Brisquel appeared\n" << program_->log();
    content_ = *content;
    // A person waits until the window shows its buttons before using them; a slow start (a
    // loaded machine, the sanitizer builds) can take many seconds to draw the first frame.
    const bool drawn = waitFor(
        [&] {
          auto rgb = pixelAt(0.1, -0.2);
          return rgb && near(*rgb, buttonGrey, 14);
        },
        60s);
    ASSERT_TRUE(drawn) << "the window never showed its Save button\n" << program_->log();
    std::this_thread::sleep_for(500ms);
  }

  void TearDown() override {
    if (program_) {
      if (HasFailure())
        std::cerr << "the program's log before it was stopped:\n" << program_->log();
      EXPECT_EQ(program_->stop(), 0) << program_->log();
    }
  }

  static constexpr std::array<int, 3> buttonGrey = {102, 102, 102};

  // A point in composition units on the screen.
  int screenX(double x) const { return content_.x + static_cast<int>((x + 1) * contentWidth / 2); }
  int screenY(double y) const {
    const int middle = contentHeight / 2;
    return content_.y + static_cast<int>(middle - y * contentWidth / 2);
  }
  std::optional<std::array<int, 3>> pixelAt(double x, double y) const { return screenPixel(screenX(x), screenY(y)); }

  // Extra options the program starts with.
  virtual std::vector<std::string> programOptions() { return {}; }

  // Clicks at a point in composition units.
  void clickAt(double x, double y, int count = 1) {
    const int px = screenX(x);
    const int py = screenY(y);
    ASSERT_TRUE(ZelTest_runCommand("xdotool mousemove " + std::to_string(px) + " " + std::to_string(py) +
                                   " click --repeat " + std::to_string(count) + " --delay 80 1"));
    // The click reaches the widgets through the composition's events: give them time.
    std::this_thread::sleep_for(600ms);
  }
  void type(const std::string &text) {
    ASSERT_TRUE(ZelTest_runCommand("xdotool type --delay 60 -- '" + text + "'"));
    std::this_thread::sleep_for(400ms);
  }
  // Puts text on the clipboard (xclip serves it until another owner takes it) and pastes it.
  void paste(const std::string &text) {
    ASSERT_TRUE(ZelTest_runCommand("printf '%s' '" + text + "' | xclip -selection clipboard >/dev/null 2>&1"));
    std::this_thread::sleep_for(300ms);
    key("ctrl+v");
  }
  void key(const std::string &keys) {
    ASSERT_TRUE(ZelTest_runCommand("xdotool key --delay 80 " + keys));
    std::this_thread::sleep_for(400ms);
  }

  static constexpr double fieldY[3] = {0.2, 0.1, 0.0};
  // Keys go to the window with the X input focus; without a window manager nobody moves it,
  // so the test gives it to the window it types into.
  void focus(const std::string &window) { ZelTest_runCommand("xdotool windowfocus --sync " + window + " 2>/dev/null"); }

  void typeIntoField(int index, const std::string &text) {
    focus(content_.window);
    clickAt(0.3, fieldY[index]);
    key("ctrl+a BackSpace");
    if (!text.empty())
      type(text);
  }

  // Opens a dialog with the button at x, waits for its window named title, and accepts it
  // with the given file name (empty: the proposed one) or cancels it.
  bool useDialog(double buttonX, const std::string &title, const std::optional<std::string> &name) {
    clickAt(buttonX, -0.2);
    return answerDialog(title, name);
  }

  // Waits for the dialog named title and accepts it with the given file name (empty: the
  // proposed one) or cancels it.
  bool answerDialog(const std::string &title, const std::optional<std::string> &name) {
    const bool shown = waitFor([&] { return !firstVisibleWindow(title).empty(); }, 30s);
    if (!shown) {
      ADD_FAILURE() << "no dialog named " << title << " appeared";
      return false;
    }
    std::this_thread::sleep_for(800ms);
    if (const std::string id = firstVisibleWindow(title); !id.empty()) {
      focus(id);
      std::this_thread::sleep_for(300ms);
    }
    auto answer = [&] {
      if (!name) {
        key("Escape");
      } else {
        if (!name->empty()) {
          key("ctrl+a");
          // A path typed key by key opens the dialog's completion list at each folder, and a
          // key that arrives while the list opens can be lost: a path is pasted instead.
          if (name->find('/') != std::string::npos)
            paste(*name);
          else
            type(*name);
        }
        key("Return");
      }
    };
    // Closed only when a finished search finds no such window: a search that timed out must not
    // let the test click on while the dialog still blocks the window.
    auto closed = [&] {
      std::optional<std::string> found = visibleWindows(title);
      return found && found->empty();
    };
    answer();
    if (waitFor(closed, 15s))
      return true;
    // A slow first start (the sanitizer builds) can lose the keys to the focus change: give the
    // dialog the focus again and answer once more.
    if (const std::string id = firstVisibleWindow(title); !id.empty()) {
      focus(id);
    }
    answer();
    if (waitFor(closed, 30s))
      return true;
    ADD_FAILURE() << "the dialog named " << title << " didn't close when answered";
    return false;
  }
  // Waits for the message that a save wrote nothing, gives its text (as the log has it: the
  // message shows the same words), and dismisses it with Return as a person would; nullopt when
  // no message appeared.
  std::optional<std::string> dismissNotSavedMessage() {
    if (!waitFor([&] { return !firstVisibleWindow(notSavedTitle).empty(); }, 30s))
      return std::nullopt;
    std::this_thread::sleep_for(500ms);
    const std::string id = firstVisibleWindow(notSavedTitle);
    focus(id);
    key("Return");
    auto closed = [&] {
      std::optional<std::string> found = visibleWindows(notSavedTitle);
      return found && found->empty();
    };
    EXPECT_TRUE(waitFor(closed, 15s)) << "Return didn't dismiss the message";
    const std::string log = program_->log();
    const size_t line = log.rfind(std::string(notSavedTitle) + ": ");
    if (line == std::string::npos)
      return std::string();
    return log.substr(line, log.find('\n', line) - line);
  }
  // No message of a failed save is up.
  bool noNotSavedMessage() {
    std::optional<std::string> found = visibleWindows(notSavedTitle);
    return found && found->empty();
  }
  static constexpr const char *notSavedTitle = "Not Saved";

  // The rows of the menu bar above the content, as raw pixels.
  std::optional<std::string> menuBarPixels() const {
    return ZelTest_runCommand("import -window root -crop " + std::to_string(contentWidth) + "x12+" +
                              std::to_string(content_.x) + "+" + std::to_string(content_.y - 14) +
                              " -depth 8 rgb:- 2>/dev/null | md5sum");
  }

  bool save(const std::optional<std::string> &name = std::string()) { return useDialog(0.2, "Save", name); }
  bool open(const std::optional<std::string> &name) { return useDialog(-0.2, "Open", name); }

  std::optional<std::string> waitForFile(const std::string &name) {
    const fs::path path = desktop_ / name;
    std::optional<std::string> bytes;
    waitFor([&] { return fs::exists(path); });
    std::this_thread::sleep_for(200ms);
    return readFile(path);
  }

  fs::path desktop_;
  std::optional<Program> program_;
  Content content_;
};

TEST_F(Application, SavesTheThreeTextsJoinedByLineBreaks) {
  typeIntoField(0, "alpha");
  typeIntoField(1, "beta");
  typeIntoField(2, "gamma");
  key("Return");
  ASSERT_TRUE(save());
  EXPECT_EQ(waitForFile("Untitled.xml"), "alpha\nbeta\ngamma");

  // A second save to the same name leaves the file as it was.
  struct stat before {};
  ASSERT_EQ(stat((desktop_ / "Untitled.xml").c_str(), &before), 0);
  typeIntoField(1, "changed");
  ASSERT_TRUE(save());
  std::optional<std::string> message = dismissNotSavedMessage();
  ASSERT_TRUE(message) << "no message said the file was not saved\n" << program_->log();
  EXPECT_NE(message->find("\u201cUntitled.xml\u201d already exists"), std::string::npos) << *message;
  EXPECT_NE(message->find("choose another name"), std::string::npos) << *message;
  struct stat after {};
  ASSERT_EQ(stat((desktop_ / "Untitled.xml").c_str(), &after), 0);
  EXPECT_EQ(readFile(desktop_ / "Untitled.xml"), "alpha\nbeta\ngamma");
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);

  // An existing file chosen by name is left alone too.
  writeFile(desktop_ / "old.xml", "OLD");
  ASSERT_TRUE(save("old"));
  message = dismissNotSavedMessage();
  ASSERT_TRUE(message) << program_->log();
  EXPECT_NE(message->find("\u201cold.xml\u201d already exists"), std::string::npos) << *message;
  EXPECT_EQ(readFile(desktop_ / "old.xml"), "OLD");

  // Cancel writes nothing, and says nothing.
  ASSERT_TRUE(save(std::nullopt));
  std::this_thread::sleep_for(1000ms);
  EXPECT_TRUE(noNotSavedMessage());
  EXPECT_FALSE(fs::exists(desktop_ / "Untitled (1).xml"));
  size_t files = 0;
  for ([[maybe_unused]] const auto &entry : fs::directory_iterator(desktop_))
    ++files;
  EXPECT_EQ(files, 2u);
}

TEST_F(Application, AnEmptyMiddleFieldKeepsItsSeparator) {
  typeIntoField(0, "alpha");
  typeIntoField(2, "gamma");
  key("Return");
  ASSERT_TRUE(save("partial"));
  EXPECT_EQ(waitForFile("partial.xml"), "alpha\n\ngamma");
}

// A folder that can't be written to (here a path through a regular file, since the tests may
// run as root, whom permissions don't stop) shows the message, and the program goes on.
TEST_F(Application, SavingWhereNoFileCanBeWrittenSaysSo) {
  writeFile(desktop_ / "plain", "a file, not a folder");
  typeIntoField(0, "alpha");
  key("Return");
  ASSERT_TRUE(save((desktop_ / "plain" / "note").string()));
  std::optional<std::string> message = dismissNotSavedMessage();
  ASSERT_TRUE(message) << "no message said the file was not saved\n" << program_->log();
  EXPECT_NE(message->find("\u201c" + (desktop_ / "plain").string() + "\u201d isn't a folder"), std::string::npos)
      << *message;
  EXPECT_NE(message->find("\u201cnote.xml\u201d"), std::string::npos) << *message;
  EXPECT_EQ(readFile(desktop_ / "plain"), "a file, not a folder");
  // Saving somewhere else afterwards works as before.
  ASSERT_TRUE(save("elsewhere"));
  EXPECT_EQ(waitForFile("elsewhere.xml"), "alpha\n\n");
  EXPECT_TRUE(noNotSavedMessage());
}

// Without a window manager (nobody gives the focus back), a dialog over the window leaves its
// menu bar as it was, File, View and Window, while it is up and after it was cancelled, and the
// window's content keeps drawing beside it.
TEST_F(Application, TheMenuBarAndTheContentStayWhileADialogIsUpAndAfterIt) {
  const std::optional<std::string> before = menuBarPixels();
  ASSERT_TRUE(before);
  clickAt(0.2, -0.2);
  ASSERT_TRUE(waitFor([&] { return !firstVisibleWindow("Save").empty(); }, 30s));
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(menuBarPixels(), before) << "the menu bar changed while the dialog was up";
  // The dialog moved off the buttons, the window shows them again: it kept drawing.
  const std::string dialog = firstVisibleWindow("Save");
  ZelTest_runCommand("xdotool windowmove --sync " + dialog + " " + std::to_string(content_.x + contentWidth) + " " +
                     std::to_string(content_.y + contentHeight - 100));
  EXPECT_TRUE(waitFor([&] {
    auto rgb = pixelAt(-0.3, -0.2);
    return rgb && near(*rgb, buttonGrey, 14);
  })) << "the Open button isn't drawn while the dialog is up";
  ASSERT_TRUE(answerDialog("Save", std::nullopt));
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(menuBarPixels(), before) << "the menu bar changed after the dialog was cancelled";
}

// Without a window manager nobody gives the keyboard focus back when a dialog or message over
// the window closes: the program does, so the keys a person presses next, without a click,
// reach the window (here the recording's chord, whose second press asks where to save the
// movie).
TEST_F(Application, TheKeysReachTheWindowAgainAfterADialogOrAMessageClosed) {
  auto recordOneSecond = [&](const std::string &name) {
    key("ctrl+alt+e");
    std::this_thread::sleep_for(1s);
    key("ctrl+alt+e");
    const fs::path movie = desktop_ / name;
    ASSERT_TRUE(answerDialog("Save Movie", movie.string())) << "the keys didn't reach the window";
    EXPECT_TRUE(waitFor([&] { return fs::exists(movie) && fs::file_size(movie) > 0; })) << program_->log();
  };
  // The Save dialog, cancelled with Escape.
  clickAt(0.2, -0.2);
  ASSERT_TRUE(answerDialog("Save", std::nullopt));
  std::this_thread::sleep_for(500ms);
  recordOneSecond("after-dialog.mov");
  // The message that a save wrote nothing, dismissed with Return.
  writeFile(desktop_ / "Untitled.xml", "OLD");
  ASSERT_TRUE(save());
  ASSERT_TRUE(dismissNotSavedMessage()) << program_->log();
  std::this_thread::sleep_for(500ms);
  recordOneSecond("after-message.mov");
}

// The Linux desktop's caret and deletion chords edit by word and go to the text's ends, as
// the bytes saved afterwards show: three cases a save, one in each field.
TEST_F(Application, CtrlChordsMoveAndDeleteByWordAndGoToTheTextsEnds) {
  struct Case {
    const char *keys;  // pressed after typing "one two three", the caret at its end
    const char *typed; // typed afterwards ("" for nothing)
    const char *saved;
  };
  const Case saves[2][3] = {
      {
          {"ctrl+Left", "X", "one two Xthree"},
          {"ctrl+Home ctrl+Right", "X", "oneX two three"}, // word right stops at the word's end
          {"ctrl+BackSpace", "", "one two "},
      },
      {
          {"ctrl+Home ctrl+Delete", "", " two three"},
          {"ctrl+Home", "X", "Xone two three"},
          {"ctrl+Home ctrl+End", "Y", "one two threeY"},
      },
  };
  for (int s = 0; s < 2; ++s) {
    for (int field = 0; field < 3; ++field) {
      const Case &c = saves[s][field];
      typeIntoField(field, "one two three");
      key(c.keys);
      if (*c.typed)
        type(c.typed);
    }
    key("Return");
    const std::string name = "chords" + std::to_string(s);
    ASSERT_TRUE(save(name));
    EXPECT_EQ(waitForFile(name + ".xml"),
              std::string(saves[s][0].saved) + "\n" + saves[s][1].saved + "\n" + saves[s][2].saved)
        << program_->log();
  }
}

// Asked to end while its Save dialog is open, the program cancels the dialog, lets its window
// close and exits normally (a frame drawn while the process exited once crashed it).
TEST_F(Application, EndsNormallyWhenAskedToWhileTheSaveDialogIsOpen) {
  clickAt(0.2, -0.2);
  ASSERT_TRUE(waitFor([&] { return !firstVisibleWindow("Save").empty(); }, 30s));
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(program_->stop(), 0) << program_->log();
  program_.reset();
}

// Asked to end while the message of a failed save is up, the program ends normally.
TEST_F(Application, EndsNormallyWhenAskedToWhileTheNotSavedMessageIsUp) {
  writeFile(desktop_ / "Untitled.xml", "OLD");
  ASSERT_TRUE(save());
  ASSERT_TRUE(waitFor([&] { return !firstVisibleWindow(notSavedTitle).empty(); }, 30s)) << program_->log();
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(program_->stop(), 0) << program_->log();
  program_.reset();
  EXPECT_EQ(readFile(desktop_ / "Untitled.xml"), "OLD");
}

TEST_F(Application, SavingBeforeTypingWritesAnEmptyFile) {
  ASSERT_TRUE(save("empty"));
  EXPECT_EQ(waitForFile("empty.xml"), "");
}

TEST_F(Application, OpenFillsTheFieldsFromTheLinesOfAFile) {
  struct Case {
    const char *bytes;
    const char *savedAgain;
  };
  const Case cases[] = {
      {"one", "one\none\none"},
      {"one\ntwo", "one\ntwo\ntwo"},
      {"one\ntwo\nthree\nfour", "one\ntwo\nthree"},
      {"one\ntwo\n", "one\ntwo\n"},
      {"", "\n\n"},
  };
  int round = 0;
  for (const Case &c : cases) {
    const std::string input = "in" + std::to_string(round);
    const std::string output = "out" + std::to_string(round);
    writeFile(desktop_ / (input + ".xml"), c.bytes);
    ASSERT_TRUE(open(input + ".xml")) << input << "\n" << program_->log();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(save(output)) << output << "\n" << program_->log();
    EXPECT_EQ(waitForFile(output + ".xml"), c.savedAgain) << "after opening \"" << c.bytes << "\"";
    ++round;
  }
  // Cancelling Open leaves the fields as they were.
  ASSERT_TRUE(open(std::nullopt));
  ASSERT_TRUE(save("last"));
  EXPECT_EQ(waitForFile("last.xml"), "\n\n");
}

// The program started by a runner, which reads port values over the runner channel.
class ApplicationWithRunner : public Application {
protected:
  std::vector<std::string> programOptions() override {
    runner_.emplace();
    return runner_->programOptions(false);
  }

  // The reply to a request for the port's value as JSON once it holds the expected text
  // (polled, since the value is fired after the key reaches the field; a sanitizer build can
  // take seconds), else the last reply.
  std::string awaitPortValue(const std::string &port, const std::string &expectedReply) {
    std::string last = "(no reply)";
    waitFor(
        [&] {
          auto reply = runner_->request(
              R"({"type":"getPortValue","portIdentifier":")" + port + R"(","serialization":"json"})", 5);
          if (reply)
            last = *reply;
          return reply && *reply == expectedReply;
        },
        30s);
    return last;
  }

  std::optional<ZelRunnerClient> runner_;
};

TEST_F(ApplicationWithRunner, TheTopFieldFiresTheTypedTextWhenReturnEndsTheSession) {
  typeIntoField(0, "hello");
  key("Return");
  EXPECT_EQ(awaitPortValue("MakeTextField:updatedValue", R"({"ok":true,"value":"\"hello\""})"),
            R"({"ok":true,"value":"\"hello\""})");
  // Emptied, the field fires no text at all.
  typeIntoField(0, "");
  clickAt(0.8, 0.6);
  EXPECT_EQ(awaitPortValue("MakeTextField:updatedValue", R"({"ok":true,"value":"null"})"),
            R"({"ok":true,"value":"null"})");
}

// The window just started, at chosen pixels, against what the themes draw over black.
TEST_F(Application, TheWindowShowsTheFieldsAndButtons) {
  auto expectNear = [&](double x, double y, std::array<int, 3> expected, const char *what) {
    std::optional<std::array<int, 3>> rgb = pixelAt(x, y);
    ASSERT_TRUE(rgb) << what;
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR((*rgb)[i], expected[i], 14) << what << " channel " << i;
  };
  expectNear(-0.3, -0.2, buttonGrey, "the Open button's fill");
  expectNear(0.1, -0.2, buttonGrey, "the Save button's fill");
  expectNear(0.4, 0.1, {186, 186, 186}, "a field's fill");
  expectNear(0.0, -0.4, {0, 0, 0}, "the background");
  expectNear(0.8, 0.6, {0, 0, 0}, "the background");

  // A click in a field makes its fill opaque white.
  clickAt(0.3, 0.2);
  const bool white = waitFor([&] {
    auto rgb = pixelAt(0.4, 0.2);
    return rgb && near(*rgb, {255, 255, 255}, 14);
  });
  EXPECT_TRUE(white) << "the active field's fill";
}

TEST_F(Application, RecordsTheWindowIntoAMovieSavedWhereThePersonSays) {
  focus(content_.window);
  key("ctrl+alt+e");
  // Something changes on screen while recording: the pointer over the Save button and off.
  ZelTest_runCommand("xdotool mousemove " + std::to_string(screenX(0.2)) + " " + std::to_string(screenY(-0.2)));
  std::this_thread::sleep_for(1s);
  ZelTest_runCommand("xdotool mousemove " + std::to_string(screenX(0.8)) + " " + std::to_string(screenY(0.6)));
  std::this_thread::sleep_for(1s);
  focus(content_.window);
  key("ctrl+alt+e");
  const fs::path movie = desktop_ / "recording.mov";
  ASSERT_TRUE(answerDialog("Save Movie", movie.string()));
  ASSERT_TRUE(waitFor([&] { return fs::exists(movie); }));

  auto probe =
      ZelTest_runCommand("ffprobe -v error -select_streams v -show_entries stream=codec_name,width,height,time_base "
                         "-show_entries format=nb_streams -of default=noprint_wrappers=1 '" +
                         movie.string() + "'");
  ASSERT_TRUE(probe) << program_->log();
  EXPECT_NE(probe->find("codec_name=h264"), std::string::npos) << *probe;
  EXPECT_NE(probe->find("width=" + std::to_string(contentWidth)), std::string::npos) << *probe;
  EXPECT_NE(probe->find("height=" + std::to_string(contentHeight)), std::string::npos) << *probe;
  EXPECT_NE(probe->find("time_base=1/60"), std::string::npos) << *probe;
  EXPECT_NE(probe->find("nb_streams=1"), std::string::npos) << *probe;
  auto frames =
      ZelTest_runCommand("ffprobe -v error -count_packets -select_streams v -show_entries stream=nb_read_packets -of "
                         "csv=p=0 '" +
                         movie.string() + "'");
  ASSERT_TRUE(frames);
  // The frame shown at the start, and the window redrawn as the pointer came over the button.
  EXPECT_GE(std::stoi(*frames), 2) << program_->log();

  // The first frame is what the window showed when the recording began: the grey Save button.
  auto decoded =
      ZelTest_runCommand("ffmpeg -v error -i '" + movie.string() + "' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->size(), static_cast<size_t>(contentWidth) * contentHeight * 3);
  const int x = screenX(0.1) - content_.x, y = screenY(-0.2) - content_.y;
  const auto *p =
      reinterpret_cast<const unsigned char *>(decoded->data()) + (static_cast<size_t>(y) * contentWidth + x) * 3;
  EXPECT_TRUE(near({p[0], p[1], p[2]}, buttonGrey, 20)) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
  // The temporary movie was moved, not copied.
  const fs::path folder = fs::path(getenv("HOME")) / ".cache" / "brisquel";
  if (fs::is_directory(folder)) {
    EXPECT_TRUE(fs::is_empty(folder));
  }
}

// The window's size as X reports it, or nullopt.
std::optional<std::pair<int, int>> windowSize(const std::string &window) {
  std::optional<std::string> geometry = ZelTest_runCommand("xdotool getwindowgeometry --shell " + window);
  if (!geometry)
    return std::nullopt;
  int width = -1, height = -1;
  std::istringstream lines(*geometry);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("WIDTH=", 0) == 0)
      width = std::stoi(line.substr(6));
    else if (line.rfind("HEIGHT=", 0) == 0)
      height = std::stoi(line.substr(7));
  }
  if (width < 0 || height < 0)
    return std::nullopt;
  return std::make_pair(width, height);
}

// A day's use in a few minutes: a long paste, fast typing, the smallest and the largest
// window and back, a save, and a quit while keys still come in. The program stays up
// throughout, saves the right bytes and ends normally.
TEST_F(Application, SurvivesALongPasteFastTypingAndAnyWindowSizeAndQuitsWhileTyping) {
  // 100,000 characters on the clipboard: words of letters and spaces.
  std::string pasted;
  for (int i = 0; pasted.size() < 100000; ++i)
    pasted += std::string(1, static_cast<char>('a' + i % 26)) + "bcdefgh" + (i % 7 ? " " : "");
  pasted.resize(100000);
  const fs::path clip = fs::temp_directory_path() / ("brisquel-e2e-clip-" + std::to_string(getpid()));
  writeFile(clip, pasted);
  std::optional<std::string> server = ZelTest_runCommand("timeout 300 xclip -quiet -selection clipboard -i '" +
                                                         clip.string() + "' >/dev/null 2>&1 & echo $!");
  ASSERT_TRUE(server);
  const pid_t clipboardServer = std::stoi(*server);
  std::this_thread::sleep_for(300ms);
  focus(content_.window);
  clickAt(0.3, fieldY[0]);
  key("ctrl+v");
  std::this_thread::sleep_for(3s);
  kill(clipboardServer, SIGTERM);
  fs::remove(clip);

  // 2,000 keys at a hundred a second (keys sent faster than frames can follow only queue up,
  // and the click on Save would wait behind them).
  std::string typed;
  for (int i = 0; typed.size() < 2000; ++i)
    typed += (i % 5 == 4) ? ' ' : static_cast<char>('k' + i % 13);
  focus(content_.window);
  clickAt(0.3, fieldY[1]);
  ASSERT_TRUE(ZelTest_runCommand("xdotool type --delay 10 -- '" + typed + "'"));
  std::this_thread::sleep_for(5s);

  // The smallest window an X client can make, the largest the window manager (here: none, so
  // the X server) gives, and back.
  const std::optional<std::pair<int, int>> original = windowSize(content_.window);
  ASSERT_TRUE(original);
  const std::pair<int, int> sizes[] = {{1, 1}, {8000, 8000}};
  for (const auto &[width, height] : sizes) {
    ASSERT_TRUE(ZelTest_runCommand("xdotool windowsize " + content_.window + " " + std::to_string(width) + " " +
                                   std::to_string(height)));
    std::this_thread::sleep_for(3s);
    const std::optional<std::pair<int, int>> reached = windowSize(content_.window);
    ASSERT_TRUE(reached) << "the window is gone at " << width << "x" << height << "\n" << program_->log();
    if (width > original->first) {
      EXPECT_GT(reached->first, original->first) << "the window didn't grow";
      EXPECT_GT(reached->second, original->second) << "the window didn't grow";
      std::cerr << "the largest size reached: " << reached->first << "x" << reached->second << "\n";
    } else {
      EXPECT_LT(reached->first, original->first) << "the window didn't shrink";
    }
  }
  ASSERT_TRUE(ZelTest_runCommand("xdotool windowsize " + content_.window + " " + std::to_string(original->first) + " " +
                                 std::to_string(original->second)));
  std::this_thread::sleep_for(2s);
  ASSERT_EQ(windowSize(content_.window), original);

  // The editing ends; Save writes both texts whole.
  focus(content_.window);
  key("Return");
  ASSERT_TRUE(save("stress")) << program_->log();
  const std::optional<std::string> saved = waitForFile("stress.xml");
  ASSERT_TRUE(saved) << program_->log();
  EXPECT_EQ(saved->size(), pasted.size() + 1 + typed.size() + 1);
  EXPECT_TRUE(*saved == pasted + "\n" + typed + "\n") << "the saved text differs";

  // Quit while keys still come in.
  focus(content_.window);
  clickAt(0.3, fieldY[2]);
  std::optional<std::string> typist =
      ZelTest_runCommand("xdotool type --delay 5 -- '" + typed + "' >/dev/null 2>&1 & echo $!");
  ASSERT_TRUE(typist);
  std::this_thread::sleep_for(500ms);
  ZelTest_runCommand("xdotool key ctrl+q");
  const int status = program_->waitForExit(20s);
  kill(std::stoi(*typist), SIGTERM);
  EXPECT_EQ(status, 0) << program_->log();
  program_.reset();
}

// At a scale factor of 2 the window's 1024 x 768 points would be twice the pixels and larger
// than the 1280 x 1024 screen: the new window is constrained to the screen, all of it on it.
TEST(ApplicationAtScaleFactor2, TheWholeWindowIsOnTheScreen) {
  if (!getenv("DISPLAY") || !*getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server (scripts/e2e.sh starts one)";
  if (!BRISQUEL_HAS_COMPOSITION)
    GTEST_SKIP() << "the program is built without its composition";
  std::optional<std::string> screen = ZelTest_runCommand("xdotool getdisplaygeometry");
  ASSERT_TRUE(screen);
  int screenWidth = 0, screenHeight = 0;
  std::istringstream(*screen) >> screenWidth >> screenHeight;
  ASSERT_GT(screenWidth, 0);
  Program program({}, {"QT_SCALE_FACTOR=2"});
  std::string id;
  ASSERT_TRUE(waitFor(
      [&] {
        id = firstVisibleWindow("Brisquel");
        return !id.empty();
      },
      60s))
      << program.log();
  std::this_thread::sleep_for(1s);
  std::optional<std::string> geometry = ZelTest_runCommand("xdotool getwindowgeometry --shell " + id);
  ASSERT_TRUE(geometry);
  std::map<std::string, int> values;
  std::istringstream lines(*geometry);
  std::string line;
  while (std::getline(lines, line))
    if (size_t equals = line.find('='); equals != std::string::npos && line.substr(0, equals) != "WINDOW")
      values[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
  EXPECT_GE(values["X"], 0);
  EXPECT_GE(values["Y"], 0);
  EXPECT_LE(values["X"] + values["WIDTH"], screenWidth) << *geometry;
  EXPECT_LE(values["Y"] + values["HEIGHT"], screenHeight) << *geometry;
  // As large as the screen lets it be: the window's width is the screen's.
  EXPECT_EQ(values["WIDTH"], screenWidth) << *geometry;
  EXPECT_EQ(program.stop(), 0) << program.log();
}

// Started, the program shows its window without the libraries that only a recording (FFmpeg
// and the codecs it brings) or a network fetch (libcurl) needs: those load when first used.
TEST_F(Application, TheFirstFrameNeedsNeitherTheMovieWriterNorTheNetworkFetcher) {
  std::optional<std::string> maps = readFile("/proc/" + std::to_string(program_->pid()) + "/maps");
  ASSERT_TRUE(maps);
  ASSERT_NE(maps->find("libZelHeap"), std::string::npos) << *maps;
  for (const char *library : {"/libavcodec", "/libavformat", "/libavutil", "/libswscale", "/libx264", "/libcurl"})
    EXPECT_EQ(maps->find(library), std::string::npos) << library << " is mapped at the first frame";
}

// The program started under the usual umask of 022.
class ApplicationUnderUmask022 : public Application {
protected:
  void SetUp() override {
    prior_ = umask(022);
    Application::SetUp();
  }
  void TearDown() override {
    Application::TearDown();
    umask(prior_);
  }
  mode_t prior_ = 0;
};

TEST_F(ApplicationUnderUmask022, ARecordingOfThreeSecondsAtRestLastsThreeSecondsAndIsSavedAsAnyNewFile) {
  focus(content_.window);
  const auto started = std::chrono::steady_clock::now();
  key("ctrl+alt+e");
  std::this_thread::sleep_until(started + 3s);
  key("ctrl+alt+e");
  const fs::path movie = desktop_ / "at-rest.mov";
  ASSERT_TRUE(answerDialog("Save Movie", movie.string()));
  ASSERT_TRUE(waitFor([&] { return fs::exists(movie); }));

  auto duration =
      ZelTest_runCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + movie.string() + "'");
  ASSERT_TRUE(duration) << program_->log();
  // From the start's key press to the stop's, less what the presses themselves take.
  EXPECT_NEAR(std::stod(*duration), 3.0, 0.4) << program_->log();
  struct stat st {};
  ASSERT_EQ(stat(movie.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // The encoder's banner and statistics appear only with debug output on.
  EXPECT_EQ(program_->log().find("x264"), std::string::npos) << program_->log();
}

} // namespace
