/*
 * Builds shader records, stores their GLSL texts and typed uniform values, and answers questions
 * about them. Every uniform setter packs its argument into a 16-byte union and hands it to
 * setUniform, which adds or replaces the entry under the shader's lock. The type text stored
 * beside a value decides how its bytes are read and whether it holds a reference, so the two must
 * change together. ZelShader_make registers freeShader with the heap, which uses it to give back
 * everything the record holds. The lock is not recursive, so code that holds it must call helpers
 * that do not lock.
 */
#include "ZelShader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <semaphore>
#include <string>

#include "ZelGlTexture.h"
#include "ZelHandleRegistry.h"
#include "ZelHeap.h"
#include "ZelList_ZelBoolean.h"
#include "ZelList_ZelColor.h"
#include "ZelList_ZelInteger.h"
#include "ZelList_ZelPoint2d.h"
#include "ZelList_ZelPoint3d.h"
#include "ZelList_ZelPoint4d.h"
#include "ZelList_ZelReal.h"
#include "ZelLog.h"
#include "ZelShaderFile.h"
#include "ZelShaderSources.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelShader,
                   R"({ "title" : "Graphics Shader", "description" : "A graphics shader program, specifying how to )"
                   R"(render a 3D object.", "keywords" : [ "glsl", "fragment", "vertex" ], "version" : "1.0.0", )"
                   R"("dependencies" : [ "ZelColor", "ZelImage", "ZelInteger", "ZelMesh", "ZelPoint2d", "ZelPoint3d", )"
                   R"("ZelPoint4d", "ZelReal", "ZelText", "ZelTime", "ZelList_ZelBoolean", "ZelList_ZelInteger", )"
                   R"("ZelList_ZelImage", "ZelList_ZelColor", "ZelList_ZelPoint2d", "ZelList_ZelPoint3d", )"
                   R"("ZelList_ZelPoint4d", "ZelList_ZelReal", "ZelList_ZelText", "ZelGlContext", "ZelGlPool", )"
                   R"("OpenGL.framework" ] })");

