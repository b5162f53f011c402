#include "ZelGlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "ZelDispatch.h"
#include "ZelLog.h"

struct ZelGlContext_struct {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
};

namespace {

// The software rasterizer's threads at most (see ZelGlContext_chooseRasterizerThreads).
constexpr unsigned maximumRasterizerThreads = 8;

// The one context, and what serialises access to it. The display is never terminated:
// terminating it at exit unloads the driver, whose allocations then show up as leaks.
class SharedContext {
public:
  static SharedContext &instance() {
    static SharedContext *shared = new SharedContext; // lives until exit, never destroyed
    return *shared;
  }

  void perform(ZelGlContextBlock block, void *userData) {
    if (t_depth > 0) {
      DepthScope depth;
      block(&m_handle, userData);
      return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ensureCreated())
      return;
    if (!eglMakeCurrent(m_handle.display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_handle.context)) {
      ZEL_LOG("Error: couldn't make the shared GL context current (EGL error 0x%x).", eglGetError());
      return;
    }
    // Released even if the block throws, so no thread keeps the context.
    struct CurrentScope {
      EGLDisplay display;
      ~CurrentScope() { eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
    } current{m_handle.display};
    DepthScope depth;
    block(&m_handle, userData);
  }

  // Makes the context if nobody has yet; it stays current nowhere.
  void prepare() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureCreated();
  }

  static bool isPerforming() { return t_depth > 0; }

private:
  struct DepthScope {
    DepthScope() { ++t_depth; }
    ~DepthScope() { --t_depth; }
  };

  SharedContext() = default;

  // Called with m_mutex held.
  bool ensureCreated() {
    if (m_handle.context != EGL_NO_CONTEXT)
      return true;
    if (m_failed)
      return false;
    m_failed = true;
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
      ZEL_LOG("Error: no surfaceless EGL display (EGL error 0x%x); GL work is skipped.", eglGetError());
      return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
      ZEL_LOG("Error: eglInitialize failed (EGL error 0x%x); GL work is skipped.", eglGetError());
      return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
      ZEL_LOG("Error: EGL offers no desktop OpenGL (EGL error 0x%x); GL work is skipped.", eglGetError());
      return false;
    }
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                 EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
      ZEL_LOG("Error: couldn't create the shared GL context (EGL error 0x%x); GL work is skipped.", eglGetError());
      return false;
    }
    m_handle.display = display;
    m_handle.context = context;
    m_failed = false;
    return true;
  }

  ZelGlContext_struct m_handle;
  bool m_failed = false;
  std::mutex m_mutex;
  static thread_local int t_depth;
};

thread_local int SharedContext::t_depth = 0;

const char *glErrorName(GLenum error) {
  switch (error) {
  case GL_INVALID_ENUM:
    return "GL_INVALID_ENUM";
  case GL_INVALID_VALUE:
    return "GL_INVALID_VALUE";
  case GL_INVALID_OPERATION:
    return "GL_INVALID_OPERATION";
  case GL_STACK_OVERFLOW:
    return "GL_STACK_OVERFLOW";
  case GL_STACK_UNDERFLOW:
    return "GL_STACK_UNDERFLOW";
  case GL_OUT_OF_MEMORY:
    return "GL_OUT_OF_MEMORY";
  case GL_INVALID_FRAMEBUFFER_OPERATION:
    return "GL_INVALID_FRAMEBUFFER_OPERATION";
  default:
    return "unknown GL error";
  }
}

} // namespace

extern "C" void ZelGlContext_perform(ZelGlContextBlock block, void *userData) {
  if (!block) {
    ZEL_LOG("Error: ZelGlContext_perform needs a block.");
    return;
  }
  SharedContext::instance().perform(block, userData);
}

extern "C" void ZelGlContext_prepare(void) {
  static std::once_flag once;
  std::call_once(once, [] {
    ZelDispatch_asyncF(ZelDispatch_getGlobalQueue(0), nullptr, [](void *) { SharedContext::instance().prepare(); });
  });
}

extern "C" void ZelGlContext_chooseRasterizerThreads(void) {
  // Without overwriting: a count the person set stays.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, maximumRasterizerThreads);
  setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
}

extern "C" bool ZelGlContext_isPerforming(void) {
  return SharedContext::isPerforming();
}

extern "C" bool ZelGlContext_isOpenGL32Core(ZelGlContext) {
  return false;
}

extern "C" int ZelGlContext_getMaximumSupportedMultisampling(ZelGlContext context) {
  if (!context)
    return 0;
  // The limit never changes; ask the driver once. The once runs inside perform, never
  // around it: a once that entered perform would deadlock against a thread that holds
  // perform and then reaches the same once.
  static int limit = 0;
  static std::once_flag once;
  ZelGlContext_perform([](ZelGlContext) {
    std::call_once(once, [] {
      GLint samples = 0;
      glGetIntegerv(GL_MAX_SAMPLES, &samples);
      limit = samples;
    });
  });
  return limit;
}

extern "C" int ZelGlContext_getCurrentRendererId(ZelGlContext) {
  return 0x00020400;
}

extern "C" void _VGL(ZelGlContext context, const char *file, int line, const char *function) {
  if (!context)
    return;
  // A context that lost its state keeps reporting; bound the loop so a check never hangs.
  for (int i = 0; i < 32; ++i) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR)
      return;
    ZelLog(file ? file : "", line > 0 ? (unsigned int)line : 0, function ? function : "", "OpenGL error %d 0x%x (%s)",
           (int)error, (unsigned int)error, glErrorName(error));
  }
}
