/*
 * Turns a command line into a running composition and answers later calls about it. zelInit parses
 * the options into a StartupSettings, leaves early for the help or licence text, and hands the
 * rest to zelInitInProcess, which makes or adopts the state, initialises it and starts the
 * composition; a host may also call that directly. Calls that take a composition state go through
 * runtimeStateOf, which picks the state it names or else the process's own. zelFini finalises but
 * leaves the pointers set; zelFiniRuntimeState then clears them and deletes the state.
 */
#include "ZelRuntime.h"

#include "ZelApp.h"
#include "ZelCompositionState.h"
#include "ZelEventLoop.h"
#include "ZelException.h"
#include "ZelLog.h"
#include "ZelRuntimeState.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <getopt.h>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" {
// Written together with runtimeState in zelInitInProcess and zelFiniRuntimeState; the two must
// stay equal.
void *zelRuntimeState = nullptr;
}

// The process's runtime state; the same as zelRuntimeState, typed.
static ZelRuntimeState *runtimeState = nullptr;

namespace {

constexpr const char *processSerialNumberPrefix = "-psn_";
constexpr size_t executablePathSize = 1025;
constexpr size_t licensesPathSize = 1024;

// The position of an option is its index, and the index alone selects the action.
const struct option longOptions[] = {
    {"help", no_argument, nullptr, 0},
    {"zel-control", required_argument, nullptr, 0},
    {"zel-telemetry", required_argument, nullptr, 0},
    {"zel-pause", no_argument, nullptr, 0},
    {"zel-loader", required_argument, nullptr, 0},
    {"zel-runner-pipe", required_argument, nullptr, 0},
    {"zel-continue-if-runner-dies", no_argument, nullptr, 0},
    {"zel-licenses", no_argument, nullptr, 0},
    {"zel-runner-pid", required_argument, nullptr, 0},
    {nullptr, 0, nullptr, 0},
};

// What the command line asked for; a field keeps its default when its option wasn't given. The two
// URLs are heap copies owned here, which is why copying is deleted: a second owner would free them
// twice.
struct StartupSettings {
  char *controlUrl = nullptr;
  char *telemetryUrl = nullptr;
  bool paused = false;
  // -1 means that no pipe was named; 0 would be a valid descriptor.
  int runnerPipe = -1;
  bool continueIfRunnerDies = false;
  pid_t runnerPid = 0;
  bool showHelp = false;
  bool showLicenses = false;
  bool standAlone = false;

  StartupSettings() = default;
  StartupSettings(const StartupSettings &) = delete;
  StartupSettings &operator=(const StartupSettings &) = delete;
  ~StartupSettings() {
    free(controlUrl);
    free(telemetryUrl);
  }
};

// Frees the earlier copy first, so a repeated option keeps its last value without a leak: after
// --zel-control=a --zel-control=b the text is b. free accepts the null that the field starts with.
void replaceText(char **text, const char *value) {
  free(*text);
  *text = strdup(value);
}

void parseOptions(int argc, char **argv, StartupSettings &settings) {
  // getopt_long may reorder the array it scans, so it gets this copy and the caller's argv keeps
  // its order.
  std::vector<char *> filtered;
  filtered.reserve(static_cast<size_t>(argc) + 1);
  for (int i = 0; i < argc; ++i) {
    // Only the prefix is compared, so what follows it doesn't matter. The argument is also
    // dropped, because the scan below would report it as unknown.
    if (argv[i] && strncmp(argv[i], processSerialNumberPrefix, strlen(processSerialNumberPrefix)) == 0)
      settings.standAlone = true;
    else
      filtered.push_back(argv[i]);
  }
  // The closing null gives the array the form of argv but isn't counted: three kept arguments make
  // a size of 4 and a count of 3.
  filtered.push_back(nullptr);

  // A fresh scan, also when a host calls zelInit more than once.
  optind = 0;
  int optionIndex = -1;
  int result;
  // There are no short options, and each row has a null flag and a val of 0, so a recognised long
  // option returns 0 and stores its index. -1 ends the scan.
  while ((result = getopt_long(static_cast<int>(filtered.size()) - 1, filtered.data(), "", longOptions,
                               &optionIndex)) != -1) {
    // An unknown option or a missing argument comes back as '?', after getopt_long has printed its
    // own message. optionIndex may still hold an earlier option's index then, so it mustn't reach
    // the switch.
    if (result == '?')
      continue;
    switch (optionIndex) {
    case 0:
      settings.showHelp = true;
      break;
    case 1:
      replaceText(&settings.controlUrl, optarg);
      break;
    case 2:
      replaceText(&settings.telemetryUrl, optarg);
      break;
    case 3:
      settings.paused = true;
      break;
    // Accepted together with its argument, so that it isn't reported as unknown, and otherwise
    // ignored.
    case 4:
      break;
    case 5:
      settings.runnerPipe = atoi(optarg);
      break;
    case 6:
      settings.continueIfRunnerDies = true;
      break;
    case 7:
      settings.showLicenses = true;
      break;
    case 8:
      settings.runnerPid = atoi(optarg);
      break;
    default:
      ZEL_LOG("Error: Unknown option %d.", optionIndex);
      break;
    }
  }
}

void printHelp(const char *programName) {
  printf("Usage: %s [options]\n"
         "Options:\n"
         "  --help                                   Display this information.\n"
         "  --zel-licenses                           Display license information.\n",
         programName ? programName : "");
}

// The folder of licence notices, or "" when there is none (or its path doesn't fit).
std::string licensesFolder() {
  std::string folder;
  const char *frameworkPath = ZelGetFrameworkPath();
  const char *runnerFrameworkPath = ZelGetRunnerFrameworkPath();
  // The runner's path is looked at only when the framework's is null or empty. With neither,
  // folder stays empty, which printLicenses takes as nothing to list.
  if (frameworkPath && *frameworkPath)
    folder = std::string(frameworkPath) + "/Zel.framework/Versions/2/Documentation/Licenses";
  else if (runnerFrameworkPath && *runnerFrameworkPath)
    folder = std::string(runnerFrameworkPath) + "/ZelRunner.framework/Versions/2/Documentation/Licenses";
  // 1023 bytes still pass and 1024 don't, which leaves room for a closing zero.
  if (folder.size() >= licensesPathSize)
    return "";
  return folder;
}

void copyFileToStandardOutput(const std::string &path) {
  int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0)
    return;
  char buffer[1024];
  ssize_t got;
  while ((got = read(file, buffer, sizeof buffer)) > 0) {
    // write may take fewer bytes than offered, so the rest is offered again: of 1024 bytes with
    // 600 taken, the next call gets 424 from offset 600. An interrupted call is repeated with the
    // same range.
    for (ssize_t written = 0; written < got;) {
      ssize_t n = write(STDOUT_FILENO, buffer + written, static_cast<size_t>(got - written));
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        break;
      written += n;
    }
  }
  close(file);
}