namespace {

// A new retained copy of a text, or null for null.
ZelText retainedCopy(const char *text) {
  if (!text)
    return nullptr;
  ZelText copy = ZelText_make(text);
  ZelRetain(copy);
  return copy;
}

void releaseProgramTexts(ZelShaderProgram &program) {
  ZelRelease(program.vertexSource);
  ZelRelease(program.geometrySource);
  ZelRelease(program.fragmentSource);
}

// Reads the entry's type text to learn whether the union holds a pointer, so it must run while
// that text is still alive and still describes the value.
void releaseUniformValue(const ZelShaderUniform &uniform) {
  if (ZelShader_isRetainedUniformType(uniform.type))
    ZelRelease(uniform.value.pointer);
}

void freeShader(void *pointer) {
  auto shader = static_cast<ZelShader>(pointer);
  // The handle goes first, so that ZelShader_makeFromJson cannot resolve this address while the
  // record is being taken apart.
  ZelHandleRegistry_remove(shader);
  ZelRelease(shader->name);
  releaseProgramTexts(shader->pointProgram);
  releaseProgramTexts(shader->lineProgram);
  releaseProgramTexts(shader->triangleProgram);
  for (uint32_t i = 0; i < shader->uniformsCount; ++i) {
    // The value is released before the type text, which releaseUniformValue still has to read.
    releaseUniformValue(shader->uniforms[i]);
    ZelRelease(shader->uniforms[i].name);
    ZelRelease(shader->uniforms[i].type);
  }
  free(shader->uniforms);
  // The lock came from new and the record from calloc, so each needs its own way of being freed.
  delete shader->lock;
  free(shader);
}

// Holds the shader's lock for a scope, so that early returns also give it back. Creating a second
// guard for the same shader on the same thread would block forever, because the semaphore has a
// count of one. Copying is disabled since two copies would release the lock twice.
class ShaderLockGuard {
public:
  explicit ShaderLockGuard(ZelShader shader) : m_shader(shader) { ZelShader_lock(m_shader); }
  ~ShaderLockGuard() { ZelShader_unlock(m_shader); }
  ShaderLockGuard(const ShaderLockGuard &) = delete;
  ShaderLockGuard &operator=(const ShaderLockGuard &) = delete;

private:
  ZelShader m_shader;
};

// Stores a value under a name (Algorithms of the uniform store). A retained value is retained
// here; whatever the entry held before is released by the kind it was stored as, so changing
// an entry's kind neither leaks a retained value nor releases plain bytes as a pointer.
void setUniform(ZelShader shader, ZelText name, const char *type, const ZelShaderUniformValue &value) {
  if (!shader || !name) {
    ZEL_LOG("%s", "Error: A shader and a uniform name are needed to set a uniform.");
    return;
  }
  const bool retained = ZelShader_isRetainedUniformType(type);
  // The new value is retained before the old one is released. If a caller sets the value that the
  // entry already holds, and the entry has the last reference, the opposite order would free it
  // before it is stored again.
  if (retained)
    ZelRetain(value.pointer);
  ShaderLockGuard guard(shader);
  for (uint32_t i = 0; i < shader->uniformsCount; ++i) {
    ZelShaderUniform &uniform = shader->uniforms[i];
    if (strcmp(uniform.name, name) != 0)
      continue;
    // The old value must go before the type text is replaced, because the old type says how to
    // release it. The entry keeps its name, its position and its compiledTextureTarget, which
    // tells what the sources were rewritten for.
    releaseUniformValue(uniform);
    ZelRelease(uniform.type);
    uniform.type = retainedCopy(type);
    uniform.value = value;
    return;
  }
  // The result goes into a separate pointer because a failed realloc leaves the old array valid
  // and still owned by the shader. For a new shader the array is null, and realloc then acts as
  // malloc.
  auto grown = static_cast<ZelShaderUniform *>(
      realloc(shader->uniforms, sizeof(ZelShaderUniform) * (shader->uniformsCount + 1)));
  if (!grown) {
    ZEL_LOG("%s", "Error: Out of memory for a shader uniform.");
    // Undoes the retain made above, since no entry took the value.
    if (retained)
      ZelRelease(value.pointer);
    return;
  }
  shader->uniforms = grown;
  // The new entry's index is the old count. Memory gained through realloc is not initialised, so
  // all four fields must be set here.
  ZelShaderUniform &uniform = shader->uniforms[shader->uniformsCount++];
  uniform.name = retainedCopy(name);
  uniform.type = retainedCopy(type);
  uniform.value = value;
  uniform.compiledTextureTarget = 0;
}

ZelShaderUniformValue pointerValue(const void *pointer) {
  ZelShaderUniformValue value{};
  value.pointer = const_cast<void *>(pointer);
  return value;
}

ZelShaderUniformValue integerValue(int64_t integer) {
  ZelShaderUniformValue value{};
  value.integer = integer;
  return value;
}

ZelShaderUniformValue floatsValue(float x, float y, float z, float w) {
  ZelShaderUniformValue value{};
  value.floats[0] = x;
  value.floats[1] = y;
  value.floats[2] = z;
  value.floats[3] = w;
  return value;
}

// The comparison is negated so that NaN counts as below one: NaN >= 1 is false, whereas a plain
// value < 1 would be false too and let NaN pass as opaque.
bool isBelowOne(float value) {
  return !(value >= 1);
}

} // namespace

