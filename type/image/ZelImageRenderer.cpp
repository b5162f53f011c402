#include "ZelImageRenderer.h"
#include "ZelImageSize.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "ZelApp.h"
#include "ZelGlBufferPool.h"
#include "ZelGlContext.h"
#include "ZelGlDrawScope.h"
#include "ZelGlTexturePool.h"
#include "ZelIoSurfacePool.h"
#include "ZelLog.h"

namespace {

constexpr unsigned long kQuadBytes = 128;

// Four positions (x, y, z, w), then four texture coordinates (s, t, 0, 0): a triangle strip
// over the whole viewport.
const float kQuadData[32] = {
    -1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1, //
    0,  0,  0, 0, 1, 0,  0, 0, 0,  1, 0, 0, 1, 1, 0, 0,
};

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The process's shared objects. Read and written only inside ZelGlContext_perform, which
// serialises every thread's GL work, so the perform lock guards them too.
struct RendererGlobals {
  bool made = false;
  GLuint framebuffer = 0;
  GLuint vertexArray = 0;
  unsigned int quadDataBuffer = 0;
};

RendererGlobals globals;

// Makes the shared objects if they are not there; true when this call made them, so that the
// caller registers their clean-up (outside the GL block).
bool ensureGlobals(ZelGlContext context) {
  if (globals.made)
    return false;
  glGenVertexArrays(1, &globals.vertexArray);
  glBindVertexArray(globals.vertexArray);
  globals.quadDataBuffer = ZelGlPool_use(context, ZelGlPool_ArrayBuffer, kQuadBytes);
  ZelGlPool_retain(globals.quadDataBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, globals.quadDataBuffer);
  glBufferSubData(GL_ARRAY_BUFFER, 0, kQuadBytes, kQuadData);
  glBindVertexArray(0);
  glFlush();
  glGenFramebuffers(1, &globals.framebuffer);
  globals.made = true;
  return true;
}

// Deletes the shared objects when the composition ends. The one-time set-up is undone with
// them, so a composition started later in the same process makes fresh ones instead of
// drawing with deleted names.
void cleanUp() {
  ZelGlContext_perform([](ZelGlContext) {
    if (!globals.made)
      return;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ZelGlPool_release(ZelGlPool_ArrayBuffer, kQuadBytes, globals.quadDataBuffer);
    glDeleteVertexArrays(1, &globals.vertexArray);
    glDeleteFramebuffers(1, &globals.framebuffer);
    globals = RendererGlobals{};
  });
}

// Draws the full-viewport quad with the shader into the target through the shared
// framebuffer; false when the shader cannot be drawn. Every binding it makes is undone.
bool drawQuad(ZelGlContext context, ZelShader shader, const ZelGlDrawTarget &target, unsigned long width,
              unsigned long height, bool opaque) {
  ZelGlDrawScope scope;
  glViewport(0, 0, ZelImageSize_glSide(width), ZelImageSize_glSide(height));
  scope.attachColor(globals.framebuffer, target.target(), target.texture());
  if (!opaque) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  int position = -1, textureCoordinate = -1;
  if (!ZelShader_getAttributeLocations(shader, ZelMesh_IndividualTriangles, context, &position, nullptr,
                                       &textureCoordinate, nullptr)) {
    if (ZelIsDebugEnabled())
      ZEL_LOG("%s", "Error: Failed to get attribute locations.");
    return false;
  }
  ZelGlProgram program{0, nullptr};
  if (!ZelShader_activate(shader, ZelMesh_IndividualTriangles, context, &program)) {
    ZEL_LOG("%s", "Shader activation failed.");
    return false;
  }
  scope.atEnd([&] { ZelShader_deactivate(shader, ZelMesh_IndividualTriangles, context); });

  glBindVertexArray(globals.vertexArray);
  for (const char *matrix : {"projectionMatrix", "cameraMatrixInverse", "modelviewMatrix"})
    glUniformMatrix4fv(ZelGlProgram_getUniformLocation(program, matrix), 1, GL_FALSE, kIdentity);
  glUniform1i(ZelGlProgram_getUniformLocation(program, "useFisheyeProjection"), 0);
  const int aspectRatio = ZelGlProgram_getUniformLocation(program, "aspectRatio");
  if (aspectRatio != -1)
    glUniform1f(aspectRatio, (float)width / (float)height);
  const int viewportSize = ZelGlProgram_getUniformLocation(program, "viewportSize");
  if (viewportSize != -1)
    glUniform2f(viewportSize, (float)width, (float)height);

  glBindBuffer(GL_ARRAY_BUFFER, globals.quadDataBuffer);
  scope.enableAttribute((GLuint)position);
  glVertexAttribPointer((GLuint)position, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
  if (textureCoordinate != -1) {
    scope.enableAttribute((GLuint)textureCoordinate);
    glVertexAttribPointer((GLuint)textureCoordinate, 4, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void *>(64));
  }
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  return true;
}

// The destination of a draw: a pooled surface, the caller's texture, or a new pool texture.
ZelGlDrawTarget targetFor(ZelGlContext context, bool toSurface, bool toRectangle, unsigned int specifiedTexture,
                          unsigned int internalFormat, unsigned int baseFormat, unsigned long width,
                          unsigned long height) {
  const auto w = ZelImageSize_poolSide(width), h = ZelImageSize_poolSide(height);
  if (toSurface)
    return ZelGlDrawTarget::surface(context, w, h);
  const GLenum target = toRectangle ? GL_TEXTURE_RECTANGLE : GL_TEXTURE_2D;
  if (specifiedTexture)
    return ZelGlDrawTarget::given(specifiedTexture, target, w, h);
  return ZelGlDrawTarget::pooled(context, target, internalFormat, baseFormat, w, h);
}

unsigned int drawOnContext(ZelGlContext context, ZelShader shader, unsigned long width, unsigned long height,
                           ZelImageColorDepth colorDepth, bool toSurface, bool toRectangle,
                           unsigned int specifiedTexture, unsigned int *outputInternalFormat) {
  const bool opaque = ZelShader_isOpaque(shader);
  const unsigned int baseFormat = opaque ? GL_BGR : GL_BGRA;
  const unsigned int internalFormat = ZelImageColorDepth_getGlInternalFormat(baseFormat, colorDepth);
  if (outputInternalFormat)
    *outputInternalFormat = internalFormat;

  ZelGlDrawTarget target =
      targetFor(context, toSurface, toRectangle, specifiedTexture, internalFormat, baseFormat, width, height);
  if (!target.texture() || !drawQuad(context, shader, target, width, height, opaque))
    return 0;
  const unsigned int result = target.handOn();
  glFlush();
  return result;
}

} // namespace

extern "C" {

void *ZelImageRenderer_make(void) {
  return nullptr;
}

unsigned int ZelImageRenderer_draw_internal(ZelShader shader, unsigned long pixelsWide, unsigned long pixelsHigh,
                                            ZelImageColorDepth imageColorDepth, bool outputToIOSurface,
                                            bool outputToGlTextureRectangle, unsigned int outputToSpecifiedTexture,
                                            unsigned int *outputInternalFormat) {
  if (!ZelImageSize_isAllowed(pixelsWide, pixelsHigh))
    return 0;
  unsigned int result = 0;
  bool madeGlobals = false;
  ZelGlContext_perform([&](ZelGlContext context) {
    madeGlobals = ensureGlobals(context);
    result = drawOnContext(context, shader, pixelsWide, pixelsHigh, imageColorDepth, outputToIOSurface,
                           outputToGlTextureRectangle, outputToSpecifiedTexture, outputInternalFormat);
  });
  if (madeGlobals)
    ZelAddCompositionFiniCallback(cleanUp);
  return result;
}

ZelImage ZelImageRenderer_render(ZelShader shader, unsigned long pixelsWide, unsigned long pixelsHigh,
                                 ZelImageColorDepth imageColorDepth) {
  if (!pixelsWide || !pixelsHigh)
    return nullptr;
  unsigned int internalFormat = 0;
  const unsigned int texture =
      ZelImageRenderer_draw_internal(shader, pixelsWide, pixelsHigh, imageColorDepth, false, false, 0, &internalFormat);
  if (!texture)
    return nullptr;
  ZelImage image = ZelImage_make(texture, internalFormat, pixelsWide, pixelsHigh);
  if (ZelImage source = ZelShader_getFirstImage(shader); image && source)
    image->scaleFactor = source->scaleFactor;
  return image;
}

ZelImage ZelImageRenderer_draw(void *, ZelShader shader, unsigned long pixelsWide, unsigned long pixelsHigh,
                               ZelImageColorDepth imageColorDepth) {
  return ZelImageRenderer_render(shader, pixelsWide, pixelsHigh, imageColorDepth);
}

} // extern "C"
