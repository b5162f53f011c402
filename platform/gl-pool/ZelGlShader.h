// Compiled GL shaders, made once per distinct source and shared.
//
// Before compiling, a source is prepared for this platform:
//  - #include "name" lines are expanded (ZelShaderInclude);
//  - after the #version line come definitions of what image-sampling code expects, for each
//    that the source uses and does not define itself: VVSAMPLER_2DBYPIXEL,
//    VVSAMPLER_2DRECTBYPIXEL, VVSAMPLER_2DBYNORM, VVSAMPLER_2DRECTBYNORM (sampler, image
//    rectangle, image size, flip flag, coordinate) and isf_FragNormCoord (the fragment's
//    normalised coordinate, fragmentTextureCoordinate);
//  - a geometry stage's "#version 120" becomes "#version 150 compatibility", since the
//    driver offers geometry shaders only through GLSL 1.50; geometry texts are written in
//    GLSL 1.50 with layout qualifiers.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
#include <string>

#include "ZelGlContext.h"
#include "ZelShaderIssues.h"

// The prepared text that ZelGlShader_use compiles for a source of that type (for tests
// and diagnostics).
std::string ZelGlShader_prepareSource(unsigned int type, const std::string &source, ZelShaderIssues *issues);

extern "C" {
#endif

// Inside perform: the name of a compiled shader of type (GL_VERTEX_SHADER,
// GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER) for source, from the cache or compiled now.
// Owned by the pool (never delete it). Returns 0 when it does not compile; the compiler's
// messages then go to issues, one per line with its line number when the compiler gives one
// (or to the log when issues is null).
unsigned int ZelGlShader_use(ZelGlContext context, unsigned int type, const char *source, ZelShaderIssues *issues);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
