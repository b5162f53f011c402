// Loaded into the built program with LD_PRELOAD, before the program's own static initialisers
// run: looks up by name, as the runtime core and the application shell do, every symbol they
// look up in the program, prints the missing ones and the number checked, and ends the process
// (status 0 when every symbol was found, 1 otherwise) before main.
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What the runtime core reaches through the executable's handle, what outside libraries read,
// and what the application shell and the runtime look up with RTLD_DEFAULT.
const char *const executableSymbols[] = {"zelSetup",
                                         "zelCleanup",
                                         "zelInstanceInit",
                                         "zelInstanceFini",
                                         "zelInstanceTriggerStart",
                                         "zelInstanceTriggerStop",
                                         "zelSetInputPortValue",
                                         "getPublishedInputPortCount",
                                         "getPublishedOutputPortCount",
                                         "getPublishedInputPortNames",
                                         "getPublishedOutputPortNames",
                                         "getPublishedInputPortTypes",
                                         "getPublishedOutputPortTypes",
                                         "getPublishedInputPortDetails",
                                         "getPublishedOutputPortDetails",
                                         "getPublishedInputPortValue",
                                         "getPublishedOutputPortValue",
                                         "setPublishedInputPortValue",
                                         "firePublishedInputPortEvent",
                                         "zelRuntimeState",
                                         "zelTopLevelCompositionIdentifier",
                                         "ZelApp_mainThread",
                                         "zelInit",
                                         "zelInitInProcess",
                                         "zelFini",
                                         "zelFiniRuntimeState",
                                         "zelStopComposition",
                                         "zelAddCompositionFiniCallback",
                                         "zelDisableTermination",
                                         "zelEnableTermination",
                                         "zelGetWorkingDirectory",
                                         "zelGetRunnerPid",
                                         "zelIsCurrentCompositionStopped"};
const char *const loadedSymbols[] = {"ZelApp_init", "ZelGlContext_prepare", "ZelTextFontResolver_prepare",
                                     "ZelGetFrameworkPath", "ZelGetRunnerFrameworkPath"};
const char *const compositionDetails = "BrisquelzugRla__moduleDetails";

// The node classes that the composition's module details list as its dependencies, each as
// its "<class with '.' as '_'>__moduleDetails" symbol.
std::vector<std::string> ZelExportedSymbolsProbe_classDetails(const char *details) {
  std::vector<std::string> names;
  const std::string text = details;
  const size_t list = text.find("\"dependencies\":[");
  if (list == std::string::npos)
    return names;
  const size_t end = text.find(']', list);
  for (size_t open = text.find('"', text.find('[', list)); open < end; open = text.find('"', open + 1)) {
    const size_t close = text.find('"', open + 1);
    std::string name = text.substr(open + 1, close - open - 1);
    for (char &c : name)
      if (c == '.')
        c = '_';
    names.push_back(name + "__moduleDetails");
    open = close;
  }
  return names;
}

__attribute__((constructor)) void ZelExportedSymbolsProbe_run() {
  int checked = 0;
  int missing = 0;
  auto check = [&](void *handle, const std::string &name) {
    ++checked;
    if (!dlsym(handle, name.c_str())) {
      ++missing;
      printf("missing: %s\n", name.c_str());
    }
  };
  void *executable = dlopen(nullptr, RTLD_NOW);
  for (const char *name : executableSymbols)
    check(executable, name);
  for (const char *name : loadedSymbols)
    check(RTLD_DEFAULT, name);
  check(executable, compositionDetails);
  if (auto details = static_cast<const char *const *>(dlsym(executable, compositionDetails))) {
    const std::vector<std::string> classes = ZelExportedSymbolsProbe_classDetails(*details);
    printf("node classes: %zu\n", classes.size());
    for (const std::string &name : classes)
      check(executable, name);
  }
  printf("checked: %d, missing: %d\n", checked, missing);
  fflush(stdout);
  _exit(missing == 0 ? 0 : 1);
}

} // namespace
