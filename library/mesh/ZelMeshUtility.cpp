/*
 * Computes normals and texture coordinates for a mesh on the CPU, and duplicates or drops vertices
 * where that needs it. An operation leaves an unpopulated mesh alone, reads the current arrays
 * into a Buffers, builds its results in vectors, and hands malloc'ed copies back together with the
 * arrays it did not change. Spherical mapping chains three steps: it splits vertices along a seam,
 * computes coordinates, then removes the vertices the split left unused. The cubic mappings need
 * normals to be present, and share the choice of plane with the public getBestPlane.
 */
#include "ZelMeshUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ZelLog.h"
#include "ZelPoint3d.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelMeshUtility, R"({ "title" : "ZelMeshUtility", "dependencies" : [ "ZelList_ZelPoint4d", )"
                                   R"("ZelList_ZelInteger" ] })");

namespace {

// The CPU side of a mesh as read at the start of an operation. The buffers stay the mesh's
// until they are handed back through ZelMesh_setCPUBuffers.
struct Buffers {
  // Positions and normals take three floats per vertex, texture coordinates two. Callers test
  // normals, texture coordinates and elements for null before reading them.
  unsigned int vertexCount = 0;
  float *positions = nullptr;
  float *normals = nullptr;
  float *textureCoordinates = nullptr;
  float *colors = nullptr;
  unsigned int elementCount = 0;
  unsigned int *elements = nullptr;

  // A snapshot of pointers, not of data. Once the mesh has been given new buffers, a fresh Buffers
  // must be made, as the spherical mapping does after inserting the seam.
  explicit Buffers(ZelMesh mesh) {
    ZelMesh_getCPUBuffers(mesh, &vertexCount, &positions, &normals, &textureCoordinates, &colors, &elementCount,
                          &elements);
  }

  ZelPoint3d position(unsigned int i) const { return {positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]}; }
  ZelPoint3d normal(unsigned int i) const { return {normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]}; }
};

// A malloc'ed copy of a vector's contents, for handing to the mesh; null for an empty one.
template <class T> T *toBlock(const std::vector<T> &values) {
  if (values.empty())
    return nullptr;
  auto block = static_cast<T *>(malloc(values.size() * sizeof(T)));
  memcpy(block, values.data(), values.size() * sizeof(T));
  return block;
}

ZelPoint3d subtract(ZelPoint3d a, ZelPoint3d b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Needs a vector of nonzero length, because it divides by that length.
ZelPoint3d normalize(ZelPoint3d v) {
  const float length = sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / length, v.y / length, v.z / length};
}

// The order of the arguments sets the direction: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and
// swapped it gives (0, 0, -1).
ZelPoint3d cross(ZelPoint3d a, ZelPoint3d b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The componentwise minimum and maximum of the positions, untransformed.
struct Bounds {
  ZelPoint3d min, max;
  ZelPoint3d center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2}; }
  ZelPoint3d size() const { return subtract(max, min); }
};

// Needs at least one vertex, as it starts from vertex 0 without a test. Starting from zeros
// instead would stretch the box to the origin for a mesh that lies away from it.
Bounds boundsOf(const Buffers &buffers) {
  Bounds bounds{buffers.position(0), buffers.position(0)};
  for (unsigned int i = 1; i < buffers.vertexCount; ++i) {
    ZelPoint3d p = buffers.position(i);
    bounds.min = {fminf(bounds.min.x, p.x), fminf(bounds.min.y, p.y), fminf(bounds.min.z, p.z)};
    bounds.max = {fmaxf(bounds.max.x, p.x), fmaxf(bounds.max.y, p.y), fmaxf(bounds.max.z, p.z)};
  }
  return bounds;
}

// The texture coordinate of a position on the cube face of a plane.
void cubicCoordinate(const Bounds &bounds, ZelPoint3d p, int plane, float *uv) {
  const ZelPoint3d size = bounds.size();
  // An axis without extent divides 0 by 0, but that value is used only if the plane needs the
  // axis. A flat sheet facing z reads just x and y.
  const float x = (p.x - bounds.min.x) / size.x, y = (p.y - bounds.min.y) / size.y, z = (p.z - bounds.min.z) / size.z;
  // Drops the axis the plane faces and keeps the other two; opposite faces map alike. In a box
  // from the origin with size (2, 4, 8), the point (1, 3, 2) on plane 0 gets u = 2/8 = 0.25 and v
  // = 3/4 = 0.75.
  if (plane == 0 || plane == 3)
    uv[0] = z, uv[1] = y;
  else if (plane == 1 || plane == 4)
    uv[0] = x, uv[1] = z;
  else
    uv[0] = x, uv[1] = y;
}

