// Mesh: a reference-counted 3D shape: per-vertex positions, normals, texture coordinates and
// colours, optional 32-bit element indices, and the method by which elements form primitives.
//
// A mesh lives on the CPU (plain malloc blocks it owns) and on the GPU (one pooled array
// buffer holding every attribute in blocks, one pooled element buffer); each side is made
// from the other on demand. Meshes are shared by reference: code that wants to change one
// works on a copy it alone holds. Every function accepts a null mesh and does nothing or
// gives the empty result stated.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"
#include "ZelPoint3d.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

// How elements (or, without elements, the vertices in order) form primitives.
typedef enum ZelMesh_ElementAssemblyMethod : uint32_t {
  ZelMesh_IndividualTriangles = 0, // "individualTriangles", GL_TRIANGLES
  ZelMesh_TriangleStrip = 1,       // "triangleStrip", GL_TRIANGLE_STRIP
  ZelMesh_TriangleFan = 2,         // "triangleFan", GL_TRIANGLE_FAN
  ZelMesh_IndividualLines = 3,     // "individualLines", GL_LINES
  ZelMesh_LineStrip = 4,           // "lineStrip", GL_LINE_STRIP
  ZelMesh_Points = 5,              // "points", GL_POINTS
} ZelMesh_ElementAssemblyMethod;

// Which faces the renderer culls; new meshes cull back faces.
typedef enum ZelMesh_FaceCulling : uint32_t {
  ZelMesh_FaceCulling_None = 0,
  ZelMesh_FaceCulling_Back = 1,
  ZelMesh_FaceCulling_Front = 2,
} ZelMesh_FaceCulling;

// An axis-aligned box: its centre and its size along each axis.
typedef struct ZelBox {
  ZelPoint3d center;
  ZelPoint3d size;
} ZelBox;

// The CPU side's lock and the other private state of a mesh. Private to ZelMesh.cpp.
struct ZelMeshPrivate;

// A heap-registered record; null means no mesh. Renderers read the fields; only this module
// writes them.
typedef struct ZelMesh_struct {
  unsigned int vertexCount;
  float *positions;          // 3 floats per vertex, or null
  float *normals;            // 3 floats per vertex, or null
  float *textureCoordinates; // 2 floats per vertex, or null
  float *colors;             // 4 floats per vertex (premultiplied rgba), or null
  unsigned int elementCount; // 0: the vertices are used in order
  unsigned int *elements;    // or null
  ZelMesh_ElementAssemblyMethod elementAssemblyMethod;
  double primitiveSize; // width of lines and size of points
  ZelMesh_FaceCulling faceCulling;
  unsigned int combinedBuffer;     // pooled GL array buffer; 0: not on the GPU
  unsigned int combinedBufferSize; // bytes
  unsigned long normalOffset;      // byte offsets into combinedBuffer; 0: absent
  unsigned long textureCoordinateOffset;
  unsigned long colorOffset;
  unsigned int elementBuffer;      // pooled GL element array buffer; 0: none
  unsigned int elementBufferSize;  // elementCount x 4 bytes
  struct ZelMeshPrivate *private_; // guards the download of missing CPU buffers
} * ZelMesh;

// --- Construction ---

// Allocates, for each out-pointer given (each may be null), an uninitialised block of
// vertexCount x 12 (positions, normals), x 8 (texture coordinates), x 16 (colours) bytes and
// elementCount x 4 bytes for the elements (null when elementCount is 0). The blocks are the
// caller's until handed to a mesh.
void ZelMesh_allocateCPUBuffers(unsigned int vertexCount, float **positions, float **normals,
                                float **textureCoordinates, float **colors, unsigned int elementCount,
                                unsigned int **elements);

