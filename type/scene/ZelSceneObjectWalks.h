// Scene-graph walks: visiting a tree of scene objects with world matrices, applying a change to
// every object, searches that report the ancestors, camera and light discovery, bounds,
// centring and normalising, flattening into world-space meshes, and face culling and blend mode
// over a whole tree.
//
// World matrix: 16 floats, column-major, translation in elements 12-14. An object's world
// matrix is its parent's times its own transform's (its own transform applied first); the
// root's parent is the identity, so results are in the coordinates of the root's parent.
//
// No walk keeps state between calls or takes a lock: a tree must not change on another thread
// while it is walked, and a visit block must not change the structure of the tree (child
// lists) it walks. Only the apply-based walks (apply, setFaceCulling, setBlendMode) and center
// and normalize change objects; the searches, findCamera and findLights leave the tree alone.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelSceneObject.h"

#ifdef __cplusplus
#include <type_traits>
#include <utility>
extern "C" {
#endif

// Called with an object and its world matrix; false stops a visit.
typedef bool (*ZelSceneObjectVisitBlock)(ZelSceneObject object, const float worldMatrix[16], void *context);
// Called with an object and its world matrix; may change the object (not its parents).
typedef void (*ZelSceneObjectApplyBlock)(ZelSceneObject object, const float worldMatrix[16], void *context);

// Calls the block for the tree's objects until it gives false, iteratively: each run of
// siblings is visited before any of their descendants, and the children of the last group of a
// run before those of the earlier ones (root(A(A1, A2), B(B1)) gives root, A, B, B1, A1, A2).
// Null entries of child lists are skipped. Null root: nothing.
void ZelSceneObject_visit(ZelSceneObject root, ZelSceneObjectVisitBlock block, void *context);

// Calls the block for every object, pre-order depth-first, children in list order
// (root, A, A1, A2, B, B1). Null root: nothing.
void ZelSceneObject_apply(ZelSceneObject root, ZelSceneObjectApplyBlock block, void *context);

// Depth-first searches by name (ZelText_areEqual), by id and by kind; a group matches before its
// descendants. True with the object (borrowed from the tree) when found; the ancestor list (may
// be null) then also holds the groups from the root down that lead to it, the object itself
// excluded. When nothing is found the list is as it was and *found untouched.
bool ZelSceneObject_find(ZelSceneObject root, ZelText name, ZelList_ZelSceneObject ancestors, ZelSceneObject *found);
bool ZelSceneObject_findById(ZelSceneObject root, uint64_t id, ZelList_ZelSceneObject ancestors, ZelSceneObject *found);
bool ZelSceneObject_findWithType(ZelSceneObject root, ZelSceneObjectSubType type, ZelList_ZelSceneObject ancestors,
                                 ZelSceneObject *found);

// The first camera in visit order whose name contains nameToMatch (case-sensitive; a null
// nameToMatch takes any camera, the empty text any named one). True with *camera a new copy
// of it (no references taken: the caller retains and releases it) whose transform is its world
// transform (quaternion kind). The tree is not changed, so searching it again gives the same
// camera, and searches from several threads do not race. False (and *camera untouched) when
// there is none or the root is null.
bool ZelSceneObject_findCamera(ZelSceneObject root, ZelText nameToMatch, ZelSceneObject *camera);

// The lights of the tree: the average colour and the summed brightness of its ambient lights,
// and copies of its point and spot lights carrying their world transforms, in visit order, in
// two new lists (no references taken: the caller retains and releases them). A tree without
// any light gets the default rig: white ambient light of brightness 0.05 and three white point
// lights. Each out-pointer may be null.
void ZelSceneObject_findLights(ZelSceneObject root, ZelColor *ambientColor, float *ambientBrightness,
                               ZelList_ZelSceneObject *pointLights, ZelList_ZelSceneObject *spotLights);

// The axis-aligned box around every object that contributes (see meshBounds); a zero box for a
// null root or when nothing contributes.
ZelBox ZelSceneObject_bounds(ZelSceneObject root);

// Whether the object contributes to bounds, with its box under the world matrix: objects whose
// own mesh has vertices; a real-size or text object as the point at its world position; others
// as their mesh's box, its size multiplied by the shader's object scale.
bool ZelSceneObject_meshBounds(ZelSceneObject object, ZelBox *box, const float worldMatrix[16]);

// Moves the object so that its bounds are centred on its parent's origin.
void ZelSceneObject_center(ZelSceneObject object);

// Scales the object's scale and translation by 1 / the largest side of its bounds; nothing
// when that side is below 0.00001.
void ZelSceneObject_normalize(ZelSceneObject object);

// A new object (no references taken) holding the whole tree's geometry in world space: one mesh
// object (default shader, identity transform) when the tree's primitives are of one class
// (triangles, lines or points), else a group of one mesh object per class in that order. Null
// for a null root or when the tree has no primitives. Names, ids, shaders and blend modes are
// not kept; vertices whose mesh lacks normals or texture coordinates get zeros.
ZelSceneObject ZelSceneObject_flatten(ZelSceneObject root);

// Gives every object of the tree that has a mesh a shallow copy of it with the face culling
// (0 none, 1 back, 2 front), so meshes shared with objects outside the tree keep theirs.
void ZelSceneObject_setFaceCulling(ZelSceneObject root, uint32_t faceCulling);

// Sets the blend mode of every object of the tree.
void ZelSceneObject_setBlendMode(ZelSceneObject root, ZelBlendMode blendMode);

#ifdef __cplusplus
}

// C++ forms taking any callable: visit with bool(ZelSceneObject, const float *), apply with
// void(ZelSceneObject, const float *).
template <typename Visit> void ZelSceneObject_visit(ZelSceneObject root, Visit &&visit) {
  ZelSceneObject_visit(
      root,
      [](ZelSceneObject object, const float matrix[16], void *context) {
        return static_cast<bool>((*static_cast<std::remove_reference_t<Visit> *>(context))(object, matrix));
      },
      const_cast<void *>(static_cast<const void *>(&visit)));
}

template <typename Apply> void ZelSceneObject_apply(ZelSceneObject root, Apply &&apply) {
  ZelSceneObject_apply(
      root,
      [](ZelSceneObject object, const float matrix[16], void *context) {
        (*static_cast<std::remove_reference_t<Apply> *>(context))(object, matrix);
      },
      const_cast<void *>(static_cast<const void *>(&apply)));
}
#endif
