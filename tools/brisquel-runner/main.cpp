// brisquel-runner: starts a program as its runner and talks to it over the runner channel.
//
//   brisquel-runner [--no-pipe] [--timeout SECONDS] -- PROGRAM [ARGUMENTS...]
//
// Each telemetry message is printed on its own line on standard output. Each line read from
// standard input is sent as a control request (a JSON object, see ZelRunnerChannel.h); its
// reply is printed as "reply: <JSON>". When standard input ends, the runner waits for the
// program to end. The runner's status is the program's exit status (128 + the signal when a
// signal ended it).
#include "ZelRunnerClient.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zmq.h>

namespace {

void printUsage() {
  fprintf(stderr, "Usage: brisquel-runner [--no-pipe] [--timeout SECONDS] -- PROGRAM [ARGUMENTS...]\n");
}

// The program's exit status in the runner's terms, or -1 while it runs.
int exitStatusOf(pid_t child, bool wait) {
  int status = 0;
  pid_t done = waitpid(child, &status, wait ? 0 : WNOHANG);
  if (done != child)
    return -1;
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return 1;
}

void printPendingTelemetry(ZelRunnerClient &client, double timeoutSeconds) {
  while (auto message = client.nextTelemetry(timeoutSeconds)) {
    printf("%s\n", message->c_str());
    timeoutSeconds = 0;
  }
  fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
  bool withPipe = true;
  double timeoutSeconds = 10;
  int first = 1;
  for (; first < argc; ++first) {
    std::string argument = argv[first];
    if (argument == "--") {
      ++first;
      break;
    }
    if (argument == "--no-pipe") {
      withPipe = false;
    } else if (argument == "--timeout" && first + 1 < argc) {
      timeoutSeconds = atof(argv[++first]);
    } else {
      printUsage();
      return 2;
    }
  }
  if (first >= argc) {
    printUsage();
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);

  try {
    ZelRunnerClient client;
    std::vector<std::string> program(argv + first, argv + argc);
    pid_t child = client.launch(program, withPipe);
    if (child < 0) {
      fprintf(stderr, "brisquel-runner: %s couldn't be started: %s\n", program[0].c_str(), strerror(errno));
      return 1;
    }

    bool inputOpen = true;
    std::string pending;
    auto sendRequest = [&](const std::string &line) {
      if (line.empty())
        return;
      auto reply = client.request(line, timeoutSeconds);
      printf("reply: %s\n", reply ? reply->c_str() : "(none)");
      fflush(stdout);
    };
    for (;;) {
      int status = exitStatusOf(child, false);
      if (status >= 0) {
        printPendingTelemetry(client, 0.2);
        return status;
      }
      zmq_pollitem_t items[2] = {{client.telemetrySocket(), 0, ZMQ_POLLIN, 0}, {nullptr, STDIN_FILENO, ZMQ_POLLIN, 0}};
      if (zmq_poll(items, inputOpen ? 2 : 1, 100) < 0 && zmq_errno() != EINTR)
        break;
      if (items[0].revents)
        printPendingTelemetry(client, 0);
      if (inputOpen && items[1].revents) {
        char buffer[4096];
        ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
          continue;
        if (got <= 0) {
          inputOpen = false;
          sendRequest(pending);
          pending.clear();
          continue;
        }
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
          std::string line = pending.substr(0, end);
          pending.erase(0, end + 1);
          sendRequest(line);
        }
      }
    }
    return exitStatusOf(child, true);
  } catch (const std::exception &exception) {
    fprintf(stderr, "brisquel-runner: %s\n", exception.what());
    return 1;
  }
}
