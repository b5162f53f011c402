// Names of GL constants, for logs and summaries.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#endif

// A new text naming the constant as GL headers spell it ("GL_BGRA", "GL_TEXTURE_RECTANGLE",
// "GL_RGBA16F_ARB"), which the caller frees with free(). An unknown value gives its number
// in hexadecimal ("0x1234"). Never null.
char *ZelGl_stringForConstant(unsigned int constant);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
