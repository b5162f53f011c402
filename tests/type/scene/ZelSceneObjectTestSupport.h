// Helpers shared by the scene-object tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelSceneObject.h"

namespace scene_test {

// Takes over a heap string: it is copied and then freed, so the caller must not use the pointer
// again. Null becomes "(null)".
inline std::string take(char *s) {
  std::string out = s ? s : "(null)";
  free(s);
  return out;
}

// Appends in argument order, null entries included. The list comes back without a retain, for its
// receiver to hold.
inline ZelList_ZelSceneObject listOf(std::initializer_list<ZelSceneObject> objects) {
  ZelList_ZelSceneObject list = ZelListCreate_ZelSceneObject();
  for (ZelSceneObject o : objects)
    ZelListAppendValue_ZelSceneObject(list, o);
  return list;
}

inline ZelTransform translation(float x, float y, float z) {
  return ZelTransform_makeEuler(ZelPoint3d{x, y, z}, ZelPoint3d{0, 0, 0}, ZelPoint3d{1, 1, 1});
}

// A named group of the children (not retained).
inline ZelSceneObject group(const char *name, std::initializer_list<ZelSceneObject> children,
                            ZelTransform transform = ZelTransform_makeIdentity()) {
  ZelSceneObject g = ZelSceneObject_makeGroup(listOf(children), transform);
  // The maker takes no name, so it is set afterwards.
  ZelSceneObject_setName(g, ZelText_make(name));
  return g;
}

// A named quad (4 vertices, 6 elements), not retained.
inline ZelSceneObject quad(const char *name, ZelTransform transform = ZelTransform_makeIdentity()) {
  // A mesh made with a null shader counts as having the default one.
  ZelSceneObject q = ZelSceneObject_makeMesh(ZelMesh_makeQuad(), nullptr, transform);
  ZelSceneObject_setName(q, ZelText_make(name));
  return q;
}

inline std::string nameOf(ZelSceneObject object) {
  ZelText name = ZelSceneObject_getName(object);
  // A std::string must not be built from null, so an unnamed object reads as "(none)".
  return name ? name : "(none)";
}

} // namespace scene_test
