/*
 * Checks meshes through their whole life: built from caller-filled arrays, point lists or
 * ready-made shapes, then measured, copied, replaced, written as JSON and released. Vertex data
 * lives twice, as CPU arrays in the mesh's fields and packed into one combined GL buffer, and the
 * tests follow it in both directions: arrays go up when a mesh is made or its buffers are
 * replaced, and come back down through ZelMesh_getCPUBuffers for a shallow copy. A mesh built by a
 * test is retained once and given up by the matching release, while the shared quad needs no such
 * pair. Expected sizes and offsets are in bytes, expected array lengths in floats or indices.
 */
#include "ZelMesh.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "ZelTestSupport.h"
#include <json-c/json.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ZelColor.h"
#include "ZelGlBufferPool.h"
#include "ZelHeap.h"
#include "ZelList_ZelColor.h"
#include "ZelList_ZelPoint2d.h"
#include "ZelList_ZelPoint3d.h"

namespace {

// Copies the raw array into a vector so that EXPECT_EQ compares contents instead of addresses. The
// count is in floats, not vertices: four positions need 12.
std::vector<float> floats(const float *data, size_t count) {
  return {data, data + count};
}

// A new mesh of n vertices at (i, 0, 0), without elements, retained by the caller.
ZelMesh lineOfVertices(unsigned int n, ZelMesh_ElementAssemblyMethod method, unsigned int elementCount = 0) {
  float *positions;
  unsigned int *elements;
  // A null out-pointer leaves that attribute out, so these meshes have positions but no normals,
  // texture coordinates or colours.
  ZelMesh_allocateCPUBuffers(n, &positions, nullptr, nullptr, nullptr, elementCount, &elements);
  for (unsigned int i = 0; i < n; ++i) {
    positions[3 * i] = static_cast<float>(i);
    positions[3 * i + 1] = positions[3 * i + 2] = 0;
  }
  // Indices cycle through the vertices: 9 elements over 3 vertices give 0, 1, 2 three times. The
  // conditional keeps the modulo from dividing by zero when n is 0.
  for (unsigned int i = 0; i < elementCount; ++i)
    elements[i] = i % (n ? n : 1);
  // The arrays are handed to the mesh here, so the helper does not free them. The method is passed
  // on unchecked, which lets tests use values outside the enumeration.
  ZelMesh mesh = ZelMesh_makeFromCPUBuffers(n, positions, nullptr, nullptr, nullptr, elementCount, elements, method);
  ZelMesh_retain(mesh);
  return mesh;
}

} // namespace

TEST(Mesh, theSharedQuadLayoutAndSummary) {
  ZelMesh quad = ZelMesh_makeQuad();
  ASSERT_NE(quad, nullptr);
  // Pointer equality shows that a second call returns the same object and not an equal new one.
  EXPECT_EQ(ZelMesh_makeQuad(), quad);
  EXPECT_EQ(quad->vertexCount, 4u);
  EXPECT_EQ(floats(quad->positions, 12), (std::vector<float>{-0.5, -0.5, 0, 0.5, -0.5, 0, -0.5, 0.5, 0, 0.5, 0.5, 0}));
  EXPECT_EQ(floats(quad->textureCoordinates, 8), (std::vector<float>{0, 0, 1, 0, 0, 1, 1, 1}));
  // Two triangles that share the diagonal from vertex 1 to vertex 2, both counter-clockwise seen
  // from +z. The winding matters because the quad culls back faces: with the order reversed, the
  // side facing +z would vanish under OpenGL's default front face.
  EXPECT_EQ(std::vector<unsigned>(quad->elements, quad->elements + 6), (std::vector<unsigned>{2, 0, 1, 1, 3, 2}));
  EXPECT_NE(quad->combinedBuffer, 0u);
  // Attributes are packed one after another, not interleaved. Four vertices take 4 × 12 = 48 bytes
  // of positions, 48 of normals and 4 × 8 = 32 of texture coordinates, 128 in all, so normals
  // start at 48 and texture coordinates at 96.
  EXPECT_EQ(quad->combinedBufferSize, 128u);
  EXPECT_EQ(quad->normalOffset, 48u);
  EXPECT_EQ(quad->textureCoordinateOffset, 96u);
  // Positions occupy the start of the buffer, so offset 0 can stand for an attribute the mesh does
  // not have, here the colours.
  EXPECT_EQ(quad->colorOffset, 0u);
  EXPECT_EQ(ZelMesh_getElementBufferSize(quad), 24u);
  EXPECT_EQ(ZelMesh_getFaceCulling(quad), ZelMesh_FaceCulling_Back);
  EXPECT_EQ(ZelMesh_getFaceCullingGL(quad), (unsigned)GL_BACK);
  EXPECT_EQ(ZelTest_take(ZelMesh_getSummary(quad)),
            "<div>4 vertices, 2 triangles</div><div>with first position (-0.5, -0.5, 0)</div><div>✓ positions</div>"
            "<div>✓ normals</div><div>✓ texture coordinates</div><div>◻ vertex colors</div>");
  // A singleton: releasing what was never retained frees nothing.
  ZelMesh_retain(quad);
  ZelMesh_release(quad);
  EXPECT_EQ(quad->vertexCount, 4u);

  ZelMesh bare = ZelMesh_makeQuadWithoutNormals();
  EXPECT_EQ(bare->normals, nullptr);
  // Without the 48 bytes of normals the buffer shrinks to 48 + 32 = 80 bytes, and the texture
  // coordinates move up to follow the positions directly.
  EXPECT_EQ(bare->combinedBufferSize, 80u);
  EXPECT_EQ(bare->textureCoordinateOffset, 48u);
}

