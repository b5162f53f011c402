/*
 * Keeps a shape's vertex data in two forms, separate CPU arrays and one combined GL buffer with an
 * element buffer beside it, and fills in the absent form when a caller asks for it. Constructors
 * that start from CPU arrays store them in a fresh record and upload them, packing the attributes
 * one after another and noting where each begins; a download reads them back through the same
 * offsets. An offset of 0 means the attribute is absent, because positions occupy the start of the
 * buffer. GL transfers take the context first and the mesh's lock second. Copies share GPU buffers
 * by retaining them, while the quads, triangle and cube are built once and handed to each caller.
 */
#include "ZelMesh.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#include "ZelColor.h"
#include "ZelGlBufferPool.h"
#include "ZelGlContext.h"
#include "ZelHandleRegistry.h"
#include "ZelHeap.h"
#include "ZelList_ZelColor.h"
#include "ZelList_ZelPoint2d.h"
#include "ZelList_ZelPoint3d.h"
#include "ZelLog.h"
#include "ZelPoint2d.h"
#include "ZelText.h"
#include "ZelTypeFamily.h"

// The adjacent raw strings join into a single JSON text, so quotes, commas and brackets have to
// balance across the pieces, not within each one.
ZEL_MODULE_DETAILS(ZelMesh,
                   R"({ "title" : "Mesh", "description" : "A 3D shape represented by a set of vertices )"
                   R"(with associated normals and other per-vertex data.", "keywords" : [ "mesh", "vertex" ], )"
                   R"("version" : "1.0.0", "dependencies" : [ "ZelColor", "ZelPoint2d", "ZelPoint3d", )"
                   R"("ZelPoint4d", "ZelList_ZelColor", "ZelList_ZelPoint2d", "ZelList_ZelPoint3d", "ZelText", )"
                   R"("ZelTransform", "ZelGlContext", "ZelGlPool" ] })");

// A mesh is changed only by the code that made it, before it is shared, but reading the CPU
// buffers of a GPU-only mesh fills them in: that, and the matching uploads, happen under this
// lock, so two readers of a shared mesh never both allocate them.
struct ZelMeshPrivate {
  // Not recursive: a function holding it must not call download or uploadLocked, which take it
  // themselves. upload and needsDownload expect it to be held already.
  std::mutex lock;
};

namespace {

// Strides of three, three, two and four floats. Allocation, upload, download and copying all size
// their blocks from these, so a change here moves every one of them together.
constexpr unsigned int positionBytes = 12, normalBytes = 12, textureCoordinateBytes = 8, colorBytes = 16;

// Gives both buffers back to the pool under the same kind and size they were requested with.
// Zeroing the names matters to ZelMesh_setCPUBuffers: upload returns at once while combinedBuffer
// is nonzero, so a leftover name would keep new vertex data off the GPU.
void releaseGpuBuffers(ZelMesh mesh) {
  if (mesh->combinedBuffer)
    ZelGlPool_release(ZelGlPool_ArrayBuffer, mesh->combinedBufferSize, mesh->combinedBuffer);
  if (mesh->elementBuffer)
    ZelGlPool_release(ZelGlPool_ElementArrayBuffer, mesh->elementBufferSize, mesh->elementBuffer);
  mesh->combinedBuffer = 0;
  mesh->combinedBufferSize = 0;
  mesh->elementBuffer = 0;
  mesh->elementBufferSize = 0;
}

// Destructor that makeRecord registers for counted meshes. The mesh owns its CPU arrays, which is
// why they have to come from malloc, and holds one reference to each GPU buffer.
void freeMesh(void *pointer) {
  auto mesh = static_cast<ZelMesh>(pointer);
  // Leaves the registry before anything is freed, so a pointer arriving through
  // ZelMesh_makeFromJson is not matched to a record that is being torn down.
  ZelHandleRegistry_remove(mesh);
  free(mesh->positions);
  free(mesh->normals);
  free(mesh->textureCoordinates);
  free(mesh->colors);
  free(mesh->elements);
  releaseGpuBuffers(mesh);
  // The private part was made with new and the record with calloc, so each needs its own way of
  // being freed.
  delete mesh->private_;
  free(mesh);
}

// Counted meshes are registered with freeMesh as their destructor; singletons are registered
// without one, as the shared shapes stay in their static holders.
enum class Registration { Counted, Singleton };

ZelMesh makeRecord(Registration registration = Registration::Counted) {
  // Zeroed memory is what makes a new record valid: null arrays, buffer names of 0 and offsets of
  // 0 all read as "absent" in the functions below.
  auto mesh = static_cast<ZelMesh>(calloc(1, sizeof(ZelMesh_struct)));
  if (!mesh)
    return nullptr;
  // calloc runs no constructors, and the mutex needs one, so it lives in a separately constructed
  // object.
  mesh->private_ = new ZelMeshPrivate;
  mesh->faceCulling = ZelMesh_FaceCulling_Back;
  auto m = mesh;
  if (registration == Registration::Singleton)
    ZelRegisterSingleton(m);
  else
    ZelRegister(m, freeMesh);
  ZelHandleRegistry_add(mesh, ZelHandleKind_Mesh);
  return mesh;
}

// Inside perform, with the mesh's lock held.
void upload(ZelGlContext context, ZelMesh mesh) {
  // Makes repeated calls harmless: whoever finds the mesh already uploaded leaves it alone. It
  // also means that changed CPU arrays are only sent after releaseGpuBuffers has cleared the name.
  if (mesh->combinedBuffer)
    return;
  // The element buffer binding is part of vertex array state, so a temporary vertex array carries
  // it during the upload and is deleted afterwards.
  GLuint vertexArray = 0;
  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);