// A new mesh (count 0) that takes over the given malloc'ed buffers (any but positions may be
// null), culls back faces, has primitive size 0, and is uploaded at once. Null (and the
// buffers freed) when positions is null while vertexCount is not 0.
ZelMesh ZelMesh_makeFromCPUBuffers(unsigned int vertexCount, float *positions, float *normals,
                                   float *textureCoordinates, float *colors, unsigned int elementCount,
                                   unsigned int *elements, ZelMesh_ElementAssemblyMethod elementAssemblyMethod);

// A new mesh (count 0) on the GPU only, with the given pooled buffers and offsets; it takes
// over one pool reference to each nonzero buffer from the caller.
ZelMesh ZelMesh_makeFromGPUBuffers(unsigned int vertexCount, unsigned int combinedBuffer,
                                   unsigned int combinedBufferSize, unsigned long normalOffset,
                                   unsigned long textureCoordinateOffset, unsigned long colorOffset,
                                   unsigned int elementCount, unsigned int elementBuffer,
                                   unsigned int elementBufferSize, ZelMesh_ElementAssemblyMethod elementAssemblyMethod);

// A new mesh (count 0) without elements from the first points of the list that make whole
// primitives of the method, at z 0 for 2D points, with normals (0, 0, 1) and, when colours
// are given, the colours spread evenly from the first vertex to the last (premultiplied).
// Null when the points make no whole primitive. The lists are borrowed.
ZelMesh ZelMesh_make_ZelPoint2d(ZelList_ZelPoint2d points, ZelList_ZelColor colors,
                                ZelMesh_ElementAssemblyMethod elementAssemblyMethod, double primitiveSize);
ZelMesh ZelMesh_make_ZelPoint3d(ZelList_ZelPoint3d points, ZelList_ZelColor colors,
                                ZelMesh_ElementAssemblyMethod elementAssemblyMethod, double primitiveSize);

// A new mesh (count 0): a grid of columns x rows vertices spanning -0.5..0.5 in x and y, with
// normals (0, 0, 1), texture coordinates 0..1 and two triangles per cell. Null (logged) for
// fewer than 2 columns or rows.
ZelMesh ZelMesh_makePlane(unsigned int columns, unsigned int rows);

// The shared meshes, made and uploaded once per process: borrowed singletons that retaining
// and releasing never free. Never change them; copy them first.
// The unit quad (-0.5..0.5, z 0) with normals and texture coordinates, two triangles.
ZelMesh ZelMesh_makeQuad(void);
// The same quad without normals.
ZelMesh ZelMesh_makeQuadWithoutNormals(void);
// An equilateral triangle centred on the origin, pointing up, as a triangle strip.
ZelMesh ZelMesh_makeEquilateralTriangle(void);
// The unit cube: 24 vertices (4 per face, with face normals), 36 elements.
ZelMesh ZelMesh_makeCube(void);

// A new mesh (count 0) with copies of every CPU buffer present, the same settings, and the
// same GPU buffers (each given one more pool reference). Null for null.
ZelMesh ZelMesh_copy(ZelMesh mesh);

// A new mesh (count 0) without CPU buffers, sharing the GPU buffers (one more pool reference
// each) and the settings. Null for null.
ZelMesh ZelMesh_copyShallow(ZelMesh mesh);

// --- Access ---

// Downloads the CPU buffers that are missing, then writes each requested value (each
// out-pointer may be null). The buffers stay the mesh's (borrowed). Safe to call from
// several threads on a shared mesh.
void ZelMesh_getCPUBuffers(ZelMesh mesh, unsigned int *vertexCount, float **positions, float **normals,
                           float **textureCoordinates, float **colors, unsigned int *elementCount,
                           unsigned int **elements);

// Uploads the mesh if it is not on the GPU yet, then writes each requested value (each
// out-pointer may be null). Offsets are bytes into the combined buffer, 0 for an absent
// attribute. The buffers stay the mesh's.
void ZelMesh_getGPUBuffers(ZelMesh mesh, unsigned int *vertexCount, unsigned int *combinedBuffer,
                           unsigned long *normalOffset, unsigned long *textureCoordinateOffset,
                           unsigned long *colorOffset, unsigned int *elementCount, unsigned int *elementBuffer);

