/*
 * Turns a shader's stored sources into a linked GL program and makes that program current with its
 * uniform values, textures and built-in inputs set. Sources first pass through a text rewrite that
 * expands the image and list macros and picks a 2D or rectangle sampler from the images the shader
 * holds at that moment, so a change of texture target leads to a new compile. Activation numbers
 * texture units from 0 in a fixed order, and deactivation walks the same order to unbind them. A
 * successful activation keeps the shader's lock until deactivation, so the two calls must be
 * paired. Separately, a semaphore guards the map that remembers which program is current on each
 * context.
 */
#include "ZelShaderActivation.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ZelGlShader.h"
#include "ZelGlTexturePool.h"
#include "ZelHeap.h"
#include "ZelList_ZelBoolean.h"
#include "ZelList_ZelColor.h"
#include "ZelList_ZelInteger.h"
#include "ZelList_ZelPoint2d.h"
#include "ZelList_ZelPoint3d.h"
#include "ZelList_ZelPoint4d.h"
#include "ZelList_ZelReal.h"
#include "ZelLog.h"
#include "ZelShader.h"
#include "ZelShaderContext.h"
#include "ZelShaderIssues.h"
#include "ZelShaderSources.h"
#include "ZelTime.h"

// Both names stay 0 until bindNoiseTexture first needs the texture; afterwards they are only read.
unsigned int ZelShader_perlinTexture = 0;
unsigned int ZelShader_gradTexture = 0;

