// Constructive solid geometry over scene objects: the union, intersection and difference of
// the solids that trees of scene objects describe. Each tree is flattened into one world-space
// triangle mesh, combined by the tree engine (ZelCsgjs.h), and the result comes back as one
// mesh object: individual triangles with vertices of their own (three per triangle, indices
// 0, 1, 2, … in order), the default shader and an identity transform; the inputs' transforms
// are baked into the vertices. An object whose flattening is not a single triangle mesh (it
// holds lines or points, or no mesh at all) counts as an empty solid.
//
// quality sets the classification tolerance: 1 for quality ≤ 0 or NaN, 10^(−5 × quality)
// up to quality 1, 0.00001 from there.
#pragma once

#include "ZelListTypes.h"
#include "ZelSceneObject.h"

#ifdef __cplusplus
extern "C" {
#endif

// A new mesh object (no references taken) holding the union of every object of the list;
// null for a null or empty list. A list of one gives its single element itself (not a copy,
// and no reference taken: a caller that keeps it retains it, as for any other result).
ZelSceneObject ZelSceneObject_union(ZelList_ZelSceneObject objects, float quality);

// As ZelSceneObject_union, with the intersection of all.
ZelSceneObject ZelSceneObject_intersect(ZelList_ZelSceneObject objects, float quality);

// A new mesh object (no references taken): the solid of a minus the solid of b.
ZelSceneObject ZelSceneObject_subtract(ZelSceneObject a, ZelSceneObject b, float quality);

#ifdef __cplusplus
}

#include "ZelCsgjs.h"

// The triangle model of the object's flattened tree: empty for a null object or one whose
// flattening is not a single mesh of individual triangles. Normals and texture coordinates
// the mesh lacks are zero.
csgjs_model ZelSceneObject_getCsgjsModel(ZelSceneObject object);

// A new mesh object (no references taken) of the model's triangles: individual triangles with
// positions, normals and texture coordinates, the default shader, an identity transform. An
// empty model gives a mesh object whose mesh has no vertices.
ZelSceneObject ZelSceneObject_makeFromCsgjsModel(const csgjs_model &model);
#endif
