// Linked GL programs, made once per set of stages and shared, with their uniform locations.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include "ZelGlContext.h"

#ifdef __cplusplus
class ZelShaderIssues;
extern "C" {
#else
typedef struct ZelShaderIssues ZelShaderIssues;
#endif

// A linked program: its GL name (0 = not linked) and the pool's record for look-ups.
// Both are owned by the pool and live until the process ends.
typedef struct {
  unsigned int programName;
  void *program;
} ZelGlProgram;

// Inside perform: the program linking the given compiled stages (geometry 0 and fragment 0
// mean none), from the cache or linked now. name names the program in messages.
// assemblyMethod and expectedOutputPrimitiveCount describe what a geometry stage receives
// and emits; with GLSL 1.50 geometry stages its layout qualifiers carry both, so they only
// serve messages. After linking, every sampler uniform is given a texture unit of its own
// (counting down from the highest), so samplers the caller never sets cannot collide on
// unit 0 with samplers of another type. Gives {0, null} when linking fails; the linker's
// messages then go to issues (stage ZelShaderIssues::Program) or to the log.
ZelGlProgram ZelGlProgram_use(ZelGlContext context, const char *name, unsigned int vertexShader,
                              unsigned int geometryShader, unsigned int fragmentShader, int assemblyMethod,
                              unsigned int expectedOutputPrimitiveCount, ZelShaderIssues *issues);

// The location of the named uniform in the linked program, -1 when it has none (or the
// program is not linked). An array's first element answers to both "name" and "name[0]".
// Needs no GL context; callable from any thread.
int ZelGlProgram_getUniformLocation(ZelGlProgram program, const char *name);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
