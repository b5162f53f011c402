/*
 * Loads four FFmpeg libraries at run time and fills a table of function pointers from them. The
 * first ZelFfmpeg_get runs openDoor, which picks the library names, opens the libraries in order,
 * looks up the listed functions and sets the log level. The result, success or failure, is kept in
 * a static Door that later calls read, so names for a test have to be set before then.
 */
#include "ZelFfmpeg.h"

#include "ZelLog.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswscale/version.h>
}

#include <dlfcn.h>
#include <mutex>
#include <optional>

namespace {

struct Door {
  ZelFfmpeg table;
  bool open = false;
  std::string error;
};

// Set by tests before the door opens; read once when it does.
std::mutex testNamesLock;
std::optional<ZelFfmpegLibraryNames> testNames;

// Function is deduced from the table's slot, so the address from dlsym is cast to the signature in
// FFmpeg's headers.
template <typename Function> bool resolve(void *library, const char *name, Function &slot, std::string &error) {
  slot = reinterpret_cast<Function>(dlsym(library, name));
  if (!slot)
    error = std::string("no function ") + name + " in FFmpeg's libraries";
  return slot != nullptr;
}

Door openDoor() {
  ZelFfmpegLibraryNames names = ZelFfmpeg_libraryNames();
  {
    std::lock_guard<std::mutex> hold(testNamesLock);
    if (testNames)
      names = *testNames;
  }
  Door door;
  // The libraries stay loaded for the rest of the process: the table points into them.
  void *libraries[4] = {};
  for (size_t i = 0; i < names.size(); ++i) {
    // RTLD_NOW binds the library's undefined functions at load, so a missing dependency fails here
    // and not during a movie.
    libraries[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!libraries[i]) {
      const char *reason = dlerror();
      door.error = reason ? reason : names[i] + " couldn't be loaded";
      return door;
    }
  }
  ZelFfmpeg &t = door.table;
  bool ok = true;
// The ok && stops the lookups at the first failure, which keeps that function's name in the error.
// For av_strerror the call becomes resolve(libraries[0], "av_strerror", t.av_strerror,
// door.error).
#define ZEL_FFMPEG_RESOLVE(library, name) ok = ok && resolve(libraries[library], #name, t.name, door.error);
// The numbers are positions in ZelFfmpegLibraryNames, so they must follow its order.
#define ZEL_FFMPEG_RESOLVE_AVUTIL(name) ZEL_FFMPEG_RESOLVE(0, name)
#define ZEL_FFMPEG_RESOLVE_AVCODEC(name) ZEL_FFMPEG_RESOLVE(1, name)
#define ZEL_FFMPEG_RESOLVE_AVFORMAT(name) ZEL_FFMPEG_RESOLVE(2, name)
#define ZEL_FFMPEG_RESOLVE_SWSCALE(name) ZEL_FFMPEG_RESOLVE(3, name)
  ZEL_FFMPEG_AVUTIL_FUNCTIONS(ZEL_FFMPEG_RESOLVE_AVUTIL)
  ZEL_FFMPEG_AVCODEC_FUNCTIONS(ZEL_FFMPEG_RESOLVE_AVCODEC)
  ZEL_FFMPEG_AVFORMAT_FUNCTIONS(ZEL_FFMPEG_RESOLVE_AVFORMAT)
  ZEL_FFMPEG_SWSCALE_FUNCTIONS(ZEL_FFMPEG_RESOLVE_SWSCALE)
#undef ZEL_FFMPEG_RESOLVE_SWSCALE
#undef ZEL_FFMPEG_RESOLVE_AVFORMAT
#undef ZEL_FFMPEG_RESOLVE_AVCODEC
#undef ZEL_FFMPEG_RESOLVE_AVUTIL
#undef ZEL_FFMPEG_RESOLVE
  if (!ok)
    return door;
  // The libraries' and the encoder's own messages (banners, statistics) are for debugging.
  t.av_log_set_level(ZelIsDebugEnabled() ? AV_LOG_INFO : AV_LOG_QUIET);
  door.open = true;
  return door;
}

} // namespace

ZelFfmpegLibraryNames ZelFfmpeg_libraryNames() {
  return {
      "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
      "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
      "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR),
      "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
  };
}

const ZelFfmpeg *ZelFfmpeg_get(std::string *error) {
  // The language runs this initialiser once even when threads race here; the others wait until it
  // is done.
  static const Door door = openDoor();
  if (!door.open && error)
    *error = door.error;
  return door.open ? &door.table : nullptr;
}

void ZelFfmpeg_setLibraryNamesForTesting(const ZelFfmpegLibraryNames &names) {
  std::lock_guard<std::mutex> hold(testNamesLock);
  testNames = names;
}
