/*
 * Guards a stop flag, a list of callbacks and a working directory with one mutex, held only while
 * those members are touched: callbacks run, and the system is asked for the current directory,
 * outside it.
 */
#include "ZelRuntimePersistentState.h"

#include "ZelLog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

bool ZelRuntimePersistentState::isStopRequested() const {
  std::lock_guard lock(m_mutex);
  return m_stopRequested;
}

void ZelRuntimePersistentState::setStopRequested(bool requested) {
  std::lock_guard lock(m_mutex);
  m_stopRequested = requested;
}

void ZelRuntimePersistentState::addFiniCallback(void (*callback)(void)) {
  if (!callback)
    return;
  std::lock_guard lock(m_mutex);
  m_finiCallbacks.push_back(callback);
}

void ZelRuntimePersistentState::runFiniCallbacks() {
  std::vector<void (*)(void)> callbacks;
  {
    std::lock_guard lock(m_mutex);
    // The swap empties the list, so a registration runs once, in the order added.
    callbacks.swap(m_finiCallbacks);
  }
  // Called without the lock, so a callback may register another one for the next run.
  for (auto callback : callbacks)
    callback();
}

void ZelRuntimePersistentState::setWorkingDirectory(const char *workingDirectory) {
  std::string directory = workingDirectory && *workingDirectory ? workingDirectory : getCurrentWorkingDirectory();
  std::lock_guard lock(m_mutex);
  m_workingDirectory = std::move(directory);
}

char *ZelRuntimePersistentState::getWorkingDirectory() const {
  std::lock_guard lock(m_mutex);
  // The caller gets its own malloc'ed copy to free, which a later setWorkingDirectory() can't
  // change.
  return strdup(m_workingDirectory.c_str());
}

std::string ZelRuntimePersistentState::getCurrentWorkingDirectory() {
  std::string buffer(256, '\0');
  // ERANGE means the buffer is too small, so it doubles: a 600-byte path fails at 256 and 512 and
  // fits at 1024.
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) {
      ZEL_LOG("The current directory couldn't be read: %s", strerror(errno));
      return "";
    }
    buffer.resize(buffer.size() * 2);
  }
  // Cuts the unused zero bytes, so size() is the path's length.
  buffer.resize(strlen(buffer.c_str()));
  return buffer;
}
