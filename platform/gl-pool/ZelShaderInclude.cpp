/*
 * Expands include lines by walking the source line by line and appending to one output string,
 * recursing into each registered text it meets. The registered texts sit in one process-wide table
 * behind a mutex, while the set of names already expanded belongs to a single call of
 * ZelShaderInclude_expand, so separate expansions don't affect each other. A name has to be
 * registered before a source that uses it is expanded.
 */
#include "ZelShaderInclude.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "ZelLog.h"
#include "ZelShaderIssues.h"

namespace {

// Deep enough for any include tree we ship; deeper means a runaway chain.
constexpr int kMaximumDepth = 32;

class IncludeTable {
public:
  static IncludeTable &instance() {
    static IncludeTable *table = new IncludeTable; // consulted until exit
    return *table;
  }

  void set(const std::string &name, const std::string &text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_texts[name] = text;
  }

  std::optional<std::string> get(const std::string &name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_texts.find(name);
    if (found == m_texts.end())
      return std::nullopt;
    // A copy, so the lock is free again while expandInto recurses, and a later set can't change a
    // text being expanded.
    return found->second;
  }

private:
  std::mutex m_mutex;
  std::map<std::string, std::string> m_texts;
};

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The name of an  #include "name"  line, or nothing when the line is something else.
std::optional<std::string> includedName(const std::string &line) {
  size_t i = 0;
  while (i < line.size() && isBlank(line[i]))
    ++i;
  if (i >= line.size() || line[i] != '#')
    return std::nullopt;
  ++i;
  while (i < line.size() && isBlank(line[i]))
    ++i;
  // At the end of the line i equals its size, which compare accepts, so a lone # is simply no
  // match.
  if (line.compare(i, 7, "include") != 0)
    return std::nullopt;
  i += 7;
  while (i < line.size() && isBlank(line[i]))
    ++i;
  if (i >= line.size() || line[i] != '"')
    return std::nullopt;
  size_t end = line.find('"', i + 1);
  if (end == std::string::npos)
    return std::nullopt;
  return line.substr(i + 1, end - i - 1);
}

void report(ZelShaderIssues *issues, int stage, const std::string &message) {
  if (issues)
    issues->addIssue(stage, ZelShaderIssues::NoLine, message);
  else
    ZEL_LOG("%s", message.c_str());
}

void expandInto(const std::string &source, int stage, ZelShaderIssues *issues, std::set<std::string> &expanded,
                int depth, std::string &out) {
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    const bool hasNewline = end != std::string::npos;
    if (!hasNewline)
      end = source.size();
    const std::string line = source.substr(start, end - start);
    // Without a final newline this goes past source.size() and ends the loop.
    start = end + 1;

    std::optional<std::string> name = includedName(line);
    if (!name) {
      out += line;
      if (hasNewline)
        out += '\n';
      continue;
    }
    // Also true for a file reached by two paths: its second include becomes an empty line.
    if (expanded.count(*name)) {
      out += '\n';
      continue;
    }
    std::optional<std::string> text = IncludeTable::instance().get(*name);
    if (!text) {
      report(issues, stage, "Unknown include file \"" + *name + "\".");
      out += line;
      out += '\n';
      continue;
    }
    // The source itself is depth 0, so files nest 32 deep and a further new include inside the
    // 32nd is refused.
    if (depth >= kMaximumDepth) {
      report(issues, stage, "Include files nested too deeply at \"" + *name + "\".");
      out += '\n';
      continue;
    }
    // Marked before the recursion, so a file that includes itself finds its own name and stops.
    expanded.insert(*name);
    expandInto(*text, stage, issues, expanded, depth + 1, out);
    // Keeps the next source line from joining an included text that lacks a final newline.
    if (!out.empty() && out.back() != '\n')
      out += '\n';
  }
}

} // namespace

std::string ZelShaderInclude_expand(const std::string &source, int stage, ZelShaderIssues *issues) {
  std::string out;
  out.reserve(source.size());
  std::set<std::string> expanded;
  expandInto(source, stage, issues, expanded, 0, out);
  return out;
}

extern "C" void ZelShaderInclude_register(const char *name, const char *text) {
  if (!name || !text)
    return;
  IncludeTable::instance().set(name, text);
}

extern "C" bool ZelShaderInclude_isRegistered(const char *name) {
  return name && IncludeTable::instance().get(name).has_value();
}
