#include "ZelDataFile.h"

#include "ZelLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files are created with mode 0666 and the kernel applies the umask (and a folder's default
// ACL): the process's umask is never read by changing it, which would race other threads.
constexpr mode_t kNewFileMode = 0666;
constexpr const char *kHiddenPrefix = "/.brisquel-save-";

ZelDataFileResult systemFailure(int error) {
  return {ZelDataFileFailure::system, error};
}

bool writeAll(int fd, const unsigned char *bytes, int64_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, static_cast<size_t>(size));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (n == 0)
        errno = ENOSPC;
      return false;
    }
    bytes += n;
    size -= n;
  }
  return true;
}

// Closes a descriptor when the scope ends.
class Descriptor {
public:
  explicit Descriptor(int fd = -1) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0)
      ::close(m_fd);
  }
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;
  int get() const { return m_fd; }
  void reset(int fd) {
    if (m_fd >= 0)
      ::close(m_fd);
    m_fd = fd;
  }
  // Closes now; false (errno set) when closing reports an error.
  bool close() {
    int fd = m_fd;
    m_fd = -1;
    return fd < 0 || ::close(fd) == 0;
  }

private:
  int m_fd;
};

std::string folderOf(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hidden name beside path that nothing has yet ("" when none was found).
std::string freshHiddenName(const std::string &folder) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[8];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
      return "";
    char suffix[17];
    for (size_t i = 0; i < sizeof random; ++i)
      snprintf(suffix + 2 * i, 3, "%02x", random[i]);
    std::string name = folder + kHiddenPrefix + suffix;
    struct stat st;
    if (lstat(name.c_str(), &st) != 0 && errno == ENOENT)
      return name;
  }
  return "";
}

// Gives the unnamed file a name; fails with EEXIST when the name is taken (linkat never
// replaces), so nothing is ever created through a link either.
bool linkUnnamed(int fd, const std::string &name) {
  if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
    return true;
  if (errno == EEXIST)
    return false;
  // Without the capability AT_EMPTY_PATH needs, the descriptor's /proc entry names the file.
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

void syncFolder(const std::string &folder) {
  Descriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0)
    fsync(fd.get());
}

// The new contents, written and synced, in a file of the target's folder: an unnamed one
// (O_TMPFILE) where the file system has them, so that a killed save leaves nothing behind;
// otherwise a hidden named one (removed again unless it was moved into place).
class Contents {
public:
  Contents(const std::string &path, const void *bytes, int64_t size) : m_path(path), m_folder(folderOf(path)) {
    m_fd.reset(open(m_folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode));
    if (m_fd.get() < 0) {
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        fail(errno);
        return;
      }
      // The file system has no unnamed files.
      m_named = freshHiddenName(m_folder);
      if (m_named.empty()) {
        fail(EEXIST);
        return;
      }
      m_fd.reset(open(m_named.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
      if (m_fd.get() < 0) {
        m_named.clear();
        fail(errno);
        return;
      }
    }
    if (bytes && !writeAll(m_fd.get(), static_cast<const unsigned char *>(bytes), size)) {
      fail(errno);
      return;
    }
    if (fsync(m_fd.get()) != 0) {
      fail(errno);
      return;
    }
    m_ready = true;
  }

  ~Contents() {
    if (!m_named.empty())
      unlink(m_named.c_str());
  }

  bool ready() const { return m_ready; }
  int error() const { return m_error; }

  // Puts the contents at the path only when nothing is there; false with errno otherwise.
  bool linkIntoPlace() {
    bool linked = m_named.empty() ? linkUnnamed(m_fd.get(), m_path) : link(m_named.c_str(), m_path.c_str()) == 0;
    if (linked)
      syncFolder(m_folder);
    return linked;
  }

  // Replaces whatever is at the path (a link itself, not its target); false with errno.
  bool renameIntoPlace() {
    if (m_named.empty()) {
      // Named only just before the rename, so a kill leaves a hidden file for a moment at most.
      for (int attempt = 0; attempt < 100 && m_named.empty(); ++attempt) {
        std::string name = freshHiddenName(m_folder);
        if (name.empty())
          break;
        if (linkUnnamed(m_fd.get(), name))
          m_named = name;
        else if (errno != EEXIST)
          return false;
      }
      if (m_named.empty()) {
        errno = EEXIST;
        return false;
      }
    }
    if (rename(m_named.c_str(), m_path.c_str()) != 0)
      return false;
    m_named.clear();
    syncFolder(m_folder);
    return true;
  }

private:
  void fail(int error) {
    m_error = error;
    ZEL_LOG("Couldn't save to %s: %s", m_path.c_str(), strerror(error));
  }

  std::string m_path;
  std::string m_folder;
  std::string m_named;
  Descriptor m_fd;
  int m_error = 0;
  bool m_ready = false;
};

// Whether the path is a link owned by another user in a folder others can write to: such a
// link may have been put there to send the write elsewhere, and is not followed.
bool isForeignLinkInSharedFolder(const std::string &path) {
  struct stat link;
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid == geteuid())
    return false;
  struct stat folder;
  return stat(folderOf(path).c_str(), &folder) == 0 && (folder.st_mode & (S_IWGRP | S_IWOTH));
}

