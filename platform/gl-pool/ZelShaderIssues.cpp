/*
 * Each method holds m_mutex for its whole body, so issues() returns a consistent copy that later
 * additions leave untouched.
 */
#include "ZelShaderIssues.h"

void ZelShaderIssues::addIssue(int stage, int line, const std::string &message) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_issues.push_back({stage, line, message});
}

std::vector<ZelShaderIssues::Issue> ZelShaderIssues::issues() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_issues;
}

bool ZelShaderIssues::isEmpty() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_issues.empty();
}