  const unsigned int n = mesh->vertexCount;
  // Positions always take the first block, so the running offset starts behind them. Four vertices
  // with normals and texture coordinates but no colours give normalOffset 48,
  // textureCoordinateOffset 96, colorOffset 0 and a total of 128 bytes.
  unsigned long offset = static_cast<unsigned long>(n) * positionBytes;
  // Reserves the next block for an attribute and returns its start. An absent attribute takes no
  // room and gets 0, the mark that needsDownload and download test for.
  auto place = [&](const float *data, unsigned int bytesPerVertex) -> unsigned long {
    if (!data)
      return 0;
    unsigned long start = offset;
    offset += static_cast<unsigned long>(n) * bytesPerVertex;
    return start;
  };
  mesh->normalOffset = place(mesh->normals, normalBytes);
  mesh->textureCoordinateOffset = place(mesh->textureCoordinates, textureCoordinateBytes);
  mesh->colorOffset = place(mesh->colors, colorBytes);
  mesh->combinedBufferSize = static_cast<unsigned int>(offset);

  // Words no attribute fills stay recognisable in a buffer dump.
  std::vector<float> staging(offset / sizeof(float), -42.f);
  auto copyIn = [&](unsigned long start, const float *data, unsigned int bytesPerVertex) {
    // An absent attribute has offset 0, so copying without the null test would aim at the
    // positions. With no vertices the staging vector is empty and there is nothing to copy.
    if (data && n)
      memcpy(reinterpret_cast<char *>(staging.data()) + start, data, static_cast<size_t>(n) * bytesPerVertex);
  };
  copyIn(0, mesh->positions, positionBytes);
  copyIn(mesh->normalOffset, mesh->normals, normalBytes);
  copyIn(mesh->textureCoordinateOffset, mesh->textureCoordinates, textureCoordinateBytes);
  copyIn(mesh->colorOffset, mesh->colors, colorBytes);

  mesh->combinedBuffer = ZelGlPool_use(context, ZelGlPool_ArrayBuffer, mesh->combinedBufferSize);
  if (mesh->combinedBuffer) {
    // The mesh keeps its own reference for as long as it stores the name; releaseGpuBuffers gives
    // it up.
    ZelGlPool_retain(mesh->combinedBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mesh->combinedBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, mesh->combinedBufferSize, staging.data());
  }

  // Elements are 4-byte unsigned integers. A mesh without elements still asks for a buffer, of
  // size 0, which is why hasElementsOnGpu looks at the size as well as the name.
  mesh->elementBufferSize = mesh->elementCount * 4;
  mesh->elementBuffer = ZelGlPool_use(context, ZelGlPool_ElementArrayBuffer, mesh->elementBufferSize);
  if (mesh->elementBuffer) {
    ZelGlPool_retain(mesh->elementBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->elementBuffer);
    if (mesh->elements && mesh->elementBufferSize)
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, mesh->elementBufferSize, mesh->elements);
  }

  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
  glDeleteVertexArrays(1, &vertexArray);
  // Submits the queued commands now, as another context that shares these buffers could otherwise
  // use them before the data has been sent.
  glFlush();
}

// Takes the context and then the lock, the order the whole code follows. Callers must not hold the
// lock.
void uploadLocked(ZelMesh mesh) {
  ZelGlContext_perform([&](ZelGlContext context) {
    std::lock_guard lock(mesh->private_->lock);
    upload(context, mesh);
  });
}

bool hasElementsOnGpu(ZelMesh mesh) {
  return mesh->elementBuffer && mesh->elementBufferSize;
}

// Whether some attribute exists on the GPU only. Read with the lock held.
bool needsDownload(ZelMesh mesh) {
  if (!mesh->combinedBuffer)
    return false;
  return !mesh->positions || (mesh->normalOffset && !mesh->normals) ||
         (mesh->textureCoordinateOffset && !mesh->textureCoordinates) || (mesh->colorOffset && !mesh->colors) ||
         (hasElementsOnGpu(mesh) && !mesh->elements);
}

// Fills in the CPU arrays that exist only on the GPU and leaves the others untouched. Callers must
// not hold the lock, and should take it afterwards to read the arrays.
void download(ZelMesh mesh) {
  {
    // Lets a mesh whose arrays are all present return without asking for the GL context. The inner
    // scope drops the lock before perform is entered.
    std::lock_guard lock(mesh->private_->lock);
    if (!needsDownload(mesh))
      return;
  }
  // The context before the lock, as in every path here: a thread inside perform may read a
  // mesh, and must not wait for a lock whose holder waits for the context.
  ZelGlContext_perform([&](ZelGlContext) {
    std::lock_guard lock(mesh->private_->lock);
    // Tested again because another reader may have finished the same download between the two
    // locks.
    if (!needsDownload(mesh))
      return;
    std::vector<char> host(mesh->combinedBufferSize);
    glBindBuffer(GL_ARRAY_BUFFER, mesh->combinedBuffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, mesh->combinedBufferSize, host.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const size_t n = mesh->vertexCount;
    // Copies one attribute out of the downloaded bytes into an array of its own. An existing array
    // is kept, so pointers already handed out by ZelMesh_getCPUBuffers stay valid, and a block
    // that would run past the end of the buffer is skipped, leaving its pointer null.
    auto extract = [&](float *&target, unsigned long start, size_t bytesPerVertex) {
      if (target || start + n * bytesPerVertex > host.size())
        return;
      const size_t bytes = n * bytesPerVertex;
      // At least one byte is requested, so an attribute of zero vertices does not end up as null
      // and read as absent.
      target = static_cast<float *>(malloc(bytes ? bytes : 1));
      memcpy(target, host.data() + start, n * bytesPerVertex);
    };
    extract(mesh->positions, 0, positionBytes);
    // Without this test, an absent attribute's offset of 0 would make the position bytes come back
    // as normals. The same holds for the two attributes below.
    if (mesh->normalOffset)
      extract(mesh->normals, mesh->normalOffset, normalBytes);
    if (mesh->textureCoordinateOffset)
      extract(mesh->textureCoordinates, mesh->textureCoordinateOffset, textureCoordinateBytes);
    if (mesh->colorOffset)
      extract(mesh->colors, mesh->colorOffset, colorBytes);
    if (!mesh->elements && hasElementsOnGpu(mesh)) {
      auto elements = static_cast<unsigned int *>(malloc(mesh->elementBufferSize));
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->elementBuffer);
      glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, mesh->elementBufferSize, elements);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
      mesh->elements = elements;
    }
  });
}