// Takes the position of a triangle's first element, not the triangle's number. The callers' loops
// ensure that t + 2 is still inside the element array.
bool triangleInRange(const Buffers &buffers, unsigned int t) {
  return buffers.elements[t] < buffers.vertexCount && buffers.elements[t + 1] < buffers.vertexCount &&
         buffers.elements[t + 2] < buffers.vertexCount;
}

// Elements per primitive of the methods whose primitives stand alone; 0 for strips and fans.
unsigned int primitiveSizeOf(ZelMesh_ElementAssemblyMethod method) {
  switch (method) {
  case ZelMesh_IndividualTriangles:
    return 3;
  case ZelMesh_IndividualLines:
    return 2;
  case ZelMesh_Points:
    return 1;
  default:
    return 0;
  }
}

} // namespace

extern "C" {

// Returns 0, 1 or 2 for a direction mostly along positive x, y or z, and 3, 4 or 5 for the
// negative ones: (-0.9, 0.1, 0.3) gives 3. The comparisons are strict, so a tie for the largest
// goes to z, and (1, 1, 0) gives 2.
int ZelMeshUtility_getBestPlane(ZelPoint3d direction) {
  const float a = fabsf(direction.x), b = fabsf(direction.y), c = fabsf(direction.z);
  if (a > b && a > c)
    return direction.x < 0 ? 3 : 0;
  if (b > a && b > c)
    return direction.y < 0 ? 4 : 1;
  return direction.z < 0 ? 5 : 2;
}

void ZelMeshUtility_calculateNormals(ZelMesh mesh) {
  if (!ZelMesh_isPopulated(mesh))
    return;
  if (ZelMesh_getElementAssemblyMethod(mesh) != ZelMesh_IndividualTriangles) {
    ZEL_LOG("ZelMeshUtility_calculateNormals() requires element assembly method ZelMesh_IndividualTriangles.");
    return;
  }
  Buffers buffers(mesh);
  const unsigned int n = buffers.vertexCount;
  std::vector<float> normals(static_cast<size_t>(n) * 3, 0.f);
  std::vector<unsigned int> counts(n, 0);
  // Without elements, each three consecutive vertices form a triangle. The loop's t + 2 < corners
  // skips an incomplete last triangle (7 corners give starts 0 and 3) and avoids the unsigned wrap
  // that corners - 2 would have on a tiny mesh.
  const unsigned int corners = buffers.elements ? buffers.elementCount : n;
  for (unsigned int t = 0; t + 2 < corners; t += 3) {
    unsigned int index[3];
    for (unsigned int k = 0; k < 3; ++k)
      index[k] = buffers.elements ? buffers.elements[t + k] : t + k;
    if (index[0] >= n || index[1] >= n || index[2] >= n)
      continue;
    const ZelPoint3d p0 = buffers.position(index[0]);
    // The face normal follows the winding: corners that run counterclockwise as seen by the viewer
    // give a normal towards the viewer. Normalizing first gives large and small triangles the same
    // weight.
    const ZelPoint3d face =
        normalize(cross(subtract(buffers.position(index[1]), p0), subtract(buffers.position(index[2]), p0)));
    for (unsigned int i : index) {
      normals[3 * i] += face.x;
      normals[3 * i + 1] += face.y;
      normals[3 * i + 2] += face.z;
      ++counts[i];
    }
  }
  // Turns the sums into means. A vertex shared by faces (1, 0, 0) and (0, 1, 0) ends with (0.5,
  // 0.5, 0).
  for (unsigned int i = 0; i < n; ++i)
    for (unsigned int k = 0; k < 3; ++k)
      normals[3 * i + k] /= static_cast<float>(counts[i]);
  ZelMesh_setCPUBuffers(mesh, n, buffers.positions, toBlock(normals), buffers.textureCoordinates, buffers.colors,
                        buffers.elementCount, buffers.elements);
}

// Splits vertices where the angle around the y axis wraps, on the negative x side of the center.
// Elements are read in threes without checking the assembly method, so the spherical mapping calls
// this for individual triangles only.
void ZelMeshUtility_insertSeam(ZelMesh mesh) {
  if (!ZelMesh_isPopulated(mesh))
    return;
  Buffers buffers(mesh);
  if (!buffers.elements || !buffers.elementCount)
    return;
  const unsigned int n = buffers.vertexCount;
  const ZelPoint3d center = boundsOf(buffers).center();
  // Worked on as copies, because the loop keeps reading the mesh's own arrays while these change
  // and grow.
  std::vector<unsigned int> elements(buffers.elements, buffers.elements + buffers.elementCount);
  std::vector<float> positions(buffers.positions, buffers.positions + 3 * static_cast<size_t>(n));
  std::vector<float> normals, textureCoordinates;
  if (buffers.normals)
    normals.assign(buffers.normals, buffers.normals + 3 * static_cast<size_t>(n));
  if (buffers.textureCoordinates)
    textureCoordinates.assign(buffers.textureCoordinates, buffers.textureCoordinates + 2 * static_cast<size_t>(n));

  // Copies are appended, so original vertices keep their indices and a copy is recognized by an
  // index at or above the old count. The spherical mapping relies on this.
  auto duplicate = [&](unsigned int i) {
    const auto copy = static_cast<unsigned int>(positions.size() / 3);
    positions.insert(positions.end(), buffers.positions + 3 * i, buffers.positions + 3 * i + 3);
    if (buffers.normals)
      normals.insert(normals.end(), buffers.normals + 3 * i, buffers.normals + 3 * i + 3);
    if (buffers.textureCoordinates)
      textureCoordinates.insert(textureCoordinates.end(), buffers.textureCoordinates + 2 * i,
                                buffers.textureCoordinates + 2 * i + 2);
    return copy;
  };
  const ZelPoint3d up{0, 1, 0}, down{0, -1, 0};
  for (unsigned int t = 0; t + 2 < buffers.elementCount; t += 3) {
    if (!triangleInRange(buffers, t)) {
      ZEL_LOG("Triangle indices are referencing out of bounds vertices. (%u, %u, %u)  Vertex Count: %u",
              buffers.elements[t], buffers.elements[t + 1], buffers.elements[t + 2], n);
      continue;
    }
    for (unsigned int k = 0; k < 3; ++k) {
      const unsigned int slotA = t + k, slotB = t + (k + 1) % 3;
      // The original elements, so that a vertex already duplicated is still seen as itself.
      const unsigned int A = buffers.elements[slotA], B = buffers.elements[slotB];
      const ZelPoint3d a = normalize(subtract(buffers.position(A), center));
      const ZelPoint3d b = normalize(subtract(buffers.position(B), center));
      // At a pole the angle around the axis is undefined, so an edge that touches one says nothing
      // about crossing the seam.
      if (ZelPoint3d_areEqual(a, up) || ZelPoint3d_areEqual(a, down) || ZelPoint3d_areEqual(b, up) ||
          ZelPoint3d_areEqual(b, down))
        continue;
      // The corner on the negative z side gets the copy. With a at (-0.7, 0, -0.7) and b at (-0.7,
      // 0, 0.7), a is replaced in this triangle only. If two edges at one corner cross, the later
      // copy takes the slot and the earlier one stays unreferenced.
      if (a.x < 0 && a.z < 0 && b.z >= 0)
        elements[slotA] = duplicate(A);
      if (b.x < 0 && b.z < 0 && a.z >= 0)
        elements[slotB] = duplicate(B);
    }
  }
  ZelMesh_setCPUBuffers(mesh, static_cast<unsigned int>(positions.size() / 3), toBlock(positions), toBlock(normals),
                        toBlock(textureCoordinates), nullptr, buffers.elementCount, toBlock(elements));
}

void ZelMeshUtility_removeUnusedVertices(ZelMesh mesh) {
  if (!ZelMesh_isPopulated(mesh))
    return;
  Buffers buffers(mesh);
  if (!buffers.elements || !buffers.elementCount)
    return;
  const unsigned int n = buffers.vertexCount;

  // Drop whole primitives that reach outside the mesh: dropping single elements would shift
  // every later primitive onto the wrong corners.
  std::vector<unsigned int> elements;
  const unsigned int group = primitiveSizeOf(ZelMesh_getElementAssemblyMethod(mesh));
  const bool anyOutside =
      std::any_of(buffers.elements, buffers.elements + buffers.elementCount, [n](unsigned int e) { return e >= n; });
  // In a strip or fan neighbouring primitives share elements, so none can be cut out without
  // changing the others.
  if (anyOutside && !group) {
    ZEL_LOG("Error: Strip or fan elements reference vertices outside the mesh (vertex count %u); left unchanged.", n);
    return;
  }
  for (unsigned int start = 0; start < buffers.elementCount; start += group ? group : buffers.elementCount) {
    // Strips and fans are handled as one group of the full length. For separate primitives the
    // minimum keeps an incomplete last group within the array.
    const unsigned int end = std::min(buffers.elementCount, start + (group ? group : buffers.elementCount));
    if (std::all_of(buffers.elements + start, buffers.elements + end, [n](unsigned int e) { return e < n; }))
      elements.insert(elements.end(), buffers.elements + start, buffers.elements + end);
  }

  // Vertices below the highest referenced one that nothing references.
  std::vector<unsigned int> sorted = elements;
  std::sort(sorted.begin(), sorted.end());
  std::vector<bool> unused(n, false);
  // Gaps between sorted neighbours are the unreferenced vertices. Elements 1, 2 and 5 mark 3 and 4
  // here, and the loop for the front marks 0. Repeated elements leave no gap, and vertices past
  // the highest element stay.
  for (size_t i = 1; i < sorted.size(); ++i)
    for (unsigned int gap = sorted[i - 1] + 1; gap < sorted[i]; ++gap)
      unused[gap] = true;
  if (!sorted.empty())
    for (unsigned int gap = 0; gap < sorted.front(); ++gap)
      unused[gap] = true;

  // A running count of the removed vertices below each index, which is how far that index moves
  // down. With 0, 3 and 4 removed, element 5 becomes 5 - 3 = 2 and element 1 becomes 0.
  std::vector<unsigned int> unusedBelow(n + 1, 0);
  for (unsigned int i = 0; i < n; ++i)
    unusedBelow[i + 1] = unusedBelow[i] + (unused[i] ? 1 : 0);
  for (unsigned int &e : elements)
    e -= unusedBelow[e];

  std::vector<float> positions, normals, textureCoordinates;
  // Survivors are copied in their old order, which is what the shifted elements assume.
  for (unsigned int i = 0; i < n; ++i) {
    if (unused[i])
      continue;
    positions.insert(positions.end(), buffers.positions + 3 * i, buffers.positions + 3 * i + 3);
    if (buffers.normals)
      normals.insert(normals.end(), buffers.normals + 3 * i, buffers.normals + 3 * i + 3);
    if (buffers.textureCoordinates)
      textureCoordinates.insert(textureCoordinates.end(), buffers.textureCoordinates + 2 * i,
                                buffers.textureCoordinates + 2 * i + 2);
  }
  ZelMesh_setCPUBuffers(mesh, static_cast<unsigned int>(positions.size() / 3), toBlock(positions), toBlock(normals),
                        toBlock(textureCoordinates), nullptr, static_cast<unsigned int>(elements.size()),
                        toBlock(elements));
}

void ZelMeshUtility_calculateSphericalUVs(ZelMesh mesh) {
  if (!ZelMesh_isPopulated(mesh))
    return;
  const bool triangles = ZelMesh_getElementAssemblyMethod(mesh) == ZelMesh_IndividualTriangles;
  // Read before the seam is inserted, since afterwards it is the only way to tell copies from
  // originals.
  unsigned int originalCount = 0;
  ZelMesh_getCPUBuffers(mesh, &originalCount, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (triangles)
    ZelMeshUtility_insertSeam(mesh);

  Buffers buffers(mesh);
  const unsigned int n = buffers.vertexCount;
  const ZelPoint3d center = boundsOf(buffers).center();
  std::vector<float> uv(static_cast<size_t>(n) * 2);
  for (unsigned int i = 0; i < n; ++i) {
    const ZelPoint3d d = normalize(subtract(buffers.position(i), center));
    // The angle gives a fraction from -0.5 to 0.5, shifted to 0 to 1 and mirrored. For the seam
    // example, a gets 0.875 and b 0.125; lowering the copy of a by 1 to -0.125 makes the triangle
    // span 0.25 instead of 0.75. In v, the bottom is 0, the equator 0.5 and the top 1.
    float u = 1 - (atan2f(d.z, d.x) / 6.2831855f + 0.5f);
    const float v = 1 - (asinf(d.y) / -3.1415927f + 0.5f);
    // Duplicates made by the seam sit on the far side of the wrap.
    if (i >= originalCount)
      u -= 1;
    uv[2 * i] = u;
    uv[2 * i + 1] = v;
  }
  // Stretches the coordinates to fill 0 to 1, which also brings the negative values of the copies
  // back into range. With u from -0.125 to 0.875, a u of 0.375 becomes 0.5.
  float minU = uv[0], maxU = uv[0], minV = uv[1], maxV = uv[1];
  for (unsigned int i = 1; i < n; ++i) {
    minU = fminf(minU, uv[2 * i]), maxU = fmaxf(maxU, uv[2 * i]);
    minV = fminf(minV, uv[2 * i + 1]), maxV = fmaxf(maxV, uv[2 * i + 1]);
  }
  for (unsigned int i = 0; i < n; ++i) {
    uv[2 * i] = (uv[2 * i] - minU) * (1 / (maxU - minU));
    uv[2 * i + 1] = (uv[2 * i + 1] - minV) * (1 / (maxV - minV));
  }
  ZelMesh_setCPUBuffers(mesh, n, buffers.positions, buffers.normals, toBlock(uv), buffers.colors, buffers.elementCount,
                        buffers.elements);
  // Originals replaced in all their triangles are now unreferenced. Removal has to come last,
  // because it renumbers the vertices and the test against originalCount would no longer hold.
  if (triangles && n > originalCount)
    ZelMeshUtility_removeUnusedVertices(mesh);
}

void ZelMeshUtility_calculateCubicUVs(ZelMesh mesh) {
  if (!ZelMesh_isPopulated(mesh))
    return;
  Buffers buffers(mesh);
  // The plane is chosen from the normal, so a mesh without normals is left unchanged.
  if (!buffers.normals)
    return;
  const Bounds bounds = boundsOf(buffers);
  std::vector<float> uv(static_cast<size_t>(buffers.vertexCount) * 2);
  // Each vertex picks its own plane, so the corners of one triangle can land on different planes.
  // The variant per triangle below avoids that.
  for (unsigned int i = 0; i < buffers.vertexCount; ++i)
    cubicCoordinate(bounds, buffers.position(i), ZelMeshUtility_getBestPlane(buffers.normal(i)), &uv[2 * i]);
  ZelMesh_setCPUBuffers(mesh, buffers.vertexCount, buffers.positions, buffers.normals, toBlock(uv), buffers.colors,
                        buffers.elementCount, buffers.elements);
}

void ZelMeshUtility_calculateCubicUVsPerTriangle(ZelMesh mesh) {
  if (!ZelMesh_isPopulated(mesh))
    return;
  Buffers buffers(mesh);
  if (!buffers.normals || !buffers.elements || !buffers.elementCount)
    return;
  const Bounds bounds = boundsOf(buffers);
  // Vertices in no whole triangle keep their coordinates, or 0 when they had none.
  std::vector<float> uv(static_cast<size_t>(buffers.vertexCount) * 2, 0.f);
  if (buffers.textureCoordinates)
    uv.assign(buffers.textureCoordinates, buffers.textureCoordinates + uv.size());
  for (unsigned int t = 0; t + 2 < buffers.elementCount; t += 3) {
    if (!triangleInRange(buffers, t))
      continue;
    // Only the direction of the mean matters for choosing the plane. Normals (1, 0, 0), (1, 0, 0)
    // and (0, 1, 0) average to about (0.67, 0.33, 0), so the three corners use plane 0.
    ZelPoint3d mean{0, 0, 0};
    for (unsigned int k = 0; k < 3; ++k) {
      const ZelPoint3d normal = buffers.normal(buffers.elements[t + k]);
      mean = {mean.x + normal.x / 3, mean.y + normal.y / 3, mean.z + normal.z / 3};
    }
    const int plane = ZelMeshUtility_getBestPlane(mean);
    for (unsigned int k = 0; k < 3; ++k) {
      const unsigned int i = buffers.elements[t + k];
      // A vertex shared by several triangles keeps the coordinates of the last one. Only unshared
      // corners are sure to match their own triangle's plane.
      cubicCoordinate(bounds, buffers.position(i), plane, &uv[2 * i]);
    }
  }
  ZelMesh_setCPUBuffers(mesh, buffers.vertexCount, buffers.positions, buffers.normals, toBlock(uv), buffers.colors,
                        buffers.elementCount, buffers.elements);
}

} // extern "C"