namespace {

// Ken Perlin's reference permutation of 0..255 (his improved-noise table).
const unsigned char kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The first twelve rows are the directions from a cube's center to its edge midpoints. The last
// four repeat rows 5, 7, 2 and 0 to bring the table to 16, so v % 16 is always a valid index.
const signed char kGradients3[16][3] = {{0, 1, 1},  {0, 1, -1},  {0, -1, 1}, {0, -1, -1}, {1, 0, 1},  {1, 0, -1},
                                        {-1, 0, 1}, {-1, 0, -1}, {1, 1, 0},  {1, -1, 0},  {-1, 1, 0}, {-1, -1, 0},
                                        {1, 0, -1}, {-1, 0, -1}, {0, -1, 1}, {0, 1, 1}};

// Row r of the 4D gradients: the zero in component r / 8, the other three through the sign
// patterns +++, ++-, +-+, +--, -++, -+-, --+, --- in x-to-w order.
int gradient4(int row, int component) {
  // For example, row 13 has its zero in component 13 / 8 = 1 and uses pattern 13 % 8 = 5, binary
  // 101, which gives (-1, 0, 1, -1). Rows must stay within 0..31 for the zero to land on one of
  // the four components.
  const int zero = row / 8;
  if (component == zero)
    return 0;
  // Components after the zero move down by one, so the three remaining ones share pattern bits 2,
  // 1 and 0 without a gap.
  const int nonZeroIndex = component < zero ? component : component - 1; // 0, 1, 2
  const int pattern = row % 8;
  return (pattern >> (2 - nonZeroIndex)) & 1 ? -1 : 1;
}

// Maps a gradient component to a byte: -1 becomes 0, 0 becomes 64 and 1 becomes 128. Inputs
// outside -1..2 would not fit in the byte.
unsigned char noiseByte(int value) {
  return (unsigned char)(value * 64 + 64);
}

// Fills the texture bound to GL_TEXTURE_2D with the noise texels (bytes blue, green, red,
// alpha) and sets repeat wrapping and nearest filtering.
void fillNoiseTexture(bool perlin) {
  std::vector<unsigned char> texels(256 * 256 * 4);
  for (int row = 0; row < 256; ++row)
    for (int column = 0; column < 256; ++column) {
      // Hashes the pair (row, column) through the table twice. At row 0, column 0 this is
      // kPermutation[151] = 17. The modulo keeps the sum, which can reach 510, inside the table.
      const int v = kPermutation[(kPermutation[row] + column) % 256];
      unsigned char *texel = &texels[(row * 256 + column) * 4];
      unsigned char red, green, blue, alpha;
      if (perlin) {
        // With v = 17 the gradient is row 1, (0, 1, -1), so red, green and blue become 64, 128 and
        // 0. Alpha keeps the hash itself, 17, rather than a gradient component.
        const signed char *g = kGradients3[v % 16];
        red = noiseByte(g[0]);
        green = noiseByte(g[1]);
        blue = noiseByte(g[2]);
        alpha = (unsigned char)v;
      } else {
        // The 4D gradients have 32 rows, and all four channels are taken by a component. With v =
        // 17 the gradient is (1, 1, 0, -1), stored as 128, 128, 64, 0.
        red = noiseByte(gradient4(v % 32, 0));
        green = noiseByte(gradient4(v % 32, 1));
        blue = noiseByte(gradient4(v % 32, 2));
        alpha = noiseByte(gradient4(v % 32, 3));
      }
      texel[0] = blue;
      texel[1] = green;
      texel[2] = red;
      texel[3] = alpha;
    }
  // GL_BGRA with the reversed packed type reads each texel as one 32-bit word with blue in the
  // lowest byte, which matches the byte order written above on a little-endian machine. GL copies
  // the data during the call, so the vector may go away afterwards.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
  // Repeat wrapping matches the modulo 256 used to build the table: a lookup past one edge
  // continues at the opposite one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // Neighboring texels hold unrelated hash values, so blending them would yield values that are
  // not in the table. The minifying filter also has to be set because GL's default expects
  // mipmaps, and only level 0 is supplied.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Binds the noise texture to GL_TEXTURE_2D on the active unit, making it the first time.
void bindNoiseTexture(ZelGlContext context, bool perlin) {
  // One flag for each texture, so that needing one does not create the other. Threads that arrive
  // during creation wait in call_once until the name has been stored.
  static std::once_flag initPerlinTexture, initGradTexture;
  unsigned int &texture = perlin ? ZelShader_perlinTexture : ZelShader_gradTexture;
  std::call_once(perlin ? initPerlinTexture : initGradTexture, [&] {
    // No storage is requested from the pool, because fillNoiseTexture defines it with
    // glTexImage2D.
    texture = ZelGlTexturePool_use(context, ZelGlTexturePool_NoAllocation, GL_TEXTURE_2D, GL_RGBA, 256, 256, GL_BGRA,
                                   nullptr);
    if (texture) {
      glBindTexture(GL_TEXTURE_2D, texture);
      fillNoiseTexture(perlin);
    }
  });
  // Needed on later calls too, since the lambda with its own bind runs just once.
  glBindTexture(GL_TEXTURE_2D, texture);
}

bool isType(const ZelShaderUniform &uniform, const char *type) {
  return strcmp(uniform.type, type) == 0;
}

ZelImage imageOf(const ZelShaderUniform &uniform) {
  return static_cast<ZelImage>(uniform.value.pointer);
}

// Builds the name of a companion uniform: "tex" with "_imgSize" gives "_tex_imgSize". The macro
// rewriting puts these names into the source and the uniform setters look them up, so both sides
// must keep the same spelling.
std::string derivedName(const std::string &name, const char *suffix) {
  return "_" + name + suffix;
}

int location(const ZelGlProgram &program, const std::string &name) {
  return ZelGlProgram_getUniformLocation(program, name.c_str());
}

// Stage-wide problems go to the caller's collector if there is one and otherwise to the log.
// Activation passes null, so its problems are logged.
void reportIssue(ZelShaderIssues *issues, int stage, const std::string &message) {
  if (issues)
    issues->addIssue(stage, ZelShaderIssues::NoLine, message);
  else
    ZEL_LOG("%s", message.c_str());
}

// Plain comparisons avoid isspace, whose answer depends on the locale and which is undefined for
// negative char values such as UTF-8 bytes.
bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isIdentifierCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The image uniform named name that holds an image, or null.
ZelShaderUniform *imageUniformWithImage(ZelShader shader, const std::string &name) {
  for (uint32_t i = 0; i < shader->uniformsCount; ++i) {
    ZelShaderUniform &uniform = shader->uniforms[i];
    if (isType(uniform, "ZelImage") && imageOf(uniform) && name == uniform.name)
      return &uniform;
  }
  return nullptr;
}

// One row of the rewriting table: the macro to find, the function name that replaces it for each
// texture target, and how its image name is delimited.
struct SamplingMacro {
  const char *macro;
  const char *word2d;
  const char *wordRect;
  bool thisPixel; // the name runs to ')' and the coordinate is added; else it runs to ','
};

// No macro name occurs inside another or inside a replacement word, so the order of the rows does
// not matter and rewritten text is not matched again.
const SamplingMacro kSamplingMacros[] = {
    {"IMG_PIXEL", "VVSAMPLER_2DBYPIXEL", "VVSAMPLER_2DRECTBYPIXEL", false},
    {"IMG_NORM_PIXEL", "VVSAMPLER_2DBYNORM", "VVSAMPLER_2DRECTBYNORM", false},
    {"IMG_THIS_PIXEL", "texture2D", "texture2DRect", true},
    {"IMG_THIS_NORM_PIXEL", "texture2D", "texture2DRect", true},
};

// Rewrites each use of one macro and notes the sampled image in targets. With a 2D image,
// IMG_PIXEL(tex, p) becomes VVSAMPLER_2DBYPIXEL(tex, _tex_imgRect, _tex_imgSize, _tex_flip, p),
// and IMG_THIS_PIXEL(tex) becomes texture2D(tex, isf_FragNormCoord).
void replaceSamplingMacro(ZelShader shader, std::string &text, const SamplingMacro &m, int stage,
                          ZelShaderIssues *issues, std::map<std::string, unsigned int> &targets) {
  const std::string macro = m.macro;
  size_t from = 0;
  while (true) {
    const size_t at = text.find(macro, from);
    if (at == std::string::npos)
      return;
    // White space is accepted between the macro and its parenthesis, but the image name behind the
    // parenthesis is taken exactly as written.
    size_t open = at + macro.size();
    while (open < text.size() && isWhiteSpace(text[open]))
      ++open;
    const size_t close =
        open < text.size() && text[open] == '(' ? text.find(m.thisPixel ? ')' : ',', open + 1) : std::string::npos;
    if (close == std::string::npos) {
      // No parenthesis, or no closing character before the end of the source.
      reportIssue(issues, stage, "Syntax error in " + macro + ": expected '('.");
      // Steps over the macro that could not be parsed; searching from the same place would find it
      // again forever.
      from = at + macro.size();
      continue;
    }
    const std::string name = text.substr(open + 1, close - open - 1);
    const std::string extra = m.thisPixel ? ", isf_FragNormCoord"
                                          : ", " + derivedName(name, "_imgRect") + ", " +
                                                derivedName(name, "_imgSize") + ", " + derivedName(name, "_flip");
    // The arguments go in before the macro word is replaced. The word lies to the left and may
    // change length, which would make the position in close wrong.
    text.insert(close, extra);
    ZelShaderUniform *uniform = imageUniformWithImage(shader, name);
    // An unknown name, or an image uniform that is currently null, falls back to the 2D form.
    const bool rectangle = uniform && imageOf(*uniform)->glTextureTarget == GL_TEXTURE_RECTANGLE;
    // Records the target this text is built for; imageTargetChanged compares it with the image
    // held later.
    if (uniform)
      uniform->compiledTextureTarget = (unsigned int)imageOf(*uniform)->glTextureTarget;
    text.replace(at, macro.size(), rectangle ? m.wordRect : m.word2d);
    // An image sampled several times keeps its first entry. Later lookups would give the same
    // target, since they read the same uniform.
    targets.emplace(name, rectangle ? GL_TEXTURE_RECTANGLE : GL_TEXTURE_2D);
    // Resumes at the rewritten word, not behind the call, so another use of the macro nested in
    // the arguments is still expanded.
    from = at;
  }
}

// Replaces a whole macro call with the name of a uniform: IMG_SIZE(tex) becomes _tex_imgSize and
// LIST_LENGTH(points) becomes _points_length. The parenthesis must follow the macro name directly,
// as it is part of the search text.
void replaceSizeMacro(std::string &text, const char *macroName, const char *word) {
  const std::string macro = std::string(macroName) + "(";
  size_t from = 0;
  while (true) {
    const size_t at = text.find(macro, from);
    if (at == std::string::npos)
      return;
    const size_t close = text.find(')', at + macro.size());
    if (close == std::string::npos)
      return; // an unfinished macro is left for the compiler to report
    const std::string name = text.substr(at + macro.size(), close - at - macro.size());
    text.replace(at, close + 1 - at, "_" + name + "_" + word);
    from = at;
  }
}

// Turns the commented declaration of each sampled image into a real one: "//uniform ZelImage tex;"
// becomes "uniform sampler2D tex;", or sampler2DRect for a rectangle image. This has to run after
// the sampling macros, which fill targets. Images that no sampling macro names stay commented out.
void declareImages(std::string &text, const std::map<std::string, unsigned int> &targets, int stage,
                   ZelShaderIssues *issues) {
  for (const auto &[name, target] : targets) {
    const std::string comment = "//uniform ZelImage " + name;
    size_t at = text.find(comment);
    // The name must end there: "tex" does not declare "texture".
    while (at != std::string::npos && at + comment.size() < text.size() &&
           isIdentifierCharacter(text[at + comment.size()]))
      at = text.find(comment, at + 1);
    if (at == std::string::npos) {
      if (issues)
        issues->addIssue(stage, ZelShaderIssues::NoLine, "Unknown image \"" + name + "\".");
      else
        ZEL_LOG("Unknown image \"%s\".", name.c_str());
      continue;
    }
    // Only the matched words are replaced, so a semicolon or other text behind the name survives.
    // Just the first matching declaration is converted.
    text.replace(at, comment.size(),
                 std::string("uniform ") + (target == GL_TEXTURE_RECTANGLE ? "sampler2DRect" : "sampler2D") + " " +
                     name);
  }
}

// Whether an image uniform now holds an image of another target than the one the program's
// sources were rewritten for.
bool imageTargetChanged(ZelShader shader) {
  for (uint32_t i = 0; i < shader->uniformsCount; ++i) {
    const ZelShaderUniform &uniform = shader->uniforms[i];
    // A compiledTextureTarget of 0 does not count as a change, so an image that the sources never
    // sample cannot trigger a compile.
    if (isType(uniform, "ZelImage") && imageOf(uniform) && uniform.compiledTextureTarget &&
        uniform.compiledTextureTarget != imageOf(uniform)->glTextureTarget)
      return true;
  }
  return false;
}

// Rewrites and compiles one stage and returns its GL name, or 0 on failure. The rewritten text
// comes from strdup and belongs to this function; free accepts the null that a missing source
// produces.
unsigned int compileStage(ZelShader shader, ZelGlContext context, ZelText source, int stage, unsigned int type,
                          ZelShaderIssues *issues) {
  char *text = ZelShader_replaceImageMacros(shader, source, stage, issues);
  const unsigned int name = text ? ZelGlShader_use(context, type, text, issues) : 0;
  free(text);
  return name;
}

// Compiles and links the program of the method; called with the shader's lock held.
bool ensureUploaded(ZelShader shader, ZelMesh_ElementAssemblyMethod method, ZelGlContext context,
                    ZelShaderIssues *issues) {
  // The program record belongs to the shader and is changed in place, which is why the caller must
  // hold the lock.
  ZelShaderProgram *program = ZelShader_getProgramForMethod(shader, method);
  if (program->program.programName) {
    if (!imageTargetChanged(shader))
      return true;
    // An image of the other target needs sources rewritten for it: compile afresh (the GL
    // pool keeps both compilations, so switching back costs nothing).
    program->program = ZelGlProgram{0, nullptr};
    // The names and the attempt flag are cleared together; if the flag stayed set, the check below
    // would refuse the new compile.
    program->glVertexShaderName = program->glGeometryShaderName = program->glFragmentShaderName = 0;
    program->compileAttempted = false;
  }
  // A failed compile or link leaves the program name 0 and the flag set, so later calls return
  // false at once instead of compiling the same sources on every activation. They add no further
  // issues either.
  if (!program->vertexSource || program->compileAttempted)
    return false;
  program->compileAttempted = true;
  ZelShaderSources_registerIncludes();

  program->glVertexShaderName =
      compileStage(shader, context, program->vertexSource, ZelShaderIssues::Vertex, GL_VERTEX_SHADER, issues);
  if (!program->glVertexShaderName)
    return false;
  // The geometry and fragment stages are optional: a null or empty source leaves the stage name 0
  // and goes on. A source that is present but fails to compile ends the upload.
  if (program->geometrySource && *program->geometrySource) {
    program->glGeometryShaderName = compileStage(shader, context, program->geometrySource, ZelShaderIssues::Geometry,
                                                 GL_GEOMETRY_SHADER_EXT, issues);
    if (!program->glGeometryShaderName)
      return false;
  }
  if (program->fragmentSource && *program->fragmentSource) {
    program->glFragmentShaderName =
        compileStage(shader, context, program->fragmentSource, ZelShaderIssues::Fragment, GL_FRAGMENT_SHADER, issues);
    if (!program->glFragmentShaderName)
      return false;
  }
  program->program =
      ZelGlProgram_use(context, shader->name, program->glVertexShaderName, program->glGeometryShaderName,
                       program->glFragmentShaderName, (int)method, program->expectedOutputPrimitiveCount, issues);
  return program->program.programName != 0;
}

// Not treated as an error, because a GLSL compiler may drop a uniform that does not affect the
// output. The message appears only in debug mode.
void warnMissingUniform(ZelShader shader, const char *name) {
  if (ZelIsDebugEnabled())
    ZEL_LOG("Warning: Shader '%s' has a value for '%s', but the linked program has no uniform by that name.",
            shader->name, name);
}

// Copies the list into a temporary array of GLint or GLfloat and uploads it in one call. An empty
// list uploads nothing and reports length 0.
void setListUniform(ZelShader shader, const ZelShaderUniform &uniform, const ZelGlProgram &program) {
  const std::string name = uniform.name;
  // The array is looked up through its first element, the form GL uses to name array uniforms.
  const int at = location(program, name + "[0]");
  if (at == -1) {
    warnMissingUniform(shader, uniform.name);
    return;
  }
  const char *type = uniform.type;
  const void *list = uniform.value.pointer;
  int count = 0;
  if (strcmp(type, "ZelList_ZelBoolean") == 0 || strcmp(type, "ZelList_ZelInteger") == 0) {
    std::vector<GLint> values;
    if (strcmp(type, "ZelList_ZelBoolean") == 0) {
      auto l = static_cast<ZelList_ZelBoolean>(list);
      const ZelBoolean *data = ZelListGetData_ZelBoolean(l);
      // Only the low 32 bits are kept, so 4294967295 arrives in the shader as -1.
      for (uint64_t i = 0; i < ZelListGetCount_ZelBoolean(l); ++i)
        values.push_back((GLint)(uint32_t)data[i]);
    } else {
      auto l = static_cast<ZelList_ZelInteger>(list);
      const ZelInteger *data = ZelListGetData_ZelInteger(l);
      for (uint64_t i = 0; i < ZelListGetCount_ZelInteger(l); ++i)
        values.push_back((GLint)(uint32_t)data[i]);
    }
    count = (int)values.size();
    glUniform1iv(at, count, values.data());
  } else {
    std::vector<GLfloat> values;
    int components = 1;
    if (strcmp(type, "ZelList_ZelReal") == 0) {
      auto l = static_cast<ZelList_ZelReal>(list);
      const ZelReal *data = ZelListGetData_ZelReal(l);
      for (uint64_t i = 0; i < ZelListGetCount_ZelReal(l); ++i)
        values.push_back((GLfloat)data[i]);
    } else if (strcmp(type, "ZelList_ZelPoint2d") == 0) {
      components = 2;
      auto l = static_cast<ZelList_ZelPoint2d>(list);
      const ZelPoint2d *data = ZelListGetData_ZelPoint2d(l);
      for (uint64_t i = 0; i < ZelListGetCount_ZelPoint2d(l); ++i)
        values.insert(values.end(), {data[i].x, data[i].y});
    } else if (strcmp(type, "ZelList_ZelPoint3d") == 0) {
      components = 3;
      auto l = static_cast<ZelList_ZelPoint3d>(list);
      const ZelPoint3d *data = ZelListGetData_ZelPoint3d(l);
      for (uint64_t i = 0; i < ZelListGetCount_ZelPoint3d(l); ++i)
        values.insert(values.end(), {data[i].x, data[i].y, data[i].z});
    } else if (strcmp(type, "ZelList_ZelPoint4d") == 0) {
      components = 4;
      auto l = static_cast<ZelList_ZelPoint4d>(list);
      const ZelPoint4d *data = ZelListGetData_ZelPoint4d(l);
      for (uint64_t i = 0; i < ZelListGetCount_ZelPoint4d(l); ++i)
        values.insert(values.end(), {data[i].x, data[i].y, data[i].z, data[i].w});
    } else if (strcmp(type, "ZelList_ZelColor") == 0) {
      components = 4;
      auto l = static_cast<ZelList_ZelColor>(list);
      const ZelColor *data = ZelListGetData_ZelColor(l);
      for (uint64_t i = 0; i < ZelListGetCount_ZelColor(l); ++i)
        values.insert(values.end(), {data[i].r, data[i].g, data[i].b, data[i].a});
    } else {
      return; // a list kind GL has no array for
    }
    // GL wants the number of vectors, not of floats: three 2D points give six values and a count
    // of 3.
    count = (int)(values.size() / components);
    switch (components) {
    case 1:
      glUniform1fv(at, count, values.data());
      break;
    case 2:
      glUniform2fv(at, count, values.data());
      break;
    case 3:
      glUniform3fv(at, count, values.data());
      break;
    default:
      glUniform4fv(at, count, values.data());
      break;
    }
  }
  // Supplies the value behind LIST_LENGTH, so that the shader can tell how many elements of its
  // fixed-size array were filled.
  const int lengthAt = location(program, derivedName(name, "_length"));
  if (lengthAt != -1)
    glUniform1i(lengthAt, count);
}

// Hands one non-list uniform to GL; returns whether it bound an image named "colorBuffer".
bool setUniform(ZelShader shader, const ZelShaderUniform &uniform, const ZelGlProgram &program, int &unit) {
  const std::string name = uniform.name;
  const bool isImage = isType(uniform, "ZelImage");
  ZelImage image = isImage ? imageOf(uniform) : nullptr;
  if (image) {
    // The companion values come before the lookup of the sampler itself, because a program that
    // uses only IMG_SIZE has a size uniform but no active sampler, and the check below would
    // return too early.
    const int rectAt = location(program, derivedName(name, "_imgRect"));
    if (rectAt != -1) {
      // 2D textures are addressed from 0 to 1 and rectangle textures in pixels, so a 640 by 480
      // rectangle image gets (0, 0, 640, 480).
      if (image->glTextureTarget == GL_TEXTURE_2D)
        glUniform4f(rectAt, 0, 0, 1, 1);
      else
        glUniform4f(rectAt, 0, 0, (GLfloat)image->pixelsWide, (GLfloat)image->pixelsHigh);
    }
    const int sizeAt = location(program, derivedName(name, "_imgSize"));
    if (sizeAt != -1)
      glUniform2f(sizeAt, (GLfloat)image->pixelsWide, (GLfloat)image->pixelsHigh);
    const int flipAt = location(program, derivedName(name, "_flip"));
    if (flipAt != -1)
      glUniform1i(flipAt, 0);
  }
  const int at = location(program, name);
  if (at == -1) {
    warnMissingUniform(shader, uniform.name);
    return false;
  }
  const ZelShaderUniformValue &v = uniform.value;
  if (isImage) {
    glActiveTexture(GL_TEXTURE0 + unit);
    if (image)
      glBindTexture((GLenum)image->glTextureTarget, image->glTextureName);
    else {
      // A null image clears both targets, so the sampler cannot pick up a texture left on this
      // unit by earlier drawing.
      glBindTexture(GL_TEXTURE_2D, 0);
      glBindTexture(GL_TEXTURE_RECTANGLE, 0);
    }
    glUniform1i(at, unit);
    // The unit is used up even by a null image. ZelShader_deactivate counts the same way, and both
    // must agree on which uniforms take a unit.
    ++unit;
    return name == "colorBuffer";
  }
  if (isType(uniform, "ZelBoolean") || isType(uniform, "ZelInteger"))
    glUniform1i(at, (GLint)(uint32_t)v.integer);
  else if (isType(uniform, "ZelReal"))
    glUniform1f(at, (GLfloat)v.real);
  else if (isType(uniform, "ZelPoint2d"))
    glUniform2f(at, v.floats[0], v.floats[1]);
  else if (isType(uniform, "ZelPoint3d"))
    glUniform3f(at, v.floats[0], v.floats[1], v.floats[2]);
  else if (isType(uniform, "ZelPoint4d") || isType(uniform, "ZelColor"))
    glUniform4f(at, v.floats[0], v.floats[1], v.floats[2], v.floats[3]);
  else if (isType(uniform, "mat2"))
    glUniformMatrix2fv(at, 1, GL_FALSE, static_cast<const GLfloat *>(v.pointer));
  else if (isType(uniform, "mat3"))
    glUniformMatrix3fv(at, 1, GL_FALSE, static_cast<const GLfloat *>(v.pointer));
  else if (isType(uniform, "mat4"))
    glUniformMatrix4fv(at, 1, GL_FALSE, static_cast<const GLfloat *>(v.pointer));
  return false;
}

// Gives the shader a snapshot of what has been drawn so far, as a texture on the next free unit.
// The unit number advances only if a texture was obtained.
void copyColorBuffer(ZelShader shader, ZelGlContext context, const ZelGlProgram &program, int &unit, int width,
                     int height) {
  glActiveTexture(GL_TEXTURE0 + unit);
  const unsigned int texture = ZelGlTexturePool_use(context, ZelGlTexturePool_Allocate, GL_TEXTURE_2D, GL_RGBA,
                                                    (unsigned short)width, (unsigned short)height, GL_BGRA, nullptr);
  if (!texture)
    return;
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint sampleBuffers = 0, framebuffer = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  // GL refuses glCopyTexImage2D from a multisampled framebuffer object, so its samples are first
  // resolved with a blit into a temporary framebuffer that has the texture attached. The default
  // framebuffer, name 0, can be copied directly.
  if (sampleBuffers && framebuffer) {
    GLuint resolve = 0;
    glGenFramebuffers(1, &resolve);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve);
    // GL_FRAMEBUFFER means the draw framebuffer here, so the texture is attached to the temporary
    // object bound just above and not to the source.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    // Source and destination rectangles are equal because a multisample resolve does not allow
    // scaling.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    // The original target is bound again before the deletion; deleting a bound framebuffer would
    // make GL fall back to framebuffer 0 and send later drawing there.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, (GLuint)framebuffer);
    glDeleteFramebuffers(1, &resolve);
  } else {
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, width, height, 0);
  }
  shader->colorBuffer = ZelImage_make(texture, GL_RGBA, (unsigned long)width, (unsigned long)height);
  // This reference is held while the shader is active and given back by ZelShader_deactivate,
  // which also sets the field to null.
  ZelRetain(shader->colorBuffer);
  glUniform1i(location(program, "colorBuffer"), unit);
  ++unit;
}

