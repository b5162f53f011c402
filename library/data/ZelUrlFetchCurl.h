// The fetch module's door to libcurl: the library is loaded, and initialised for the process,
// at the first network fetch rather than with the program (file and data: URLs never need it).
// Nothing else calls libcurl. The library's name is its ABI's ("libcurl.so.4", the soname of
// every libcurl 7 and 8). Loaded once per process, from any thread; a library or function
// that can't be found leaves the door closed for good, with the loader's reason.
#pragma once

#include <curl/curl.h>

#include <string>

struct ZelUrlFetchCurl {
  decltype(&::curl_global_init) globalInit = nullptr;
  decltype(&::curl_easy_init) easyInit = nullptr;
  decltype(&::curl_easy_setopt) easySetopt = nullptr;
  decltype(&::curl_easy_perform) easyPerform = nullptr;
  decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&::curl_easy_strerror) easyStrerror = nullptr;
  decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
};

// The library's file name.
inline constexpr const char *ZelUrlFetchCurl_libraryName = "libcurl.so.4";

// The table, loading and initialising libcurl (all features) on the first call; null when it
// can't be loaded or initialised, with the reason in *error (when given).
const ZelUrlFetchCurl *ZelUrlFetchCurl_get(std::string *error = nullptr);

// Tests only: the name to load instead, when called before the first ZelUrlFetchCurl_get
// (later calls change nothing).
void ZelUrlFetchCurl_setLibraryNameForTesting(const std::string &name);