extern "C" {

void ZelShader_lock(ZelShader shader) {
  if (shader)
    shader->lock->semaphore.acquire();
}

// Must pair with one earlier ZelShader_lock. An extra release would raise the count to two and let
// two threads in together.
void ZelShader_unlock(ZelShader shader) {
  if (shader)
    shader->lock->semaphore.release();
}

ZelShader ZelShader_make(const char *name) {
  // Zeroed memory gives null texts, GL names of 0, no uniforms and cleared flags, which the
  // release and compile state rely on as the starting point.
  auto t = static_cast<ZelShader>(calloc(1, sizeof(struct _ZelShader)));
  if (!t)
    return nullptr;
  // A null name is stored as empty text, so ZelShader_getSummary has a text to copy.
  t->name = retainedCopy(name ? name : "");
  t->pointProgram.expectedOutputPrimitiveCount = 1;
  t->lineProgram.expectedOutputPrimitiveCount = 1;
  t->triangleProgram.expectedOutputPrimitiveCount = 1;
  t->objectScale = 1;
  t->lock = new ZelShaderLock;
  ZelRegister(t, freeShader);
  ZelHandleRegistry_add(t, ZelHandleKind_Shader);
  return t;
}

ZelShader ZelShader_makeFromFile(const ZelShaderFile *shaderFile) {
  if (!shaderFile)
    return nullptr;
  ZelShaderSources_registerIncludes();
  ZelShader shader = ZelShader_make(shaderFile->name().c_str());
  // These strings must outlive the call to ZelShader_addSource, which copies from the pointers
  // taken from them.
  const std::string vertex = shaderFile->expandedVertexSource();
  const std::string geometry = shaderFile->expandedGeometrySource();
  const std::string fragment = shaderFile->expandedFragmentSource();
  ZelShader_addSource(shader, ZelMesh_IndividualTriangles, vertex.c_str(), geometry.c_str(), fragment.c_str());
  return shader;
}

// Takes no lock itself, because callers such as ZelShader_addSource already hold it and would wait
// for themselves. For a shader that is not null the result is not null either, as the default case
// covers every remaining number.
ZelShaderProgram *ZelShader_getProgramForMethod(ZelShader shader, ZelMesh_ElementAssemblyMethod method) {
  if (!shader)
    return nullptr;
  switch (method) {
  case ZelMesh_IndividualTriangles:
  case ZelMesh_TriangleStrip:
  case ZelMesh_TriangleFan:
    return &shader->triangleProgram;
  case ZelMesh_IndividualLines:
  case ZelMesh_LineStrip:
    return &shader->lineProgram;
  default:
    return &shader->pointProgram;
  }
}

void ZelShader_addSource(ZelShader shader, ZelMesh_ElementAssemblyMethod method, ZelText vertexSource,
                         ZelText geometrySource, ZelText fragmentSource) {
  if (!shader)
    return;
  ShaderLockGuard guard(shader);
  ZelShaderProgram *program = ZelShader_getProgramForMethod(shader, method);
  const char *vertex = vertexSource;
  // The choice is a plain text search, so fragmentVertexColor counts wherever it occurs in the
  // fragment text, even inside a GLSL comment. With no fragment text the plain version is used.
  if (!vertex || !*vertex)
    vertex = fragmentSource && strstr(fragmentSource, "fragmentVertexColor") ? ZelShaderSources_vertexWithColors
                                                                             : ZelShaderSources_vertexPlain;
  ZelRelease(program->vertexSource);
  program->vertexSource = retainedCopy(vertex);
  // An empty text is skipped here and for the fragment stage below, so this function can replace
  // either of those texts but cannot clear it.
  if (geometrySource && *geometrySource) {
    ZelRelease(program->geometrySource);
    program->geometrySource = retainedCopy(geometrySource);
  }
  if (fragmentSource && *fragmentSource) {
    ZelRelease(program->fragmentSource);
    program->fragmentSource = retainedCopy(fragmentSource);
  }
}

void ZelShader_setExpectedOutputPrimitiveCount(ZelShader shader, ZelMesh_ElementAssemblyMethod method,
                                               unsigned int count) {
  if (!shader)
    return;
  ShaderLockGuard guard(shader);
  ZelShader_getProgramForMethod(shader, method)->expectedOutputPrimitiveCount = count;
}

void ZelShader_setMayChangeOutputPrimitiveCount(ZelShader shader, ZelMesh_ElementAssemblyMethod method, bool flag) {
  if (!shader)
    return;
  ShaderLockGuard guard(shader);
  ZelShader_getProgramForMethod(shader, method)->mayChangeOutputPrimitiveCount = flag;
}

unsigned int ZelShader_getExpectedOutputPrimitiveCount(ZelShader shader, ZelMesh_ElementAssemblyMethod method) {
  if (!shader)
    return 0;
  ShaderLockGuard guard(shader);
  return ZelShader_getProgramForMethod(shader, method)->expectedOutputPrimitiveCount;
}

bool ZelShader_getMayChangeOutputPrimitiveCount(ZelShader shader, ZelMesh_ElementAssemblyMethod method) {
  if (!shader)
    return false;
  ShaderLockGuard guard(shader);
  return ZelShader_getProgramForMethod(shader, method)->mayChangeOutputPrimitiveCount;
}

void ZelShader_setTransparent(ZelShader shader, bool transparent) {
  if (shader)
    shader->transparent = transparent;
}

// Looks at the compiled GL names and not at the source texts. A shader that has a fragment text
// but has not been compiled yet therefore also gives true.
bool ZelShader_isTransformFeedback(ZelShader shader) {
  if (!shader)
    return false;
  ShaderLockGuard guard(shader);
  return !shader->pointProgram.glFragmentShaderName && !shader->lineProgram.glFragmentShaderName &&
         !shader->triangleProgram.glFragmentShaderName;
}

bool ZelShader_isRetainedUniformType(ZelText type) {
  if (!type)
    return false;
  // The 8 is the length of "ZelList_", so every list kind matches by its prefix. Storing,
  // replacing and freeing uniforms all depend on this answer: a new kind held by pointer must be
  // recognised here, or its value would be kept without a reference.
  return strcmp(type, "ZelImage") == 0 || strncmp(type, "ZelList_", 8) == 0 || strcmp(type, "mat2") == 0 ||
         strcmp(type, "mat3") == 0 || strcmp(type, "mat4") == 0;
}

void ZelShader_setUniform_ZelImage(ZelShader shader, ZelText name, ZelImage image) {
  setUniform(shader, name, "ZelImage", pointerValue(image));
}

void ZelShader_setUniform_ZelBoolean(ZelShader shader, ZelText name, ZelBoolean value) {
  setUniform(shader, name, "ZelBoolean", integerValue((int64_t)value));
}

void ZelShader_setUniform_ZelInteger(ZelShader shader, ZelText name, ZelInteger value) {
  setUniform(shader, name, "ZelInteger", integerValue(value));
}

void ZelShader_setUniform_ZelReal(ZelShader shader, ZelText name, ZelReal value) {
  ZelShaderUniformValue stored{};
  stored.real = value;
  setUniform(shader, name, "ZelReal", stored);
}

void ZelShader_setUniform_ZelPoint2d(ZelShader shader, ZelText name, ZelPoint2d value) {
  // Unused components are stored as zero; the type text tells a reader how many of the four floats
  // count.
  setUniform(shader, name, "ZelPoint2d", floatsValue(value.x, value.y, 0, 0));
}

void ZelShader_setUniform_ZelPoint3d(ZelShader shader, ZelText name, ZelPoint3d value) {
  setUniform(shader, name, "ZelPoint3d", floatsValue(value.x, value.y, value.z, 0));
}

void ZelShader_setUniform_ZelPoint4d(ZelShader shader, ZelText name, ZelPoint4d value) {
  setUniform(shader, name, "ZelPoint4d", floatsValue(value.x, value.y, value.z, value.w));
}

void ZelShader_setUniform_ZelColor(ZelShader shader, ZelText name, ZelColor value) {
  // For example, (1, 0.5, 0) with alpha 0.5 is stored as (0.5, 0.25, 0, 0.5). Alpha itself is
  // unchanged, so ZelShader_isOpaque can still test it.
  setUniform(shader, name, "ZelColor", floatsValue(value.r * value.a, value.g * value.a, value.b * value.a, value.a));
}

// This and the other list setters, except the colour one, store the caller's pointer. Later
// changes to the list's contents are therefore seen through the shader, and are made without its
// lock.
void ZelShader_setUniform_ZelList_ZelBoolean(ZelShader shader, ZelText name, ZelList_ZelBoolean list) {
  setUniform(shader, name, "ZelList_ZelBoolean", pointerValue(list));
}

void ZelShader_setUniform_ZelList_ZelInteger(ZelShader shader, ZelText name, ZelList_ZelInteger list) {
  setUniform(shader, name, "ZelList_ZelInteger", pointerValue(list));
}

void ZelShader_setUniform_ZelList_ZelReal(ZelShader shader, ZelText name, ZelList_ZelReal list) {
  setUniform(shader, name, "ZelList_ZelReal", pointerValue(list));
}

void ZelShader_setUniform_ZelList_ZelPoint2d(ZelShader shader, ZelText name, ZelList_ZelPoint2d list) {
  setUniform(shader, name, "ZelList_ZelPoint2d", pointerValue(list));
}

void ZelShader_setUniform_ZelList_ZelPoint3d(ZelShader shader, ZelText name, ZelList_ZelPoint3d list) {
  setUniform(shader, name, "ZelList_ZelPoint3d", pointerValue(list));
}

void ZelShader_setUniform_ZelList_ZelPoint4d(ZelShader shader, ZelText name, ZelList_ZelPoint4d list) {
  setUniform(shader, name, "ZelList_ZelPoint4d", pointerValue(list));
}

void ZelShader_setUniform_ZelList_ZelColor(ZelShader shader, ZelText name, ZelList_ZelColor list) {
  // Checked before copying, although setUniform checks again, because a copy refused there would
  // have no owner to release it.
  if (!shader || !name) {
    ZEL_LOG("%s", "Error: A shader and a uniform name are needed to set a uniform.");
    return;
  }
  // Multiplying in place would alter the caller's list, and setting the same list twice would
  // apply alpha twice. The retain in setUniform becomes the shader's hold on the copy.
  ZelList_ZelColor copy = ZelListCopy_ZelColor(list);
  ZelColor *colors = ZelListGetData_ZelColor(copy);
  const uint64_t count = ZelListGetCount_ZelColor(copy);
  for (uint64_t i = 0; i < count; ++i) {
    colors[i].r *= colors[i].a;
    colors[i].g *= colors[i].a;
    colors[i].b *= colors[i].a;
  }
  setUniform(shader, name, "ZelList_ZelColor", pointerValue(copy));
}

// The matrix setters keep the block itself, so its floats must stay meaningful for as long as the
// uniform is set.
void ZelShader_setUniform_mat2(ZelShader shader, ZelText name, float *matrix) {
  setUniform(shader, name, "mat2", pointerValue(matrix));
}

void ZelShader_setUniform_mat3(ZelShader shader, ZelText name, float *matrix) {
  setUniform(shader, name, "mat3", pointerValue(matrix));
}

void ZelShader_setUniform_mat4(ZelShader shader, ZelText name, float *matrix) {
  setUniform(shader, name, "mat4", pointerValue(matrix));
}

// Names are unique among the entries, so a name now holding another kind gives null. The lock is
// gone once this returns, so a caller that keeps the image past a possible replacement of the
// uniform needs its own reference.
ZelImage ZelShader_getUniform_ZelImage(ZelShader shader, ZelText name) {
  if (!shader || !name)
    return nullptr;
  ShaderLockGuard guard(shader);
  for (uint32_t i = 0; i < shader->uniformsCount; ++i)
    if (strcmp(shader->uniforms[i].type, "ZelImage") == 0 && strcmp(shader->uniforms[i].name, name) == 0)
      return static_cast<ZelImage>(shader->uniforms[i].value.pointer);
  return nullptr;
}

ZelImage ZelShader_getFirstImage(ZelShader shader) {
  if (!shader)
    return nullptr;
  ShaderLockGuard guard(shader);
  // Entries are visited in the order their names were first set, and replacing a value does not
  // move it. Image uniforms set to null are passed over.
  for (uint32_t i = 0; i < shader->uniformsCount; ++i)
    if (strcmp(shader->uniforms[i].type, "ZelImage") == 0 && shader->uniforms[i].value.pointer)
      return static_cast<ZelImage>(shader->uniforms[i].value.pointer);
  return nullptr;
}

bool ZelShader_isOpaque(ZelShader shader) {
  if (!shader)
    return true;
  // The flags settle the answer without taking the lock or looking at the uniforms.
  if (shader->transparent || shader->alphaToCoverage)
    return false;
  ShaderLockGuard guard(shader);
  for (uint32_t i = 0; i < shader->uniformsCount; ++i) {
    const ZelShaderUniform &uniform = shader->uniforms[i];
    if (strcmp(uniform.type, "ZelColor") == 0) {
      if (isBelowOne(uniform.value.floats[3]))
        return false;
    } else if (strcmp(uniform.type, "ZelList_ZelColor") == 0) {
      if (!ZelColor_areAllOpaque(static_cast<ZelList_ZelColor>(uniform.value.pointer)))
        return false;
    } else if (strcmp(uniform.type, "ZelReal") == 0) {
      // Other reals have no influence: 0.5 stored as "alpha" makes the shader not opaque, while
      // 0.5 under another name is ignored.
      if (strcmp(uniform.name, "alpha") == 0 && uniform.value.real < 1)
        return false;
    } else if (strcmp(uniform.type, "ZelImage") == 0) {
      auto image = static_cast<ZelImage>(uniform.value.pointer);
      if (image && ZelGlTexture_formatHasAlphaChannel(image->glInternalFormat))
        return false;
    }
  }
  return true;
}

bool ZelShader_isPopulated(ZelShader shader) {
  // Compares addresses, which works because the default shader is one shared object.
  return shader && shader != ZelShader_makeDefaultShader();
}

json_object *ZelShader_getJson(ZelShader shader) {
  return ZelHandleRegistry_makePointerJson(shader);
}

json_object *ZelShader_getInterprocessJson(ZelShader shader) {
  return ZelShader_getJson(shader);
}

ZelShader ZelShader_makeFromJson(json_object *json) {
  if (!json)
    return nullptr;
  // A pointer that cannot be resolved to a live shader stays null and does not fall back to the
  // default shader.
  if (ZelHandleRegistry_hasPointer(json))
    return static_cast<ZelShader>(ZelHandleRegistry_resolvePointerJson(json, ZelHandleKind_Shader, "shader"));
  return ZelShader_makeDefaultShader();
}

char *ZelShader_getString(ZelShader shader) {
  // The JSON object made here is handed over to the helper, which releases it after producing the
  // text.
  return ZelTypeFamily_getStringAndRelease(ZelShader_getJson(shader));
}

char *ZelShader_getInterprocessString(ZelShader shader) {
  return ZelShader_getString(shader);
}

ZelShader ZelShader_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelShader_makeFromJson);
}

