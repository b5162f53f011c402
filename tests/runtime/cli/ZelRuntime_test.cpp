/*
 * Checks the start-up of a program from its command line and the entry points that start and stop
 * a composition. Most command-line tests run this same executable again as a child: main sees
 * "--as-program" and hands over to runAsProgramMain, which starts up, prints one line on what was
 * decided and stops. The parent collects output, errors and exit status and compares them with the
 * expected text. The last tests call the entry points within the test process, where the global
 * runtime state must be null before the first of them and is null again at the end.
 */
#include "ZelEventLoop.h"
#include "ZelRuntime.h"
#include "ZelTestComposition.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Stand-ins for the application shell, used by the code of this program: the licence folder
// comes from the environment, and a call of ZelApp_init is noted.
static bool applicationInitialized = false;

// An unset variable gives an empty string, not null. It is read at each call, so the environment
// that run gives a child decides the folder there.
extern "C" const char *ZelGetFrameworkPath(void) {
  const char *path = getenv("ZEL_TEST_FRAMEWORK_PATH");
  return path ? path : "";
}

// Has a variable of its own, so that a test can offer the runner's folder while the other path
// stays empty.
extern "C" const char *ZelGetRunnerFrameworkPath(void) {
  const char *path = getenv("ZEL_TEST_RUNNER_FRAMEWORK_PATH");
  return path ? path : "";
}

// Default visibility keeps the function exported from the executable, so that it can also be found
// by name at run time. The flag it sets ends up as appInit in the report.
extern "C" __attribute__((visibility("default"))) void ZelApp_init(bool) {
  applicationInitialized = true;
}

namespace {

const char *const helpFormat = "Usage: %s [options]\n"
                               "Options:\n"
                               "  --help                                   Display this information.\n"
                               "  --zel-licenses                           Display license information.\n";

std::string helpFor(const std::string &program) {
  // The buffer holds 511 characters, enough for the four lines and a program path of some 300;
  // snprintf cuts what goes beyond.
  char text[512];
  snprintf(text, sizeof text, helpFormat, program.c_str());
  return text;
}

// A status of -1 remains only when the program was never started.
struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
};

// Reads until the end or an error. On a pipe the end comes only when every copy of the writing
// side is closed.
std::string readAll(int descriptor) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(descriptor, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(got));
  return text;
}

// Runs a program with the arguments (argv[0] first) and the extra environment, and collects
// its output and exit status.
Outcome run(const std::vector<std::string> &arguments, const std::vector<std::string> &environment = {}) {
  int out[2];
  if (pipe(out) != 0)
    return {};
  // Errors go to a file instead of a second pipe. The parent reads standard output to its end
  // first, so a child that filled an unread error pipe would block, and both would wait for ever.
  char errorPath[] = "/tmp/zel-runtime-test-XXXXXX";
  int errorFile = mkstemp(errorPath);
  // The name goes at once, while the open descriptor keeps the file until it is closed, so nothing
  // is left in /tmp.
  unlink(errorPath);
  // execv takes pointers to changeable characters, so it gets copies. They must not change once
  // their addresses are in argv, which has to end with a null pointer.
  std::vector<std::string> copies = arguments;
  std::vector<char *> argv;
  for (auto &argument : copies)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  // putenv keeps the pointer it is given rather than a copy, so these strings have to last until
  // execv.
  std::vector<std::string> environmentCopies = environment;
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(errorFile, STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    for (auto &variable : environmentCopies)
      putenv(variable.data());
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit leaves out the exit handlers and buffered output
    // inherited from the parent, which would otherwise run or appear twice; 127 is the shell's
    // status for a command that isn't found.
    _exit(127);
  }
  // The parent's own writing end would keep readAll from ever seeing the end of the pipe.
  close(out[1]);
  Outcome outcome;
  // Reading comes before waiting: a child with more output than the pipe holds can't end until
  // someone reads it.
  outcome.out = readAll(out[0]);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The child wrote through the same open file, so the shared position stands after its last byte
  // and must go back to the start.
  lseek(errorFile, 0, SEEK_SET);
  outcome.err = readAll(errorFile);
  close(errorFile);
  return outcome;
}

std::string selfPath() {
  char path[4096];
  // readlink adds no terminating zero, so one byte is kept free for it. On failure the path is
  // empty.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  path[length > 0 ? length : 0] = '\0';
  return path;
}

