/*
 * Gathers the process's live counts and logs them. The figures come from the heap registry, from
 * pool functions looked up by name and from /proc/self/status, read one after another rather than
 * as one atomic snapshot. Logging takes the counts once, then ranks registration sites when debug
 * output is on.
 */
#include "ZelDiagnostics.h"

#include "ZelHeap.h"
#include "ZelHeapCount.h"
#include "ZelLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace {

// The GL pool is a library above this one: its counters are found by name when it is loaded.
long countFromLibrary(const char *name) {
  using Count = long (*)(void);
  // Looked up on each call, so a library loaded later is still found.
  auto count = reinterpret_cast<Count>(dlsym(RTLD_DEFAULT, name));
  return count ? count() : -1;
}

// A "Name:   1234 kB" line of /proc/self/status.
long statusKiB(const char *field) {
  FILE *status = fopen("/proc/self/status", "re");
  if (!status)
    return -1;
  char line[256];
  // Stays -1 when no line carries the field.
  long value = -1;
  const size_t length = strlen(field);
  while (fgets(line, sizeof line, status))
    if (strncmp(line, field, length) == 0 && line[length] == ':') {
      // The colon test rejects longer names that merely start with the field. strtol skips the
      // padding and stops before the unit, so "VmRSS:   1234 kB" gives 1234.
      value = strtol(line + length + 1, nullptr, 10);
      break;
    }
  fclose(status);
  return value;
}

struct SiteCount {
  std::string where;
  long count;
};

} // namespace

extern "C" ZelDiagnosticsCounts ZelDiagnostics_count(void) {
  ZelDiagnosticsCounts counts{};
  counts.heapValues = ZelHeap_countLive();
  counts.textures = countFromLibrary("ZelGlTexturePool_countLive");
  counts.buffers = countFromLibrary("ZelGlBufferPool_countLive");
  counts.surfaces = countFromLibrary("ZelIoSurfacePool_countLive");
  counts.residentKiB = statusKiB("VmRSS");
  counts.anonymousKiB = statusKiB("RssAnon");
  return counts;
}

extern "C" void ZelDiagnostics_log(void) {
  const ZelDiagnosticsCounts c = ZelDiagnostics_count();
  ZEL_LOG("Live: %ld heap values, %ld textures, %ld buffers, %ld surfaces, %ld KiB resident (%ld KiB anonymous)",
          c.heapValues, c.textures, c.buffers, c.surfaces, c.residentKiB, c.anonymousKiB);
  if (!ZelIsDebugEnabled())
    return;
  std::vector<SiteCount> sites;
  // The lambda captures nothing, so that it converts to a plain function pointer; the vector
  // reaches it through the context argument.
  ZelHeap_forEachLiveSite(
      [](const char *file, unsigned int line, long count, void *context) {
        static_cast<std::vector<SiteCount> *>(context)->push_back(
            {std::string(file) + ":" + std::to_string(line), count});
      },
      &sites);
  // Largest count first, so the cut at 15 lines below drops the smallest.
  std::sort(sites.begin(), sites.end(), [](const SiteCount &a, const SiteCount &b) { return a.count > b.count; });
  for (size_t i = 0; i < sites.size() && i < 15; ++i)
    ZEL_LOG("Live: %ld registered at %s", sites[i].count, sites[i].where.c_str());
}