char *ZelShader_getSummary(ZelShader shader) {
  return strdup(shader ? shader->name : "No shader");
}

void ZelShader_retain(ZelShader shader) {
  ZelRetain(shader);
}

void ZelShader_release(ZelShader shader) {
  ZelRelease(shader);
}

ZelShader ZelShader_make_ZelShader(ZelShader shader) {
  return shader ? shader : ZelShader_makeDefaultShader();
}

// Maps -1..1 to 0..1 on both axes after undoing the aspect ratio in y. For an image 200 wide and
// 100 high the aspect is 0.5, so the point (1, 0.5) becomes (1, 0.25 / 0.5 + 0.5) = (1, 1). With
// no image, or a width of zero, the aspect is taken as 1.
ZelPoint2d ZelShader_samplerCoordinatesFromZelCoordinates(ZelImage image, ZelPoint2d point) {
  double aspect = 1;
  if (image && image->pixelsWide)
    aspect = (double)image->pixelsHigh / (double)image->pixelsWide;
  return ZelPoint2d{(float)(point.x * 0.5 + 0.5), (float)((point.y * 0.5) / aspect + 0.5)};
}

ZelReal ZelShader_samplerSizeFromZelSize(ZelReal size) {
  // The full width of 2 in composition coordinates equals 1 in texture coordinates; a size has no
  // origin, so the 0.5 offset used for points is absent.
  return size * 0.5;
}

ZelPoint2d ZelShader_samplerRectCoordinatesFromNormalizedCoordinates(ZelPoint2d point, unsigned long width,
                                                                     unsigned long height) {
  // Scales to pixel units, so (0.5, 0.25) in a 640 by 480 image gives (320, 120).
  return ZelPoint2d{point.x * (float)width, point.y * (float)height};
}

} // extern "C"