// This program as the stand-in program: argv[0] "prog", then the arguments.
Outcome runAsProgram(const std::vector<std::string> &arguments, const std::vector<std::string> &environment = {}) {
  // main drops the first two entries, so start-up sees "prog" as its argv[0], the name that the
  // help text must then show.
  std::vector<std::string> all = {selfPath(), "--as-program", "prog"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return run(all, environment);
}

// What the stand-in program reports once the composition has started and stopped.
std::string startedReport(bool appInit, int runnerPid) {
  // Must match the printf in runAsProgramMain letter for letter; to_string turns the bool into 0
  // or 1.
  return "started=1 appInit=" + std::to_string(appInit) + " runnerPid=" + std::to_string(runnerPid) + "\n";
}

class TemporaryFolder {
public:
  TemporaryFolder() {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be an array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/zel-licenses-XXXXXX";
    m_path = mkdtemp(pattern);
  }
  ~TemporaryFolder() {
    std::string command = "rm -rf '" + m_path + "'";
    // googletest's fatal checks can't be used in a destructor, so a failed removal is only
    // reported.
    if (system(command.c_str()) != 0)
      ADD_FAILURE() << "couldn't remove " << m_path;
  }
  const std::string &path() const { return m_path; }
  // The licence folder inside this framework folder.
  std::string licenses() const {
    // The part after the framework folder must be the one that start-up appends to
    // ZelGetFrameworkPath. The folder is made only on request.
    std::string folder = m_path + "/Zel.framework/Versions/2/Documentation/Licenses";
    std::string command = "mkdir -p '" + folder + "'";
    if (system(command.c_str()) != 0)
      ADD_FAILURE() << "couldn't make " << folder;
    return folder;
  }

private:
  std::string m_path;
};

void writeFile(const std::string &path, const std::string &contents) {
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before a child reads it.
  std::ofstream(path) << contents;
}

const std::string licensesIntro = "This composition may include software licensed under the following terms:\n\n";
// Built from the line above, so it has to stay after it: globals of one source are initialised in
// the order they are written.
const std::string noLicenses = licensesIntro + "(No license information found.)\n";

// Contents are followed by three line breaks whether or not they end with one themselves. The test
// of the listing adds up the sizes of these blocks, so each character counts.
std::string licenseBlock(const std::string &name, const std::string &contents) {
  return "=== " + name + " =====================================================\n\n" + contents + "\n\n\n";
}

struct CommandLineCase {
  const char *behaviour;
  std::vector<std::string> arguments;
  std::string out;
  int status;
  // Text to be found in standard error; null means that standard error isn't looked at.
  const char *diagnostic;
};

TEST(CommandLine, OptionsAsATable) {
  const std::string help = helpFor("prog");
  // "--he" can only be --help, but "--zel-l" fits both --zel-licenses and --zel-loader. In the
  // rows with help or licences no start report may appear, while a bad option is merely reported
  // and the composition still starts with status 0. A process serial number alone turns appInit
  // on.
  const std::vector<CommandLineCase> cases = {
      {"help prints the four lines", {"--help"}, help, 0, nullptr},
      {"help wins over licences", {"--zel-licenses", "--help"}, help, 0, nullptr},
      {"an unambiguous prefix is the option", {"--he"}, help, 0, nullptr},
      {"a process serial number is dropped", {"-psn_0_4242", "--help"}, help, 0, nullptr},
      {"licences without a framework", {"--zel-licenses"}, noLicenses, 0, nullptr},
      {"an ambiguous option is skipped", {"--zel-l"}, startedReport(false, 0), 0, "is ambiguous"},
      {"an unknown option is skipped", {"--foo"}, startedReport(false, 0), 0, "unrecognized option '--foo'"},
      {"a missing value is skipped", {"--zel-loader"}, startedReport(false, 0), 0, "requires an argument"},
      {"the loader value is ignored", {"--zel-loader", "x"}, startedReport(false, 0), 0, nullptr},
      {"a process serial number means stand-alone", {"-psn_0_4242"}, startedReport(true, 0), 0, nullptr},
      {"the runner pid is read",
       {"--zel-runner-pid", "4242", "--zel-continue-if-runner-dies"},
       startedReport(false, 4242),
       0,
       nullptr},
      {"a runner pid that is no number is 0", {"--zel-runner-pid", "x"}, startedReport(false, 0), 0, nullptr},
      {"arguments that are no options are ignored", {"file.txt", "--zel-pause"}, startedReport(false, 0), 0, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.behaviour);
    Outcome outcome = runAsProgram(c.arguments);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.status, c.status);
    if (c.diagnostic) {
      EXPECT_NE(outcome.err.find(c.diagnostic), std::string::npos) << outcome.err;
    }
  }
}

