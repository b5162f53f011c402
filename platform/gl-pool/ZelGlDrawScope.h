// Scopes for the renderers' GL work, so that no exit path restores state or gives back a
// pooled object by hand:
//   ZelGlDrawScope   saves the framebuffer, vertex array, array buffer and viewport and
//                    restores them when it ends; detaches the colour attachment and turns off
//                    the vertex attributes it was asked to set up; runs added clean-ups (a
//                    shader's deactivation). The current program is left alone: the shader
//                    module tracks it per context and skips binding a program it thinks is
//                    current, so only it may change it
//   ZelGlDrawTarget  where a draw goes (a pooled surface, a pooled texture or a texture of the
//                    caller's), given back to its pool when it ends unless handed on
// Both live inside ZelGlContext_perform.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus

#include <GL/gl.h>
#include <GL/glext.h>

#include <functional>
#include <ranges>
#include <utility>
#include <vector>

#include "ZelGlContext.h"
#include "ZelGlTexturePool.h"
#include "ZelIoSurfacePool.h"

class ZelGlDrawScope {
public:
  ZelGlDrawScope() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_framebuffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &m_vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_arrayBuffer);
    glGetIntegerv(GL_VIEWPORT, m_viewport);
  }
  ~ZelGlDrawScope() {
    // Newest first; plain reverse iterators, since clang 14 can't use libstdc++ 12's ranges.
    for (auto cleanUp = m_cleanUps.rbegin(); cleanUp != m_cleanUps.rend(); ++cleanUp)
      (*cleanUp)();
    for (GLuint attribute : m_attributes)
      glDisableVertexAttribArray(attribute);
    if (m_attachedTarget)
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, m_attachedTarget, 0, 0);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(m_arrayBuffer));
    glBindVertexArray(static_cast<GLuint>(m_vertexArray));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_framebuffer));
    glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
  }
  ZelGlDrawScope(const ZelGlDrawScope &) = delete;
  ZelGlDrawScope &operator=(const ZelGlDrawScope &) = delete;

  // Binds the framebuffer with the texture as its colour attachment, detached at the end.
  void attachColor(GLuint framebuffer, GLenum target, GLuint texture) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, texture, 0);
    m_attachedTarget = target;
  }

  // Turns the vertex attribute on; it is turned off at the end.
  void enableAttribute(GLuint attribute) {
    glEnableVertexAttribArray(attribute);
    m_attributes.push_back(attribute);
  }

  // Runs the clean-up when the scope ends, before the saved state comes back; clean-ups run in
  // the reverse order of their adding (a shader's deactivation, say).
  void atEnd(std::function<void()> cleanUp) { m_cleanUps.push_back(std::move(cleanUp)); }

private:
  GLint m_framebuffer = 0;
  GLint m_vertexArray = 0;
  GLint m_arrayBuffer = 0;
  GLint m_viewport[4] = {0, 0, 0, 0};
  GLenum m_attachedTarget = 0;
  std::vector<GLuint> m_attributes;
  std::vector<std::function<void()>> m_cleanUps;
};

class ZelGlDrawTarget {
public:
  // A pooled surface of width × height (its rectangle texture is the target).
  static ZelGlDrawTarget surface(ZelGlContext context, unsigned short width, unsigned short height) {
    ZelGlDrawTarget target(GL_TEXTURE_RECTANGLE, 0, width, height);
    target.m_surface = ZelIoSurfacePool_use(context, width, height, &target.m_texture);
    if (!target.m_surface)
      target.m_texture = 0;
    return target;
  }

  // A texture the caller owns; it stays the caller's.
  static ZelGlDrawTarget given(unsigned int texture, GLenum target, unsigned short width, unsigned short height) {
    ZelGlDrawTarget t(target, 0, width, height);
    t.m_texture = texture;
    return t;
  }

  // A new texture from the pool, allocated with the internal and base formats.
  static ZelGlDrawTarget pooled(ZelGlContext context, GLenum target, unsigned int internalFormat,
                                unsigned int baseFormat, unsigned short width, unsigned short height) {
    ZelGlDrawTarget t(target, internalFormat, width, height);
    t.m_texture = ZelGlTexturePool_use(context, ZelGlTexturePool_Allocate, target, internalFormat, width, height,
                                       baseFormat, nullptr);
    t.m_fromPool = true;
    return t;
  }

  ZelGlDrawTarget(ZelGlDrawTarget &&other) noexcept
      : m_surface(std::exchange(other.m_surface, nullptr)), m_texture(std::exchange(other.m_texture, 0)),
        m_fromPool(std::exchange(other.m_fromPool, false)), m_target(other.m_target),
        m_internalFormat(other.m_internalFormat), m_width(other.m_width), m_height(other.m_height) {}
  ZelGlDrawTarget &operator=(ZelGlDrawTarget &&) = delete;
  ZelGlDrawTarget(const ZelGlDrawTarget &) = delete;
  ZelGlDrawTarget &operator=(const ZelGlDrawTarget &) = delete;

  // Not handed on: a surface goes back to its pool unused, a pool texture back to the pool.
  ~ZelGlDrawTarget() {
    if (m_surface) {
      ZelIoSurfacePool_disuse(m_surface, false);
    } else if (m_fromPool && m_texture) {
      ZelGlTexture_retain(m_texture, nullptr, nullptr);
      ZelGlTexture_release(ZelGlTexturePool_Allocate, m_target, m_internalFormat, m_width, m_height, m_texture);
    }
  }

  // The texture to draw into; 0 when none could be had.
  unsigned int texture() const { return m_texture; }
  GLenum target() const { return m_target; }

  // Hands the drawn target on: a surface's pixels are copied into it and its global id is
  // returned; otherwise the texture name (a pool texture with a count of 0, for the caller to
  // wrap). Afterwards the target holds nothing.
  unsigned int handOn() {
    unsigned int result = m_texture;
    if (m_surface) {
      result = ZelIoSurfacePool_getId(m_surface);
      ZelIoSurfacePool_disuse(std::exchange(m_surface, nullptr), true);
    }
    m_texture = 0;
    m_fromPool = false;
    return result;
  }

private:
  ZelGlDrawTarget(GLenum target, unsigned int internalFormat, unsigned short width, unsigned short height)
      : m_target(target), m_internalFormat(internalFormat), m_width(width), m_height(height) {}

  ZelIoSurfacePoolEntry m_surface = nullptr;
  unsigned int m_texture = 0;
  bool m_fromPool = false;
  GLenum m_target;
  unsigned int m_internalFormat;
  unsigned short m_width;
  unsigned short m_height;
};

#endif

#pragma GCC visibility pop