// Whether the bound framebuffer has depth to copy: a framebuffer object without a depth
// attachment has none, and copying from it is a GL error.
bool framebufferHasDepth() {
  GLint framebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  // The default framebuffer has no attachment named GL_DEPTH_ATTACHMENT to query, so its depth
  // bits are checked instead.
  if (!framebuffer) {
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    return depthBits > 0;
  }
  GLint objectType = GL_NONE;
  glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                        &objectType);
  return objectType != GL_NONE;
}

// Same scheme as the color copy, with a 16-bit depth texture. It takes the last unit of an
// activation, so nothing depends on unit being advanced afterwards.
void copyDepthBuffer(ZelShader shader, ZelGlContext context, const ZelGlProgram &program, int &unit, int width,
                     int height) {
  if (!framebufferHasDepth()) {
    ZEL_LOG("%s", "Warning: The framebuffer has no depth buffer to copy for 'depthBuffer'.");
    return;
  }
  glActiveTexture(GL_TEXTURE0 + unit);
  const unsigned int texture =
      ZelGlTexturePool_use(context, ZelGlTexturePool_Allocate, GL_TEXTURE_2D, GL_DEPTH_COMPONENT16,
                           (unsigned short)width, (unsigned short)height, GL_DEPTH_COMPONENT, nullptr);
  if (!texture)
    return;
  glBindTexture(GL_TEXTURE_2D, texture);
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, 0, 0, width, height, 0);
  shader->depthBuffer = ZelImage_make(texture, GL_DEPTH_COMPONENT16, (unsigned long)width, (unsigned long)height);
  ZelRetain(shader->depthBuffer);
  glUniform1i(location(program, "depthBuffer"), unit);
}