TEST(CommandLine, LicencesPrintEveryFileButHiddenOnes) {
  TemporaryFolder framework;
  std::string folder = framework.licenses();
  writeFile(folder + "/alpha", "Alpha licence text.");
  writeFile(folder + "/beta", "Beta\nlicence\n");
  writeFile(folder + "/.hidden", "never shown");
  // The link leads nowhere, so the file is listed but can't be read: its block is expected with
  // empty contents.
  ASSERT_EQ(symlink("/nonexistent/licence", (folder + "/broken").c_str()), 0);

  Outcome outcome = runAsProgram({"--zel-licenses"}, {"ZEL_TEST_FRAMEWORK_PATH=" + framework.path()});
  EXPECT_EQ(outcome.status, 0);
  // The listing's order is the folder's own, so each block is looked for on its own.
  ASSERT_EQ(outcome.out.rfind(licensesIntro, 0), 0u) << outcome.out;
  std::string blocks = outcome.out.substr(licensesIntro.size());
  const std::vector<std::string> expected = {licenseBlock("alpha", "Alpha licence text."),
                                             licenseBlock("beta", "Beta\nlicence\n"), licenseBlock("broken", "")};
  // The blocks can come in any order, so each is searched for and the sizes are summed. If all are
  // found and the total equals the output's size, nothing else was printed.
  size_t total = 0;
  for (const auto &block : expected) {
    EXPECT_NE(blocks.find(block), std::string::npos) << block;
    total += block.size();
  }
  EXPECT_EQ(blocks.size(), total) << blocks;
  EXPECT_EQ(outcome.out.find("never shown"), std::string::npos);
}

TEST(CommandLine, LicenceFoldersWithNothingToShow) {
  // Three frameworks: one whose folder is empty, one with only a hidden file, and one laid out
  // under the runner's name. That last path is written out because licenses() makes only the other
  // layout.
  TemporaryFolder empty;
  empty.licenses();
  TemporaryFolder hiddenOnly;
  writeFile(hiddenOnly.licenses() + "/.DS_Store", "x");
  TemporaryFolder runner;
  std::string runnerFolder = runner.path() + "/ZelRunner.framework/Versions/2/Documentation/Licenses";
  ASSERT_EQ(system(("mkdir -p '" + runnerFolder + "'").c_str()), 0);
  writeFile(runnerFolder + "/gamma", "G");

  // In the runner's row the first variable isn't given, so ZelGetFrameworkPath returns an empty
  // string and the other folder is used. The path of 1,100 letters must end like a missing folder,
  // with the usual message and status 0, not with a cut path or a crash.
  struct {
    const char *behaviour;
    std::vector<std::string> environment;
    std::string out;
  } cases[] = {
      {"an empty folder", {"ZEL_TEST_FRAMEWORK_PATH=" + empty.path()}, noLicenses},
      {"only a hidden file", {"ZEL_TEST_FRAMEWORK_PATH=" + hiddenOnly.path()}, noLicenses},
      {"a missing folder", {"ZEL_TEST_FRAMEWORK_PATH=/nonexistent"}, noLicenses},
      {"the runner framework when the shell has none",
       {"ZEL_TEST_RUNNER_FRAMEWORK_PATH=" + runner.path()},
       licensesIntro + licenseBlock("gamma", "G")},
      {"a path that doesn't fit", {"ZEL_TEST_FRAMEWORK_PATH=/" + std::string(1100, 'x')}, noLicenses},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.behaviour);
    Outcome outcome = runAsProgram({"--zel-licenses"}, c.environment);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.status, 0);
  }
}

TEST(Program, HelpAndLicencesFromTheBuildTree) {
  Outcome help = run({BRISQUEL_PROGRAM, "--help"});
  // The help names the program by its argv[0], which run sets to this very path.
  EXPECT_EQ(help.out, helpFor(BRISQUEL_PROGRAM));
  EXPECT_EQ(help.status, 0);

  Outcome licenses = run({BRISQUEL_PROGRAM, "--zel-licenses"});
  EXPECT_EQ(licenses.status, 0);
  EXPECT_EQ(licenses.out.rfind(licensesIntro, 0), 0u);
  // The closing "===" makes the whole name match, so a longer name that only begins like
  // "libcurl4" doesn't count.
  for (const char *package : {"libzmq5", "libjson-c5", "libqt6widgets6", "libcurl4"})
    EXPECT_NE(licenses.out.find(std::string("=== ") + package + " ==="), std::string::npos) << package;
}

