/*
 * Loads libcurl at run time on first use and gives callers a table of its functions. openDoor
 * opens the library, fills the table, initialises libcurl and records either success or a reason
 * for failure. ZelUrlFetchCurl_get runs it once and keeps that outcome for the rest of the
 * process.
 */
#include "ZelUrlFetchCurl.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>

namespace {

struct Door {
  ZelUrlFetchCurl table;
  bool open = false;
  std::string error;
};

// Set by tests before the door opens; read once when it does.
std::mutex testNameLock;
std::optional<std::string> testName;

template <typename Function> bool resolve(void *library, const char *name, Function &slot, std::string &error) {
  slot = reinterpret_cast<Function>(dlsym(library, name));
  if (!slot)
    error = std::string("no function ") + name + " in libcurl";
  return slot != nullptr;
}

Door openDoor() {
  std::string name = ZelUrlFetchCurl_libraryName;
  {
    std::lock_guard<std::mutex> hold(testNameLock);
    if (testName)
      name = *testName;
  }
  Door door;
  // The library stays loaded for the rest of the process: the table points into it.
  void *library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char *reason = dlerror();
    door.error = reason ? reason : name + " couldn't be loaded";
    return door;
  }
  ZelUrlFetchCurl &t = door.table;
  // Stops at the first function that is missing, so the error names that one; the door then stays
  // closed even though some slots are filled.
  if (!resolve(library, "curl_global_init", t.globalInit, door.error) ||
      !resolve(library, "curl_easy_init", t.easyInit, door.error) ||
      !resolve(library, "curl_easy_setopt", t.easySetopt, door.error) ||
      !resolve(library, "curl_easy_perform", t.easyPerform, door.error) ||
      !resolve(library, "curl_easy_getinfo", t.easyGetinfo, door.error) ||
      !resolve(library, "curl_easy_strerror", t.easyStrerror, door.error) ||
      !resolve(library, "curl_easy_cleanup", t.easyCleanup, door.error))
    return door;
  // Must succeed before a caller creates a handle, which is why the table is given out only once
  // open is set.
  const CURLcode status = t.globalInit(CURL_GLOBAL_ALL);
  if (status != CURLE_OK) {
    door.error = std::string("libcurl's initialisation failed: ") + t.easyStrerror(status);
    return door;
  }
  door.open = true;
  return door;
}

} // namespace

const ZelUrlFetchCurl *ZelUrlFetchCurl_get(std::string *error) {
  // The language runs this initialiser once, and other threads wait for it. A failure is kept as
  // well: later calls report the same error without trying again.
  static const Door door = openDoor();
  if (!door.open && error)
    *error = door.error;
  return door.open ? &door.table : nullptr;
}

// Has no effect once ZelUrlFetchCurl_get has been called.
void ZelUrlFetchCurl_setLibraryNameForTesting(const std::string &name) {
  std::lock_guard<std::mutex> hold(testNameLock);
  testName = name;
}