// Duplicates a block of any type and returns it as float *, so the caller casts it back for
// elements. Null stays null, which keeps an absent attribute absent in the copy, while an empty
// block still gets a non-null pointer.
float *copyBlock(const void *data, size_t bytes) {
  if (!data)
    return nullptr;
  void *copy = malloc(bytes ? bytes : 1);
  memcpy(copy, data, bytes);
  return static_cast<float *>(copy);
}

// The count that drives assembly: elements for an indexed mesh, otherwise the vertices in their
// stored order.
unsigned long elementsOrVertices(ZelMesh mesh) {
  return mesh->elementCount ? mesh->elementCount : mesh->vertexCount;
}

// Drops trailing items that cannot finish a primitive. Seven items give 6 as individual triangles
// and 6 as individual lines, but stay 7 as a strip or fan, where each further item adds a
// primitive. Strips and fans too short for a single primitive give 0.
unsigned long completeCount(ZelMesh_ElementAssemblyMethod method, unsigned long n) {
  switch (method) {
  case ZelMesh_IndividualTriangles:
    return n - n % 3;
  case ZelMesh_TriangleStrip:
  case ZelMesh_TriangleFan:
    return n < 3 ? 0 : n;
  case ZelMesh_IndividualLines:
    return n - n % 2;
  case ZelMesh_LineStrip:
    return n < 2 ? 0 : n;
  case ZelMesh_Points:
    return n;
  default:
    ZEL_LOG("Error: Unknown submesh element assembly method: %d", static_cast<int>(method));
    return 0;
  }
}

// Number of separate primitives once strips and fans are taken apart. Five items make 3 triangles
// as a strip or fan, 4 lines as a line strip and 1 whole individual triangle. The comparisons come
// before the subtraction because the counts are unsigned and would wrap around below zero.
unsigned long splitPrimitiveCount(ZelMesh_ElementAssemblyMethod method, unsigned long n) {
  switch (method) {
  case ZelMesh_IndividualTriangles:
    return n / 3;
  case ZelMesh_TriangleStrip:
  case ZelMesh_TriangleFan:
    return n > 2 ? n - 2 : 0;
  case ZelMesh_IndividualLines:
    return n / 2;
  case ZelMesh_LineStrip:
    return n > 1 ? n - 1 : 0;
  case ZelMesh_Points:
    return n;
  default:
    return 0;
  }
}

// Number of vertices needed when no primitive shares any with its neighbour. A triangle strip of 5
// has 3 triangles, so 3 * 5 - 6 = 9 vertices; a line strip of 4 has 3 lines, so 2 * 4 - 2 = 6. The
// individual methods already share nothing and return n as it is, without dropping an incomplete
// tail.
unsigned long splitVertexCount(ZelMesh_ElementAssemblyMethod method, unsigned long n) {
  switch (method) {
  case ZelMesh_IndividualTriangles:
  case ZelMesh_IndividualLines:
  case ZelMesh_Points:
    return n;
  case ZelMesh_TriangleStrip:
  case ZelMesh_TriangleFan:
    return n > 2 ? 3 * n - 6 : 0;
  case ZelMesh_LineStrip:
    return n > 1 ? 2 * n - 2 : 0;
  default:
    return 0;
  }
}

// Indexed by the numeric value of ZelMesh_ElementAssemblyMethod in both directions of the text
// conversion, so the order must match the enum.
constexpr const char *methodNames[] = {"individualTriangles", "triangleStrip", "triangleFan",
                                       "individualLines",     "lineStrip",     "points"};

// Positions from (x, y, z) triples; normals (0, 0, 1); colours spread evenly and premultiplied.
ZelMesh makePointMesh(unsigned long count, ZelMesh_ElementAssemblyMethod method, double primitiveSize,
                      ZelList_ZelColor colors, auto positionOf) {
  const unsigned long n = completeCount(method, count);
  if (!n)
    return nullptr;
  float *positions = nullptr, *normals = nullptr, *vertexColors = nullptr;
  const auto vertexCount = static_cast<unsigned int>(n);
  const uint64_t colorCount = ZelListGetCount_ZelColor(colors);
  // A null argument leaves that attribute out. An empty colour list therefore gives a mesh without
  // colours, and an element count of 0 makes the vertices themselves drive the assembly.
  ZelMesh_allocateCPUBuffers(vertexCount, &positions, &normals, nullptr, colorCount ? &vertexColors : nullptr, 0,
                             nullptr);
  for (unsigned long j = 0; j < n; ++j) {
    positionOf(j, positions + 3 * j);
    normals[3 * j] = 0;
    normals[3 * j + 1] = 0;
    normals[3 * j + 2] = 1;
  }
  if (colorCount) {
    const ZelColor *data = ZelListGetData_ZelColor(colors);
    // A single vertex would otherwise divide 0 by 0; with 1 it takes the first colour.
    const float d = n == 1 ? 1.f : static_cast<float>(n - 1);
    for (unsigned long j = 0; j < n; ++j) {
      // Maps the first vertex to the first colour and the last vertex to the last, picking the
      // nearest one between them without blending. Five vertices and three colours compute 0, 0.5,
      // 1, 1.5 and 2, which round to the indices 0, 1, 1, 2 and 2.
      auto index = static_cast<uint64_t>(roundf(static_cast<float>(j) / d * static_cast<float>(colorCount - 1)));
      // Large counts are not exact in a float: with 16777220 colours the last index, 16777219,
      // becomes 16777220 and would read one past the end, so it is held to the last colour.
      const ZelColor &c = data[index < colorCount ? index : colorCount - 1];
      float *v = vertexColors + 4 * j;
      v[0] = c.r * c.a;
      v[1] = c.g * c.a;
      v[2] = c.b * c.a;
      v[3] = c.a;
    }
  }
  // Ownership of the arrays passes to the mesh here, so nothing is freed in this function.
  ZelMesh mesh = ZelMesh_makeFromCPUBuffers(vertexCount, positions, normals, nullptr, vertexColors, 0, nullptr, method);
  ZelMesh_setPrimitiveSize(mesh, primitiveSize);
  return mesh;
}