// Opens the file to append to, creating it when it is missing, never through a link to
// nothing; -1 (logged, *result says why) otherwise.
int openForAppending(const std::string &path, ZelDataFileResult *result) {
  if (isForeignLinkInSharedFolder(path)) {
    ZEL_LOG("Not saving to %s: it is a link of another user's in a folder others can write to", path.c_str());
    *result = {ZelDataFileFailure::foreignLink, 0};
    return -1;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) {
      if (fd < 0) {
        *result = systemFailure(errno);
        ZEL_LOG("Couldn't save to %s: %s", path.c_str(), strerror(errno));
      }
      return fd;
    }
    // O_EXCL creates only a name that is free: a link to nothing is not followed.
    fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd >= 0)
      return fd;
    const int error = errno;
    struct stat st;
    if (error == EEXIST && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      ZEL_LOG("Not saving to %s: it is a link to a file that doesn't exist", path.c_str());
      *result = {ZelDataFileFailure::danglingLink, 0};
      return -1;
    }
    if (error != EEXIST) {
      ZEL_LOG("Couldn't save to %s: %s", path.c_str(), strerror(error));
      *result = systemFailure(error);
      return -1;
    }
    // Made by someone else meanwhile: open it as it is now.
  }
  ZEL_LOG("Couldn't save to %s: %s", path.c_str(), strerror(EEXIST));
  *result = systemFailure(EEXIST);
  return -1;
}

ZelDataFileResult appendTo(const std::string &path, const void *bytes, int64_t size) {
  ZelDataFileResult result;
  Descriptor fd(openForAppending(path, &result));
  if (fd.get() < 0)
    return result;
  struct stat st;
  const bool regular = fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
  bool written = !bytes || writeAll(fd.get(), static_cast<const unsigned char *>(bytes), size);
  if (written && regular && fsync(fd.get()) != 0)
    written = false;
  int savedErrno = errno;
  // A failed or short write takes the file back to what it was.
  if (!written && regular && ftruncate(fd.get(), st.st_size) != 0)
    ZEL_LOG("Couldn't take %s back to its %lld bytes: %s", path.c_str(), static_cast<long long>(st.st_size),
            strerror(errno));
  if (!fd.close() && written)
    savedErrno = errno, written = false;
  if (written)
    return {};
  ZEL_LOG("Couldn't save to %s: %s", path.c_str(), strerror(savedErrno));
  return systemFailure(savedErrno);
}

std::string quoted(const std::string &text) {
  return "\u201c" + text + "\u201d";
}

} // namespace

ZelDataFileOverwrite ZelDataFileOverwrite_fromInteger(int64_t value) {
  if (value == static_cast<int64_t>(ZelDataFileOverwrite::never))
    return ZelDataFileOverwrite::never;
  if (value == static_cast<int64_t>(ZelDataFileOverwrite::append))
    return ZelDataFileOverwrite::append;
  return ZelDataFileOverwrite::replace;
}

ZelDataFileResult ZelDataFile_write(const std::string &path, const void *bytes, int64_t size,
                                    ZelDataFileOverwrite overwrite) {
  if (overwrite == ZelDataFileOverwrite::append)
    return appendTo(path, bytes, size);

  Contents contents(path, bytes, size);
  if (!contents.ready())
    return systemFailure(contents.error());

  if (overwrite == ZelDataFileOverwrite::never) {
    if (contents.linkIntoPlace())
      return {};
    const int error = errno;
    if (error == EEXIST) {
      ZEL_LOG("Not saving to %s: the file already exists", path.c_str());
      return {ZelDataFileFailure::exists, 0};
    }
    ZEL_LOG("Couldn't save to %s: %s", path.c_str(), strerror(error));
    return systemFailure(error);
  }

  if (contents.renameIntoPlace())
    return {};
  const int error = errno;
  ZEL_LOG("Couldn't save to %s: %s", path.c_str(), strerror(error));
  return systemFailure(error);
}

std::string ZelDataFile_describeFailure(const std::string &location, const ZelDataFileResult &result) {
  const std::string name = quoted(nameOf(location));
  const std::string folder = quoted(folderOf(location));
  switch (result.failure) {
  case ZelDataFileFailure::none:
    return "";
  case ZelDataFileFailure::exists:
    return "A file named " + name + " already exists in " + folder +
           ". It was not replaced: choose another name to save your text.";
  case ZelDataFileFailure::danglingLink:
    return name + " in " + folder +
           " is a link to a file that doesn't exist. It was not followed, and nothing was saved.";
  case ZelDataFileFailure::foreignLink:
    return name + " in " + folder +
           " is another user's link in a folder others can write to. It was not followed, and nothing was saved.";
  case ZelDataFileFailure::notAFile:
    return quoted(location) + " isn't a file on this computer, so nothing was saved.";
  case ZelDataFileFailure::system:
    break;
  }
  const std::string unsaved = name + " was not saved in " + folder;
  switch (result.error) {
  case EACCES:
  case EPERM:
    return "You can't save into the folder " + folder + ": it doesn't let you write there. " + name +
           " was not saved; choose another folder.";
  case EROFS:
    return "The folder " + folder + " is on a disk that can only be read. " + name +
           " was not saved; choose another folder.";
  case ENOSPC:
  case EDQUOT:
    return "There isn't enough space on the disk: " + unsaved + ". Make room, or choose another disk.";
  case EFBIG:
    return "The file would be larger than this disk or this program may write: " + unsaved + ".";
  case ENOENT:
    return "The folder " + folder + " doesn't exist, so " + name + " was not saved.";
  case ENOTDIR:
    return "Part of " + folder + " isn't a folder, so " + name + " couldn't be saved there.";
  case EISDIR:
    return name + " in " + folder + " is a folder, so your text was not saved there; choose another name.";
  case EEXIST:
    return "A file named " + name + " appeared in " + folder + " while saving. Nothing was written; try again.";
  default:
    return unsaved + ": " + strerror(result.error) + ".";
  }
}
