/*
 * Links a vertex, geometry and fragment shader into a program once and hands the same program out
 * for that trio afterwards. After a successful link the active uniforms are read into a record and
 * samplers are moved to texture units of their own; only then does the record enter the cache. The
 * handle returned carries the program name and a pointer to that record, so looking up a uniform
 * needs neither GL nor a lock.
 */
#include "ZelGlProgram.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>

#include "ZelLog.h"
#include "ZelShaderIssues.h"

namespace {

// What the pool knows of a linked program; filled before it is published, read-only after.
struct ProgramRecord {
  GLuint name = 0;
  std::unordered_map<std::string, GLint> uniformLocations;
};

using ProgramKey = std::tuple<GLuint, GLuint, GLuint>;

// The mutex covers the map, not the records. Records are never removed or freed here, so the
// pointers inside handles already given out stay valid.
class ProgramCache {
public:
  static ProgramCache &instance() {
    static ProgramCache *cache = new ProgramCache; // programs live as long as the context
    return *cache;
  }

  ProgramRecord *find(const ProgramKey &key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_programs.find(key);
    return found == m_programs.end() ? nullptr : found->second;
  }

  void insert(const ProgramKey &key, ProgramRecord *record) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_programs[key] = record;
  }

private:
  std::mutex m_mutex;
  std::map<ProgramKey, ProgramRecord *> m_programs;
};

bool isSampler(GLenum type) {
  static const GLenum samplers[] = {
      GL_SAMPLER_1D,
      GL_SAMPLER_2D,
      GL_SAMPLER_3D,
      GL_SAMPLER_CUBE,
      GL_SAMPLER_1D_SHADOW,
      GL_SAMPLER_2D_SHADOW,
      GL_SAMPLER_2D_RECT,
      GL_SAMPLER_2D_RECT_SHADOW,
      GL_SAMPLER_1D_ARRAY,
      GL_SAMPLER_2D_ARRAY,
      GL_SAMPLER_BUFFER,
      GL_SAMPLER_2D_MULTISAMPLE,
      GL_SAMPLER_CUBE_SHADOW,
      GL_INT_SAMPLER_2D,
      GL_INT_SAMPLER_2D_RECT,
      GL_INT_SAMPLER_3D,
      GL_INT_SAMPLER_CUBE,
      GL_UNSIGNED_INT_SAMPLER_2D,
      GL_UNSIGNED_INT_SAMPLER_2D_RECT,
      GL_UNSIGNED_INT_SAMPLER_3D,
      GL_UNSIGNED_INT_SAMPLER_CUBE,
  };
  return std::find(std::begin(samplers), std::end(samplers), type) != std::end(samplers);
}

std::string programLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  // The length GL reports includes the terminating null, so 0 means there is no log and the result
  // is empty.
  if (length <= 0)
    return {};
  std::string log((size_t)length, '\0');
  glGetProgramInfoLog(program, length, nullptr, log.data());
  // Cuts the text at the first null, which would otherwise remain part of the string.
  log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
  return log;
}

// The lowest count of texture units any stage offers.
GLint textureUnitsPerStage() {
  // The starting values stand if a query writes nothing. The result is at least 1: with 32
  // fragment, 0 vertex and 16 geometry units it is 1, which leaves unit 0 as the top unit.
  GLint fragment = 16, vertex = 16, geometry = 16;
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &fragment);
  glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &vertex);
  glGetIntegerv(GL_MAX_GEOMETRY_TEXTURE_IMAGE_UNITS, &geometry);
  return std::max<GLint>(1, std::min({fragment, vertex, geometry}));
}

