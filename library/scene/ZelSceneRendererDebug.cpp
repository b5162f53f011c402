// The scene renderer's debug checks (debug output on only): the vertex state an item is about
// to be drawn with, and whether the context's renderer changed between frames.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ZelCglPixelFormat.h"
#include "ZelLog.h"
#include "ZelSceneRendererInternal.h"

// Reads the GL state an item is about to be drawn with, and logs whatever doesn't fit its mesh.
// The draw code asks for the position attribute's location first and, once the item's vertex array
// is bound, passes it to the bounds check, which works out the bytes the draw would fetch. A
// location of -1 means there is nothing to check. The renderer check stands apart and compares the
// context's renderer with the id kept in the scene renderer. Findings go to the log only, so the
// draw goes on regardless.
int ZelSceneRenderer_debugPositionLocation(ZelShader shader, ZelMesh_ElementAssemblyMethod method,
                                           ZelGlContext context) {
  int position = -1, normal = -1, textureCoordinate = -1, vertexColor = -1;
  if (!ZelShader_getAttributeLocations(shader, method, context, &position, &normal, &textureCoordinate, &vertexColor)) {
    ZEL_LOG("Error: Couldn't fetch the 'position' attribute, needed to check data bounds.");
    return -1;
  }
  return position;
}

// Needs the item's vertex array bound, since the attribute and element buffer queries read that
// array's state.
void ZelSceneRenderer_checkDataBounds(ZelGlContext context, ZelMesh mesh, int location) {
  const auto index = static_cast<GLuint>(location);
  GLint enabled = 0;
  glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
  if (!enabled) {
    ZEL_LOG("Error: Vertex attrib array isn't enabled.");
    return;
  }
  unsigned int vertexCount = 0, combinedBuffer = 0, elementCount = 0;
  ZelMesh_getGPUBuffers(mesh, &vertexCount, &combinedBuffer, nullptr, nullptr, nullptr, &elementCount, nullptr);

  GLint attributeBuffer = 0;
  glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &attributeBuffer);
  if (static_cast<unsigned int>(attributeBuffer) != combinedBuffer)
    ZEL_LOG("Error: GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING (%d) doesn't match submesh's VBO (%d).", attributeBuffer,
            static_cast<int>(combinedBuffer));
  GLint arrayBuffer = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  if (arrayBuffer != 0)
    ZEL_LOG("Error: GL_ARRAY_BUFFER_BINDING is %d (it should probably be 0, since we're using a VAO).", arrayBuffer);
  GLint elementBuffer = 0;
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
  if (elementCount && elementBuffer == 0)
    ZEL_LOG("Error: GL_ELEMENT_ARRAY_BUFFER_BINDING is 0 (it should be nonzero, since we're trying to draw elements).");

  GLint combinedBufferSize = 0;
  // A buffer's size can only be asked through a binding point, so the mesh's buffer is bound for
  // the query and the earlier binding put back.
  glBindBuffer(GL_ARRAY_BUFFER, combinedBuffer);
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &combinedBufferSize);
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
  if (combinedBufferSize < 4)
    ZEL_LOG("Error: combinedBuffer is unrealistically small (%d bytes).", combinedBufferSize);

  GLint stride = 0, components = 0, type = 0;
  void *pointer = nullptr;
  glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
  glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &components);
  glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
  glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
  if (type != GL_UNSIGNED_INT && type != GL_FLOAT) {
    char name[16];
    snprintf(name, sizeof name, "0x%x", static_cast<unsigned int>(type));
    ZEL_LOG("Error: Unknown combinedBuffer type %s.", name);
    return;
  }
  // Both types take 4 bytes a component; a stride of 0 means tightly packed.
  const int64_t componentBytes = 4;
  // Three float components with stride 0 give a step of 12 bytes.
  const int64_t step = stride ? stride : components * componentBytes;

  // Without elements the draw reads vertices 0 to vertexCount - 1.
  int64_t lowest = 0, highest = static_cast<int64_t>(vertexCount) - 1;
  if (elementCount && elementBuffer) {
    GLint elementBufferSize = 0;
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &elementBufferSize);
    if (static_cast<int64_t>(elementBufferSize) != static_cast<int64_t>(elementCount) * 4)
      ZEL_LOG("Error: elementBufferSize doesn't match elementCount.");
    // Sized from the buffer itself and not from elementCount, so the read back stays inside the
    // buffer even when the two disagree.
    std::vector<GLuint> elements(static_cast<size_t>(elementBufferSize > 0 ? elementBufferSize : 0) / 4);
    if (!elements.empty()) {
      glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(elements.size() * 4), elements.data());
      // Starting from a real index keeps lowest from sticking at 0 when the mesh uses only later
      // vertices.
      lowest = highest = elements[0];
      for (GLuint element : elements) {
        lowest = element < lowest ? element : lowest;
        highest = element > highest ? element : highest;
      }
    }
  }
  // With a buffer bound, the attribute's pointer is a byte offset into it.
  const auto offset = static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer));
  const int64_t start = offset + lowest * step;
  // The end is exclusive and counts only this attribute's bytes of the last vertex. With offset 0,
  // stride 32, three floats and highest index 3 it is 96 + 12 = 108, so a buffer of 108 bytes
  // passes.
  const int64_t end = offset + highest * step + components * componentBytes;
  if (start < 0)
    ZEL_LOG("Error: start < 0");
  if (end < 0)
    ZEL_LOG("Error: end < 0");
  if (start > end)
    ZEL_LOG("Error: start > end");
  if (end > combinedBufferSize)
    ZEL_LOG("Error: end > combinedBufferSize");
  ZEL_VGL(context);
}

void ZelSceneRenderer_checkRenderer(ZelSceneRenderer r, ZelGlContext context) {
  const int id = ZelGlContext_getCurrentRendererId(context);
  if (id == r->glRendererId)
    return;
  // A malloc'ed text, not a heap value.
  char *name = ZelCglRenderer_getText(id);
  ZEL_LOG("OpenGL context %p's renderer changed to %s", static_cast<void *>(context), name ? name : "");
  free(name);
  // Remembering the new id makes each change log once instead of on every call.
  r->glRendererId = id;
}