TEST(Mesh, theSharedTriangleAndCube) {
  ZelMesh triangle = ZelMesh_makeEquilateralTriangle();
  EXPECT_EQ(ZelMesh_getElementAssemblyMethod(triangle), ZelMesh_TriangleStrip);
  // The sides are 1 long and the centre is at the origin, so the top corner lies at 1/√3 ≈ 0.57735
  // and the lower two at half that distance below, -0.288675. These values are not exact in float,
  // hence the tolerance.
  EXPECT_NEAR(triangle->positions[0], 0, 1e-6);
  EXPECT_NEAR(triangle->positions[1], 0.57735, 1e-5);
  EXPECT_NEAR(triangle->positions[3], -0.5, 1e-6);
  EXPECT_NEAR(triangle->positions[4], -0.288675, 1e-5);
  EXPECT_NEAR(triangle->positions[6], 0.5, 1e-6);
  // rfind with position 0 can match only at the start, so this compares a prefix and leaves the
  // rest of the summary open.
  EXPECT_EQ(ZelTest_take(ZelMesh_getSummary(triangle)).rfind("<div>3 vertices in a strip of 1 triangle</div>", 0), 0u);

  ZelMesh cube = ZelMesh_makeCube();
  EXPECT_EQ(cube->vertexCount, 24u);
  EXPECT_EQ(cube->elementCount, 36u);
  // Corners are not shared between faces: 6 faces of 4 vertices make 24. At 12 + 12 + 8 = 32 bytes
  // each that is 768 bytes, with normals from 24 × 12 = 288 and texture coordinates from 576.
  EXPECT_EQ(cube->combinedBufferSize, 768u);
  EXPECT_EQ(cube->normalOffset, 288u);
  EXPECT_EQ(cube->textureCoordinateOffset, 576u);
  EXPECT_EQ(cube->elementBufferSize, 144u);
  // The second face repeats the quad's index pattern 2, 0, 1, 1, 3, 2 shifted by its first vertex,
  // 4.
  EXPECT_EQ(std::vector<unsigned>(cube->elements + 6, cube->elements + 12), (std::vector<unsigned>{6, 4, 5, 5, 7, 6}));
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ZelBox box = ZelMesh_bounds(cube, identity);
  EXPECT_EQ(box.center.x, 0.f);
  EXPECT_EQ(box.center.z, 0.f);
  EXPECT_EQ(box.size.x, 1.f);
  EXPECT_EQ(box.size.y, 1.f);
  EXPECT_EQ(box.size.z, 1.f);
  float moved[16];
  memcpy(moved, identity, sizeof moved);
  // The matrix is stored by columns, as OpenGL does, so element 12 is the x translation and
  // element 5 the y scale. The unit cube therefore ends up centred at x = 2 with height 3.
  moved[12] = 2;
  moved[5] = 3; // y scaled by 3
  box = ZelMesh_bounds(cube, moved);
  EXPECT_EQ(box.center.x, 2.f);
  EXPECT_EQ(box.size.y, 3.f);
  box = ZelMesh_bounds(nullptr, identity);
  EXPECT_EQ(box.size.x, 0.f);
}

