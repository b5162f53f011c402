// Small GL helpers for tests: a program from two texts, a framebuffer on a texture, a
// full-viewport quad and pixel reads.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zeltest {

inline GLuint compile(GLenum type, const std::string &source, std::string *log = nullptr) {
  GLuint shader = glCreateShader(type);
  const char *text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    if (log) {
      char buffer[4096] = {};
      glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
      *log = buffer;
    }
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// A framebuffer drawing into level 0 of texture (on target), bound on return; the viewport
// covers the texture.
class Framebuffer {
public:
  Framebuffer(GLenum target, GLuint texture, int width, int height) {
    glGenFramebuffers(1, &m_name);
    glBindFramebuffer(GL_FRAMEBUFFER, m_name);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, texture, 0);
    glViewport(0, 0, width, height);
  }
  ~Framebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_name);
  }
  bool isComplete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }
  Framebuffer(const Framebuffer &) = delete;
  Framebuffer &operator=(const Framebuffer &) = delete;

private:
  GLuint m_name = 0;
};

// Draws two triangles covering the viewport with the current program, the vertex position
// (x, y in -1..1) in attribute location of "position".
inline void drawQuad(GLuint program, float x0 = -1, float y0 = -1, float x1 = 1, float y1 = 1) {
  const float vertices[] = {x0, y0, x1, y0, x0, y1, x1, y1};
  GLuint vao = 0, buffer = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
  GLint position = glGetAttribLocation(program, "position");
  glEnableVertexAttribArray((GLuint)position);
  glVertexAttribPointer((GLuint)position, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisableVertexAttribArray((GLuint)position);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteBuffers(1, &buffer);
  glBindVertexArray(0);
  glDeleteVertexArrays(1, &vao);
}

// The BGRA bytes of one pixel of the bound read framebuffer.
inline std::array<uint8_t, 4> readPixel(int x, int y) {
  std::array<uint8_t, 4> pixel{};
  glReadPixels(x, y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

inline const char *kPassThroughVertex = "#version 120\n"
                                        "attribute vec2 position;\n"
                                        "varying vec2 fragmentTextureCoordinate;\n"
                                        "void main() {\n"
                                        "  fragmentTextureCoordinate = position * 0.5 + 0.5;\n"
                                        "  gl_Position = vec4(position, 0.0, 1.0);\n"
                                        "}\n";

} // namespace zeltest
