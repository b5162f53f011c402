// Running a piece of a test in a child process of its own, for what happens once a process
// (a library loaded on first use): the parent never does it, so each child starts fresh.
#pragma once

#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct ZelTestChildOutcome {
  int status = -1; // the child's exit status (128 + the signal when one ended it)
  std::string err; // what it wrote to stderr
};

// Runs body in a forked child and gives its exit status (body's result) and its stderr.
inline ZelTestChildOutcome ZelTest_inChild(const std::function<int()> &body) {
  int fds[2];
  if (pipe(fds) != 0)
    return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    _exit(body());
  }
  close(fds[1]);
  ZelTestChildOutcome outcome;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    outcome.err.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

// Whether this process has a shared object whose file name begins with prefix mapped.
inline bool ZelTest_isMapped(const std::string &prefix) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("/" + prefix) != std::string::npos)
      return true;
  return false;
}