TEST(Mesh, countsOfEachAssemblyMethod) {
  struct Case {
    ZelMesh_ElementAssemblyMethod method;
    unsigned int n;
    // The counts differ on leftovers. complete drops elements that fill no primitive, primitives
    // is how many are formed, and splitVertices is the vertex count once strips and fans are
    // unrolled. Individual primitives need no unrolling and keep their full count, so 7 vertices
    // as triangles give 6, 2 and 7.
    unsigned long complete, primitives, splitVertices;
    unsigned int glMode;
  };
  // A strip of 5 forms 5 - 2 = 3 triangles, which unroll to 9 vertices; a line strip of 4 forms 3
  // lines and 6 vertices. Too few vertices for one primitive give zeros throughout. The last row
  // casts a value that is no method: its counts are zero, yet the GL mode falls back to
  // GL_TRIANGLES.
  const Case cases[] = {
      {ZelMesh_IndividualTriangles, 7, 6, 2, 7, GL_TRIANGLES},
      {ZelMesh_TriangleStrip, 5, 5, 3, 9, GL_TRIANGLE_STRIP},
      {ZelMesh_TriangleStrip, 1, 0, 0, 0, GL_TRIANGLE_STRIP},
      {ZelMesh_TriangleFan, 2, 0, 0, 0, GL_TRIANGLE_FAN},
      {ZelMesh_TriangleFan, 4, 4, 2, 6, GL_TRIANGLE_FAN},
      {ZelMesh_IndividualLines, 5, 4, 2, 5, GL_LINES},
      {ZelMesh_LineStrip, 1, 0, 0, 0, GL_LINE_STRIP},
      {ZelMesh_LineStrip, 4, 4, 3, 6, GL_LINE_STRIP},
      {ZelMesh_Points, 3, 3, 3, 3, GL_POINTS},
      {static_cast<ZelMesh_ElementAssemblyMethod>(9), 6, 0, 0, 0, GL_TRIANGLES},
  };
  for (const Case &c : cases) {
    ZelMesh mesh = lineOfVertices(c.n, c.method);
    EXPECT_EQ(ZelMesh_getCompleteElementCount(mesh), c.complete) << c.method << " " << c.n;
    EXPECT_EQ(ZelMesh_getSplitPrimitiveCount(mesh), c.primitives) << c.method << " " << c.n;
    EXPECT_EQ(ZelMesh_getSplitVertexCount(mesh), c.splitVertices) << c.method << " " << c.n;
    EXPECT_EQ(ZelMesh_getGlMode(mesh), c.glMode);
    ZelMesh_release(mesh);
  }
  // With elements, the element count decides.
  ZelMesh indexed = lineOfVertices(3, ZelMesh_IndividualTriangles, 9);
  // 9 indices / 3 per triangle = 3 triangles, whereas the 3 vertices alone would give 1.
  EXPECT_EQ(ZelMesh_getSplitPrimitiveCount(indexed), 3u);
  ZelMesh_release(indexed);
}

TEST(Mesh, assemblyMethodTexts) {
  // The values 0 to 5 must survive the trip to text and back, so a new method needs its text in
  // both functions and a higher bound here.
  for (uint32_t i = 0; i < 6; ++i) {
    auto method = static_cast<ZelMesh_ElementAssemblyMethod>(i);
    EXPECT_EQ(ZelMesh_elementAssemblyMethodFromCString(ZelMesh_cStringForElementAssemblyMethod(method)), method);
  }
  EXPECT_STREQ(ZelMesh_cStringForElementAssemblyMethod(ZelMesh_LineStrip), "lineStrip");
  // Text that matches no method, here because of its capital letter, falls back to individual
  // triangles, as does null. The result alone thus cannot tell a failed lookup from a real one.
  EXPECT_EQ(ZelMesh_elementAssemblyMethodFromCString("Points"), ZelMesh_IndividualTriangles);
  EXPECT_EQ(ZelMesh_elementAssemblyMethodFromCString(nullptr), ZelMesh_IndividualTriangles);
  // The other direction has no fallback: a value past the last method gives null, which a caller
  // must check before using it as a string.
  EXPECT_EQ(ZelMesh_cStringForElementAssemblyMethod(static_cast<ZelMesh_ElementAssemblyMethod>(6)), nullptr);
}

