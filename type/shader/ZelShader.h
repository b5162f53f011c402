// Shader: a reference-counted, named set of GLSL programs, one per way a mesh's elements are
// assembled into primitives (points; lines and line strips; triangles, strips and fans), with
// named, typed uniform values that are handed to GL each time the shader is activated.
//
// This header is the record, its sources and uniforms, its queries and its type-family forms.
// Compiling, activation and image macros are in ZelShaderActivation.h; the built-in shaders in
// ZelShaderBuiltIn.h. Both are included here.
//
// Concurrency: every operation that reads or writes sources, primitive counts or uniforms
// holds the shader's lock for its whole run. ZelShader_activate keeps the lock until
// ZelShader_deactivate, so a thread that has activated a shader must not call a locked
// operation on it before deactivating it (it would wait for itself).
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelBoolean.h"
#include "ZelColor.h"
#include "ZelGlProgram.h"
#include "ZelImage.h"
#include "ZelInteger.h"
#include "ZelListTypes.h"
#include "ZelMesh.h"
#include "ZelPoint2d.h"
#include "ZelPoint3d.h"
#include "ZelPoint4d.h"
#include "ZelReal.h"
#include "ZelText.h"

#ifdef __cplusplus
#include <semaphore>

class ZelShaderFile;

struct ZelShaderLock {
  std::counting_semaphore<> semaphore{1};
};