// Four vertices of a face, with texture coordinates (0, 0), (1, 0), (0, 1), (1, 1), and its
// two triangles b + 2, b, b + 1 and b + 1, b + 3, b + 2.
struct Face {
  float normal[3];
  float positions[4][3];
};

// A cube of edge 1 around the origin. Each face has four vertices of its own, 24 in all, because a
// corner belongs to three faces with different normals. Seen from outside, the vertices run bottom
// left, bottom right, top left, top right, so the shared element pattern winds counterclockwise on
// each face; another order would turn a face inside out under back-face culling.
constexpr Face cubeFaces[] = {
    {{0, 0, 1}, {{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}},
    {{1, 0, 0}, {{0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}}},
    {{0, -1, 0}, {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}}},
    {{-1, 0, 0}, {{-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}}},
    {{0, 1, 0}, {{-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}}},
    {{0, 0, -1}, {{0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}}},
};
constexpr Face quadFace = {{0, 0, 1}, {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}}};
constexpr float faceTextureCoordinates[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
constexpr unsigned int faceElements[6] = {2, 0, 1, 1, 3, 2};

// Fills a shared mesh's record from faces and uploads it.
ZelMesh makeSharedFromFaces(const Face *faces, unsigned int faceCount, bool withNormals) {
  ZelMesh mesh = makeRecord(Registration::Singleton);
  const unsigned int vertexCount = faceCount * 4, elementCount = faceCount * 6;
  ZelMesh_allocateCPUBuffers(vertexCount, &mesh->positions, withNormals ? &mesh->normals : nullptr,
                             &mesh->textureCoordinates, nullptr, elementCount, &mesh->elements);
  for (unsigned int f = 0; f < faceCount; ++f) {
    for (unsigned int v = 0; v < 4; ++v) {
      const unsigned int i = f * 4 + v;
      memcpy(mesh->positions + 3 * i, faces[f].positions[v], positionBytes);
      if (withNormals)
        memcpy(mesh->normals + 3 * i, faces[f].normal, normalBytes);
      memcpy(mesh->textureCoordinates + 2 * i, faceTextureCoordinates[v], textureCoordinateBytes);
    }
    // Shifts the pattern by four vertices per face: face 0 uses 2, 0, 1, 1, 3, 2 and face 1 uses
    // 6, 4, 5, 5, 7, 6.
    for (unsigned int e = 0; e < 6; ++e)
      mesh->elements[f * 6 + e] = f * 4 + faceElements[e];
  }
  mesh->vertexCount = vertexCount;
  mesh->elementCount = elementCount;
  mesh->elementAssemblyMethod = ZelMesh_IndividualTriangles;
  uploadLocked(mesh);
  return mesh;
}

// Builds a triangle with sides of length 1, centred on the origin and pointing up, in the same way
// as makeSharedFromFaces fills its record.
ZelMesh makeSharedTriangle() {
  ZelMesh mesh = makeRecord(Registration::Singleton);
  ZelMesh_allocateCPUBuffers(3, &mesh->positions, &mesh->normals, &mesh->textureCoordinates, nullptr, 3,
                             &mesh->elements);
  constexpr float textureCoordinates[6] = {0.5f, 1, 0, 0, 1, 0};
  for (unsigned int i = 0; i < 3; ++i) {
    // Steps of 120 degrees starting from 90, on a circle of radius 1 / sqrt(3). The corners come
    // out near (0, 0.577), (-0.5, -0.289) and (0.5, -0.289), counterclockwise, matching the
    // texture coordinates top middle, bottom left, bottom right.
    const auto angle = static_cast<float>(i * 2 * M_PI / 3 + M_PI / 2);
    mesh->positions[3 * i] = static_cast<float>(cos(static_cast<double>(angle)) / sqrt(3.));
    mesh->positions[3 * i + 1] = static_cast<float>(sin(static_cast<double>(angle)) / sqrt(3.));
    mesh->positions[3 * i + 2] = 0;
    mesh->normals[3 * i] = 0;
    mesh->normals[3 * i + 1] = 0;
    mesh->normals[3 * i + 2] = 1;
    mesh->elements[i] = i;
  }
  memcpy(mesh->textureCoordinates, textureCoordinates, sizeof textureCoordinates);
  mesh->vertexCount = 3;
  mesh->elementCount = 3;
  // A strip of three elements is exactly one triangle.
  mesh->elementAssemblyMethod = ZelMesh_TriangleStrip;
  uploadLocked(mesh);
  return mesh;
}

// A shared mesh, made once. The GL context is taken before the once token, as the upload
// inside needs it: a thread inside perform asking for the mesh must not wait for a token
// whose holder waits for the context.
class SharedMesh {
public:
  template <class Make> ZelMesh get(Make make) {
    // Once the mesh exists, callers return here without touching the context or the token. The
    // acquire load pairs with the release store below, so a thread that sees the pointer also sees
    // the finished record behind it.
    if (ZelMesh mesh = m_mesh.load(std::memory_order_acquire))
      return mesh;
    ZelGlContext_perform(
        [&](ZelGlContext) { std::call_once(m_once, [&] { m_mesh.store(make(), std::memory_order_release); }); });
    // Whether this thread built the mesh or waited for another to do so, the pointer has been
    // stored by the time call_once returns.
    return m_mesh.load(std::memory_order_acquire);
  }

private:
  std::once_flag m_once;
  std::atomic<ZelMesh> m_mesh{nullptr};
};

} // namespace

