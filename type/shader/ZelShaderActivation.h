// Shader activation: turns a shader into GL state. Compiles and links, once per program (and
// again when an image's texture target changes), after rewriting the image macros of its
// sources; makes the program current on a context, skipping the switch when the context
// already uses it; hands every uniform to GL, binding images to texture units and adding the
// derived uniforms of images and lists; supplies the built-ins TIMEDELTA, DATE, FRAMEINDEX,
// two noise textures and copies of the colour and depth buffers.
//
// Every function that takes a context must run inside a ZelGlContext_perform block on it.
#pragma once

#include <stdbool.h>

#include "ZelGlContext.h"
#include "ZelGlProgram.h"
#include "ZelMesh.h"

#ifdef __cplusplus
class ZelShaderIssues;
extern "C" {
#endif

typedef struct _ZelShader *ZelShader;

// The two noise textures (256 × 256, GL_RGBA, repeat, nearest), made on first use and never
// freed; 0 until then.
extern unsigned int ZelShader_perlinTexture;
extern unsigned int ZelShader_gradTexture;

// Compiles and links the program serving the method if it was not attempted yet, compile and
// link problems going to issues (may be null: then to the log). True when a linked program is
// there. False for null.
bool ZelShader_upload(ZelShader shader, ZelMesh_ElementAssemblyMethod method, ZelGlContext context,
                      ZelShaderIssues *issues);

// Compiles on demand; with a linked program writes, for each out-pointer given, the attribute
// location of "position", "normal", "textureCoordinate" and "vertexColor" (-1 when absent) and
// gives true. False, with the outputs untouched, when there is no program.
bool ZelShader_getAttributeLocations(ZelShader shader, ZelMesh_ElementAssemblyMethod method, ZelGlContext context,
                                     int *position, int *normal, int *textureCoordinate, int *vertexColor);

// Prepares the shader for drawing primitives of the method: makes the program current, hands
// every uniform to GL. On success writes the linked program to *program (when given) and keeps
// the shader locked until ZelShader_deactivate. False (logged) with the lock released when there
// is no program. False for null.
bool ZelShader_activate(ZelShader shader, ZelMesh_ElementAssemblyMethod method, ZelGlContext context,
                        ZelGlProgram *program);

// Undoes the texture bindings of the matching activation, releases the buffer copies and the
// lock. Call exactly once after each successful activation, on the same thread, with the same
// method and context; never after a failed one.
void ZelShader_deactivate(ZelShader shader, ZelMesh_ElementAssemblyMethod method, ZelGlContext context);

// Forgets which program this module made current on the context (and makes none current), for
// code that changes the current program by other means.
void ZelShader_resetContext(ZelGlContext context);

#ifdef __cplusplus
// The source with its image macros rewritten for the shader's image uniforms, as compiling
// does; records each image's texture target in its uniform. Call with the shader's lock held.
// stage: 0 vertex, 1 geometry, 2 fragment. Problems go to issues, or to the log when null.
// A new malloc'ed text the caller frees; null for a null source.
char *ZelShader_replaceImageMacros(ZelShader shader, const char *source, int stage, ZelShaderIssues *issues);
#endif

#ifdef __cplusplus
}
#endif