extern "C" {
#endif

struct json_object;

// The shader's lock: a counting semaphore with an initial count of 1.
struct ZelShaderLock;

// One program per assembly class. Texts are retained; GL names are 0 until compiled.
typedef struct ZelShaderProgram {
  ZelText vertexSource;
  unsigned int glVertexShaderName;
  ZelText geometrySource; // may be null
  unsigned int glGeometryShaderName;
  unsigned int expectedOutputPrimitiveCount; // per input primitive; 1 when made
  bool mayChangeOutputPrimitiveCount;
  ZelText fragmentSource; // may be null
  unsigned int glFragmentShaderName;
  ZelGlProgram program; // programName 0: not linked
  bool compileAttempted;
} ZelShaderProgram;

// The 16 bytes of a uniform's value, read according to its type text.
typedef union ZelShaderUniformValue {
  void *pointer;   // ZelImage, a ZelList_..., or a heap block of 4, 9 or 16 floats (retained)
  int64_t integer; // ZelBoolean, ZelInteger
  double real;     // ZelReal
  float floats[4]; // ZelPoint2d, ZelPoint3d, ZelPoint4d, ZelColor (premultiplied)
  unsigned char bytes[16];
} ZelShaderUniformValue;

typedef struct ZelShaderUniform {
  ZelText name; // retained
  ZelText type; // retained: "ZelImage", "ZelReal", "ZelList_ZelColor", "mat4", ...
  ZelShaderUniformValue value;
  // For an image uniform: the texture target its program's sources were rewritten for, 0 none.
  unsigned int compiledTextureTarget;
} ZelShaderUniform;

// A heap-registered record; null means no shader. Only this module and the activation module
// write it; renderers read name, objectScale, transparent and alphaToCoverage.
typedef struct _ZelShader {
  ZelText name; // retained; the summary and error messages show it
  ZelShaderProgram pointProgram;
  ZelShaderProgram lineProgram;
  ZelShaderProgram triangleProgram;
  ZelShaderUniform *uniforms; // in the order their names were first set
  uint32_t uniformsCount;
  float objectScale; // size of the figure drawn relative to its quad: 1, or 0.5 for the UI shapes
  bool transparent;
  bool alphaToCoverage;
  ZelImage colorBuffer; // framebuffer copy, held from activation to deactivation
  ZelImage depthBuffer;
  uint64_t activationCount;
  double lastActivationTime;
  struct ZelShaderLock *lock;
} * ZelShader;

// --- Construction and sources ---

// A new shader (count 0) named by a copy of name, with no sources and no uniforms.
ZelShader ZelShader_make(const char *name);

#ifdef __cplusplus
// A new shader (count 0) with the file's name and its expanded stage texts as the triangle
// program's sources; the point and line programs stay empty. Null for a null file.
ZelShader ZelShader_makeFromFile(const ZelShaderFile *shaderFile);
#endif

// Stores copies of the texts into the program that serves the method. An empty or null vertex
// text becomes the built-in pass-through (with vertex colours when the fragment text mentions
// fragmentVertexColor); an empty or null geometry or fragment text leaves that stage as it was.
// Null shader ignored.
void ZelShader_addSource(ZelShader shader, ZelMesh_ElementAssemblyMethod method, ZelText vertexSource,
                         ZelText geometrySource, ZelText fragmentSource);

void ZelShader_setExpectedOutputPrimitiveCount(ZelShader shader, ZelMesh_ElementAssemblyMethod method,
                                               unsigned int count);
void ZelShader_setMayChangeOutputPrimitiveCount(ZelShader shader, ZelMesh_ElementAssemblyMethod method, bool flag);
// 0 / false for a null shader.
unsigned int ZelShader_getExpectedOutputPrimitiveCount(ZelShader shader, ZelMesh_ElementAssemblyMethod method);
bool ZelShader_getMayChangeOutputPrimitiveCount(ZelShader shader, ZelMesh_ElementAssemblyMethod method);

// Marks the shader as never opaque. Null ignored.
void ZelShader_setTransparent(ZelShader shader, bool transparent);

// True when no program has a compiled fragment stage; false for null.
bool ZelShader_isTransformFeedback(ZelShader shader);

// The program record that serves the method: triangles, strips and fans the triangle program;
// lines and line strips the line program; points and every other number the point program.
// Borrowed from the shader; read or write it only while holding the shader's lock.
ZelShaderProgram *ZelShader_getProgramForMethod(ZelShader shader, ZelMesh_ElementAssemblyMethod method);

// Takes and gives back the shader's lock, for the activation module.
void ZelShader_lock(ZelShader shader);
void ZelShader_unlock(ZelShader shader);

// --- Uniforms ---
// The shader must not be null (logged and ignored if it is). Each setter adds the name at the
// end or replaces the entry of that name in place, whatever kind it held before: the previous
// value is released by the kind it was stored as. Retained kinds retain what they store.

void ZelShader_setUniform_ZelImage(ZelShader shader, ZelText name, ZelImage image);
void ZelShader_setUniform_ZelBoolean(ZelShader shader, ZelText name, ZelBoolean value);
void ZelShader_setUniform_ZelInteger(ZelShader shader, ZelText name, ZelInteger value);
void ZelShader_setUniform_ZelReal(ZelShader shader, ZelText name, ZelReal value);
void ZelShader_setUniform_ZelPoint2d(ZelShader shader, ZelText name, ZelPoint2d value);
void ZelShader_setUniform_ZelPoint3d(ZelShader shader, ZelText name, ZelPoint3d value);
void ZelShader_setUniform_ZelPoint4d(ZelShader shader, ZelText name, ZelPoint4d value);
// Stored premultiplied: (r × a, g × a, b × a, a).
void ZelShader_setUniform_ZelColor(ZelShader shader, ZelText name, ZelColor value);
void ZelShader_setUniform_ZelList_ZelBoolean(ZelShader shader, ZelText name, ZelList_ZelBoolean list);
void ZelShader_setUniform_ZelList_ZelInteger(ZelShader shader, ZelText name, ZelList_ZelInteger list);
void ZelShader_setUniform_ZelList_ZelReal(ZelShader shader, ZelText name, ZelList_ZelReal list);
void ZelShader_setUniform_ZelList_ZelPoint2d(ZelShader shader, ZelText name, ZelList_ZelPoint2d list);
void ZelShader_setUniform_ZelList_ZelPoint3d(ZelShader shader, ZelText name, ZelList_ZelPoint3d list);
void ZelShader_setUniform_ZelList_ZelPoint4d(ZelShader shader, ZelText name, ZelList_ZelPoint4d list);
// Stores a premultiplied copy; the caller's list is left as it was and stays the caller's.
void ZelShader_setUniform_ZelList_ZelColor(ZelShader shader, ZelText name, ZelList_ZelColor list);
// matrix: a heap-registered block of 4, 9 or 16 floats (column-major), retained.
void ZelShader_setUniform_mat2(ZelShader shader, ZelText name, float *matrix);
void ZelShader_setUniform_mat3(ZelShader shader, ZelText name, float *matrix);
void ZelShader_setUniform_mat4(ZelShader shader, ZelText name, float *matrix);

// The image of the first "ZelImage" uniform of that name, borrowed; null when there is none.
ZelImage ZelShader_getUniform_ZelImage(ZelShader shader, ZelText name);

// The first non-null image among the image uniforms, borrowed; null when there is none.
ZelImage ZelShader_getFirstImage(ZelShader shader);

// Whether the type text is one whose value the shader retains.
bool ZelShader_isRetainedUniformType(ZelText type);

// --- Queries ---

// Null is opaque. Not opaque when marked transparent or alpha-to-coverage, or when a colour
// uniform has alpha below 1 (or NaN), a colour list is not all opaque (an empty one is not),
// a real named "alpha" is below 1, or an image's internal format has alpha.
bool ZelShader_isOpaque(ZelShader shader);

// True for a shader that is not null and not the shared default shader.
bool ZelShader_isPopulated(ZelShader shader);

// --- Type family ---

// A new JSON object {"pointer": address}; null for a null shader.
struct json_object *ZelShader_getJson(ZelShader shader);
struct json_object *ZelShader_getInterprocessJson(ZelShader shader);
// Null JSON gives null; {"pointer": ...} the live shader at that address (borrowed; null when
// no live shader is there, or its count is 0); any other JSON the shared default shader.
ZelShader ZelShader_makeFromJson(struct json_object *json);
// The compact JSON text, malloc'ed; the caller frees it.
char *ZelShader_getString(ZelShader shader);
char *ZelShader_getInterprocessString(ZelShader shader);
ZelShader ZelShader_makeFromString(const char *string);
// A malloc'ed copy of the name, "No shader" for null; the caller frees it.
char *ZelShader_getSummary(ZelShader shader);
void ZelShader_retain(ZelShader shader);
void ZelShader_release(ZelShader shader);
// The shader itself, or the shared default shader for null.
ZelShader ZelShader_make_ZelShader(ZelShader shader);

// --- Coordinate helpers ---

// Composition coordinates (x from -1 to 1, y scaled by the image's aspect ratio) to the
// image's normalised texture coordinates.
ZelPoint2d ZelShader_samplerCoordinatesFromZelCoordinates(ZelImage image, ZelPoint2d point);
ZelReal ZelShader_samplerSizeFromZelSize(ZelReal size);
ZelPoint2d ZelShader_samplerRectCoordinatesFromNormalizedCoordinates(ZelPoint2d point, unsigned long width,
                                                                     unsigned long height);

extern const char *const ZelShader__moduleDetails;

#ifdef __cplusplus
}
#endif

#include "ZelShaderActivation.h"
#include "ZelShaderBuiltIn.h"
