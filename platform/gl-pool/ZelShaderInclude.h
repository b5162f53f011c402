// GLSL include files: texts registered by name and expanded where a source says
// #include "name".
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
#include <string>

class ZelShaderIssues;

// Expands every line of the form  #include "name"  (white space allowed around the words)
// with the text registered under name, recursively; a file already expanded in this source
// is not expanded again, so include cycles end. An unknown name is left in place (so the
// compiler rejects the line) and reported to issues for stage (or logged when issues is
// null). Returns the expanded text.
std::string ZelShaderInclude_expand(const std::string &source, int stage, ZelShaderIssues *issues);

extern "C" {
#endif

// Registers (or replaces) the text of an include file. Both texts are copied. Callable
// from any thread; null arguments are ignored.
void ZelShaderInclude_register(const char *name, const char *text);

// Whether an include file of that name is registered.
bool ZelShaderInclude_isRegistered(const char *name);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