void setBuiltIns(ZelShader shader, const ZelGlProgram &program) {
  const double now = ZelLogGetElapsedTime();
  const int timeDeltaAt = location(program, "TIMEDELTA");
  if (timeDeltaAt != -1)
    glUniform1f(timeDeltaAt, (GLfloat)(now - shader->lastActivationTime));
  // Updated even if the program has no TIMEDELTA, so the stored time is always that of the latest
  // activation.
  shader->lastActivationTime = now;

  const int dateAt = location(program, "DATE");
  if (dateAt != -1) {
    int64_t year, dayOfYear, month, dayOfMonth, week, hour, minute;
    int32_t weekday;
    double second;
    if (ZelTime_getComponents(ZelTime_getCurrent(), &year, &dayOfYear, &month, &dayOfMonth, &week, &weekday, &hour,
                              &minute, &second))
      glUniform4f(dateAt, (GLfloat)year, (GLfloat)month, (GLfloat)dayOfMonth,
                  (GLfloat)(hour * 3600 + minute * 60 + second));
  }

  const int frameIndexAt = location(program, "FRAMEINDEX");
  // The shader sees the count as it was before this activation, which is added just below.
  if (frameIndexAt != -1)
    glUniform1i(frameIndexAt, (GLint)shader->activationCount);
  ++shader->activationCount;
}

} // namespace