TEST(Mesh, pointMeshesTakeWholePrimitivesAndSpreadColours) {
  ZelList_ZelPoint2d points = ZelListCreate_ZelPoint2d();
  ZelList_ZelPoint2d_retain(points);
  for (int i = 0; i < 5; ++i)
    ZelListAppendValue_ZelPoint2d(points, ZelPoint2d{static_cast<float>(i), static_cast<float>(2 * i)});
  // Lines take points in pairs, so the fifth of the five points is dropped and four vertices
  // remain.
  ZelMesh lines = ZelMesh_make_ZelPoint2d(points, nullptr, ZelMesh_IndividualLines, 2.5);
  ASSERT_NE(lines, nullptr);
  ZelMesh_retain(lines);
  EXPECT_EQ(lines->vertexCount, 4u);
  // Float 9 starts the fourth vertex, made from point (3, 6) with z set to 0. Flat points also get
  // a normal towards +z, though the caller supplied none.
  EXPECT_EQ(floats(lines->positions + 9, 3), (std::vector<float>{3, 6, 0}));
  EXPECT_EQ(floats(lines->normals, 3), (std::vector<float>{0, 0, 1}));
  EXPECT_EQ(lines->colors, nullptr);
  EXPECT_EQ(lines->elementCount, 0u);
  EXPECT_EQ(ZelMesh_getPrimitiveSize(lines), 2.5);
  ZelMesh_release(lines);

  ZelList_ZelPoint2d two = ZelListCreate_ZelPoint2d();
  ZelList_ZelPoint2d_retain(two);
  ZelListAppendValue_ZelPoint2d(two, ZelPoint2d{0, 0});
  ZelListAppendValue_ZelPoint2d(two, ZelPoint2d{1, 0});
  // Two points cannot form a triangle, so the result is null rather than an empty mesh, and there
  // is nothing to release.
  EXPECT_EQ(ZelMesh_make_ZelPoint2d(two, nullptr, ZelMesh_TriangleStrip, 0), nullptr);
  ZelList_ZelPoint2d_release(two);
  ZelList_ZelPoint2d_release(points);

  ZelList_ZelPoint3d points3 = ZelListCreate_ZelPoint3d();
  ZelList_ZelPoint3d_retain(points3);
  for (int i = 0; i < 3; ++i)
    ZelListAppendValue_ZelPoint3d(points3, ZelPoint3d{0, 0, static_cast<float>(i)});
  ZelList_ZelColor colors = ZelListCreate_ZelColor();
  ZelList_ZelColor_retain(colors);
  ZelListAppendValue_ZelColor(colors, ZelColor{1, 0, 0, 0.5f});
  ZelListAppendValue_ZelColor(colors, ZelColor{0, 0, 1, 1});
  // Colours are spread from the first vertex to the last: with 3 vertices and 2 colours, vertex i
  // takes colour index i × 1 / 2, giving 0, 0.5 and 1. The half-transparent red (1, 0, 0, 0.5) is
  // stored multiplied by its alpha as (0.5, 0, 0, 0.5).
  ZelMesh strip = ZelMesh_make_ZelPoint3d(points3, colors, ZelMesh_LineStrip, 1);
  ZelMesh_retain(strip);
  // The middle vertex's index 0.5 rounds away from zero: red, blue, blue (premultiplied).
  EXPECT_EQ(floats(strip->colors, 12), (std::vector<float>{0.5f, 0, 0, 0.5f, 0, 0, 1, 1, 0, 0, 1, 1}));
  EXPECT_EQ(floats(strip->positions + 6, 3), (std::vector<float>{0, 0, 2}));
  ZelMesh_release(strip);
  ZelList_ZelColor_release(colors);
  ZelList_ZelPoint3d_release(points3);
}

