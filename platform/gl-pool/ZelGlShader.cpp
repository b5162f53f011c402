/*
 * Turns shader text into a compiled GL shader, reusing the earlier result for the same type and
 * text. ZelGlShader_use checks its arguments and asks ShaderCache first; on a miss
 * ZelGlShader_prepareSource rewrites the text, GL compiles it, and the name is stored under the
 * text as it was given. Preparation expands includes first, then works line by line on the
 * expanded text and keeps the compiler's line numbers in step with it. A failed compile goes
 * through reportLog and leaves nothing in the cache. The cache's mutex guards only its map, not
 * the GL calls, which need the context to be current.
 */
#include "ZelGlShader.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "ZelLog.h"
#include "ZelShaderInclude.h"

namespace {

// A macro to look for in a shader and the one-line #define that supplies it. For example,
// VVSAMPLER_2DBYPIXEL with rectangle (0, 0, 1, 1), size 640 x 480 and coordinate (320, 120)
// samples at (0.5, 0.25), or at (0.5, 1 - 0.25) = (0.5, 0.75) when flipped.
struct SamplingDefinition {
  const char *name;
  const char *definition;
};

// What image-sampling code calls: (sampler, image rectangle, image size, flip, coordinate).
// The rectangle is (0, 0, 1, 1) for a 2D texture and (0, 0, width, height) for a
// rectangle texture, so the same arguments address either kind.
const SamplingDefinition kSamplingDefinitions[] = {
    {"VVSAMPLER_2DBYPIXEL", "#define VVSAMPLER_2DBYPIXEL(S, R, Z, F, L) texture2D(S, (F) ? "
                            "vec2((L).x / (Z).x * (R).z + (R).x, (R).w - (L).y / (Z).y * (R).w + (R).y) : "
                            "vec2((L).x / (Z).x * (R).z + (R).x, (L).y / (Z).y * (R).w + (R).y))"},
    {"VVSAMPLER_2DRECTBYPIXEL", "#define VVSAMPLER_2DRECTBYPIXEL(S, R, Z, F, L) texture2DRect(S, (F) ? "
                                "vec2((L).x + (R).x, (R).w - (L).y + (R).y) : vec2((L).x + (R).x, (L).y + (R).y))"},
    {"VVSAMPLER_2DBYNORM", "#define VVSAMPLER_2DBYNORM(S, R, Z, F, N) texture2D(S, (F) ? "
                           "vec2((N).x * (R).z + (R).x, (R).w - (N).y * (R).w + (R).y) : "
                           "vec2((N).x * (R).z + (R).x, (N).y * (R).w + (R).y))"},
    {"VVSAMPLER_2DRECTBYNORM", "#define VVSAMPLER_2DRECTBYNORM(S, R, Z, F, N) texture2DRect(S, (F) ? "
                               "vec2((N).x * (R).z + (R).x, (R).w - (N).y * (R).w + (R).y) : "
                               "vec2((N).x * (R).z + (R).x, (N).y * (R).w + (R).y))"},
    {"isf_FragNormCoord", "#define isf_FragNormCoord fragmentTextureCoordinate"},
};

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

struct Line {
  size_t start;
  size_t end; // one past the last character before the line feed
};

// Gives offsets into text, so they hold only while text is unchanged. "a\n\nb" gives {0,1}, {2,2}
// and {3,4}: an empty line is kept, which line numbering relies on, while a final line feed adds
// no further line.
std::vector<Line> splitLines(const std::string &text) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      if (start < text.size())
        lines.push_back({start, text.size()});
      break;
    }
    lines.push_back({start, end});
    start = end + 1;
  }
  return lines;
}

// Whether the line is the directive  #<word> ...  (blanks allowed around '#').
bool isDirective(const std::string &text, const Line &line, const char *word) {
  size_t i = line.start;
  while (i < line.end && isBlank(text[i]))
    ++i;
  if (i >= line.end || text[i] != '#')
    return false;
  ++i;
  while (i < line.end && isBlank(text[i]))
    ++i;
  const std::string w = word;
  // The word must be followed by a blank or the line's end, so "#versions" is not taken for
  // "#version".
  return text.compare(i, w.size(), w) == 0 && (i + w.size() >= line.end || isBlank(text[i + w.size()]));
}