extern "C" {

// The result is allocated with strdup and the caller must free it. A null source gives null, and a
// null shader gives an unchanged copy, since there are no uniforms to choose samplers from.
char *ZelShader_replaceImageMacros(ZelShader shader, const char *source, int stage, ZelShaderIssues *issues) {
  if (!source)
    return nullptr;
  std::string text = source;
  if (shader) {
    std::map<std::string, unsigned int> targets; // ordered by name, in byte order
    for (const SamplingMacro &macro : kSamplingMacros)
      replaceSamplingMacro(shader, text, macro, stage, issues, targets);
    replaceSizeMacro(text, "IMG_SIZE", "imgSize");
    replaceSizeMacro(text, "LIST_LENGTH", "length");
    declareImages(text, targets, stage, issues);
  }
  return strdup(text.c_str());
}

// Compiles ahead of drawing so that errors reach the caller's issues. The lock is released before
// returning, and an already linked program that still fits its images returns true without
// compiling.
bool ZelShader_upload(ZelShader shader, ZelMesh_ElementAssemblyMethod method, ZelGlContext context,
                      ZelShaderIssues *issues) {
  if (!shader)
    return false;
  ZelShader_lock(shader);
  const bool uploaded = ensureUploaded(shader, method, context, issues);
  ZelShader_unlock(shader);
  return uploaded;
}

// Each output pointer may be null. An attribute missing from the linked program yields -1 as usual
// in GL, and a false result leaves the outputs untouched.
bool ZelShader_getAttributeLocations(ZelShader shader, ZelMesh_ElementAssemblyMethod method, ZelGlContext context,
                                     int *position, int *normal, int *textureCoordinate, int *vertexColor) {
  if (!shader)
    return false;
  ZelShader_lock(shader);
  bool found = ensureUploaded(shader, method, context, nullptr);
  if (found) {
    const GLuint name = ZelShader_getProgramForMethod(shader, method)->program.programName;
    if (position)
      *position = glGetAttribLocation(name, "position");
    if (normal)
      *normal = glGetAttribLocation(name, "normal");
    if (textureCoordinate)
      *textureCoordinate = glGetAttribLocation(name, "textureCoordinate");
    if (vertexColor)
      *vertexColor = glGetAttribLocation(name, "vertexColor");
  }
  ZelShader_unlock(shader);
  return found;
}

// On true the shader's lock is still held, and the caller must end with ZelShader_deactivate using
// the same method and context. On false the lock is already free or was never taken, so
// deactivation must not follow.
bool ZelShader_activate(ZelShader shader, ZelMesh_ElementAssemblyMethod method, ZelGlContext context,
                        ZelGlProgram *programOut) {
  if (!shader)
    return false;
  ZelShader_lock(shader);
  if (!ensureUploaded(shader, method, context, nullptr)) {
    ZEL_LOG("Error: '%s' doesn't have a program for inputPrimitiveMode '%s'.", shader->name,
            ZelMesh_cStringForElementAssemblyMethod(method));
    ZelShader_unlock(shader);
    return false;
  }
  const ZelGlProgram program = ZelShader_getProgramForMethod(shader, method)->program;

  ZelShaderContext_init();
  ZelShaderContext_semaphore->acquire();
  // The map lets repeated activations skip glUseProgram. It is right only as long as program
  // changes go through here; code that switches programs itself has to call
  // ZelShader_resetContext.
  auto entry = ZelShaderContextMap.find(context);
  const bool alreadyCurrent = entry != ZelShaderContextMap.end() && entry->second == program.programName;
  ZelShaderContextMap[context] = program.programName;
  ZelShaderContext_semaphore->release();

  if (!alreadyCurrent) {
    if (ZelIsDebugEnabled()) {
      // Validation runs only when the program changes and debugging is on, which keeps its cost
      // out of repeated drawing.
      glValidateProgram(program.programName);
      GLint logLength = 0;
      glGetProgramiv(program.programName, GL_INFO_LOG_LENGTH, &logLength);
      if (logLength > 0) {
        std::string log((size_t)logLength, '\0');
        glGetProgramInfoLog(program.programName, logLength, nullptr, log.data());
        ZEL_LOG("%s", log.c_str());
      }
    }
    glUseProgram(program.programName);
  }

  // Shared by everything below that binds a texture: image uniforms, then noise textures, then the
  // color copy, then the depth copy. A change to this order has to be repeated in
  // ZelShader_deactivate.
  int unit = 0;
  bool suppliesColorBuffer = false;
  for (uint32_t i = 0; i < shader->uniformsCount; ++i) {
    const ZelShaderUniform &uniform = shader->uniforms[i];
    if (strncmp(uniform.type, "ZelList_", 8) == 0)
      setListUniform(shader, uniform, program);
    else if (setUniform(shader, uniform, program, unit))
      suppliesColorBuffer = true;
  }

  // The noise textures are built in: it is enough that the linked program uses one of these names.
  for (const char *noise : {"perlinTexture", "gradTexture"}) {
    const int at = location(program, noise);
    if (at == -1)
      continue;
    glActiveTexture(GL_TEXTURE0 + unit);
    bindNoiseTexture(context, strcmp(noise, "perlinTexture") == 0);
    glUniform1i(at, unit);
    ++unit;
  }

  // An image uniform named colorBuffer takes precedence over the snapshot, even when its image is
  // null.
  const bool wantsColor = location(program, "colorBuffer") != -1 && !suppliesColorBuffer;
  const bool wantsDepth = location(program, "depthBuffer") != -1;
  if (wantsColor || wantsDepth) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (wantsColor)
      copyColorBuffer(shader, context, program, unit, viewport[2], viewport[3]);
    if (wantsDepth)
      copyDepthBuffer(shader, context, program, unit, viewport[2], viewport[3]);
  }

  setBuiltIns(shader, program);
  if (programOut)
    *programOut = program;
  return true;
}