TEST(Mesh, planeGrid) {
  // The arguments count vertices along x and y, not cells: 3 × 2 = 6 vertices enclose 2 × 1 cells,
  // and 6 indices per cell make 12.
  ZelMesh plane = ZelMesh_makePlane(3, 2);
  ASSERT_NE(plane, nullptr);
  ZelMesh_retain(plane);
  EXPECT_EQ(plane->vertexCount, 6u);
  EXPECT_EQ(plane->elementCount, 12u);
  EXPECT_EQ(floats(plane->positions, 9), (std::vector<float>{-0.5, -0.5, 0, 0, -0.5, 0, 0.5, -0.5, 0}));
  // Float 10 starts the texture coordinates of vertex 5, the last one, which sits in the far
  // corner.
  EXPECT_EQ(floats(plane->textureCoordinates + 10, 2), (std::vector<float>{1, 1}));
  // A cell runs upper left, lower left, lower right, then lower right, upper right, upper left.
  // Rows are 3 vertices apart, so the first cell uses 0, 1, 3 and 4, and the second adds 1 to each
  // index.
  EXPECT_EQ(std::vector<unsigned>(plane->elements, plane->elements + 12),
            (std::vector<unsigned>{3, 0, 1, 1, 4, 3, 4, 1, 2, 2, 5, 4}));
  ZelMesh_release(plane);
  // One vertex along a side encloses no cell, so no mesh is made.
  EXPECT_EQ(ZelMesh_makePlane(1, 4), nullptr);
}

TEST(Mesh, copiesDuplicateCpuBuffersAndShareGpuBuffers) {
  float *positions, *textureCoordinates, *colors;
  // Two vertices need 6 position floats, 4 texture coordinate floats and 8 colour floats, which
  // sets the bounds of the loops below.
  ZelMesh_allocateCPUBuffers(2, &positions, nullptr, &textureCoordinates, &colors, 0, nullptr);
  for (int i = 0; i < 6; ++i)
    positions[i] = static_cast<float>(i);
  for (int i = 0; i < 4; ++i)
    textureCoordinates[i] = static_cast<float>(i) / 4;
  for (int i = 0; i < 8; ++i)
    colors[i] = static_cast<float>(i) / 8;
  ZelMesh mesh = ZelMesh_makeFromCPUBuffers(2, positions, nullptr, textureCoordinates, colors, 0, nullptr,
                                            ZelMesh_IndividualLines);
  ZelMesh_retain(mesh);
  ZelMesh_setPrimitiveSize(mesh, 3);
  ZelMesh_setFaceCulling(mesh, ZelMesh_FaceCulling_Front);
  // Read before copying and compared as a difference, so the test does not depend on how many
  // holders the GL buffer already has.
  const int sharedBefore = ZelGlPool_getReferenceCount(mesh->combinedBuffer);

  ZelMesh copy = ZelMesh_copy(mesh);
  ZelMesh_retain(copy);
  // A different address with equal contents shows a real duplicate, so changing one mesh's array
  // leaves the other alone. The GL buffer, by contrast, is the same one with one more reference.
  EXPECT_NE(copy->textureCoordinates, textureCoordinates);
  EXPECT_EQ(floats(copy->textureCoordinates, 4), floats(textureCoordinates, 4));
  EXPECT_EQ(floats(copy->colors, 8), floats(colors, 8));
  EXPECT_EQ(copy->normals, nullptr);
  EXPECT_EQ(copy->combinedBuffer, mesh->combinedBuffer);
  EXPECT_EQ(ZelGlPool_getReferenceCount(mesh->combinedBuffer), sharedBefore + 1);
  EXPECT_EQ(ZelMesh_getPrimitiveSize(copy), 3);
  EXPECT_EQ(ZelMesh_getFaceCullingGL(copy), (unsigned)GL_FRONT);
  ZelMesh_release(copy);
  // Releasing the copy gives back just its own reference, and the original keeps a usable buffer.
  EXPECT_EQ(ZelGlPool_getReferenceCount(mesh->combinedBuffer), sharedBefore);
  ZelMesh_release(mesh);
  EXPECT_EQ(ZelMesh_copy(nullptr), nullptr);
  EXPECT_EQ(ZelMesh_copyShallow(nullptr), nullptr);
}