// Reads every active uniform's location, and gives each sampler a unit of its own from the
// top down: samplers share unit 0 by default, and two samplers of different types on one
// unit make every draw fail. The units callers bind start at 0, so they rarely meet these.
void describeUniforms(ProgramRecord &record) {
  GLint count = 0, longest = 0;
  glGetProgramiv(record.name, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(record.name, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
  // The reported length is 0 when there are no active uniforms; the buffer then still has 2 bytes.
  std::string buffer((size_t)std::max<GLint>(longest, 1) + 1, '\0');
  // With 16 units per stage the first sampler gets 15 and the next 14; an array of three after
  // them gets 13, 12 and 11.
  GLint nextUnit = textureUnitsPerStage() - 1;
  for (GLint i = 0; i < count; ++i) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(record.name, (GLuint)i, (GLsizei)buffer.size(), &length, &size, &type, buffer.data());
    std::string name(buffer.data(), (size_t)length);
    GLint location = glGetUniformLocation(record.name, name.c_str());
    if (location < 0)
      continue; // a member of a uniform block
    record.uniformLocations[name] = location;
    std::string base = name;
    // GL lists an array once, under its first element. For "weights[0]" of size 4 the record gains
    // "weights[0]", "weights" and "weights[1]" to "weights[3]", so callers may use either
    // spelling.
    if (base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0) {
      base.resize(base.size() - 3);
      record.uniformLocations[base] = location;
      for (GLint element = 1; element < size; ++element) {
        std::string elementName = base + "[" + std::to_string(element) + "]";
        GLint elementLocation = glGetUniformLocation(record.name, elementName.c_str());
        // An element without a location is left out, so asking for it later gives -1.
        if (elementLocation >= 0)
          record.uniformLocations[elementName] = elementLocation;
      }
    }
    if (isSampler(type)) {
      for (GLint element = 0; element < size; ++element) {
        // Sets the value without making the program current; glUseProgram here would upset the
        // shader module's knowledge of which program is current.
        glProgramUniform1i(record.name, location + element, std::max<GLint>(nextUnit, 0));
        // The count stops at 0, and samplers beyond the available units are all given unit 0.
        if (nextUnit > 0)
          --nextUnit;
      }
    }
  }
}

} // namespace

extern "C" ZelGlProgram ZelGlProgram_use(ZelGlContext context, const char *name, unsigned int vertexShader,
                                         unsigned int geometryShader, unsigned int fragmentShader, int assemblyMethod,
                                         unsigned int expectedOutputPrimitiveCount, ZelShaderIssues *issues) {
  const char *programName = name ? name : "(unnamed)";
  if (!context || vertexShader == 0) {
    ZEL_LOG("Error: program '%s' needs a context and a vertex shader.", programName);
    return {0, nullptr};
  }
  ProgramCache &cache = ProgramCache::instance();
  // A missing geometry or fragment shader counts as 0 in the key. The name, assembly method and
  // primitive count are not part of it: they serve only messages, and the same shaders under
  // another name get the same program.
  const ProgramKey key{vertexShader, geometryShader, fragmentShader};
  if (ProgramRecord *record = cache.find(key))
    return {record->name, record};

  GLuint program = glCreateProgram();
  if (program == 0) {
    ZEL_LOG("Error: glCreateProgram failed for '%s'.", programName);
    return {0, nullptr};
  }
  glAttachShader(program, vertexShader);
  if (geometryShader)
    glAttachShader(program, geometryShader);
  if (fragmentShader)
    glAttachShader(program, fragmentShader);
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    std::string log = programLog(program);
    // Gives the issue or log line a text even when the driver supplies none.
    if (log.empty())
      log = "The program didn't link.";
    // A caller that passes issues gets the failure there and nothing is logged. Without it the
    // failure is logged, with the assembly details only when there is a geometry shader.
    if (issues)
      issues->addIssue(ZelShaderIssues::Program, ZelShaderIssues::NoLine, log);
    else if (geometryShader)
      ZEL_LOG("Error linking '%s' (assembly method %d, %u output primitives): %s", programName, assemblyMethod,
              expectedOutputPrimitiveCount, log.c_str());
    else
      ZEL_LOG("Error linking '%s': %s", programName, log.c_str());
    // A failed link is not cached, so the next use with the same shaders links again.
    glDeleteProgram(program);
    return {0, nullptr};
  }

  auto *record = new ProgramRecord;
  record->name = program;
  // The record must be complete before it is inserted: from then on other threads may read it
  // without a lock.
  describeUniforms(*record);
  cache.insert(key, record);
  return {program, record};
}

extern "C" int ZelGlProgram_getUniformLocation(ZelGlProgram program, const char *name) {
  // A handle from a failed ZelGlProgram_use has name 0 and ends here. The -1 is GL's own "no such
  // uniform", which glUniform calls silently ignore.
  if (program.programName == 0 || !program.program || !name)
    return -1;
  const auto *record = static_cast<const ProgramRecord *>(program.program);
  auto found = record->uniformLocations.find(name);
  return found == record->uniformLocations.end() ? -1 : found->second;
}