// Unbinds the textures, releases the framebuffer copies and gives up the lock that
// ZelShader_activate kept. The program itself stays current, so activating it again on this
// context can skip glUseProgram.
void ZelShader_deactivate(ZelShader shader, ZelMesh_ElementAssemblyMethod method, ZelGlContext context) {
  if (!shader)
    return;
  // The lock is already held since activation; it is given back on every path.
  if (!ensureUploaded(shader, method, context, nullptr)) {
    ZelShader_unlock(shader);
    return;
  }
  const ZelGlProgram program = ZelShader_getProgramForMethod(shader, method)->program;
  // Replays the numbering of the activation: image uniforms present in the program count, whether
  // or not they hold an image.
  int unit = 0;
  for (uint32_t i = 0; i < shader->uniformsCount; ++i) {
    const ZelShaderUniform &uniform = shader->uniforms[i];
    if (!isType(uniform, "ZelImage") || location(program, uniform.name) == -1)
      continue;
    ZelImage image = imageOf(uniform);
    if (image) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture((GLenum)image->glTextureTarget, 0);
    }
    ++unit;
  }
  for (const char *noise : {"perlinTexture", "gradTexture"}) {
    if (location(program, noise) == -1)
      continue;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, 0);
    ++unit;
  }
  // Color comes before depth, as in activation. A copy that was not made is null and used no unit,
  // so it is passed over without counting.
  for (ZelImage *copy : {&shader->colorBuffer, &shader->depthBuffer}) {
    if (!*copy)
      continue;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, 0);
    ++unit;
    ZelRelease(*copy);
    *copy = nullptr;
  }
  // Leaves unit 0 active, GL's initial state, for code that binds textures without choosing a
  // unit.
  glActiveTexture(GL_TEXTURE0);
  ZelShader_unlock(shader);
}

// Forgets the remembered program, so the next activation on this context calls glUseProgram again.
// A linked program never has the name 0, so the stored 0 cannot match one. A context without an
// entry is left alone.
void ZelShader_resetContext(ZelGlContext context) {
  ZelShaderContext_init();
  ZelShaderContext_semaphore->acquire();
  auto entry = ZelShaderContextMap.find(context);
  if (entry != ZelShaderContextMap.end()) {
    entry->second = 0;
    glUseProgram(0);
  }
  ZelShaderContext_semaphore->release();
}

} // extern "C"
