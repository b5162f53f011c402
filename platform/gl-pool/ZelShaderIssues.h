// Collects the problems found while preparing, compiling and linking a shader, per stage
// and line, so that a caller can show them together.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
#include <mutex>
#include <string>
#include <vector>

class ZelShaderIssues {
public:
  // Stages, numbered as shader code numbers them; Program is for link problems.
  enum Stage : int { Vertex = 0, Geometry = 1, Fragment = 2, Program = 3 };
  // The line number of an issue that belongs to no particular line.
  static constexpr int NoLine = -1;

  struct Issue {
    int stage;
    int line;
    std::string message;
  };

  // Records one issue. Callable from any thread.
  void addIssue(int stage, int line, const std::string &message);

  // A copy of the issues in the order they were added.
  std::vector<Issue> issues() const;

  bool isEmpty() const;

private:
  mutable std::mutex m_mutex;
  std::vector<Issue> m_issues;
};
#endif

#pragma GCC visibility pop