void printLicenses() {
  printf("This composition may include software licensed under the following terms:\n\n");
  bool found = false;
  std::string folder = licensesFolder();
  if (!folder.empty() && access(folder.c_str(), F_OK) == 0) {
    if (DIR *listing = opendir(folder.c_str())) {
      while (struct dirent *entry = readdir(listing)) {
        // Skips the entries . and .. along with hidden files. found is set only after this, so a
        // folder with nothing else in it still gives the message at the end.
        if (entry->d_name[0] == '.')
          continue;
        found = true;
        printf("=== %s =====================================================\n\n", entry->d_name);
        // The file's bytes go straight to the descriptor, so what printf holds goes first.
        fflush(stdout);
        copyFileToStandardOutput(folder + "/" + entry->d_name);
        printf("\n\n\n");
      }
      closedir(listing);
    }
  }
  if (!found)
    printf("(No license information found.)\n");
  fflush(stdout);
}

// Reads the executable's own path; false when it can't be read or doesn't fit.
bool readExecutablePath(char (&path)[executablePathSize]) {
  // readlink adds no closing zero and cuts a long path short without an error. A length equal to
  // the buffer may thus be a cut path and is refused: 1024 bytes fit, 1025 don't.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length < 0 || static_cast<size_t>(length) >= sizeof path)
    return false;
  path[length] = '\0';
  return true;
}

// The result is null before start-up and after zelFiniRuntimeState, so each caller tests it.
ZelRuntimeState *runtimeStateOf(ZelCompositionState *compositionState) {
  if (compositionState && compositionState->runtimeState)
    return static_cast<ZelRuntimeState *>(compositionState->runtimeState);
  return runtimeState;
}

} // namespace

extern "C" void zelInit(int argc, char **argv) {
  StartupSettings settings;
  parseOptions(argc, argv, settings);
  // A parent id of 1 means that init started the program or adopted it after its parent ended.
  // With no control URL either, the program counts as stand-alone, and zelInitInProcess is told to
  // initialise the application shell.
  if (!settings.standAlone && !settings.controlUrl && getppid() == 1)
    settings.standAlone = true;

  char executablePath[executablePathSize];
  const bool havePath = readExecutablePath(executablePath);

  if (settings.showHelp) {
    printHelp(argc > 0 ? argv[0] : nullptr);
    fflush(stdout);
    exit(0);
  }
  if (settings.showLicenses) {
    printLicenses();
    exit(0);
  }

  // The GL driver takes tens of milliseconds to load and make its context, and fontconfig to
  // read its configuration: each does so on a worker while the runtime and the application
  // start, so the window's first frame waits less for them. Looked up by name: a program
  // without them goes without.
  for (const char *prepare : {"ZelGlContext_prepare", "ZelTextFontResolver_prepare"})
    if (auto start = reinterpret_cast<void (*)(void)>(dlsym(RTLD_DEFAULT, prepare)))
      start();

  // A position-independent executable can't be opened by its path; the null name gives the
  // program's own image, the same handle.
  void *handle = havePath ? dlopen(nullptr, RTLD_LAZY) : nullptr;
  if (!handle) {
    // dlerror forgets its message once read, so it is called a single time and the result kept. It
    // can be null, which %s must not be given.
    const char *error = havePath ? dlerror() : "the executable's path couldn't be read";
    ZEL_LOG("The composition couldn't be started because a handle to the executable couldn't be obtained : %s",
            error ? error : "");
    return;
  }
  zelInitInProcess(nullptr, settings.controlUrl, settings.telemetryUrl, settings.paused, settings.runnerPid,
                   settings.runnerPipe, settings.continueIfRunnerDies, "", handle, nullptr, settings.standAlone);
  // Gives back the reference that dlopen took; the program's own image stays loaded.
  dlclose(handle);
}

