// The one shared OpenGL context of the process and the only door through which GL work runs.
//
// The context is a desktop-GL compatibility context on Mesa's surfaceless EGL platform: it
// needs no display and no window. It is made current only inside ZelGlContext_perform, on
// the thread that runs the block, and released again when the outermost perform returns, so
// no thread ever finds a context current outside a perform block.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
#include <type_traits>
extern "C" {
#endif

// Handle to the shared context. Every function that does GL work takes it; it is also the
// key of ZelShaderContextMap. There is exactly one per process and it lives until exit.
typedef struct ZelGlContext_struct *ZelGlContext;

// A block run on the shared context: context is the shared handle, userData the caller's.
typedef void (*ZelGlContextBlock)(ZelGlContext context, void *userData);

// Runs the block synchronously on the shared context and returns when it has returned.
// A call made from inside a block on the same thread runs its block at once; calls from
// other threads wait until the running block (and every block it nests) has finished.
// When no context can be made (no EGL driver) this logs once and does not run the block.
void ZelGlContext_perform(ZelGlContextBlock block, void *userData);

// Starts making the shared context on a worker and returns at once, so that the driver loads
// while the caller goes on (the process's start does this before the application's window
// exists). The first perform then finds the context made, or waits until it is. Only the
// first call does anything.
void ZelGlContext_prepare(void);

// Chooses how many threads the software rasterizer (the driver used where no GPU is) runs:
// one per processor, at most 8, unless LP_NUM_THREADS already says. Most frames of a window
// redraw a small changed part, and every frame wakes each of those threads, so beyond a few
// more threads only add wake-ups (on 15 processors: a one-field change 1.2 ms at 8 threads,
// 2.0 ms at 15; a whole frame 6.1 ms against 5.4 ms). Sets the environment: call it before
// any other thread starts. No effect with a GPU driver.
void ZelGlContext_chooseRasterizerThreads(void);

// Whether the calling thread is inside a perform block.
bool ZelGlContext_isPerforming(void);

// True on an OpenGL 3.2 core context (GLSL "#version 150"); our context is a compatibility
// context, so this is false and every "#version 120" path is taken.
bool ZelGlContext_isOpenGL32Core(ZelGlContext context);

// The highest multisample count the context supports (GL_MAX_SAMPLES; 4 on llvmpipe).
// Renders lower their request to it. Enters perform (nesting is fine); a null context gives 0.
int ZelGlContext_getMaximumSupportedMultisampling(ZelGlContext context);

// The id of the renderer behind the context: a fixed value, the software renderer's id,
// since our only renderer is Mesa's software rasteriser.
int ZelGlContext_getCurrentRendererId(ZelGlContext context);

// Logs every pending OpenGL error of the context with the caller's location, one line per
// error with the error's name. Must be called inside perform.
void _VGL(ZelGlContext context, const char *file, int line, const char *function);

#ifdef __cplusplus
}

// Runs a callable (taking ZelGlContext) through ZelGlContext_perform without allocating.
template <class F> inline void ZelGlContext_perform(F &&function) {
  ZelGlContext_perform(
      [](ZelGlContext context, void *userData) { (*static_cast<std::remove_reference_t<F> *>(userData))(context); },
      const_cast<void *>(static_cast<const void *>(&function)));
}
#endif

// Checks for GL errors at the caller's location.
#define ZEL_VGL(context) _VGL((context), __FILE__, __LINE__, __func__)

#pragma GCC visibility pop