// The number of a #version line (120 for "#version 120"), 0 if it has none.
int versionNumber(const std::string &text, const Line &line) {
  // Needs a line that isDirective has matched: find then succeeds, and + 7 steps over "version".
  // atoi stops at the first non-digit, so "150 compatibility" gives 150.
  size_t i = text.find("version", line.start) + 7;
  while (i < line.end && isBlank(text[i]))
    ++i;
  return atoi(text.substr(i, line.end - i).c_str());
}

// Whether name occurs as a whole identifier: a hit with a letter, digit or underscore on either
// side is passed over and the search goes on. It is a plain text search, so a mention in a comment
// counts too; that costs only an unused #define.
bool mentions(const std::string &text, const char *name) {
  const std::string n = name;
  for (size_t at = text.find(n); at != std::string::npos; at = text.find(n, at + 1)) {
    const bool startsWord = at == 0 || !(isalnum((unsigned char)text[at - 1]) || text[at - 1] == '_');
    const size_t after = at + n.size();
    const bool endsWord = after >= text.size() || !(isalnum((unsigned char)text[after]) || text[after] == '_');
    if (startsWord && endsWord)
      return true;
  }
  return false;
}

// Also true for a declaration such as "varying vec2 isf_FragNormCoord;", because a macro of that
// name placed above it would rewrite the declaration itself.
bool definesItself(const std::string &text, const char *name) {
  const std::string n = name;
  return text.find("#define " + n) != std::string::npos || text.find("vec2 " + n) != std::string::npos;
}

int stageOf(unsigned int type) {
  switch (type) {
  case GL_VERTEX_SHADER:
    return ZelShaderIssues::Vertex;
  case GL_GEOMETRY_SHADER:
    return ZelShaderIssues::Geometry;
  default:
    return ZelShaderIssues::Fragment;
  }
}

// Hands each line of a compiler log to issues, with the line number when the line reads
// "<file>:<line>(<column>): ...".
void reportLog(const std::string &log, int stage, ZelShaderIssues *issues) {
  if (!issues) {
    ZEL_LOG("%s", log.c_str());
    return;
  }
  size_t start = 0;
  bool any = false;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos)
      end = log.size();
    std::string text = log.substr(start, end - start);
    start = end + 1;
    if (text.find_first_not_of(" \t\r") == std::string::npos)
      continue;
    int line = ZelShaderIssues::NoLine;
    size_t colon = text.find(':');
    size_t parenthesis = text.find('(');
    // "0:12(5): error" has its colon at 1 and its parenthesis at 4, with digits at the start and
    // after the colon, so atoi reads 12 and stops at "(". Lines of another shape are still
    // reported, with NoLine.
    if (colon != std::string::npos && parenthesis != std::string::npos && colon < parenthesis &&
        isdigit((unsigned char)text[0]) && isdigit((unsigned char)text[colon + 1]))
      line = atoi(text.c_str() + colon + 1);
    issues->addIssue(stage, line, text);
    any = true;
  }
  // An empty or blank log must still leave one issue, or the caller would see a failure without a
  // message.
  if (!any)
    issues->addIssue(stage, ZelShaderIssues::NoLine, "The shader didn't compile.");
}

// Maps stage type and source, as given by the caller, to a compiled shader's name. The type is
// part of the key because the same text may be compiled for different stages. 0 can stand for "not
// found" because GL never names a shader 0.
class ShaderCache {
public:
  static ShaderCache &instance() {
    static ShaderCache *cache = new ShaderCache; // compiled shaders live as long as the context
    return *cache;
  }

  unsigned int find(unsigned int type, const std::string &source) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_shaders.find({type, source});
    return found == m_shaders.end() ? 0 : found->second;
  }

  void insert(unsigned int type, const std::string &source, unsigned int name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shaders[{type, source}] = name;
  }

private:
  std::mutex m_mutex;
  std::map<std::pair<unsigned int, std::string>, unsigned int> m_shaders;
};

} // namespace