TEST(Mesh, aGpuOnlyMeshDownloadsItsCpuBuffersOnceForConcurrentReaders) {
  ZelMesh cube = ZelMesh_makeCube();
  ZelMesh shallow = ZelMesh_copyShallow(cube);
  ZelMesh_retain(shallow);
  // A shallow copy shares the GL data but starts without CPU arrays. The summary has to be checked
  // before the threads run, because their download fills in the positions this check expects to be
  // missing.
  EXPECT_EQ(shallow->positions, nullptr);
  EXPECT_EQ(ZelTest_take(ZelMesh_getSummary(shallow)).find("with first position"),
            std::string::npos); // never downloads
  // Sized before the threads start, so each thread writes its own slot and no reallocation moves
  // the slots meanwhile.
  std::vector<float *> positions(8);
  std::vector<unsigned int *> elements(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < positions.size(); ++i)
    threads.emplace_back([&, i] {
      // The index is captured by value because the loop variable changes while the threads run.
      // These calls race to be the first to need the arrays.
      ZelMesh_getCPUBuffers(shallow, nullptr, &positions[i], nullptr, nullptr, nullptr, nullptr, &elements[i]);
    });
  for (auto &thread : threads)
    thread.join();
  for (size_t i = 0; i < positions.size(); ++i) {
    // Equal pointers mean that the readers got one shared array; a separate download for each
    // would give different addresses.
    EXPECT_EQ(positions[i], positions[0]);
    EXPECT_EQ(elements[i], elements[0]);
  }
  // Stops the test before the null pointer would be read below.
  ASSERT_NE(positions[0], nullptr);
  EXPECT_EQ(floats(positions[0], 72), floats(cube->positions, 72));
  EXPECT_EQ(std::vector<unsigned>(elements[0], elements[0] + 36),
            std::vector<unsigned>(cube->elements, cube->elements + 36));
  // The threads asked for positions and elements alone, yet the normals are there too: one
  // download fills in the attributes the mesh has. Colours, which the cube lacks, stay null.
  EXPECT_EQ(floats(shallow->normals, 72), floats(cube->normals, 72));
  EXPECT_EQ(shallow->colors, nullptr);
  ZelMesh_release(shallow);
}

