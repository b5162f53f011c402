#include "zel.data.save.h"

#include "ZelHeap.h"
#include "ZelLog.h"
#include "ZelUrl.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

const char *zel_data_save__moduleDetails =
    "{"
    "\"title\":\"Save Data\","
    "\"keywords\":[\"write\",\"file\",\"output\",\"append\",\"store\",\"txt\",\"text\",\"csv\",\"xml\"],"
    "\"version\":\"1.1.0\","
    "\"dependencies\":[\"ZelUrl\"],"
    "\"node\":{\"exampleCompositions\":[\"SaveTextFile.brisquel\"]}"
    "}";

namespace {

bool writeAll(int fd, const unsigned char *bytes, int64_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, static_cast<size_t>(size));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    bytes += n;
    size -= n;
  }
  return true;
}

// Writes the data to a new temporary file beside path; returns its path, or "" on failure
// (logged, nothing left behind).
std::string writeTemporary(const std::string &path, const ZelData &data) {
  std::string folder = ".";
  size_t slash = path.rfind('/');
  if (slash != std::string::npos)
    folder = slash == 0 ? "/" : path.substr(0, slash);
  std::string temporary = folder + "/.brisquel-save-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) {
    ZEL_LOG("Couldn't save to %s: %s", path.c_str(), strerror(errno));
    return "";
  }
  // mkstemp creates the file 0600; a saved document gets the usual mode under the umask.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  bool written = !data.data || writeAll(fd, static_cast<const unsigned char *>(data.data), data.size);
  int savedErrno = errno;
  if (fsync(fd) != 0 && written)
    savedErrno = errno, written = false;
  if (close(fd) != 0 && written)
    savedErrno = errno, written = false;
  if (!written) {
    ZEL_LOG("Couldn't save to %s: %s", path.c_str(), strerror(savedErrno));
    unlink(temporary.c_str());
    return "";
  }
  return temporary;
}

bool appendTo(const std::string &path, const ZelData &data) {
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    ZEL_LOG("Couldn't save to %s: %s", path.c_str(), strerror(errno));
    return false;
  }
  bool written = !data.data || writeAll(fd, static_cast<const unsigned char *>(data.data), data.size);
  int savedErrno = errno;
  if (close(fd) != 0 && written)
    savedErrno = errno, written = false;
  if (!written)
    ZEL_LOG("Couldn't save to %s: %s", path.c_str(), strerror(savedErrno));
  return written;
}

bool save(const std::string &path, const ZelData &data, ZelInteger overwriteUrl) {
  if (overwriteUrl == 2)
    return appendTo(path, data);

  std::string temporary = writeTemporary(path, data);
  if (temporary.empty())
    return false;

  if (overwriteUrl == 0) {
    // link() fails when the name exists, so an existing file is never touched, and there is
    // no window between checking for the file and creating it.
    if (link(temporary.c_str(), path.c_str()) != 0) {
      if (errno == EEXIST)
        ZEL_LOG("Not saving to %s: the file already exists", path.c_str());
      else
        ZEL_LOG("Couldn't save to %s: %s", path.c_str(), strerror(errno));
      unlink(temporary.c_str());
      return false;
    }
    unlink(temporary.c_str());
    return true;
  }

  if (rename(temporary.c_str(), path.c_str()) != 0) {
    ZEL_LOG("Couldn't save to %s: %s", path.c_str(), strerror(errno));
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

extern "C" void zel_data_save__nodeEvent(ZelText url, ZelData saveData, bool saveDataEvent, ZelInteger overwriteUrl,
                                         bool *done) {
  if (done)
    *done = false;
  if (!saveDataEvent)
    return;

  ZelText normalized = ZelUrl_normalize(url, ZelUrlNormalize_forWriting);
  ZelRetain(normalized);
  ZelText path = ZelUrl_getPosixPath(normalized);
  ZelRetain(path);

  bool written = false;
  if (!path)
    ZEL_LOG("Couldn't save to %s: it isn't a file URL", url ? url : "(no URL)");
  else
    written = save(path, saveData, overwriteUrl);

  ZelRelease(path);
  ZelRelease(normalized);
  if (done)
    *done = written;
}