extern "C" {

// Each non-null output pointer receives an uninitialised array, sized with the strides that upload
// expects; a null one is skipped. The arrays come from malloc so that a mesh can take them over
// and free them.
void ZelMesh_allocateCPUBuffers(unsigned int vertexCount, float **positions, float **normals,
                                float **textureCoordinates, float **colors, unsigned int elementCount,
                                unsigned int **elements) {
  // malloc(0) may give null, which would read as "absent": a mesh of no vertices still has
  // its buffers.
  auto allocate = [](size_t bytes) { return malloc(bytes ? bytes : 1); };
  if (positions)
    *positions = static_cast<float *>(allocate(static_cast<size_t>(vertexCount) * positionBytes));
  if (normals)
    *normals = static_cast<float *>(allocate(static_cast<size_t>(vertexCount) * normalBytes));
  if (textureCoordinates)
    *textureCoordinates = static_cast<float *>(allocate(static_cast<size_t>(vertexCount) * textureCoordinateBytes));
  if (colors)
    *colors = static_cast<float *>(allocate(static_cast<size_t>(vertexCount) * colorBytes));
  // Here null is the right answer for a count of 0, since having no elements means that the mesh
  // is not indexed.
  if (elements)
    *elements = elementCount ? static_cast<unsigned int *>(malloc(static_cast<size_t>(elementCount) * 4)) : nullptr;
}

// Takes ownership of the arrays, which must come from malloc, and uploads them at once. That holds
// on the error path too: it frees what it was given, so the caller must not touch the arrays after
// a null result.
ZelMesh ZelMesh_makeFromCPUBuffers(unsigned int vertexCount, float *positions, float *normals,
                                   float *textureCoordinates, float *colors, unsigned int elementCount,
                                   unsigned int *elements, ZelMesh_ElementAssemblyMethod elementAssemblyMethod) {
  if (!positions && vertexCount) {
    ZEL_LOG("Error: A mesh of %u vertices needs positions.", vertexCount);
    free(normals);
    free(textureCoordinates);
    free(colors);
    free(elements);
    return nullptr;
  }
  ZelMesh mesh = makeRecord();
  mesh->vertexCount = vertexCount;
  mesh->positions = positions;
  mesh->normals = normals;
  mesh->textureCoordinates = textureCoordinates;
  mesh->colors = colors;
  // A count without an array is reset to 0, so that elementsOrVertices falls back to the vertices
  // and does not count elements that do not exist.
  mesh->elementCount = elements ? elementCount : 0;
  mesh->elements = elements;
  mesh->elementAssemblyMethod = elementAssemblyMethod;
  uploadLocked(mesh);
  return mesh;
}

// Wraps buffers that are already filled, leaving the CPU arrays null until download is needed. The
// buffers are not retained here although freeMesh releases them, so the mesh takes over a
// reference that the caller holds. Absent attributes are passed with offset 0, and both sizes must
// be those the pool knows the buffers by.
ZelMesh ZelMesh_makeFromGPUBuffers(unsigned int vertexCount, unsigned int combinedBuffer,
                                   unsigned int combinedBufferSize, unsigned long normalOffset,
                                   unsigned long textureCoordinateOffset, unsigned long colorOffset,
                                   unsigned int elementCount, unsigned int elementBuffer,
                                   unsigned int elementBufferSize,
                                   ZelMesh_ElementAssemblyMethod elementAssemblyMethod) {
  ZelMesh mesh = makeRecord();
  mesh->vertexCount = vertexCount;
  mesh->combinedBuffer = combinedBuffer;
  mesh->combinedBufferSize = combinedBufferSize;
  mesh->normalOffset = normalOffset;
  mesh->textureCoordinateOffset = textureCoordinateOffset;
  mesh->colorOffset = colorOffset;
  mesh->elementCount = elementCount;
  mesh->elementBuffer = elementBuffer;
  mesh->elementBufferSize = elementBufferSize;
  mesh->elementAssemblyMethod = elementAssemblyMethod;
  return mesh;
}

// Places the points in the plane z = 0. The list data is read while the mesh is being built and is
// not kept.
ZelMesh ZelMesh_make_ZelPoint2d(ZelList_ZelPoint2d points, ZelList_ZelColor colors,
                                ZelMesh_ElementAssemblyMethod elementAssemblyMethod, double primitiveSize) {
  const ZelPoint2d *data = ZelListGetData_ZelPoint2d(points);
  return makePointMesh(ZelListGetCount_ZelPoint2d(points), elementAssemblyMethod, primitiveSize, colors,
                       [data](unsigned long j, float *p) {
                         p[0] = data[j].x;
                         p[1] = data[j].y;
                         p[2] = 0;
                       });
}

ZelMesh ZelMesh_make_ZelPoint3d(ZelList_ZelPoint3d points, ZelList_ZelColor colors,
                                ZelMesh_ElementAssemblyMethod elementAssemblyMethod, double primitiveSize) {
  const ZelPoint3d *data = ZelListGetData_ZelPoint3d(points);
  return makePointMesh(ZelListGetCount_ZelPoint3d(points), elementAssemblyMethod, primitiveSize, colors,
                       [data](unsigned long j, float *p) {
                         p[0] = data[j].x;
                         p[1] = data[j].y;
                         p[2] = data[j].z;
                       });
}

// Builds a grid over the unit square around the origin, with two triangles per cell. A grid of 3
// columns and 2 rows has 6 vertices, 2 cells and 12 elements.
ZelMesh ZelMesh_makePlane(unsigned int columns, unsigned int rows) {
  // One column or row would have no cells, and the coordinates below would divide by 0.
  if (columns < 2 || rows < 2) {
    ZEL_LOG("Error: A plane needs at least 2 columns and 2 rows (got %u x %u).", columns, rows);
    return nullptr;
  }
  const unsigned int vertexCount = columns * rows, elementCount = (columns - 1) * (rows - 1) * 6;
  float *positions, *normals, *textureCoordinates;
  unsigned int *elements;
  ZelMesh_allocateCPUBuffers(vertexCount, &positions, &normals, &textureCoordinates, nullptr, elementCount, &elements);
  unsigned int e = 0;
  for (unsigned int row = 0; row < rows; ++row)
    for (unsigned int column = 0; column < columns; ++column) {
      const unsigned int i = row * columns + column;
      // Runs from -0.5 to 0.5 with both ends included: three columns give -0.5, 0 and 0.5. Adding
      // 0.5 again yields texture coordinates from 0 to 1.
      const float x = static_cast<float>(column) / static_cast<float>(columns - 1) - 0.5f;
      const float y = static_cast<float>(row) / static_cast<float>(rows - 1) - 0.5f;
      positions[3 * i] = x;
      positions[3 * i + 1] = y;
      positions[3 * i + 2] = 0;
      normals[3 * i] = 0;
      normals[3 * i + 1] = 0;
      normals[3 * i + 2] = 1;
      textureCoordinates[2 * i] = x + 0.5f;
      textureCoordinates[2 * i + 1] = y + 0.5f;
      // Each vertex except those in the last column and last row opens the cell to its right and
      // above it. With 3 columns, vertex 1 gives 4, 1, 2 and 2, 5, 4, both counterclockwise
      // towards the normal (0, 0, 1).
      if (column < columns - 1 && row < rows - 1)
        for (unsigned int element : {i + columns, i, i + 1, i + 1, i + columns + 1, i + columns})
          elements[e++] = element;
    }
  return ZelMesh_makeFromCPUBuffers(vertexCount, positions, normals, textureCoordinates, nullptr, elementCount,
                                    elements, ZelMesh_IndividualTriangles);
}

// Hands the same mesh to each caller, so a setter applied to it would show wherever the quad is
// used. The same goes for the other shared shapes below.
ZelMesh ZelMesh_makeQuad(void) {
  static SharedMesh sharedQuadWithNormals;
  return sharedQuadWithNormals.get([] { return makeSharedFromFaces(&quadFace, 1, true); });
}

// Has a holder of its own, separate from the quad with normals, because the presence of normals is
// a property of the record.
ZelMesh ZelMesh_makeQuadWithoutNormals(void) {
  static SharedMesh sharedQuadWithoutNormals;
  return sharedQuadWithoutNormals.get([] { return makeSharedFromFaces(&quadFace, 1, false); });
}

ZelMesh ZelMesh_makeEquilateralTriangle(void) {
  static SharedMesh sharedEquilateralTriangle;
  return sharedEquilateralTriangle.get(makeSharedTriangle);
}

ZelMesh ZelMesh_makeCube(void) {
  static SharedMesh sharedCube;
  return sharedCube.get([] { return makeSharedFromFaces(cubeFaces, 6, true); });
}

// Duplicates the CPU arrays that exist and shares the GPU buffers through ZelMesh_copyShallow. A
// source that lives on the GPU alone is not downloaded; the copy keeps the offsets and can fetch
// the data itself when it is read.
ZelMesh ZelMesh_copy(ZelMesh mesh) {
  if (!mesh)
    return nullptr;
  ZelMesh copy = ZelMesh_copyShallow(mesh);
  std::lock_guard lock(mesh->private_->lock);
  const size_t n = mesh->vertexCount;
  copy->positions = copyBlock(mesh->positions, n * positionBytes);
  copy->normals = copyBlock(mesh->normals, n * normalBytes);
  copy->textureCoordinates = copyBlock(mesh->textureCoordinates, n * textureCoordinateBytes);
  copy->colors = copyBlock(mesh->colors, n * colorBytes);
  copy->elements = reinterpret_cast<unsigned int *>(
      mesh->elements && mesh->elementCount ? copyBlock(mesh->elements, static_cast<size_t>(mesh->elementCount) * 4)
                                           : nullptr);
  return copy;
}

// Shares the GPU buffers and leaves the CPU arrays null. Giving the copy new buffers later does
// not disturb the source, since ZelMesh_setCPUBuffers gives up just the copy's own references.
ZelMesh ZelMesh_copyShallow(ZelMesh mesh) {
  if (!mesh)
    return nullptr;
  ZelMesh copy = makeRecord();
  copy->vertexCount = mesh->vertexCount;
  copy->elementCount = mesh->elementCount;
  copy->elementAssemblyMethod = mesh->elementAssemblyMethod;
  copy->primitiveSize = mesh->primitiveSize;
  copy->faceCulling = mesh->faceCulling;
  copy->combinedBuffer = mesh->combinedBuffer;
  copy->combinedBufferSize = mesh->combinedBufferSize;
  copy->normalOffset = mesh->normalOffset;
  copy->textureCoordinateOffset = mesh->textureCoordinateOffset;
  copy->colorOffset = mesh->colorOffset;
  copy->elementBuffer = mesh->elementBuffer;
  copy->elementBufferSize = mesh->elementBufferSize;
  // Both meshes will release these names when they are freed, so each needs its own reference.
  if (copy->combinedBuffer)
    ZelGlPool_retain(copy->combinedBuffer);
  if (copy->elementBuffer)
    ZelGlPool_retain(copy->elementBuffer);
  return copy;
}

// Lends out the mesh's own arrays, downloading them first if need be. The caller must not free
// them, and they last until the mesh is freed or its buffers are replaced. Absent attributes come
// back as null, and outputs passed as null are skipped.
void ZelMesh_getCPUBuffers(ZelMesh mesh, unsigned int *vertexCount, float **positions, float **normals,
                           float **textureCoordinates, float **colors, unsigned int *elementCount,
                           unsigned int **elements) {
  if (!mesh)
    return;
  // Has to finish before the lock is taken below, because download takes the same non-recursive
  // lock.
  download(mesh);
  std::lock_guard lock(mesh->private_->lock);
  if (vertexCount)
    *vertexCount = mesh->vertexCount;
  if (positions)
    *positions = mesh->positions;
  if (normals)
    *normals = mesh->normals;
  if (textureCoordinates)
    *textureCoordinates = mesh->textureCoordinates;
  if (colors)
    *colors = mesh->colors;
  if (elementCount)
    *elementCount = mesh->elementCount;
  if (elements)
    *elements = mesh->elements;
}

// Lends the buffer names without retaining them, so the mesh must outlive their use. An offset of
// 0 tells the caller that the attribute is absent.
void ZelMesh_getGPUBuffers(ZelMesh mesh, unsigned int *vertexCount, unsigned int *combinedBuffer,
                           unsigned long *normalOffset, unsigned long *textureCoordinateOffset,
                           unsigned long *colorOffset, unsigned int *elementCount, unsigned int *elementBuffer) {
  if (!mesh)
    return;
  if (!mesh->combinedBuffer)
    uploadLocked(mesh);
  std::lock_guard lock(mesh->private_->lock);
  if (vertexCount)
    *vertexCount = mesh->vertexCount;
  if (combinedBuffer)
    *combinedBuffer = mesh->combinedBuffer;
  if (normalOffset)
    *normalOffset = mesh->normalOffset;
  if (textureCoordinateOffset)
    *textureCoordinateOffset = mesh->textureCoordinateOffset;
  if (colorOffset)
    *colorOffset = mesh->colorOffset;
  if (elementCount)
    *elementCount = mesh->elementCount;
  if (elementBuffer)
    *elementBuffer = mesh->elementBuffer;
}

// Replaces all the data and takes ownership of the arrays; passing null for an attribute drops it.
// The swap and the new upload happen under one hold of the lock, so a reader that takes the lock
// does not see new arrays beside old buffers.
void ZelMesh_setCPUBuffers(ZelMesh mesh, unsigned int vertexCount, float *positions, float *normals,
                           float *textureCoordinates, float *colors, unsigned int elementCount,
                           unsigned int *elements) {
  if (!mesh)
    return;
  ZelGlContext_perform([&](ZelGlContext context) {
    std::lock_guard lock(mesh->private_->lock);
    // The comparison allows a caller to fetch an array with ZelMesh_getCPUBuffers, edit it in
    // place and pass it back; freeing it first would leave the mesh with a dangling pointer.
    auto take = [](auto *&current, auto *given) {
      if (current != given)
        free(current);
      current = given;
    };
    mesh->vertexCount = vertexCount;
    mesh->elementCount = elementCount;
    take(mesh->positions, positions);
    take(mesh->normals, normals);
    take(mesh->textureCoordinates, textureCoordinates);
    take(mesh->colors, colors);
    take(mesh->elements, elements);
    // Must come before upload, which does nothing while the mesh still has a combined buffer.
    releaseGpuBuffers(mesh);
    mesh->normalOffset = mesh->textureCoordinateOffset = mesh->colorOffset = 0;
    upload(context, mesh);
  });
}

// Marks the attribute absent without rebuilding the GPU buffer: its bytes stay in place, so the
// normal and colour offsets remain correct. Clearing the offset along with the array is essential,
// as needsDownload would otherwise bring the coordinates back on the next read.
void ZelMesh_removeTextureCoordinates(ZelMesh mesh) {
  if (!mesh)
    return;
  std::lock_guard lock(mesh->private_->lock);
  free(mesh->textureCoordinates);
  mesh->textureCoordinates = nullptr;
  mesh->textureCoordinateOffset = 0;
}

ZelMesh_ElementAssemblyMethod ZelMesh_getElementAssemblyMethod(ZelMesh mesh) {
  return mesh ? mesh->elementAssemblyMethod : ZelMesh_IndividualTriangles;
}

ZelMesh_FaceCulling ZelMesh_getFaceCulling(ZelMesh mesh) {
  // A null mesh reports no culling, whereas a new record starts with back faces culled.
  return mesh ? mesh->faceCulling : ZelMesh_FaceCulling_None;
}

// Written without the lock, like the primitive size, so it belongs before the mesh is shared.
void ZelMesh_setFaceCulling(ZelMesh mesh, ZelMesh_FaceCulling faceCulling) {
  if (mesh)
    mesh->faceCulling = faceCulling;
}

double ZelMesh_getPrimitiveSize(ZelMesh mesh) {
  return mesh ? mesh->primitiveSize : 0;
}

void ZelMesh_setPrimitiveSize(ZelMesh mesh, double primitiveSize) {
  if (mesh)
    mesh->primitiveSize = primitiveSize;
}

unsigned int ZelMesh_getElementBufferSize(ZelMesh mesh) {
  return mesh ? mesh->elementBufferSize : 0;
}

// Gives the face to pass to glCullFace, or 0 when culling should be off, so callers have to test
// for 0 first.
unsigned int ZelMesh_getFaceCullingGL(ZelMesh mesh) {
  if (!mesh)
    return 0;
  if (mesh->faceCulling == ZelMesh_FaceCulling_Back)
    return GL_BACK;
  if (mesh->faceCulling == ZelMesh_FaceCulling_Front)
    return GL_FRONT;
  return 0;
}

unsigned int ZelMesh_getGlMode(ZelMesh mesh) {
  if (!mesh)
    return 0;
  switch (ZelMesh_getElementAssemblyMethod(mesh)) {
  case ZelMesh_TriangleStrip:
    return GL_TRIANGLE_STRIP;
  case ZelMesh_TriangleFan:
    return GL_TRIANGLE_FAN;
  case ZelMesh_IndividualLines:
    return GL_LINES;
  case ZelMesh_LineStrip:
    return GL_LINE_STRIP;
  case ZelMesh_Points:
    return GL_POINTS;
  default:
    return GL_TRIANGLES;
  }
}

unsigned long ZelMesh_getCompleteElementCount(ZelMesh mesh) {
  return mesh ? completeCount(mesh->elementAssemblyMethod, elementsOrVertices(mesh)) : 0;
}

unsigned long ZelMesh_getSplitPrimitiveCount(ZelMesh mesh) {
  return mesh ? splitPrimitiveCount(mesh->elementAssemblyMethod, elementsOrVertices(mesh)) : 0;
}

unsigned long ZelMesh_getSplitVertexCount(ZelMesh mesh) {
  return mesh ? splitVertexCount(mesh->elementAssemblyMethod, elementsOrVertices(mesh)) : 0;
}

// Matches the exact, case-sensitive name. Null or unknown text falls back to individual triangles,
// so a caller cannot tell a misspelling from that method.
ZelMesh_ElementAssemblyMethod ZelMesh_elementAssemblyMethodFromCString(const char *text) {
  if (text)
    for (uint32_t i = 0; i < std::size(methodNames); ++i)
      if (strcmp(methodNames[i], text) == 0)
        return static_cast<ZelMesh_ElementAssemblyMethod>(i);
  return ZelMesh_IndividualTriangles;
}

const char *ZelMesh_cStringForElementAssemblyMethod(ZelMesh_ElementAssemblyMethod method) {
  // A value beyond the table gives null, so callers must be ready for it.
  return method < std::size(methodNames) ? methodNames[method] : nullptr;
}

// Transforms each vertex and returns the axis-aligned box around the results, as a centre and a
// size. The matrix is column-major with its translation in elements 12 to 14; its bottom row is
// ignored, so a perspective divide is not applied. A mesh without vertices, or a null argument,
// gives a box of zeros.
ZelBox ZelMesh_bounds(ZelMesh mesh, const float matrix[16]) {
  ZelBox box{};
  if (!mesh || !mesh->vertexCount || !matrix)
    return box;
  download(mesh);
  std::lock_guard lock(mesh->private_->lock);
  if (!mesh->positions)
    return box;
  float lo[3] = {}, hi[3] = {};
  for (unsigned int i = 0; i < mesh->vertexCount; ++i) {
    const float *p = mesh->positions + 3 * i;
    float t[3];
    for (int k = 0; k < 3; ++k)
      t[k] = matrix[k] * p[0] + matrix[4 + k] * p[1] + matrix[8 + k] * p[2] + matrix[12 + k];
    for (int k = 0; k < 3; ++k) {
      // The first vertex seeds both limits. Starting from 0 would pull the origin into the box: x
      // values from 2 to 5 must give centre 3.5 and size 3, not 2.5 and 5.
      lo[k] = i == 0 ? t[k] : fminf(lo[k], t[k]);
      hi[k] = i == 0 ? t[k] : fmaxf(hi[k], t[k]);
    }
  }
  box.center = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  box.size = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
  return box;
}

bool ZelMesh_isPopulated(ZelMesh mesh) {
  return mesh && mesh->vertexCount;
}

// Represents the mesh by a pointer known to the handle registry, not by its vertex data.
// makeRecord enters each mesh there, and ZelMesh_makeFromJson resolves the pointer back, asking
// for the mesh kind.
json_object *ZelMesh_getJson(ZelMesh mesh) {
  return ZelHandleRegistry_makePointerJson(mesh);
}

json_object *ZelMesh_getInterprocessJson(ZelMesh mesh) {
  return ZelMesh_getJson(mesh);
}

ZelMesh ZelMesh_makeFromJson(json_object *json) {
  return static_cast<ZelMesh>(ZelHandleRegistry_resolvePointerJson(json, ZelHandleKind_Mesh, "mesh"));
}

ZelMesh ZelMesh_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelMesh_makeFromJson);
}