// Replaces the CPU side: stores the counts, takes over each given buffer (freeing the
// mesh's current one unless it is the same pointer), gives both GPU buffers back and
// uploads again.
void ZelMesh_setCPUBuffers(ZelMesh mesh, unsigned int vertexCount, float *positions, float *normals,
                           float *textureCoordinates, float *colors, unsigned int elementCount, unsigned int *elements);

// Frees the CPU texture coordinates and marks them absent on the GPU.
void ZelMesh_removeTextureCoordinates(ZelMesh mesh);

// Plain settings (null: 0 / ignored).
ZelMesh_ElementAssemblyMethod ZelMesh_getElementAssemblyMethod(ZelMesh mesh);
ZelMesh_FaceCulling ZelMesh_getFaceCulling(ZelMesh mesh);
void ZelMesh_setFaceCulling(ZelMesh mesh, ZelMesh_FaceCulling faceCulling);
double ZelMesh_getPrimitiveSize(ZelMesh mesh);
void ZelMesh_setPrimitiveSize(ZelMesh mesh, double primitiveSize);
// Bytes in the element buffer.
unsigned int ZelMesh_getElementBufferSize(ZelMesh mesh);

// GL_BACK (1029) for back, GL_FRONT (1028) for front, else 0.
unsigned int ZelMesh_getFaceCullingGL(ZelMesh mesh);

// The GL primitive mode of the method (GL_TRIANGLES for an unknown one); 0 for no mesh.
unsigned int ZelMesh_getGlMode(ZelMesh mesh);

// The elements (or vertices, without elements) that make whole primitives of the method; an
// unknown method logs and gives 0.
unsigned long ZelMesh_getCompleteElementCount(ZelMesh mesh);

// The number of primitives, and of vertices once every primitive is split into its own
// vertices (0 for an unknown method).
unsigned long ZelMesh_getSplitPrimitiveCount(ZelMesh mesh);
unsigned long ZelMesh_getSplitVertexCount(ZelMesh mesh);

// The method whose text ("individualTriangles", ..., "points") matches exactly; anything else
// gives individual triangles.
ZelMesh_ElementAssemblyMethod ZelMesh_elementAssemblyMethodFromCString(const char *text);

// The static text of a method; null for an unknown one.
const char *ZelMesh_cStringForElementAssemblyMethod(ZelMesh_ElementAssemblyMethod method);

// The box of the positions after the column-major matrix (no perspective division); a zero
// box for null or a mesh without vertices. Downloads missing CPU buffers.
ZelBox ZelMesh_bounds(ZelMesh mesh, const float matrix[16]);

// True for a non-null mesh with at least one vertex.
bool ZelMesh_isPopulated(ZelMesh mesh);

// --- Type family ---

// {"pointer": address}: a new object the caller releases; null for null. It holds no
// reference.
struct json_object *ZelMesh_getJson(ZelMesh mesh);
struct json_object *ZelMesh_getInterprocessJson(ZelMesh mesh);

// The live mesh at the address under "pointer", borrowed (not retained); null for no object,
// no such key, or an address that is not a live mesh or whose count is 0 (logged).
ZelMesh ZelMesh_makeFromJson(struct json_object *json);
ZelMesh ZelMesh_makeFromString(const char *string);

// The JSON text, malloc'ed ("null" for null); the caller frees it.
char *ZelMesh_getString(ZelMesh mesh);
char *ZelMesh_getInterprocessString(ZelMesh mesh);

// A malloc'ed HTML summary of the counts, primitives, first position and which attributes
// exist; "Empty mesh" for null. Never downloads. The caller frees it.
char *ZelMesh_getSummary(ZelMesh mesh);

// Heap retain and release; null is a no-op.
void ZelMesh_retain(ZelMesh mesh);
void ZelMesh_release(ZelMesh mesh);

extern const char *const ZelMesh__moduleDetails;

#ifdef __cplusplus
}
#endif