TEST(Mesh, replacingCpuBuffersUploadsAgain) {
  ZelMesh mesh = lineOfVertices(3, ZelMesh_Points);
  const unsigned int oldBuffer = mesh->combinedBuffer;
  float *positions, *normals;
  ZelMesh_allocateCPUBuffers(1, &positions, &normals, nullptr, nullptr, 0, nullptr);
  positions[0] = 7, positions[1] = 8, positions[2] = 9;
  normals[0] = 0, normals[1] = 1, normals[2] = 0;
  // The new arrays need not match the old size: three vertices become one, and the mesh gains
  // normals it did not have.
  ZelMesh_setCPUBuffers(mesh, 1, positions, normals, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(mesh->vertexCount, 1u);
  EXPECT_NE(mesh->combinedBuffer, 0u);
  // One vertex takes 12 bytes of positions and 12 of normals, so the normals start at 12.
  EXPECT_EQ(mesh->combinedBufferSize, 24u);
  EXPECT_EQ(mesh->normalOffset, 12u);
  (void)oldBuffer;
  // What went up comes back down.
  ZelMesh shallow = ZelMesh_copyShallow(mesh);
  ZelMesh_retain(shallow);
  float *read = nullptr, *readNormals = nullptr;
  // The shallow copy had no CPU arrays of its own, so these values must come from the GL buffer
  // and prove that it holds the new data.
  ZelMesh_getCPUBuffers(shallow, nullptr, &read, &readNormals, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(floats(read, 3), (std::vector<float>{7, 8, 9}));
  EXPECT_EQ(floats(readNormals, 3), (std::vector<float>{0, 1, 0}));
  ZelMesh_release(shallow);

  // This mesh has no texture coordinates, so removing them must be harmless and leave the offset
  // at 0.
  ZelMesh_removeTextureCoordinates(mesh);
  EXPECT_EQ(mesh->textureCoordinateOffset, 0u);
  ZelMesh_release(mesh);
}

TEST(Mesh, jsonResolvesOnlyLiveMeshes) {
  ZelMesh mesh = lineOfVertices(3, ZelMesh_Points);
  // Kept as a raw string because it is needed again after the mesh is gone; it is freed by hand
  // further down.
  char *text = ZelMesh_getString(mesh);
  // The text refers to the mesh by address, so reading it yields the same object and not a copy.
  // It carries no vertex data and takes no part in keeping the mesh alive.
  EXPECT_EQ(ZelMesh_makeFromString(text), mesh);
  EXPECT_EQ(ZelTest_take(ZelMesh_getInterprocessString(mesh)), text);
  ZelMesh_release(mesh); // freed: its address is no longer a mesh
  EXPECT_EQ(ZelMesh_makeFromString(text), nullptr);
  free(text);
  // A number that is no live mesh's address gives null, as does an object without the pointer
  // member.
  EXPECT_EQ(ZelMesh_makeFromString("{\"pointer\": 4096}"), nullptr);
  EXPECT_EQ(ZelMesh_makeFromString("{}"), nullptr);
  EXPECT_EQ(ZelMesh_makeFromJson(nullptr), nullptr);
  EXPECT_EQ(ZelMesh_getJson(nullptr), nullptr);
  EXPECT_EQ(ZelTest_take(ZelMesh_getString(nullptr)), "null");
}

TEST(Mesh, aNullMeshGivesZeroFromEveryAccessor) {
  struct Case {
    const char *accessor;
    double value;
  };
  // The accessors run while this table is built, so a crash on null would show up here and not in
  // the loop. Casting to double lets one table hold enumerations, sizes and reals. A GL mode of 0
  // is also GL_POINTS, so it does not by itself reveal a null mesh.
  const Case cases[] = {
      {"element assembly method", static_cast<double>(ZelMesh_getElementAssemblyMethod(nullptr))},
      {"face culling", static_cast<double>(ZelMesh_getFaceCulling(nullptr))},
      {"primitive size", ZelMesh_getPrimitiveSize(nullptr)},
      {"element buffer size", static_cast<double>(ZelMesh_getElementBufferSize(nullptr))},
      {"GL face culling", static_cast<double>(ZelMesh_getFaceCullingGL(nullptr))},
      {"GL mode", static_cast<double>(ZelMesh_getGlMode(nullptr))},
      {"complete element count", static_cast<double>(ZelMesh_getCompleteElementCount(nullptr))},
      {"split primitive count", static_cast<double>(ZelMesh_getSplitPrimitiveCount(nullptr))},
      {"split vertex count", static_cast<double>(ZelMesh_getSplitVertexCount(nullptr))},
      {"populated", static_cast<double>(ZelMesh_isPopulated(nullptr))},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.value, 0) << c.accessor;
}

TEST(Mesh, summariesOfEmptyAndUnusualMeshes) {
  EXPECT_EQ(ZelTest_take(ZelMesh_getSummary(nullptr)), "Empty mesh");
  ZelMesh empty = lineOfVertices(0, ZelMesh_Points);
  // A mesh without vertices gets a different text from a null one, and it too counts as not
  // populated.
  EXPECT_EQ(ZelTest_take(ZelMesh_getSummary(empty)), "Mesh without any vertices");
  EXPECT_FALSE(ZelMesh_isPopulated(empty));
  ZelMesh_release(empty);
  ZelMesh one = lineOfVertices(1, ZelMesh_Points);
  // The nouns follow the count: one vertex and one point are written in the singular.
  EXPECT_EQ(ZelTest_take(ZelMesh_getSummary(one))
                .rfind("<div>1 vertex, 1 point</div><div>with first position (0, 0, 0)</div>", 0),
            0u);
  ZelMesh_release(one);
  ZelMesh odd = lineOfVertices(4, static_cast<ZelMesh_ElementAssemblyMethod>(7));
  EXPECT_EQ(
      ZelTest_take(ZelMesh_getSummary(odd)).rfind("<div>4 vertices (unknown element assembly method)0 s</div>", 0), 0u);
  ZelMesh_release(odd);
  ZelMesh fan = lineOfVertices(5, ZelMesh_TriangleFan);
  // Every fan triangle shares the first vertex, so 5 vertices give 5 - 2 = 3 triangles.
  EXPECT_EQ(ZelTest_take(ZelMesh_getSummary(fan)).rfind("<div>5 vertices in a fan of 3 triangles</div>", 0), 0u);
  ZelMesh_release(fan);
}