char *ZelMesh_getString(ZelMesh mesh) {
  return ZelTypeFamily_getString(ZelMesh_getJson, mesh);
}

char *ZelMesh_getInterprocessString(ZelMesh mesh) {
  return ZelMesh_getString(mesh);
}

// Describes the mesh in a string that the caller frees. It does not download, so a mesh on the GPU
// alone has no first position in its summary, yet its attributes are still ticked because the
// marks also look at the buffer name and offsets.
char *ZelMesh_getSummary(ZelMesh mesh) {
  if (!mesh)
    return ZelText_format("Empty mesh");
  if (!mesh->vertexCount)
    return ZelText_format("Mesh without any vertices");
  std::lock_guard lock(mesh->private_->lock);
  const char *connector = " (unknown element assembly method)", *primitive = "";
  switch (mesh->elementAssemblyMethod) {
  case ZelMesh_IndividualTriangles:
    connector = ", ", primitive = "triangle";
    break;
  case ZelMesh_TriangleStrip:
    connector = " in a strip of ", primitive = "triangle";
    break;
  case ZelMesh_TriangleFan:
    connector = " in a fan of ", primitive = "triangle";
    break;
  case ZelMesh_IndividualLines:
    connector = ", ", primitive = "line";
    break;
  case ZelMesh_LineStrip:
    connector = " in a strip of ", primitive = "line";
    break;
  case ZelMesh_Points:
    connector = ", ", primitive = "point";
    break;
  }
  // Counts primitives after splitting: 4 vertices with 6 elements read as "4 vertices, 2
  // triangles", and 5 unindexed vertices as "5 vertices in a strip of 3 triangles".
  const unsigned long primitives = splitPrimitiveCount(mesh->elementAssemblyMethod, elementsOrVertices(mesh));
  char *firstPosition = nullptr;
  if (mesh->positions) {
    char *point = ZelPoint3d_getSummary({mesh->positions[0], mesh->positions[1], mesh->positions[2]});
    firstPosition = ZelText_format("<div>with first position (%s)</div>", point);
    free(point);
  }
  auto mark = [](bool present) { return present ? "✓" : "◻"; };
  char *summary = ZelText_format(
      "<div>%u %s%s%lu %s%s</div>%s<div>%s positions</div><div>%s normals</div><div>%s texture coordinates</div>"
      "<div>%s vertex colors</div>",
      mesh->vertexCount, mesh->vertexCount == 1 ? "vertex" : "vertices", connector, primitives, primitive,
      primitives == 1 ? "" : "s", firstPosition ? firstPosition : "", mark(mesh->positions || mesh->combinedBuffer),
      mark(mesh->normals || mesh->normalOffset), mark(mesh->textureCoordinates || mesh->textureCoordinateOffset),
      mark(mesh->colors || mesh->colorOffset));
  free(firstPosition);
  return summary;
}

void ZelMesh_retain(ZelMesh mesh) {
  ZelRetain(mesh);
}

void ZelMesh_release(ZelMesh mesh) {
  ZelRelease(mesh);
}

} // extern "C"