extern "C" void zelInitInProcess(void *context, const char *controlUrl, const char *telemetryUrl, bool paused,
                                 pid_t runnerPid, int runnerPipe, bool continueIfRunnerDies,
                                 const char *workingDirectory, void *executableHandle, void *reuseRuntimeState,
                                 bool initializeApplication) {
  runtimeState = static_cast<ZelRuntimeState *>(reuseRuntimeState);
  // Signal handlers belong to the process, so they go with a newly made state and aren't installed
  // again when a host hands back an old one.
  if (!runtimeState) {
    runtimeState = new ZelRuntimeState;
    ZelEventLoop_installSignalHandlers();
    ZelEventLoop_disableAppNap();
  }
  zelRuntimeState = runtimeState;

  // Start-up's own composition state, seen only by this thread while it lasts.
  ZelCompositionState startupState = {runtimeState, ""};
  // startupState lives in this stack frame, so both ways out must remove it; otherwise the
  // thread's storage would point at a dead frame.
  zelAddCompositionStateToThreadLocalStorage(&startupState);
  try {
    runtimeState->init(context, controlUrl, telemetryUrl, paused, runnerPid, runnerPipe, continueIfRunnerDies,
                       workingDirectory, executableHandle);
  } catch (const ZelException &exception) {
    // The state stays published after a failure, so that zelDidCompositionStart can ask it and
    // zelFini can finalise it.
    ZEL_LOG("%s", exception.what());
    zelRemoveCompositionStateFromThreadLocalStorage();
    return;
  }
  if (initializeApplication) {
    // Looked up by name, so a program without the application shell starts all the same.
    if (auto initializeApp = reinterpret_cast<void (*)(bool)>(dlsym(RTLD_DEFAULT, "ZelApp_init")))
      initializeApp(true);
  }
  runtimeState->startComposition();
  // Checked after the start, so that a stop requested while start-up was under way is carried out
  // now.
  if (runtimeState->persistentState->isStopRequested())
    runtimeState->stopCompositionAsOrderedByComposition();
  zelRemoveCompositionStateFromThreadLocalStorage();
}

extern "C" void *zelFini(void) {
  if (!runtimeState)
    return nullptr;
  runtimeState->fini();
  return runtimeState;
}

extern "C" void zelFiniRuntimeState(void *state) {
  if (!state)
    return;
  // The process's pointers must not outlive the state they name.
  if (state == runtimeState) {
    runtimeState = nullptr;
    zelRuntimeState = nullptr;
  }
  delete static_cast<ZelRuntimeState *>(state);
}

extern "C" char *zelGetWorkingDirectory(ZelCompositionState *compositionState) {
  if (ZelRuntimeState *state = runtimeStateOf(compositionState))
    return state->persistentState->getWorkingDirectory();
  return strdup(ZelRuntimePersistentState::getCurrentWorkingDirectory().c_str());
}

extern "C" pid_t zelGetRunnerPid(ZelCompositionState *compositionState) {
  ZelRuntimeState *state = runtimeStateOf(compositionState);
  return state ? state->getRunnerPid() : -1;
}

extern "C" void zelStopComposition(ZelCompositionState *compositionState) {
  if (ZelRuntimeState *state = runtimeStateOf(compositionState))
    state->stopCompositionAsOrderedByComposition();
}

extern "C" void zelAddCompositionFiniCallback(ZelCompositionState *compositionState, void (*callback)(void)) {
  if (ZelRuntimeState *state = runtimeStateOf(compositionState))
    state->persistentState->addFiniCallback(callback);
}

extern "C" void zelDisableTermination(ZelCompositionState *compositionState) {
  if (ZelRuntimeState *state = runtimeStateOf(compositionState))
    state->disableTermination();
}

extern "C" void zelEnableTermination(ZelCompositionState *compositionState) {
  if (ZelRuntimeState *state = runtimeStateOf(compositionState))
    state->enableTermination();
}

extern "C" bool zelIsCurrentCompositionStopped(void) {
  // No state counts as stopped, so main's loop doesn't wait for a composition that never began.
  // When zelInit returns for want of a handle, this gives true, zelDidCompositionStart gives
  // false, and main ends with status 1.
  return !runtimeState || runtimeState->isStopped();
}

extern "C" bool zelDidCompositionStart(void) {
  // Ask before zelFiniRuntimeState deletes the state; after that the answer is false whatever
  // happened.
  return runtimeState && !runtimeState->hasInitFailed();
}
