// Mesh utilities: edits of a mesh's CPU buffers that add what a renderer needs: averaged
// normals, spherical or cubic texture coordinates, a seam for spherical mapping, and the
// removal of vertices no element uses.
//
// Each operation reads the CPU buffers (downloading them if needed), replaces them with
// ZelMesh_setCPUBuffers (which uploads again) and changes the mesh in place: apply them to a
// mesh only the caller holds, never to a shared one. Each does nothing for a null mesh or one
// without vertices.
#pragma once

#include "ZelMesh.h"

#ifdef __cplusplus
extern "C" {
#endif

// Replaces the normals by the mean of the unit normals of the triangles around each vertex
// (not normalised again; a vertex in no triangle gets NaN). Needs individual triangles;
// otherwise logs and leaves the mesh unchanged.
void ZelMeshUtility_calculateNormals(ZelMesh mesh);

// Replaces the texture coordinates by a spherical projection about the centre of the
// positions' bounds, rescaled to span 0..1. For individual triangles the seam is inserted
// first and unused vertices removed afterwards.
void ZelMeshUtility_calculateSphericalUVs(ZelMesh mesh);

// Duplicates the vertices of triangle edges that cross the seam of the spherical projection
// (behind the centre, at negative x), so that each side can take its own texture coordinate.
// Needs elements; drops the vertex colours.
void ZelMeshUtility_insertSeam(ZelMesh mesh);

// Drops vertices that no element references and lie below the highest referenced one, and
// renumbers the elements. Primitives that reference a vertex outside the mesh are dropped
// whole. Needs elements; drops the vertex colours.
void ZelMeshUtility_removeUnusedVertices(ZelMesh mesh);

// Texture coordinates by cubic projection: each vertex's normal picks the cube face whose
// plane it projects onto. Needs normals.
void ZelMeshUtility_calculateCubicUVs(ZelMesh mesh);

// The same, with the face picked by each triangle's mean normal (a vertex shared by several
// triangles keeps the last one's). Needs normals and elements.
void ZelMeshUtility_calculateCubicUVsPerTriangle(ZelMesh mesh);

// The cube face of a direction: 0/3 (x positive/negative), 1/4 (y), 2/5 (z), ties going to z
// (or to y when only x is smaller). Exposed for tests.
int ZelMeshUtility_getBestPlane(ZelPoint3d direction);

extern const char *const ZelMeshUtility__moduleDetails;

#ifdef __cplusplus
}
#endif