// Started where it can't open its window (no composition linked, or no display to show the
// composition's window on), the program says why and fails instead of looping.
TEST(Program, WithoutACompositionOrADisplayItFailsInsteadOfLooping) {
  // Fixed when the test is built: a program without a composition fails earlier, at the missing
  // entry point, so the display is not reached.
  if (!BRISQUEL_HAS_COMPOSITION) {
    Outcome outcome = run({BRISQUEL_PROGRAM});
    EXPECT_NE(outcome.status, 0);
    EXPECT_NE(outcome.err.find("The composition couldn't be started because its entry point \"zelSetup\""),
              std::string::npos)
        << outcome.err;
    return;
  }
  struct SavedVariable {
    const char *name;
    std::optional<std::string> value;
  };
  SavedVariable saved[] = {{"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}, {"QT_QPA_PLATFORM", {}}};
  // run can add variables for a child but not take any away, so they are removed from this
  // process, whose environment the child inherits. Values are copied first, because the pointer
  // from getenv need not survive unsetenv.
  for (SavedVariable &v : saved) {
    if (const char *value = getenv(v.name))
      v.value = value;
    unsetenv(v.name);
  }
  Outcome outcome = run({BRISQUEL_PROGRAM});
  // Only variables that were set come back; one that was unset stays so instead of becoming empty.
  for (const SavedVariable &v : saved)
    if (v.value)
      setenv(v.name, v.value->c_str(), 1);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("brisquel: no display: DISPLAY is not set"), std::string::npos) << outcome.err;
}

TEST(RuntimeEntryPoints, WithoutARuntimeState) {
  // The rest holds only without a state, so a test that leaves one behind in this process would
  // make this one fail here.
  ASSERT_EQ(zelRuntimeState, nullptr);
  EXPECT_EQ(zelGetRunnerPid(nullptr), -1);
  // The caller owns the returned string and frees it, as with the one from getcwd.
  char *directory = zelGetWorkingDirectory(nullptr);
  char *current = getcwd(nullptr, 0);
  EXPECT_STREQ(directory, current);
  free(directory);
  free(current);
  // With no state a composition counts as stopped but not as started, so a loop that waits for the
  // stop ends at once.
  EXPECT_TRUE(zelIsCurrentCompositionStopped());
  EXPECT_FALSE(zelDidCompositionStart());
  EXPECT_EQ(zelFini(), nullptr);
  // These have nothing to act on and must simply return; reaching the end of the test is the
  // check.
  zelStopComposition(nullptr);
  zelDisableTermination(nullptr);
  zelEnableTermination(nullptr);
  zelAddCompositionFiniCallback(nullptr, [] {});
  zelFiniRuntimeState(nullptr);
}

TEST(RuntimeEntryPoints, StartAndStopInProcessAHundredTimes) {
  void *handle = dlopen(nullptr, RTLD_LAZY);
  ASSERT_NE(handle, nullptr);
  // The state carried from an even run to the odd one after it. Run 0 starts with null and keeps
  // its state; run 1 is given that state, then frees it and sets this back to null. Run 99 is odd,
  // so the call after the loop gets null.
  void *kept = nullptr;
  for (int run = 0; run < 100; ++run) {
    ZelTestComposition::reset();
    // Every other run hands back the state of the run before, as a host may.
    zelInitInProcess(nullptr, nullptr, nullptr, false, 0, -1, false, "/", handle, kept, false);
    ASSERT_NE(zelRuntimeState, nullptr);
    ASSERT_TRUE(zelDidCompositionStart());
    char *directory = zelGetWorkingDirectory(nullptr);
    EXPECT_STREQ(directory, "/");
    free(directory);
    ASSERT_TRUE(ZelTestComposition::waitForCall("zelInstanceTriggerStart", 10));
    zelStopComposition(nullptr);
    // The stop is completed by events, and nobody else turns the loop here; without this the
    // composition would never count as stopped.
    while (!zelIsCurrentCompositionStopped())
      ZelEventLoop_processEvent(0);
    // zelFini hands the state back and leaves the global pointing at it. Only zelFiniRuntimeState
    // ends the state and clears the global.
    void *state = zelFini();
    ASSERT_EQ(state, zelRuntimeState);
    // reset empties the record at the start of each run, so six calls are one full life of the
    // composition; more or fewer would show a step repeated or left out on a reused state.
    ASSERT_EQ(ZelTestComposition::calls().size(), 6u) << "run " << run;
    if (run % 2 == 0) {
      kept = state;
    } else {
      zelFiniRuntimeState(state);
      kept = nullptr;
      EXPECT_EQ(zelRuntimeState, nullptr);
    }
  }
  zelFiniRuntimeState(kept);
  dlclose(handle);
}

// The stand-in program: start-up exactly as main does it, reporting what start-up decided.
int runAsProgramMain(int argc, char **argv) {
  // For help and licences this call doesn't return: it prints and ends the process with 0. Going
  // on would give either a start report or status 1, and the table expects neither.
  zelInit(argc, argv);
  if (!zelDidCompositionStart())
    return 1;
  printf("started=1 appInit=%d runnerPid=%d\n", applicationInitialized ? 1 : 0, zelGetRunnerPid(nullptr));
  // Standard output is a pipe here and so fully buffered. Flushing now gets the report out even if
  // stopping goes wrong afterwards.
  fflush(stdout);
  zelStopComposition(nullptr);
  while (!zelIsCurrentCompositionStopped())
    ZelEventLoop_processEvent(0);
  zelFini();
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc > 2 && strcmp(argv[1], "--as-program") == 0)
    return runAsProgramMain(argc - 2, argv + 2);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