std::string ZelGlShader_prepareSource(unsigned int type, const std::string &source, ZelShaderIssues *issues) {
  const int stage = stageOf(type);
  std::string text = ZelShaderInclude_expand(source, stage, issues);
  std::vector<Line> lines = splitLines(text);

  int versionLine = -1;
  for (size_t i = 0; i < lines.size(); ++i)
    if (isDirective(text, lines[i], "version")) {
      versionLine = (int)i;
      break;
    }

  std::string out;
  out.reserve(text.size() + 1024);
  std::string versionText;
  if (versionLine >= 0)
    versionText = text.substr(lines[versionLine].start, lines[versionLine].end - lines[versionLine].start);
  // Replaces a lower version, or supplies one where the source has none; a geometry stage already
  // at 150 or above keeps its own line.
  if (type == GL_GEOMETRY_SHADER && (versionLine < 0 || versionNumber(text, lines[versionLine]) < 150))
    versionText = "#version 150 compatibility";

  // Holds only #define lines, so #extension lines further down still come before any
  // non-preprocessor text, as GLSL requires.
  std::string prelude;
  for (const SamplingDefinition &d : kSamplingDefinitions)
    if (mentions(text, d.name) && !definesItself(text, d.name))
      prelude += std::string(d.definition) + "\n";

  // The lines before the version line (comments, blank lines) stay where they were.
  for (int i = 0; i < versionLine; ++i)
    out += text.substr(lines[i].start, lines[i].end - lines[i].start) + "\n";
  if (!versionText.empty())
    out += versionText + "\n";
  // The numbering shifts only when lines were added: the prelude, or a version line the source
  // lacked. Replacing an existing version line swaps one line for one and needs no #line.
  if (!prelude.empty() || (versionLine < 0 && !versionText.empty())) {
    out += prelude;
    // Keep the compiler's line numbers those of the source. Before GLSL 3.30, "#line n"
    // numbers the line after it n + 1; from 3.30 on, n.
    const int nextLine = versionLine + 2;
    const int version = versionText.empty() ? 110 : atoi(versionText.c_str() + versionText.find("version") + 7);
    out += "#line " + std::to_string(version < 330 ? nextLine - 1 : nextLine) + "\n";
  }
  const int firstLine = versionLine + 1;
  for (size_t i = static_cast<size_t>(firstLine); i < lines.size(); ++i) {
    // GLSL 1.50 has geometry shaders built in, so the extension request is left out. Its line feed
    // is still written below, which keeps later lines at their numbers.
    const bool dropped =
        type == GL_GEOMETRY_SHADER && isDirective(text, lines[i], "extension") &&
        text.substr(lines[i].start, lines[i].end - lines[i].start).find("geometry_shader4") != std::string::npos;
    if (!dropped)
      out += text.substr(lines[i].start, lines[i].end - lines[i].start);
    out += "\n";
  }
  return out;
}

extern "C" unsigned int ZelGlShader_use(ZelGlContext context, unsigned int type, const char *source,
                                        ZelShaderIssues *issues) {
  if (!context || !source) {
    ZEL_LOG("Error: a shader needs a context and a source.");
    return 0;
  }
  if (type != GL_VERTEX_SHADER && type != GL_GEOMETRY_SHADER && type != GL_FRAGMENT_SHADER) {
    ZEL_LOG("Error: unknown shader type 0x%x.", type);
    return 0;
  }
  ShaderCache &cache = ShaderCache::instance();
  // A hit returns before any preparation or GL call and adds nothing to issues.
  if (unsigned int name = cache.find(type, source))
    return name;

  const std::string prepared = ZelGlShader_prepareSource(type, source, issues);
  GLuint name = glCreateShader(type);
  if (name == 0) {
    ZEL_LOG("Error: glCreateShader failed (OpenGL error 0x%x).", (unsigned int)glGetError());
    return 0;
  }
  // Points into prepared, which must stay alive until glShaderSource has copied the text; the null
  // length array means the string ends at its NUL.
  const GLchar *text = prepared.c_str();
  glShaderSource(name, 1, &text, nullptr);
  glCompileShader(name);
  GLint compiled = GL_FALSE;
  glGetShaderiv(name, GL_COMPILE_STATUS, &compiled);
  if (compiled != GL_TRUE) {
    GLint length = 0;
    glGetShaderiv(name, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? (size_t)length : 0, '\0');
    if (length > 0)
      glGetShaderInfoLog(name, length, nullptr, log.data());
    // GL's log length counts the terminating NUL, so the string is cut at the first one.
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    reportLog(log, stageOf(type), issues);
    glDeleteShader(name);
    return 0;
  }
  // Reached only after a successful compile, so a failing source is compiled again on each request
  // and its messages are reported each time.
  cache.insert(type, source, name);
  return name;
}
